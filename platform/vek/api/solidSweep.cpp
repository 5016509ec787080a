/*
 * Stores a tool, a path and options, from which `compute` sweeps the tool and combines the result
 * with the blanks, if there are any. The setters check nothing, so bad input shows up only in
 * `compute`.
 */
#include "platform/vek/api/solidSweep.h"

#include "platform/vek/model/topology.h"
#include "platform/vek/ops/boolean.h"
#include "platform/vek/ops/copy.h"
#include "platform/vek/ops/solidSweep.h"

namespace VEK {

outcome KAPI_SOLID_SWEEP::set(const BODY* tool, const BODY* path) {
    tool_ = tool;
    path_ = path;
    return {};
}

outcome KAPI_SOLID_SWEEP::set_orientation_perpendicular() {
    rigid_ = false;
    aligned_with_.reset();
    return {};
}

outcome KAPI_SOLID_SWEEP::set_orientation_rigid() {
    // A stored direction stays, but `compute` applies the rigid choice after it, so the rigid
    // choice wins.
    rigid_ = true;
    return {};
}

outcome KAPI_SOLID_SWEEP::set_orientation_aligned(const unit_vector& direction) {
    // Without this, an earlier rigid choice would override the direction in `compute`.
    rigid_ = false;
    aligned_with_ = direction;
    return {};
}

outcome KAPI_SOLID_SWEEP::set_tool_twist(double angle, const unit_vector& axis, const position& point) {
    twist_angle_ = angle;
    twist_axis_ = axis;
    twist_point_ = point;
    return {};
}

outcome KAPI_SOLID_SWEEP::set_blank_bodies(std::span<BODY* const> blanks, BOOL_TYPE type) {
    blanks_.assign(blanks.begin(), blanks.end());
    type_ = type;
    return {};
}

outcome KAPI_SOLID_SWEEP::compute(BODY*& body) {
    body = nullptr;
    return recorded_call([&] {
        ops::Attitude attitude;
        if (aligned_with_) attitude = ops::attitude::PlaneNormal{*aligned_with_};
        if (rigid_) attitude = ops::attitude::Rigid{};
        std::optional<ops::ToolTwist> twist;
        // With a zero angle the stored axis and point are ignored.
        if (twist_angle_ != 0) twist = {twist_angle_, twist_point_, twist_axis_};

        BODY* swept = ops::sweep_solid(tool_, path_, attitude, twist);
        for (BODY* const& blank : blanks_) {
            require_alive(blank);
            // Every blank but the last gets a copy, because the sweep is needed again: three
            // blanks take two copies and then the original. The test compares addresses of list
            // slots, which is why the loop variable is a reference.
            ops::boolean(blank, &blank == &blanks_.back() ? swept : ops::copy(swept),
                         static_cast<ops::BooleanKind>(type_));
        }
        body = blanks_.empty() ? swept : blanks_.front();
    });
}

}  // namespace VEK
