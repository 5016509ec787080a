/*
 * Finds the edge blends of a body in two independent ways. For fillets it gathers the pieces that
 * a recogniser takes for blends, lets that recogniser chain them into sequences, and maps each
 * round sequence back to the body's faces. For chamfers it tests each face by its own geometry
 * against its two main neighbours, then floods across smooth or same-surface joins to gather the
 * passing strips into whole chamfers. Both report features of the blend kind, with the least and
 * greatest size held in the radius fields.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/blend/recognition.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/convexity.h"
#include "platform/vek/ops/recognise/detail/faceGraph.h"
#include "platform/vek/ops/recognise/detail/rules.h"

namespace VEK::ops::recognise::detail {
namespace {

void add_once(std::vector<FACE*>& faces, FACE* face) {
    if (face && std::ranges::count(faces, face) == 0) faces.push_back(face);
}

/// The size of a blend at both ends and in between.
std::pair<double, double> range_of(const SizeLaw& law) {
    double least = law.at(0.0), greatest = least;
    // The law is sampled at 33 evenly spaced places, so a peak between two samples is missed,
    // while a law that only rises or only falls gives its exact range from its two ends.
    for (int i = 1; i <= 32; ++i) {
        least = std::min(least, law.at(i / 32.0));
        greatest = std::max(greatest, law.at(i / 32.0));
    }
    return {least, greatest};
}

std::optional<position> inner_point(const FACE* face) {
    std::optional<position> point;
    engine::attempt([&] { point = inner_point_of(face); });
    return point;
}

/// How far a face reaches from one of its edges: the farthest of its boundary points, and of a point inside
/// it, from that edge. A disk bounded by that edge alone reaches in to its middle.
double reach_from(const FACE* face, const EDGE* edge) {
    // Distances go to the nearest of these samples rather than to the curve itself, so the edge is
    // sampled more finely than the boundary measured against it. A 10 by 2 strip reaches about 2
    // from a long side and about 10 from a short one.
    const std::vector<position> along = samples_of(edge, 33);
    double reach = 0;
    std::vector<position> points;
    for (const EDGE* other : edges_of(face)) {
        for (const position& point : samples_of(other, 9)) points.push_back(point);
    }
    if (const std::optional<position> inside = inner_point(face)) points.push_back(*inside);
    {
        for (const position& point : points) {
            double nearest = std::numeric_limits<double>::infinity();
            for (const position& on : along) nearest = std::min(nearest, distance(point, on));
            reach = std::max(reach, nearest);
        }
    }
    return reach;
}

/// Where the surfaces of two faces meet nearest to `start`, by projecting onto each in turn.
std::optional<position> meeting_point(const FACE* a, const FACE* b, position start) {
    for (int step = 0; step < 200; ++step) {
        const position on_a = a->equation()->point_perp(start).point;
        const position on_b = b->equation()->point_perp(on_a).point;
        // Both tests are needed: the projections must agree, and the point must have stopped
        // moving. For the planes z = 0 and x = 0 from (1, 0, 1), the first pass lands on the
        // origin but fails, and the second returns it. Parallel planes apart never agree and run
        // out of steps.
        if (distance(on_a, on_b) < kSamePlace && distance(on_b, start) < kSamePlace) return on_b;
        start = on_b;
    }
    return std::nullopt;
}

struct Side {
    FACE* face = nullptr;
    EDGE* edge = nullptr;  ///< The longest that it shares.
    // Of that one edge, not a total: a neighbour met along edges of 3 and 4 ranks as 4.
    double length = 0;
};

/// A flat or conical face that meets two neighbours at sharp convex edges, is narrower than either, and
/// stands where their surfaces would meet. Gives its two setbacks from where they meet.
std::optional<std::pair<double, double>> chamfer_setbacks(FACE* face) {
    const surface* equation = face->equation();
    if (!equation || face->double_sided()) return std::nullopt;
    const cone* conical = equation->as<cone>();
    // A cylinder also comes as a cone here, so it has to be ruled out separately.
    if (equation->get_type() != surface_type::plane && !(conical && !conical->cylinder()))
        return std::nullopt;

    std::map<FACE*, Side> sides;
    for (EDGE* edge : edges_of(face)) {
        for (FACE* other : faces_across(edge, face)) {
            // A face on the same surface is a continuation of the strip, and counting it would let
            // the other half of a split strip pass as a side.
            if (same_surface(face, other)) continue;
            Side& side = sides[other];
            const double length = length_of(edge);
            side.face = other;
            if (length > side.length) {
                side.length = length;
                side.edge = edge;
            }
        }
    }
    std::vector<Side> ranked;
    for (const auto& [other, side] : sides) ranked.push_back(side);
    if (ranked.size() < 2) return std::nullopt;
    std::ranges::stable_sort(ranked, std::greater{}, &Side::length);
    const Side& first = ranked[0];
    const Side& second = ranked[1];
    for (const Side* side : {&first, &second}) {
        if (convexity_of(side->edge) != edge_convexity::kConvex) return std::nullopt;
    }
    const auto touch = [](const FACE* a, const FACE* b) {
        return std::ranges::any_of(
            edges_of(a), [&](const EDGE* edge) { return std::ranges::count(faces_across(edge, a), b) > 0; });
    };
    // Sides that still share an edge somewhere are not fully parted by this face.
    if (touch(first.face, second.face)) return std::nullopt;

    // Across the strip: from the middle of its first side to the nearest point of its second.
    const std::vector<position> p = samples_of(first.edge, 3);
    const std::vector<position> across = samples_of(second.edge, 65);
    std::vector<position> q{across.front(), across.front(), across.front()};
    for (const position& point : across) {
        if (distance(point, p[1]) < distance(q[1], p[1])) q[1] = point;
    }
    const position middle = p[1] + (q[1] - p[1]) / 2;
    const std::optional<position> meeting = meeting_point(first.face, second.face, middle);
    if (!meeting) return std::nullopt;
    const double width = distance(p[1], q[1]);
    // Positive only where the surfaces meet on the outward side of the strip. With setbacks of 1
    // on a square edge, the width is 1.41, the height 0.71 and both distances come out as 1. The
    // limit of ten widths below drops sides so nearly parallel that they meet far away.
    const double height = dot(*meeting - middle, normal_of(face, middle));
    if (height < kSamePlace || distance(*meeting, middle) > 10 * width) return std::nullopt;
    // Without this, a wide flat top between two 45 degree chamfers would pass as a strip itself,
    // since the chamfers' planes meet above it.
    if (reach_from(face, first.edge) >= reach_from(first.face, first.edge) ||
        reach_from(face, second.edge) >= reach_from(second.face, second.edge)) {
        return std::nullopt;
    }
    // The smaller setback comes first, which find_chamfers relies on. minmax returns references to
    // temporaries, so the values must be copied out within this statement, as the conversion to
    // the return type does.
    return std::minmax(distance(*meeting, p[1]), distance(*meeting, q[1]));
}

}  // namespace

std::vector<Feature> find_fillets(BODY* body) {
    const TopoDS_Shape shape = engine::shape_of(body);
    const engine::EntityIndex index(body);
    const BlendRecogniser recogniser(shape);
    std::vector<TopoDS_Face> seeds;
    for (const FACE* face : faces_of(body)) {
        for (const TopoDS_Face& piece : engine::pieces_of(face)) {
            if (recogniser.is_blend(piece)) seeds.push_back(piece);
        }
    }
    std::vector<Feature> fillets;
    // Faces already given to earlier fillets. A corner shared by several sequences goes to the
    // first one that reports it.
    std::vector<FACE*> taken;
    for (const BlendSequence& sequence : recogniser.network_of(seeds).sequences) {
        if (sequence.profile != BlendProfile::Round) continue;
        // Rounding a convex edge takes material away, and filling a concave one adds it.
        Feature fillet{.kind = Kind::kBlend, .change = sequence.convex ? Change::kRemoves : Change::kAdds};
        for (const TopoDS_Face& piece : sequence.faces) add_once(fillet.faces, index.face(piece));
        for (const TopoDS_Face& corner : {sequence.start_corner, sequence.end_corner}) {
            FACE* face = corner.IsNull() ? nullptr : index.face(corner);
            if (face && std::ranges::count(taken, face) == 0) add_once(fillet.faces, face);
        }
        std::erase(fillet.faces, nullptr);
        if (fillet.faces.empty()) continue;
        taken.insert(taken.end(), fillet.faces.begin(), fillet.faces.end());
        std::tie(fillet.min_radius, fillet.max_radius) = range_of(sequence.size);
        fillets.push_back(std::move(fillet));
    }
    return fillets;
}

std::vector<Feature> find_chamfers(BODY* body) {
    std::vector<FACE*> strips;
    // Runs parallel to strips: the same index must refer to the same face in both.
    std::vector<std::pair<double, double>> setbacks;
    for (FACE* face : faces_of(body)) {
        if (const auto found = chamfer_setbacks(face)) {
            strips.push_back(face);
            setbacks.push_back(*found);
        }
    }
    // A strip split on one surface, or running on smoothly, is one chamfer.
    std::vector<Feature> chamfers;
    std::vector<FACE*> done;
    for (FACE* strip : strips) {
        if (std::ranges::count(done, strip)) continue;
        Feature chamfer{.kind = Kind::kBlend, .change = Change::kRemoves, .chamfer = true};
        std::vector<FACE*> queue{strip};
        while (!queue.empty()) {
            FACE* face = queue.back();
            queue.pop_back();
            // A face can be queued from several neighbours before it is handled, so the test is
            // made on taking it out. As done outlives the loop, no strip enters two chamfers.
            if (std::ranges::count(done, face)) continue;
            done.push_back(face);
            chamfer.faces.push_back(face);
            for (EDGE* edge : edges_of(face)) {
                for (FACE* other : faces_across(edge, face)) {
                    const bool joined =
                        same_surface(face, other) || convexity_of(edge) == edge_convexity::kTangent;
                    // Only faces that passed as strips are followed, so a smooth join to any other
                    // face ends the chamfer there.
                    if (joined && std::ranges::count(strips, other)) queue.push_back(other);
                }
            }
        }
        // The position in strips serves twice: it puts the faces back in the body's order after
        // the flood, and it finds their setbacks. It stays in range because the flood takes in
        // nothing but strips.
        const auto rank = [&](FACE* face) { return std::ranges::find(strips, face) - strips.begin(); };
        std::ranges::sort(chamfer.faces, {}, rank);
        // Infinity lets the first setback replace it, so smaller setbacks of 1.5 and 1 give 1.
        chamfer.min_radius = std::numeric_limits<double>::infinity();
        for (FACE* face : chamfer.faces) {
            chamfer.min_radius = std::min(chamfer.min_radius, setbacks[rank(face)].first);
            chamfer.max_radius = std::max(chamfer.max_radius, setbacks[rank(face)].second);
        }
        chamfers.push_back(std::move(chamfer));
    }
    return chamfers;
}

}  // namespace VEK::ops::recognise::detail
