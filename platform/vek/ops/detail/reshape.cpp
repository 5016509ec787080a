/*
 * Sorts the entities at and below the given ones into faces, edges and vertices, from which one
 * engine compound is built on request.
 */
#include "platform/vek/ops/detail/reshape.h"

#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace VEK::ops {

using namespace engine;

Parts::Parts(std::span<const ENTITY* const> entities) {
    ENTITY_LIST all;
    for (const ENTITY* entity : entities) all.add_all(entity_and_below(entity));
    for (ENTITY* part : all) {
        // `static_cast` checks nothing at run time, so the kind must be tested first; parts of
        // other kinds are dropped.
        if (part->kind() == EntityKind::kFace) faces.push_back(static_cast<FACE*>(part));
        if (part->kind() == EntityKind::kEdge) edges.push_back(static_cast<EDGE*>(part));
        if (part->kind() == EntityKind::kVertex) vertices.push_back(static_cast<VERTEX*>(part));
    }
}

TopoDS_Shape Parts::shape() const {
    TopoDS_Shape all = empty_compound();
    for (const FACE* face : faces) {
        // A face without an engine shape adds nothing here, though it stays in `faces`, so the
        // compound can hold fewer members than the lists.
        if (face->shape()) add_to(all, compound_of(pieces_of(face)));
    }
    for (const EDGE* edge : edges) {
        if (edge->shape()) add_to(all, compound_of(pieces_of(edge)));
    }
    for (const VERTEX* vertex : vertices) {
        if (vertex->shape()) add_to(all, vertex_of(vertex));
    }
    return all;
}

}  // namespace VEK::ops
