#pragma once

#include <cstdlib>
#include <string_view>

namespace qrx::detail {

/// Whether an environment variable is 1.
inline bool is_switched_on(const char* variable) {
    const char* value = std::getenv(variable);
    return value && value == std::string_view("1");
}

}  // namespace qrx::detail
