#pragma once

#include <optional>
#include <span>

#include "platform/vek/api/boolean.h"

namespace VEK {

/// Moves a solid tool along a path, from the end nearer to it. Tool and path stay. Setters only store.
class KAPI_SOLID_SWEEP final : public KAPI_ANNO_INTERFACE {
public:
    outcome set(const BODY* tool, const BODY* path);

    /// The tool turns with the path's tangent, as it does by default; not at all; or only about `direction`.
    outcome set_orientation_perpendicular();
    outcome set_orientation_rigid();
    outcome set_orientation_aligned(const unit_vector& direction);
    /// The tool also turns by `angle`, over the whole path, about an axis that moves with it.
    outcome set_tool_twist(double angle, const unit_vector& axis, const position& point);

    /// What the tool sweeps is combined with each of these, in place.
    outcome set_blank_bodies(std::span<BODY* const> blanks, BOOL_TYPE type);

    /// `body` is the first blank, or without blanks a new body of what the tool sweeps. Null after a failure.
    outcome compute(BODY*& body);

private:
    const BODY* tool_ = nullptr;
    const BODY* path_ = nullptr;
    bool rigid_ = false;
    std::optional<unit_vector> aligned_with_;
    double twist_angle_ = 0;
    unit_vector twist_axis_;
    position twist_point_;
    vek_array<BODY*> blanks_;
    BOOL_TYPE type_ = BOOL_TYPE::kUnion;
};

}  // namespace VEK

using VEK::KAPI_SOLID_SWEEP;
