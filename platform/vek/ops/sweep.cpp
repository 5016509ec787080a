#include "platform/vek/ops/sweep.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <Bnd_Box.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/boolean.h"
#include "platform/vek/ops/sweep/draftedPrism.h"
#include "platform/vek/ops/sweep/errors.h"
#include "platform/vek/ops/sweep/pathMotion.h"
#include "platform/vek/ops/sweep/tube.h"
#include "platform/vek/ops/transform.h"

namespace VEK::ops {
namespace {

/// Sweeps a profile, and adds to what its result is to be checked for what the construction proves.
using Sweeper = std::function<engine::Result(sweep::Profile, engine::Expectation&)>;

double draft_slope(const SweepOptions& options) {
    require(std::abs(options.draft_angle) < std::numbers::pi / 2);
    return std::abs(options.draft_angle) < resnor ? 0 : std::tan(options.draft_angle);
}

bool is_all_of(const BODY* body, const ENTITY* profile) {
    return profile == body || (faces_of(profile).size() == faces_of(body).size() &&
                               edges_of(profile).size() == edges_of(body).size());
}

BODY* sweep_profile(ENTITY* profile, const ENTITY* path, const SweepOptions& options,
                    const Sweeper& sweeper) {
    require_alive(profile);
    const StreamScope scope(profile);
    const engine::GuardSpan guards;
    BODY* body = body_of(profile);
    if (body) bake_transform(body);
    const TopoDS_Shape shape = engine::shape_of(profile);
    engine::Expectation expectation{.input = shape, .outward = options.check_crossings};
    const engine::Result swept = engine::guarded([&] {
        return sweeper({shape, options.solid}, expectation);
    });
    engine::check(swept.shape, error::kSelfIntersectingSweep, expectation);

    engine::CommitOptions commit{.sheet_sides =
                                     options.double_sided ? Sides::kDoubleOutside : Sides::kSingle};
    if (path) commit.references.push_back(path);
    if (body && is_all_of(body, profile)) {
        engine::commit(body, swept.shape, swept.provenance, commit);
        return body;
    }
    commit.references.push_back(profile);
    BODY* made = engine::make_body(swept.shape, swept.provenance.as(Role::StartCap), commit);
    if (!body) return made;
    boolean(body, made, BooleanKind::Unite);
    return body;
}

/// Whether the boxes of the profile's regions keep apart. The faces of one region share edges, each between
/// two of them on its two sides; faces gathered into one sheet from several bodies can lie on each other.
bool regions_keep_apart(const sweep::Profile& profile) {
    std::vector<Bnd_Box> boxes;
    for (const sweep::Region& region : profile.regions) {
        Bnd_Box& box = boxes.emplace_back();
        for (const TopoDS_Face& face : region.faces) box.Add(engine::loose_bounds(face));
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            if (!boxes[i].IsOut(boxes[j])) return false;
    return true;
}

/// Whether what the profile sweeps keeps apart without a search. Faces that the profile was given, in one
/// plane and apart, carried straight out of it, or turned about an axis that they keep to one side of, sweep
/// solids and walls that keep apart too. Other profiles can sweep faces that cross or lie on each other, each
/// of them valid: faces in several planes whose sweeps run into each other, a wire that runs back over
/// itself, or wires that cross, of which the faces made to cover them show nothing where the walls alone
/// are swept. Only the search finds those.
bool sweeps_apart(const sweep::Profile& profile) {
    return profile.plane && regions_keep_apart(profile) &&
           std::ranges::all_of(profile.regions, [](const sweep::Region& region) {
               return !region.faces.empty() && region.plane && !region.covered;
           });
}

engine::Result prism(sweep::Profile profile, const gp_Vec& by, const SweepOptions& options,
                     engine::Expectation& expectation) {
    const double slope = draft_slope(options);
    if (slope != 0) return sweep::drafted_prism(std::move(profile), by, slope * by.Magnitude());
    const bool planar = std::ranges::all_of(profile.regions, [](const sweep::Region& region) {
        return !region.solid || (region.plane && region.rear.empty());
    });
    if (options.check_crossings && !sweeps_apart(profile)) expectation.no_self_intersection = true;
    engine::Result swept = sweep::tube(std::move(profile), sweep::translation(by), options.check_crossings,
                                       &expectation.proven_faces);
    // The caps are the profile's faces moved rigidly, as valid as those, and the sides that its lines sweep
    // are planes laid through each line and the shift, bounded by parallelograms of lines that lie in them
    // within the tolerances that `plane_patch_face` measures at their ends; the check skips both. And a
    // planar region that the sweep has turned to face the way it moves, carried straight along, bounds a
    // solid that cannot be inside out: its start cap faces back, its end cap forward, and each side out of
    // the region's boundary.
    if (planar) expectation.outward = false;
    return swept;
}

/// Whether `motion` only carries the profile from its own place along one line.
bool is_straight(const sweep::Motion& motion, const EdgeChain& path, const Attitude& attitude) {
    const auto* perpendicular = std::get_if<attitude::Perpendicular>(&attitude);
    return perpendicular && perpendicular->twist == 0 && perpendicular->keyframes.empty() &&
           path.links.size() == 1 && path.links[0].kind() == GeomAbs_Line && motion.home.at == 0;
}

}  // namespace

BODY* extrude(ENTITY* profile, const vector& by, const SweepOptions& options) {
    require(by.is_finite() && !by.is_zero());
    return sweep_profile(profile, nullptr, options,
                         [&](sweep::Profile read, engine::Expectation& expectation) {
                             return prism(std::move(read), engine::to_engine(by), options, expectation);
                         });
}

BODY* revolve(ENTITY* profile, const position& axis_point, const vector& axis, double angle, int steps,
              const SweepOptions& options) {
    require(axis_point.is_finite() && axis.is_finite() && !axis.is_zero(resnor));
    require(std::isfinite(angle) && std::abs(angle) > resnor && steps >= 0);
    return sweep_profile(
        profile, nullptr, options, [&](sweep::Profile read, engine::Expectation& expectation) {
            if (options.check_crossings && !sweeps_apart(read)) expectation.no_self_intersection = true;
            const gp_Lin line(engine::to_engine(axis_point), engine::to_direction(axis));
            const double draft_rate = draft_slope(options) * line.Distance(read.centre);
            return sweep::tube(std::move(read), sweep::rotation(line.Position(), angle, steps, draft_rate),
                               options.check_crossings);
        });
}

BODY* sweep_along(ENTITY* profile, const ENTITY* path, const Attitude& attitude,
                  const SweepOptions& options) {
    const EdgeChain chain = sweep::path_of(path);
    require(profile != path);
    return sweep_profile(profile, path, options, [&](sweep::Profile read, engine::Expectation& expectation) {
        const auto home = [&](const EdgeChain& along) { return sweep::home_of(read, along); };
        const sweep::Motion motion = sweep::path_motion(chain, home, attitude, draft_slope(options));
        if (options.draft_angle != 0 && is_straight(motion, chain, attitude)) {
            return prism(std::move(read), motion.legs[0].pose(1).shift, options, expectation);
        }
        if (options.check_crossings && !sweeps_apart(read)) expectation.no_self_intersection = true;
        return sweep::tube(std::move(read), motion, options.check_crossings);
    });
}

}  // namespace VEK::ops
