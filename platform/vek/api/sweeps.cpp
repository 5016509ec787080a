/*
 * Sweeps a profile into a body through two front ends over the same functions in `ops`. In the
 * class interface the setters store their arguments, and `compute` gathers the shared flags and
 * calls the subclass's `sweep` inside a recorded call. Each legacy function builds a LegacySweep
 * for the one call, which checks the options, fills in defaults that depend on the profile's kind,
 * and hands the body out last. Sweeps along a path differ in the attitude that they pass to
 * `ops::sweep_along`. Profiles, paths and rails are held as plain pointers, so they must outlast
 * the setter and still exist when the sweep runs.
 */
#include "platform/vek/api/sweeps.h"

#include <numbers>

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/regularise.h"
#include "platform/vek/ops/sweep.h"

namespace VEK {
namespace {

namespace attitude = ops::attitude;

// A null array or a count of 0 or less gives an empty vector, not a failure. With a count of 3,
// positions but null directions, 3 and 0 entries are stored, and `twisted` refuses them later.
template <class T>
std::vector<T> copy_of(const T* items, int count) {
    return items && count > 0 ? std::vector<T>(items, items + count) : std::vector<T>();
}

// Pairs the i-th position with the i-th direction. Two empty vectors are accepted and leave a
// perpendicular attitude with the twist alone.
attitude::Perpendicular twisted(double twist, const std::vector<position>& positions,
                                const std::vector<unit_vector>& directions) {
    // The loop indexes both vectors by the length of the first, so unequal lengths must stop here.
    require(positions.size() == directions.size());
    attitude::Perpendicular result{twist};
    for (std::size_t i = 0; i < positions.size(); ++i)
        result.keyframes.push_back({positions[i], directions[i]});
    return result;
}

}  // namespace

outcome KAPI_SWEEP_BASE::set_solid(bool solid) {
    solid_ = solid;
    return {};
}

outcome KAPI_SWEEP_BASE::set_double_sided(bool double_sided) {
    double_sided_ = double_sided;
    return {};
}

outcome KAPI_SWEEP_BASE::compute(BODY*& body) {
    // Cleared ahead of the recorded call, so a sweep that fails cannot leave the caller's old
    // pointer in place.
    body = nullptr;
    // The draft angle is passed for every kind of sweep, but its only setter is in
    // KAPI_GENERAL_SWEEP. For classes derived directly from this base it stays 0.
    return recorded_call(
        [&] { body = sweep({.solid = solid_, .double_sided = double_sided_, .draft_angle = draft_angle_}); });
}

outcome KAPI_GENERAL_SWEEP::set_draft_angle(double angle) {
    draft_angle_ = angle;
    return {};
}

outcome KAPI_EXTRUDE::set(ENTITY* profile, const vector& by) {
    profile_ = profile;
    by_ = by;
    return {};
}

BODY* KAPI_EXTRUDE::sweep(const ops::SweepOptions& options) const {
    return ops::extrude(profile_, by_, options);
}

outcome KAPI_REVOLVE::set(ENTITY* profile, const position& axis_point, const unit_vector& axis,
                          double angle) {
    profile_ = profile;
    axis_point_ = axis_point;
    axis_ = axis;
    angle_ = angle;
    return {};
}

BODY* KAPI_REVOLVE::sweep(const ops::SweepOptions& options) const {
    // With 0 steps the arcs stay arcs; only the legacy options can ask for chords.
    return ops::revolve(profile_, axis_point_, axis_, angle_, /*steps=*/0, options);
}

outcome KAPI_PERP_SWEEP::set(ENTITY* profile, const ENTITY* path) {
    profile_ = profile;
    path_ = path;
    return {};
}

outcome KAPI_PERP_SWEEP::set_twist_angle(double angle, bool overall) {
    twist_ = angle;
    overall_ = overall;
    return {};
}

BODY* KAPI_PERP_SWEEP::sweep(const ops::SweepOptions& options) const {
    // The setter accepts either meaning of the angle, and the unsupported one is refused only
    // here. The flag starts out set, so a sweep without a twist passes.
    require(overall_, error::kUnsupported);
    return ops::sweep_along(profile_, path_, attitude::Perpendicular{twist_}, options);
}

outcome KAPI_RIGID_SWEEP::set(ENTITY* profile, const ENTITY* path) {
    profile_ = profile;
    path_ = path;
    return {};
}

BODY* KAPI_RIGID_SWEEP::sweep(const ops::SweepOptions& options) const {
    return ops::sweep_along(profile_, path_, attitude::Rigid{}, options);
}

outcome KAPI_TWO_RAIL_SWEEP::set(ENTITY* profile, const ENTITY* path, const ENTITY* rail) {
    profile_ = profile;
    path_ = path;
    rail_ = rail;
    return {};
}

outcome KAPI_TWO_RAIL_SWEEP::set_x_scaling(bool scale) {
    scale_x_ = scale;
    return {};
}

outcome KAPI_TWO_RAIL_SWEEP::set_y_scaling(bool scale) {
    scale_y_ = scale;
    return {};
}

BODY* KAPI_TWO_RAIL_SWEEP::sweep(const ops::SweepOptions& options) const {
    return ops::sweep_along(profile_, path_, attitude::TwoRail{rail_, scale_x_, scale_y_}, options);
}

outcome KAPI_SURF_NORMAL_SWEEP::set(ENTITY* profile, const ENTITY* path, const unit_vector& normal) {
    profile_ = profile;
    path_ = path;
    normal_ = normal;
    return {};
}

outcome KAPI_SURF_NORMAL_SWEEP::set(ENTITY* profile, const ENTITY* path, int count, FACE* const* faces) {
    profile_ = profile;
    path_ = path;
    // `sweep` prefers the fixed direction, so one left from an earlier call of the other overload
    // would hide these faces. The other overload need not clear the faces, which are not read
    // while a direction is stored.
    normal_.reset();
    faces_ = copy_of<const FACE*>(faces, count);
    return {};
}

BODY* KAPI_SURF_NORMAL_SWEEP::sweep(const ops::SweepOptions& options) const {
    if (normal_) return ops::sweep_along(profile_, path_, attitude::PlaneNormal{*normal_}, options);
    return ops::sweep_along(profile_, path_, attitude::SurfaceNormal{faces_}, options);
}

outcome KAPI_KEYFRAME_SWEEP::set(ENTITY* profile, const ENTITY* path, int count, const position* positions,
                                 const unit_vector* directions) {
    profile_ = profile;
    path_ = path;
    positions_ = copy_of(positions, count);
    directions_ = copy_of(directions, count);
    return {};
}

BODY* KAPI_KEYFRAME_SWEEP::sweep(const ops::SweepOptions& options) const {
    // The twist is 0 because the turning comes from the keyframes alone.
    return ops::sweep_along(profile_, path_, twisted(0, positions_, directions_), options);
}

namespace KAPI_LEGACY {

// The path is not read: the sweep follows the one given to `perpendicular_sweep`. Storing an axis
// is what selects the spring rail there.
outcome sweep_options_xs::set_spring_rail(const ENTITY* /*path*/, const vector& axis) {
    spring_axis_ = axis;
    return {};
}

outcome sweep_options_xs::set_framed_rail(const ENTITY* /*path*/, int count, const position* positions,
                                          const unit_vector* directions) {
    positions_ = copy_of(positions, count);
    directions_ = copy_of(directions, count);
    return {};
}

/// One legacy call: reads the options, and runs the sweep under them.
class LegacySweep {
public:
    LegacySweep(ENTITY* profile, const sweep_options_xs& options) : profile_(profile), options_(options) {}

    // Runs one sweep with the checks and defaults that all legacy sweeps share. `body` is assigned
    // last, so a failure in the sweep or in the merging leaves the caller's value as it was.
    outcome run(BODY*& body, const std::function<BODY*(const ops::SweepOptions&)>& sweep) const {
        return api_call([&] {
            // Must come first, since the profile's kind is read below.
            require_alive(profile_);
            require(options_.draft_gap_type_ == sweep_options_xs::kNaturalGap && !options_.cut_end_off_,
                    error::kUnsupported);
            // An unset option follows the profile: a WIRE gives false for both solid and
            // double-sided, a face gives true for both. An explicit false is kept, as `value_or`
            // only replaces an option that was never set.
            const bool whole = profile_->kind() != EntityKind::kWire;
            BODY* swept = sweep({.solid = options_.solid_.value_or(whole),
                                 .double_sided = options_.double_sided_.value_or(whole),
                                 .draft_angle = options_.draft_angle_,
                                 .check_crossings = options_.check_crossings_});
            if (!options_.retain_mergeable_edges_) ops::regularise(swept);
            body = swept;
        });
    }

    // The attitude comes as a function so that it is built inside `api_call`. A failed `require`
    // in it, such as the length check in `twisted`, is then handled like the other checks.
    outcome along(const ENTITY* path, const std::function<ops::Attitude()>& attitude, BODY*& body) const {
        return run(
            body, [&](const auto& options) { return ops::sweep_along(profile_, path, attitude(), options); });
    }

    outcome revolve(const position& axis_point, const vector& axis, BODY*& body) const {
        // Only an angle that was never set becomes a full turn; an explicit 0 is passed on as 0.
        const double angle = options_.revolve_angle_.value_or(2 * std::numbers::pi);
        return run(body, [&](const auto& options) {
            return ops::revolve(profile_, axis_point, axis, angle, options_.revolve_steps_, options);
        });
    }

    // The first match wins and the rest is ignored: with both a spring axis and a twist angle of 1
    // set, the twist has no effect. Without rigid or spring axis, the twist angle and the
    // keyframes apply together.
    ops::Attitude perpendicular() const {
        if (options_.rigid_) return attitude::Rigid{};
        if (options_.spring_axis_) return attitude::PlaneNormal{*options_.spring_axis_};
        return twisted(options_.twist_angle_, options_.positions_, options_.directions_);
    }
    ops::Attitude railed(const ENTITY* rail) const {
        return attitude::TwoRail{rail, options_.scale_x_, options_.scale_y_};
    }

private:
    ENTITY* profile_;
    // A reference to the caller's options, so a LegacySweep must not outlive them.
    const sweep_options_xs& options_;
};

outcome extrude_by_vector(ENTITY* profile, const vector& by, const sweep_options_xs& options, BODY*& body) {
    return LegacySweep(profile, options).run(body, [&](const auto& read) {
        return ops::extrude(profile, by, read);
    });
}

outcome revolve(ENTITY* profile, const position& axis_point, const vector& axis,
                const sweep_options_xs& options, BODY*& body) {
    return LegacySweep(profile, options).revolve(axis_point, axis, body);
}

outcome perpendicular_sweep(ENTITY* profile, const ENTITY* path, const sweep_options_xs& options,
                            BODY*& body) {
    const LegacySweep sweep(profile, options);
    return sweep.along(
        path, [&] { return sweep.perpendicular(); }, body);
}

// The direction comes from the argument, so the rigid, spring rail and twist settings in the
// options are not read.
outcome plane_normal_sweep(ENTITY* profile, const ENTITY* path, const unit_vector& normal,
                           const sweep_options_xs& options, BODY*& body) {
    return LegacySweep(profile, options)
        .along(
            path, [&] { return attitude::PlaneNormal{normal}; }, body);
}

outcome surface_normal_sweep(ENTITY* profile, const ENTITY* path, const ENTITY_LIST& faces,
                             const sweep_options_xs& options, BODY*& body) {
    attitude::SurfaceNormal normal;
    for (const ENTITY* face : faces) normal.faces.push_back(entity_cast<FACE>(face));
    return LegacySweep(profile, options)
        .along(
            path, [&] { return normal; }, body);
}

outcome two_rail_sweep(ENTITY* profile, const ENTITY* path, const ENTITY* rail,
                       const sweep_options_xs& options, BODY*& body) {
    // Named because the lambda below calls back into it for the scaling flags, which no other
    // legacy sweep reads.
    const LegacySweep sweep(profile, options);
    return sweep.along(
        path, [&] { return sweep.railed(rail); }, body);
}

}  // namespace KAPI_LEGACY
}  // namespace VEK
