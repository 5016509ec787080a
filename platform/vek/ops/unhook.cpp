/*
 * Edits the topology of bodies by hand to move, split off or delete faces. Faces that leave a body
 * first get edges and vertices of their own wherever they share them with faces that stay; edges
 * are split before vertices, because the vertex step judges by the edges that the moving faces
 * hold by then. The cells of the bodies concerned are removed before an edit and the bodies are
 * regrouped after it. Uncovering a face goes another way: it describes the change as a patch and
 * leaves the work to the engine's commit.
 */
#include "platform/vek/ops/unhook.h"

#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/entityShapes.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/handEdit.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/cellEntities.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/bodyParts.h"
#include "platform/vek/ops/detail/reshape.h"
#include "platform/vek/ops/primitives.h"
#include "platform/vek/ops/transform.h"

namespace VEK::ops {
namespace {

/// Cuts a set of faces loose from all that they share edges and vertices with.
class Detacher {
public:
    Detacher(const ENTITY_LIST& faces, bool split_attributes)
        : faces_(faces), split_attributes_(split_attributes) {}

    void run() {
        std::vector<TopoDS_Face> pieces;
        for (ENTITY* face : faces_) {
            std::ranges::copy(engine::pieces_of(static_cast<FACE*>(face)), std::back_inserter(pieces));
        }
        for (ENTITY* edge : below<EDGE>()) detach(static_cast<EDGE*>(edge));
        // Collected afresh, as the moving faces now hold the twins instead of the split originals.
        // With the list from before the split, an original that stays would count as leaving and
        // would be hung on the new vertex.
        const ENTITY_LIST edges = below<EDGE>();
        for (ENTITY* vertex : below<VERTEX>()) detach(static_cast<VERTEX*>(vertex), edges);
        // Twins start with the shapes of their originals, so after a split the moving side needs
        // copies. If nothing was split, the shapes are kept.
        if (!splits_.empty()) renew_shapes(engine::compound_of(pieces));
        if (!split_attributes_) return;
        engine::HandEdit edit;
        for (const auto& [original, piece] : splits_) edit.split(original, piece);
        edit.finish();
    }

private:
    template <class T>
    ENTITY_LIST below() const {
        ENTITY_LIST found;
        for (const ENTITY* face : faces_) found.add_all(collect<T>(face));
        return found;
    }

    void detach(EDGE* edge) {
        std::vector<COEDGE*> leaving = edge->coedges();
        // The number erased is the number of uses that stay. At zero the edge leaves whole and
        // needs no twin. Of three uses with two on moving faces, one is erased and the twin takes
        // the other two.
        if (std::erase_if(leaving, [&](const COEDGE* use) { return !faces_.contains(use->face()); }) == 0)
            return;
        const StreamScope scope(edge);
        EDGE* twin = create<EDGE>();
        twin->set_vertices(edge->start(), edge->end());
        if (edge->geometry()) twin->set_geometry(create<CURVE>(edge->geometry()->shared_equation()));
        twin->set_reversed(edge->reversed());
        twin->set_curve_range(edge->curve_range());
        twin->set_tolerance(edge->tolerance());
        twin->set_shape(edge->shape());
        twin->set_coedges(leaving);
        splits_.emplace_back(edge, twin);
    }

    void detach(VERTEX* vertex, const ENTITY_LIST& edges) {
        std::vector<EDGE*> leaving = vertex->edges();
        if (std::erase_if(leaving, [&](const EDGE* user) { return !edges.contains(user); }) == 0) return;
        const StreamScope scope(vertex);
        VERTEX* twin = free_vertex(vertex->coords());
        twin->set_tolerance(vertex->tolerance());
        twin->set_shape(vertex->shape());
        for (EDGE* edge : leaving) {
            // Both ends are tested, since a closed edge may start and end at the vertex and then
            // needs the twin at each.
            edge->set_vertices(edge->start() == vertex ? twin : edge->start(),
                               edge->end() == vertex ? twin : edge->end());
        }
        splits_.emplace_back(vertex, twin);
    }

    /// Two top-level entities never share engine shapes.
    void renew_shapes(const TopoDS_Shape& shared) const {
        // All pieces are copied as one compound, so that an edge between two moving faces has one
        // image and the faces stay joined. Copied one by one, they would come apart.
        const engine::Provenance copies =
            engine::guarded([&] { return engine::working_copy(shared).provenance; });
        for (ENTITY* entity : faces_) {
            auto* face = static_cast<FACE*>(entity);
            face->set_shape(std::make_shared<engine::FaceShape>(images_of(engine::pieces_of(face), copies)));
        }
        for (ENTITY* entity : below<EDGE>()) {
            auto* edge = static_cast<EDGE*>(entity);
            if (edge->shape())
                edge->set_shape(
                    std::make_shared<engine::EdgeShape>(images_of(edge->shape()->pieces, copies)));
        }
        for (ENTITY* entity : below<VERTEX>()) {
            auto* vertex = static_cast<VERTEX*>(entity);
            if (!vertex->shape()) continue;
            vertex->set_shape(
                std::make_shared<engine::VertexShape>(image_of(vertex->shape()->vertex, copies)));
        }
    }

    // Held by reference: the list must outlive the object.
    const ENTITY_LIST& faces_;
    bool split_attributes_;
    std::vector<std::pair<ENTITY*, ENTITY*>> splits_;
};

/// The bodies of the faces, which lose their cells.
std::vector<BODY*> bodies_to_edit(std::span<FACE* const> faces) {
    std::vector<BODY*> bodies;
    for (FACE* face : faces) {
        require_alive(face);
        BODY* body = body_of(face);
        // A free face has no body to edit, and a body that several faces share is listed and
        // stripped of its cells once.
        if (!body || std::ranges::find(bodies, body) != bodies.end()) continue;
        remove_cells(body);
        bodies.push_back(body);
    }
    return bodies;
}

}  // namespace

void move_faces_into(BODY* target, std::span<FACE* const> faces, bool split_attributes) {
    const std::vector<BODY*> sources = bodies_to_edit(faces);
    // Reads the target's transform at each call, and so sees the one that an empty target takes
    // over in the next line.
    const auto placed_alike = [&](const FACE* face) { return transform_of(face) == target->transform(); };
    if (target->lumps().empty() && !faces.empty()) target->set_transform(transform_of(faces.front()));
    // Faces and target under different transforms cannot share one body as they stand. Baking
    // brings the target and every source to the same terms, so the faces keep their place.
    if (!std::ranges::all_of(faces, placed_alike)) {
        bake_transform(target);
        std::ranges::for_each(sources, bake_transform);
    }

    ENTITY_LIST moving;
    moving.add_all(faces);
    if (!sources.empty()) Detacher(moving, split_attributes).run();
    SHELL* shell = add_shell(target);
    for (FACE* face : faces) {
        // A face with inside on both of its sides enters the new shell as a sheet with outside on
        // both; other faces keep their sides.
        if (face->sides() == Sides::kDoubleInside) face->set_sides(Sides::kDoubleOutside);
        shell->add_face(face);
    }
    std::ranges::for_each(sources, engine::regroup);
    engine::regroup(target);
}

BODY* unhook_face(FACE* face, bool split_attributes) {
    require_alive(face);
    const StreamScope scope(face);
    BODY* body = create<BODY>();
    move_faces_into(body, {&face, 1}, split_attributes);
    return body;
}

void delete_faces(std::span<FACE* const> faces) {
    // The bodies are looked up first, because a killed face no longer leads to its body.
    const std::vector<BODY*> bodies = bodies_to_edit(faces);
    for (FACE* face : faces) {
        // A face listed twice is dead by its second turn and is passed over.
        if (face->alive()) kill_tree(face);
    }
    std::ranges::for_each(bodies, engine::regroup);
}

void uncover_face(FACE* face) {
    require_alive(face);
    BODY* body = body_of(face);
    require(body != nullptr, error::kWrongEntityType);
    engine::Patch patch{.old_faces = {face}};
    for (const EDGE* edge : edges_of(face)) {
        const auto on_face = [&](const COEDGE* use) { return use->face() == face; };
        // Every use of the edge must be on this face, which also holds for a seam that the face
        // uses twice. An edge with a neighbouring face stays as that face's boundary and needs no
        // wire.
        if (!std::ranges::all_of(edge->coedges(), on_face)) continue;
        std::vector<TopoDS_Edge> pieces = engine::pieces_of(edge);
        // For a reversed coedge both the order and each piece are turned, so that pieces a, b
        // become b reversed, a reversed, and the wire runs end to end as the loop did.
        if (edge->coedge()->reversed()) std::ranges::reverse(pieces);
        for (const TopoDS_Edge& piece : pieces) {
            patch.wire_edges.push_back(engine::reversed_if(edge->coedge()->reversed(), piece));
        }
    }
    engine::commit(body, patch, {});
}

}  // namespace VEK::ops
