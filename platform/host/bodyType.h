/*
 * Numbers the kinds of body, solid, surface and wire, in one byte.
 */
#pragma once

#include <cstdint>

namespace Wbx {

enum BodyType : std::uint8_t { eSolidBody = 0, eSurfaceBody = 1, eWireBody = 2 };

}  // namespace Wbx
