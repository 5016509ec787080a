#pragma once

#include <optional>
#include <vector>

#include "platform/vek/api/annotations.h"
#include "platform/vek/math/vector.h"

// A profile is a wire body or a sheet body, or a wire, face or edge. It is swept from where it lies, and its
// body becomes the result, which `compute` hands back. Paths and rails stay. Setters only store; `compute`
// validates.
namespace VEK {

namespace ops {
struct SweepOptions;
}

class KAPI_SWEEP_BASE : public KAPI_ANNO_INTERFACE {
public:
    /// Clear: only the profile's boundary is swept, into a sheet. Set by default.
    outcome set_solid(bool solid);
    /// Of sheets. Set by default.
    outcome set_double_sided(bool double_sided);

    /// `body` is null after a failure.
    outcome compute(BODY*& body);

protected:
    virtual BODY* sweep(const ops::SweepOptions& options) const = 0;

    ENTITY* profile_ = nullptr;
    double draft_angle_ = 0;

private:
    bool solid_ = true;
    bool double_sided_ = true;
};

class KAPI_GENERAL_SWEEP : public KAPI_SWEEP_BASE {
public:
    /// Positive widens the profile as it travels.
    outcome set_draft_angle(double angle);
};

class KAPI_EXTRUDE final : public KAPI_GENERAL_SWEEP {
public:
    outcome set(ENTITY* profile, const vector& by);

private:
    BODY* sweep(const ops::SweepOptions& options) const override;

    vector by_;
};

class KAPI_REVOLVE final : public KAPI_SWEEP_BASE {
public:
    outcome set(ENTITY* profile, const position& axis_point, const unit_vector& axis, double angle);

private:
    BODY* sweep(const ops::SweepOptions& options) const override;

    position axis_point_;
    unit_vector axis_;
    double angle_ = 0;
};

/// The profile turns with the path's tangent, and as little as can be about it.
class KAPI_PERP_SWEEP final : public KAPI_GENERAL_SWEEP {
public:
    outcome set(ENTITY* profile, const ENTITY* path);
    /// `angle` is that over the whole path. Only that meaning, `overall` set, is supported.
    outcome set_twist_angle(double angle, bool overall);

private:
    BODY* sweep(const ops::SweepOptions& options) const override;

    const ENTITY* path_ = nullptr;
    double twist_ = 0;
    bool overall_ = true;
};

/// The profile does not turn.
class KAPI_RIGID_SWEEP final : public KAPI_SWEEP_BASE {
public:
    outcome set(ENTITY* profile, const ENTITY* path);

private:
    BODY* sweep(const ops::SweepOptions& options) const override;

    const ENTITY* path_ = nullptr;
};

/// The profile turns, and is scaled, with the way from the path to the rail. X lies along that way.
class KAPI_TWO_RAIL_SWEEP final : public KAPI_SWEEP_BASE {
public:
    outcome set(ENTITY* profile, const ENTITY* path, const ENTITY* rail);
    outcome set_x_scaling(bool scale);
    outcome set_y_scaling(bool scale);

private:
    BODY* sweep(const ops::SweepOptions& options) const override;

    const ENTITY* path_ = nullptr;
    const ENTITY* rail_ = nullptr;
    bool scale_x_ = true;
    bool scale_y_ = true;
};

/// The profile keeps its attitude to a fixed direction, or to the normal of the nearest face.
class KAPI_SURF_NORMAL_SWEEP final : public KAPI_SWEEP_BASE {
public:
    outcome set(ENTITY* profile, const ENTITY* path, const unit_vector& normal);
    outcome set(ENTITY* profile, const ENTITY* path, int count, FACE* const* faces);

private:
    BODY* sweep(const ops::SweepOptions& options) const override;

    const ENTITY* path_ = nullptr;
    std::optional<unit_vector> normal_;
    std::vector<const FACE*> faces_;
};

/// The profile twists evenly from each direction to the next, at the places of the path nearest to the
/// positions.
class KAPI_KEYFRAME_SWEEP final : public KAPI_SWEEP_BASE {
public:
    outcome set(ENTITY* profile, const ENTITY* path, int count, const position* positions,
                const unit_vector* directions);

private:
    BODY* sweep(const ops::SweepOptions& options) const override;

    const ENTITY* path_ = nullptr;
    std::vector<position> positions_;
    std::vector<unit_vector> directions_;
};

namespace KAPI_LEGACY {

/// The settings of the legacy sweeps, each of which reads those that concern it.
class sweep_options_xs {
public:
    /// How drafted walls meet at a corner. Only this one is supported: along their own extensions.
    static constexpr int kNaturalGap = 2;

    /// By default a WIRE sweeps a single-sided sheet. Any other profile sweeps a solid where it can, and else
    /// a double-sided sheet.
    void set_solid(bool solid) { solid_ = solid; }
    void set_double_sided(bool double_sided) { double_sided_ = double_sided; }

    void set_draft_angle(double angle) { draft_angle_ = angle; }
    void set_draft_gap_type(int type) { draft_gap_type_ = type; }
    /// Level 0 lets a sweep through that runs into itself.
    void set_self_intersection_check_level(int level) { check_crossings_ = level != 0; }
    /// Clear: faces of the result that lie on one surface are merged.
    void set_retain_mergeable_edges(bool retain) { retain_mergeable_edges_ = retain; }

    /// A full turn by default.
    void set_revolve_angle(double angle) { revolve_angle_ = angle; }
    /// Above 0, the arcs of a revolution become that many chords.
    void set_revolve_steps(int steps) { revolve_steps_ = steps; }

    /// These choose the attitude of `perpendicular_sweep`: rigid before the spring rail before the twists.
    void set_do_rigid_sweep(bool rigid) { rigid_ = rigid; }
    outcome set_spring_rail(const ENTITY* path, const vector& axis);
    void set_twist_angle(double angle) { twist_angle_ = angle; }
    outcome set_framed_rail(const ENTITY* path, int count, const position* positions,
                            const unit_vector* directions);
    /// Set: the far end is cut square to the path, which is not supported.
    void set_cut_end_off(bool cut) { cut_end_off_ = cut; }

    void set_x_rail_scaling(bool scale) { scale_x_ = scale; }
    void set_y_rail_scaling(bool scale) { scale_y_ = scale; }

private:
    friend class LegacySweep;

    std::optional<bool> solid_;
    std::optional<bool> double_sided_;
    double draft_angle_ = 0;
    int draft_gap_type_ = kNaturalGap;
    bool check_crossings_ = true;
    bool retain_mergeable_edges_ = true;
    std::optional<double> revolve_angle_;
    int revolve_steps_ = 0;
    bool rigid_ = false;
    std::optional<vector> spring_axis_;
    double twist_angle_ = 0;
    std::vector<position> positions_;
    std::vector<unit_vector> directions_;
    bool cut_end_off_ = false;
    bool scale_x_ = true;
    bool scale_y_ = true;
};

// Each of these writes `body` only on success.
outcome extrude_by_vector(ENTITY* profile, const vector& by, const sweep_options_xs& options, BODY*& body);
outcome revolve(ENTITY* profile, const position& axis_point, const vector& axis,
                const sweep_options_xs& options, BODY*& body);
outcome perpendicular_sweep(ENTITY* profile, const ENTITY* path, const sweep_options_xs& options,
                            BODY*& body);
outcome plane_normal_sweep(ENTITY* profile, const ENTITY* path, const unit_vector& normal,
                           const sweep_options_xs& options, BODY*& body);
outcome surface_normal_sweep(ENTITY* profile, const ENTITY* path, const ENTITY_LIST& faces,
                             const sweep_options_xs& options, BODY*& body);
outcome two_rail_sweep(ENTITY* profile, const ENTITY* path, const ENTITY* rail,
                       const sweep_options_xs& options, BODY*& body);

}  // namespace KAPI_LEGACY
}  // namespace VEK

using VEK::KAPI_EXTRUDE;
using VEK::KAPI_GENERAL_SWEEP;
using VEK::KAPI_KEYFRAME_SWEEP;
using VEK::KAPI_PERP_SWEEP;
using VEK::KAPI_REVOLVE;
using VEK::KAPI_RIGID_SWEEP;
using VEK::KAPI_SURF_NORMAL_SWEEP;
using VEK::KAPI_SWEEP_BASE;
using VEK::KAPI_TWO_RAIL_SWEEP;
