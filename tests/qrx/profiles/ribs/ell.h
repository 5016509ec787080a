#pragma once

#include "tests/support/model/shapes.h"

namespace test {

/// The polygon (0,0) (20,0) (20,2) (2,2) (2,20) (0,20), from z = -5 to 5: volume 760.
inline QRxBODY Ell() { return United(Block({0, 0, -5}, {20, 2, 5}), Block({0, 0, -5}, {2, 20, 5})); }

}  // namespace test
