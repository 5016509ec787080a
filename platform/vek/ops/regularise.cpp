/*
 * Collects the faces to drop and the edges and vertices to hide, then hands both to one commit on
 * the owning body. Whether neighbours share a surface or curve is not tested here; the collected
 * edges and vertices are only requests.
 */
#include "platform/vek/ops/regularise.h"

#include <algorithm>
#include <unordered_set>

#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/model/nonMergeable.h"
#include "platform/vek/model/walk.h"

namespace VEK::ops {

using namespace engine;

void regularise(ENTITY* entity, const RegulariseOptions& options) {
    require_alive(entity);
    BODY* body = body_of(entity);
    // An entity that belongs to no body is left alone without an error.
    if (!body) return;
    const EntityKind kind = entity->kind();

    std::unordered_set<const FACE*> removed;
    if (options.remove_inner_faces && kind <= EntityKind::kFace) {
        for (const FACE* face : faces_of(entity)) {
            if (face->sides() == Sides::kDoubleInside) removed.insert(face);
        }
    }
    const auto may_merge = [&](const FACE* face) {
        // A removed face must not hold its edges back, so it passes even if it is marked or the
        // caller's filter would refuse it.
        return removed.contains(face) ||
               (!is_non_combinable(face) && (!options.may_merge || options.may_merge(face)));
    };

    Provenance requests;
    if (kind != EntityKind::kVertex) {
        for (const EDGE* edge : edges_of(entity)) {
            // One refusing face is enough to keep the edge; an edge without faces passes.
            if (!std::ranges::all_of(faces_of(edge), may_merge)) continue;
            for (const TopoDS_Edge& piece : pieces_of(edge)) requests.hide(piece);
        }
    }
    if (options.merge_edges) {
        for (const VERTEX* vertex : vertices_of(entity)) {
            if (std::ranges::none_of(vertex->edges(), is_non_combinable)) requests.hide(vertex_of(vertex));
        }
    }
    commit(body, whole_patch(body, [&](const FACE* face) { return !removed.contains(face); }), requests);
}

}  // namespace VEK::ops
