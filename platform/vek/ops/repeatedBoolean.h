#pragma once

#include "platform/vek/ops/boolean.h"

namespace VEK::ops {

/// Combines one blank with many tools as if they were one: an intersection keeps what lies in any of them.
class RepeatedBoolean {
public:
    RepeatedBoolean(BODY* blank, BooleanKind kind, const BooleanOptions& options = {})
        : blank_(blank), kind_(kind), options_(options) {}

    /// `tool` ends. False where it is known to have left the blank as it was.
    /// Fails with `error::kBadArgument`, 18001 or 18008.
    bool add(BODY* tool);
    /// Returns whether the blank's point set has changed.
    /// Fails with `error::kBadArgument`, 18001 or 18008.
    bool finish();

private:
    BODY* blank_;
    BooleanKind kind_;
    BooleanOptions options_;
    /// For an intersection, the union of the tools so far.
    BODY* gathered_ = nullptr;
    bool changed_ = false;
};

}  // namespace VEK::ops
