/*
 * Restores the C library's default floating-point control modes and leaves exception flags already
 * raised as they are.
 */
#include "platform/os/floatingPoint.h"

#include <fenv.h>

void os::set_default_floating_point_mode() { fesetmode(FE_DFL_MODE); }
