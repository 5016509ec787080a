/*
 * Measures how far open edges can travel by shooting rays instead of moving anything. Both public
 * functions turn the edges into sample rays with rays_of and ask first_meeting for the nearest hit
 * of a ray; reach_to wants the hits to agree, while reach_within keeps the smallest. A ray stands
 * for the path of a point only where the face goes on in a straight line, so rays_of refuses other
 * cases. Starts and directions are in world space.
 */
#include "platform/vek/ops/sheetReach.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/vek/geometry/curve.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/intersect/ray.h"

namespace VEK::ops {
namespace {

constexpr int kSamples = 9;

struct Outward {
    position start;
    unit_vector direction;
    const FACE* face;
};

/// Rays from points along each edge, out of its face, where that face goes on straight.
std::vector<Outward> rays_of(std::span<EDGE* const> edges) {
    std::vector<Outward> rays;
    for (const EDGE* edge : edges) {
        require(edge != nullptr && edge->equation() && edge->coedges().size() == 1 && edge->coedge()->face(),
                error::kBadArgument);
        const COEDGE* coedge = edge->coedge();
        const FACE* face = coedge->face();
        const transf to_world = transform_of(edge);
        const interval range = coedge->param_range();
        for (int i = 0; i < kSamples; ++i) {
            // The middles of nine equal parts: 0.5/9, about 0.056, for the first and 8.5/9, about
            // 0.944, for the last. The ends of the edge, where neighbours meet it, are not
            // sampled.
            const double t = range.interpolate((i + 0.5) / kSamples);
            const position point = point_at(coedge, t);
            const unit_vector normal = normal_at(face, point);
            const vector along = tangent_at(coedge, t);
            // The face lies to the left of its coedge, so tangent x normal points away from it:
            // with the tangent along +x and the normal along +z this gives -y, while the face is
            // on the +y side.
            const unit_vector out = normalise(cross(along, normal));
            const surface* support = face->equation();
            // On a cone or cylinder u runs along the rulings. A circular rim moves along them and
            // passes; an edge that is itself a ruling would move round the bend and fails.
            if (support->as<cone>()) {
                const par_pos uv = support->param(point);
                require(parallel(support->derivative(uv, 1, 0), out) ||
                            antiparallel(support->derivative(uv, 1, 0), out),
                        kExtensionNotStraight);
            } else {
                require(support->as<plane>() != nullptr, kExtensionNotStraight);
            }
            rays.push_back({point * to_world, out * to_world, face});
        }
    }
    return rays;
}

/// The nearest meeting of a ray with the targets beyond its start, if any.
std::optional<double> first_meeting(const Outward& ray, std::span<FACE* const> targets,
                                    bool unbounded_planes) {
    std::vector<ENTITY*> entities;
    for (FACE* face : targets) {
        // A ray runs within the surface of its own face, so that face cannot count as an obstacle.
        if (face != ray.face) entities.push_back(face);
    }
    std::optional<double> nearest;
    if (!entities.empty()) {
        for (const RayHit& hit : fire_ray({ray.start, ray.direction, resabs}, entities)) {
            // Hits within resabs are the start itself, such as a neighbour that shares the edge.
            // Stopping at the first one beyond relies on hits that come in order of distance.
            if (hit.distance > resabs) {
                nearest = hit.distance;
                break;
            }
        }
    }
    if (!unbounded_planes) return nearest;
    for (const FACE* face : targets) {
        const plane* flat = face->equation() ? face->equation()->as<plane>() : nullptr;
        if (!flat || face == ray.face) continue;
        const transf to_world = transform_of(face);
        const position root = flat->root_point() * to_world;
        const unit_vector normal = flat->normal() * to_world;
        const double across = dot(ray.direction, normal);
        if (std::abs(across) < resnor) continue;
        // From x = 2 along +x to the plane x = 5 this is 3 / 1 = 3. A plane behind the start gives
        // a negative value, which the next test drops.
        const double t = dot(root - ray.start, normal) / across;
        if (t > resabs && (!nearest || t < *nearest)) nearest = t;
    }
    return nearest;
}

}  // namespace

std::optional<double> reach_to(std::span<EDGE* const> edges, std::span<FACE* const> targets,
                               bool unbounded_planes) {
    std::optional<double> low, high;
    for (const Outward& ray : rays_of(edges)) {
        const std::optional<double> meets = first_meeting(ray, targets, unbounded_planes);
        if (!meets) return std::nullopt;
        low = std::min(low.value_or(*meets), *meets);
        high = std::max(high.value_or(*meets), *meets);
    }
    // Without edges low stays empty and there is no answer. Otherwise the hits may spread by 10 *
    // resabs at most, and the middle of that spread is returned.
    if (!low || *high - *low > 10 * resabs) return std::nullopt;
    return (*low + *high) / 2;
}

double reach_within(std::span<EDGE* const> edges, double distance) {
    // Starting from the wanted distance makes it the upper limit, which also stands when no ray
    // meets anything.
    double reach = distance;
    for (const Outward& ray : rays_of(edges)) {
        const std::vector<FACE*> own = faces_of(body_of(ray.face));
        if (const std::optional<double> meets = first_meeting(ray, own, false))
            reach = std::min(reach, *meets);
    }
    return reach;
}

}  // namespace VEK::ops
