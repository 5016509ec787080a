/*
 * Pairs up the faces or edges of two bodies that cover the same points. Each entity is reduced to
 * an `Outline`, and every outline of the first body is compared with all those of the second.
 * Boxes are compared first because they rule out most pairs cheaply, then sampled curve points,
 * then surfaces. An entity can appear in several pairs if it matches more than one.
 */
#include "platform/vek/ops/measure/matching.h"

#include "platform/vek/geometry/coincidence.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/curves/derivedCurves.h"
#include "platform/vek/ops/measure/extremes.h"

namespace VEK::ops {
namespace {

/// What identifies a face or an edge: its box, its curves and, for a face, its surface.
struct Outline {
    Outline(const ENTITY* entity, bool placed) {
        const transf placement = placed ? transform_of(entity) : transf();
        // `Extremes` applies the entity's transform itself, so its inverse goes in front. What
        // remains is `placement` alone, whether that is the transform or the identity.
        bounds = Extremes(entity, transform_of(entity).inverse() * placement).bound();
        for (const EDGE* edge : edges_of(entity)) {
            if (edge->equation()) *curves.emplace_back(curve_of_edge(edge, false)) *= placement;
        }
        if (const auto* face = entity_cast<FACE>(entity)) {
            require(face->equation(), error::kFaceWithoutSurface);
            support = transformed(*face->equation(), placement);
        }
    }

    // Each sampled point may lie on a different curve of `other`, so a side that is one edge here
    // and two there still agrees. Without curves this holds as soon as the box fits, and leaves
    // the rest to the surfaces.
    bool lies_on(const Outline& other, double tolerance) const {
        const auto is_on_other = [&](const position& point) {
            return std::ranges::any_of(
                other.curves, [&](const auto& path) { return path->test_point_tol(point, tolerance); });
        };
        return other.bounds.contains(bounds, tolerance) && std::ranges::all_of(curves, [&](const auto& path) {
                   return std::ranges::all_of(path->sample(path->param_range()), is_on_other);
               });
    }

    // Tested both ways, since a part lies on the whole but not the whole on the part. The surfaces
    // come last, because faces with the same edges can still differ between them; edges have no
    // `support` and skip that test.
    bool matches(const Outline& other, double tolerance) const {
        return bounds.contains(other.bounds, tolerance) && lies_on(other, tolerance) &&
               other.lies_on(*this, tolerance) &&
               (!support || !other.support ||
                compare_surfaces(*support, *other.support, tolerance) != coincidence::none);
    }

    box bounds;
    std::vector<std::unique_ptr<curve>> curves;
    std::unique_ptr<surface> support;
};

template <class Kind>
std::vector<std::pair<Kind*, Kind*>> matching(const BODY* first, const BODY* second, double tolerance,
                                              bool placed) {
    require_alive(first);
    require_alive(second);
    const std::vector<Kind*> candidates = collect<Kind>(second);
    std::vector<Outline> outlines;
    // Built once for the second body, not again for each entity of the first.
    for (const Kind* candidate : candidates) outlines.emplace_back(candidate, placed);
    std::vector<std::pair<Kind*, Kind*>> pairs;
    for (Kind* entity : collect<Kind>(first)) {
        const Outline outline(entity, placed);
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            // A tolerance of 0 would fail on rounding alone, so `resabs` is the least used.
            if (outline.matches(outlines[i], std::max(tolerance, resabs)))
                pairs.emplace_back(entity, candidates[i]);
        }
    }
    return pairs;
}

}  // namespace

std::vector<std::pair<FACE*, FACE*>> matching_faces(const BODY* first, const BODY* second, double tolerance,
                                                    bool placed) {
    return matching<FACE>(first, second, tolerance, placed);
}

std::vector<std::pair<EDGE*, EDGE*>> matching_edges(const BODY* first, const BODY* second, double tolerance,
                                                    bool placed) {
    return matching<EDGE>(first, second, tolerance, placed);
}

}  // namespace VEK::ops
