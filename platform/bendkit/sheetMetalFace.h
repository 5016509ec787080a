#pragma once

#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace BK {

/// A face of a sheet-metal part, as the toolkit sees it at a thickness: a front or back face has an opposite
/// face at the thickness; a side face has none, and spans the thickness at the rim of one that has. Values
/// are taken when it is made, in the body's own space.
class SheetMetalFace {
public:
    SheetMetalFace() = default;
    /// Of `face`, which may be null, in a sheet of `thickness`.
    SheetMetalFace(VEK::FACE* face, double thickness);

    VEK::FACE* get_face() const { return face_; }
    double get_thickness() const { return thickness_; }
    /// The face's outward unit normal at its first vertex, or at its middle where it has none; zero for null.
    VEK::vector get_normal() const { return normal_; }
    bool is_valid_face() const { return valid_; }
    bool is_side_face() const { return side_; }

private:
    VEK::FACE* face_ = nullptr;
    double thickness_ = 0;
    VEK::vector normal_;
    bool valid_ = false;
    bool side_ = false;
};

}  // namespace BK
