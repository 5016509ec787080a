#pragma once

#include <optional>

#include <Geom_Surface.hxx>

#include "platform/vek/ops/bendMap.h"

namespace VEK {
class FACE;
}

// What the bend map leaves on a face whose image it had to fit, so that the inverse map gives back the very
// surface that it came from.
namespace VEK::ops {

struct FoldRecord {
    /// The surface before the map, in the face's parameters.
    Handle(Geom_Surface) source;
    BendFrame frame;
    BendDirection made_by = BendDirection::kFold;
};

/// Split pieces and copies share the record, a rigid motion moves it, new geometry drops it, and it is saved
/// with its face.
void set_fold_record(FACE* face, const FoldRecord& record);
std::optional<FoldRecord> find_fold_record(const FACE* face);

/// Whether two frames describe one bend, wherever along the axis their roots lie.
bool same_bend(const BendFrame& a, const BendFrame& b);

}  // namespace VEK::ops
