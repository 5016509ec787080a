#pragma once

#include <cstdint>

namespace qrx::AttrTypes {

/// Which body of a flat pattern an entity belongs to. The values other than 0 are the host's.
enum EFlatPatternBodyType : std::int32_t { eUnknownFlatPatternBody = 0 };

}  // namespace qrx::AttrTypes
