#pragma once

#include <functional>

#include "platform/vek/math/outcome.h"

namespace VEK {

/// Runs `work` as one atomic kernel call. If it throws, all that it changed is undone, in every stream, and
/// the failure becomes the outcome. Calls nest; the outermost polls the interrupt callback on entry.
outcome api_call(const std::function<void()>& work);

/// An `api_call` that does not poll on entry: for getters, attributes and clean-up, which callers rely on
/// even after a time-out.
outcome brief_call(const std::function<void()>& work);

/// A `brief_call` that is undone even when it succeeds: for queries that need temporary entities or edits.
outcome trial_call(const std::function<void()>& work);

/// Only turns what `work` throws into an outcome: for the calls that move history itself.
outcome catch_failure(const std::function<void()>& work);

}  // namespace VEK
