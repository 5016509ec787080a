#pragma once

namespace Wbx {

enum BodyType { kSolidBody = 0, kSurfaceBody = 1, kWireBody = 2 };

}  // namespace Wbx
