#pragma once

namespace os {

/// On this thread: masks every floating-point exception, rounds to nearest and keeps denormals.
void set_default_floating_point_mode();

}  // namespace os
