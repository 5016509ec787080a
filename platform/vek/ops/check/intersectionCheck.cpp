/*
 * Finds places where parts of an entity run into each other and appends them to the caller's list
 * of problems. Faces go to the engine together in one compound, and the shapes that it reports are
 * traced back to entities. Edges without faces are compared pair by pair, after a cheap test of
 * their boxes, and may touch another edge only at a vertex that both share.
 */
#include "platform/vek/engine/check.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/check/checks.h"
#include "platform/vek/ops/intersect/curveCurve.h"

namespace VEK::ops {
namespace {

bool at_common_vertex(const EDGE* a, const EDGE* b, const position& point) {
    // Sharing a vertex is not enough, as the contact must also lie at it: edges with a common end
    // can still cross elsewhere. Vertices are compared by pointer, so two separate ones in the
    // same place do not count.
    return std::ranges::any_of(std::array{a->start(), a->end()}, [&](const VERTEX* vertex) {
        return (vertex == b->start() || vertex == b->end()) &&
               is_equal(point, vertex->coords(), resfit + vertex->tolerance());
    });
}

std::optional<ProblemId> clash_of(const EDGE* a, const EDGE* b) {
    const CurvePart first{*a->equation(), a->curve_range()};
    if (a == b)
        return self_intersections(first).empty() ? std::nullopt : std::optional(ProblemId::kWireEdgesCross);
    // A contact at a shared vertex is passed over and the search goes on; the first contact that
    // offends decides which problem is reported.
    for (const CurveContact& contact : intersect_curves(first, {*b->equation(), b->curve_range()})) {
        if (contact.bounds_overlap) return ProblemId::kWireEdgesOverlap;
        if (!at_common_vertex(a, b, contact.point)) return ProblemId::kWireEdgesCross;
    }
    return {};
}

}  // namespace

void check_face_intersections(ENTITY* entity, Problems& problems) {
    if (entity->kind() > EntityKind::kFace || faces_of(entity).empty()) return;
    const TopoDS_Shape faces = engine::compound_of(engine::faces_in(engine::shape_of(entity)));
    const engine::EntityIndex index(entity);
    Problems found;
    const auto pairs = engine::crossings(faces);
    require(pairs.has_value(), engine::kEngineFailed);
    for (const auto& [first, second] : *pairs) {
        const ENTITY_LIST named{faces_of(index.owner(first)).front(), faces_of(index.owner(second)).back()};
        // Order does not matter here, so the pairs (A, B) and (B, A) give one problem.
        const auto is_same = [&](const CKEN& known) {
            return std::ranges::is_permutation(known.entities, named.entities());
        };
        if (std::ranges::none_of(found, is_same))
            found.push_back({ProblemId::kFacesIntersect, named.entities()});
    }
    problems.insert(problems.end(), found.begin(), found.end());
}

void check_wire_intersections(ENTITY* entity, Problems& problems) {
    std::vector<EDGE*> edges = edges_of(entity);
    // `clash_of` dereferences the equations of both edges, so those without one must be gone
    // before any pair is formed.
    std::erase_if(edges, [](const EDGE* edge) { return !edge->equation() || !faces_of(edge).empty(); });
    std::vector<Bnd_Box> bounds;
    for (const EDGE* edge : edges) bounds.push_back(engine::bounds_of(edge));
    for (std::size_t i = 0; i < edges.size(); ++i) {
        // Starting at `i` tests each edge against itself too, and each pair once: three edges give
        // 00, 01, 02, 11, 12 and 22.
        for (std::size_t j = i; j < edges.size(); ++j) {
            if (bounds[i].IsOut(bounds[j])) continue;
            if (const auto clash = clash_of(edges[i], edges[j]))
                problems.push_back({*clash, ENTITY_LIST{edges[i], edges[j]}.entities()});
        }
    }
}

}  // namespace VEK::ops
