#pragma once

#include "platform/hux/messages.h"

namespace hux::detail {

/// Appends a message to the calling thread's and returns its id, which rises and is never 0.
std::uint64_t post_message(const char* source, std::uint32_t code, std::uint32_t line);

HuxMessage* find_message(std::uint64_t id);

}  // namespace hux::detail
