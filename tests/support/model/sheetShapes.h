#pragma once

#include "qrx/session/handles.h"

namespace test {

/// The xz profile (0,0)-(30,0), arc r 5 about (30,5), (35,5)-(35,45)-(33,45)-(33,5), arc r 3, (30,2)-(0,2),
/// 20 along y: a sheet of thickness 2 bent up a quarter turn, 2800 + 80 pi.
QRxBODY Bracket();

}  // namespace test
