#include "platform/vek/ops/cleanEdge.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/math/transf.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/boolean.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/copy.h"
#include "platform/vek/ops/cover.h"
#include "platform/vek/ops/outline.h"
#include "platform/vek/ops/primitives.h"
#include "platform/vek/ops/sweep.h"
#include "platform/vek/ops/transform.h"

namespace VEK::ops {
namespace {

/// Normals closer to square than this are square.
constexpr double kSquare = 1e-9;

struct Sheet {
    unit_vector normal;
    /// Heights along the normal of the two sides.
    double low;
    double high;
};

const plane* plane_of(const FACE* face) { return face->equation() ? face->equation()->as<plane>() : nullptr; }

unit_vector outward(const FACE* face, const plane& support) {
    return face->reversed() ? -support.normal() : support.normal();
}

Sheet sheet_of(const CleanEdgeSheet& sheet) {
    require(sheet.body && !sheet.front.empty() && !sheet.back.empty(), kCleanEdgeNoSheet);
    const plane* front = plane_of(sheet.front.front());
    const plane* back = plane_of(sheet.back.front());
    require(front && back && biparallel(front->normal(), back->normal(), 1e-9), kCleanEdgeNoSheet);
    const unit_vector normal = front->normal();
    const double a = dot(front->root_point() - position(), normal);
    const double b = dot(back->root_point() - position(), normal);
    require(std::abs(a - b) > resabs, kCleanEdgeNoSheet);
    return {normal, std::min(a, b), std::max(a, b)};
}

/// A side face that is not square to the sheet, such as a slanted plane, a cone about the normal or a round.
/// A free-form face is square where its normal is square along its edges and inside it, as on a wall swept
/// straight through the sheet from a curved outline.
bool slanted(const FACE* face, const Sheet& sheet) {
    if (const plane* support = plane_of(face)) {
        const double across = std::abs(dot(support->normal(), sheet.normal));
        return across > kSquare && across < 1 - kSquare;
    }
    const surface* equation = face->equation();
    if (!equation) return true;
    if (const cone* round = equation->as<cone>())
        return !(round->cylinder() && biparallel(round->axis(), sheet.normal, 1e-9));
    if (equation->get_type() != surface_type::spline) return true;
    std::vector<position> points;
    for (const EDGE* edge : edges_of(face)) {
        const std::vector<position> along = sample(edge);
        points.insert(points.end(), along.begin(), along.end());
    }
    try {
        points.push_back(inner_point_of(face));
    } catch (const Failure&) {
        return true;
    }
    return std::ranges::any_of(points, [&](const position& point) {
        return std::abs(dot(equation->point_normal(point), sheet.normal)) > kSquare;
    });
}

std::vector<FACE*> candidates(const CleanEdgeSheet& sheet, const Sheet& frame) {
    const std::set<const FACE*> sides(sheet.front.begin(), sheet.front.end());
    std::vector<FACE*> found;
    for (FACE* face : faces_of(sheet.body)) {
        if (sides.contains(face) || std::ranges::count(sheet.back, face)) continue;
        if (slanted(face, frame)) found.push_back(face);
    }
    return found;
}

std::vector<FACE*> neighbours(const FACE* face) {
    std::vector<FACE*> found;
    for (const EDGE* edge : edges_of(face)) {
        for (const COEDGE* coedge : edge->coedges()) {
            if (FACE* other = coedge->face(); other && other != face) found.push_back(other);
        }
    }
    return found;
}

std::vector<std::vector<FACE*>> groups_of(const std::vector<FACE*>& faces) {
    std::vector<std::vector<FACE*>> groups;
    std::set<const FACE*> placed;
    for (FACE* seed : faces) {
        if (placed.contains(seed)) continue;
        std::vector<FACE*> group{seed};
        placed.insert(seed);
        for (std::size_t k = 0; k < group.size(); ++k) {
            for (FACE* next : neighbours(group[k])) {
                if (!placed.contains(next) && std::ranges::count(faces, next)) {
                    placed.insert(next);
                    group.push_back(next);
                }
            }
        }
        // In the order of the body's faces.
        std::ranges::sort(group, [&](const FACE* a, const FACE* b) {
            return std::ranges::find(faces, a) < std::ranges::find(faces, b);
        });
        groups.push_back(group);
    }
    return groups;
}

/// A block in the frame of the three directions, between the given heights along each.
BODY* block_in(const unit_vector& across, const unit_vector& along, const unit_vector& normal,
               const std::array<double, 6>& extent) {
    BODY* block =
        solid_block(position(extent[0], extent[2], extent[4]), position(extent[1], extent[3], extent[5]));
    const transf frame = coordinate_transf(position(), across, along);
    require(dot(cross(across, along), normal) > 0, error::kFailed);
    transform(block, frame);
    bake_transform(block);
    return block;
}

/// Squares a group that is curved, or faces more than one way, by the prism over the shadow that it casts
/// along the sheet's normal: filled, that prism squares the sheet at the group's outermost reach, and cut
/// out, at its innermost. Fails where the shadow has no outline that can be covered.
void clean_by_shadow(const CleanEdgeSheet& sheet, const Sheet& frame, const std::vector<FACE*>& group,
                     bool maximum) {
    // A cut reaches past the sheet, so that it leaves no sliver; a fill covers just the sheet.
    const double past = maximum ? 0 : 10 * resabs + 1e-3 * (frame.high - frame.low);
    // The faces' copies lie where the body is placed, and so does all that is made of them.
    const transf placed = transform_of(sheet.body);
    const unit_vector normal = frame.normal * placed;
    const position root = (position() + frame.normal * (frame.low - past)) * placed;
    BODY* faces = copy_faces(group);
    BODY* prism = nullptr;
    try {
        prism = shadow_outline(faces, {root, normal}, resabs, false);
        kill_tree(faces);
        faces = nullptr;
        require(!cover_wires(prism, nullptr, CoverKind::PlanarOnly).empty());
        prism = extrude(prism, normal * (frame.high - frame.low + 2 * past), SweepOptions{});
    } catch (const Failure&) {
        for (BODY* made : {faces, prism}) {
            if (made) kill_tree(made);
        }
        fail(kCleanEdgeNotFlat);
    }
    try {
        boolean(sheet.body, prism, maximum ? BooleanKind::Unite : BooleanKind::Subtract);
    } catch (const Failure&) {
        fail(kCleanEdgeBoolean);
    }
}

}  // namespace

std::vector<std::vector<FACE*>> side_groups(const CleanEdgeSheet& sheet) {
    const Sheet frame = sheet_of(sheet);
    return groups_of(candidates(sheet, frame));
}

std::vector<FACE*> side_group_of(const CleanEdgeSheet& sheet, FACE* face) {
    for (std::vector<FACE*>& group : side_groups(sheet)) {
        if (std::ranges::count(group, face)) return group;
    }
    const std::vector<FACE*> all = faces_of(sheet.body);
    require(std::ranges::count(all, face) && !std::ranges::count(sheet.front, face) &&
                !std::ranges::count(sheet.back, face),
            kCleanEdgeNotSide);
    fail(kCleanEdgeSquare);
}

void clean_side_group(const CleanEdgeSheet& sheet, const std::vector<FACE*>& group, bool maximum) {
    const Sheet frame = sheet_of(sheet);
    require(!group.empty(), kCleanEdgeNotSide);
    const std::vector<FACE*> all = faces_of(sheet.body);
    std::optional<unit_vector> across;
    bool flat = true;
    for (const FACE* face : group) {
        require(std::ranges::count(all, face) && !std::ranges::count(sheet.front, face) &&
                    !std::ranges::count(sheet.back, face),
                kCleanEdgeNotSide);
        require(slanted(face, frame), kCleanEdgeSquare);
        const plane* support = plane_of(face);
        if (!support) {
            flat = false;
            continue;
        }
        const vector normal = outward(face, *support);
        const unit_vector out = normalise(normal - frame.normal * dot(normal, frame.normal));
        flat = flat && (!across || parallel(*across, out, 1e-9));
        across = out;
    }
    if (!flat) return clean_by_shadow(sheet, frame, group, maximum);
    const unit_vector along = normalise(cross(frame.normal, *across));
    double reachLow = std::numeric_limits<double>::max(), reachHigh = -reachLow;
    double sideLow = reachLow, sideHigh = -reachLow;
    for (const FACE* face : group) {
        for (const VERTEX* vertex : vertices_of(face)) {
            const vector at = vertex->coords() - position();
            reachLow = std::min(reachLow, dot(at, *across));
            reachHigh = std::max(reachHigh, dot(at, *across));
            sideLow = std::min(sideLow, dot(at, along));
            sideHigh = std::max(sideHigh, dot(at, along));
        }
    }
    require(reachHigh - reachLow > resabs, kCleanEdgeSquare);
    // A cut reaches past the front, the back and the group's outermost reach, so that it leaves no sliver; a
    // fill covers just the sheet. Along the group it ends with the group: there the faces beside it may hold
    // material, as the walls of a notch do.
    const double past = maximum ? 0 : 10 * resabs + 1e-3 * (frame.high - frame.low);
    BODY* prism =
        block_in(*across, along, frame.normal,
                 {reachLow, reachHigh + past, sideLow, sideHigh, frame.low - past, frame.high + past});
    // Made in the body's own space, it is placed as the body is.
    if (const transf placed = transform_of(sheet.body); !placed.is_identity()) prism->set_transform(placed);
    try {
        boolean(sheet.body, prism, maximum ? BooleanKind::Unite : BooleanKind::Subtract);
    } catch (const Failure&) {
        fail(kCleanEdgeBoolean);
    }
}

}  // namespace VEK::ops
