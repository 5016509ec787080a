/*
 * Feeds finished facets to a mesh manager, asking it first which forms it wants. For an entity,
 * the nodes that faces share are merged and announced once, followed by triangles numbered through
 * all the faces; then each face with a good result is sent by itself, with nodes of its own.
 * Within a face the indexed form comes before the coordinate form, both inside one begin and end.
 * The ids that the manager returns for nodes are kept only to be handed back to it, so nodes are
 * announced before the polygons that use them.
 */
#include "platform/vek/api/detail/facetOutput.h"

#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace VEK::detail {
namespace {

using ops::FaceFacets;
using ops::FacetNode;

constexpr int kCorners = 3;

void output_polygon(MESH_MANAGER& manager, int polygon, const std::array<void*, kCorners>& nodes) {
    manager.start_shareable_indexed_polygon(polygon, kCorners);
    for (int k = 0; k < kCorners; ++k) manager.announce_indexed_polynode(polygon, k, nodes[k]);
    manager.end_indexed_polygon(polygon);
}

void output_indexed(MESH_MANAGER& manager, const FaceFacets& facets) {
    const int polygons = static_cast<int>(facets.triangles.size());
    // Every triangle has corners of its own in the last count: 10 triangles over 8 nodes give 10,
    // 8 and 30.
    manager.announce_counts(polygons, static_cast<int>(facets.nodes.size()), kCorners * polygons);
    std::vector<void*> ids;
    // `ids` grows in step with `facets.nodes`, so its size is the index of the next node, and the
    // node numbers in triangles and coedges can index it directly.
    for (const FacetNode& node : facets.nodes)
        ids.push_back(
            manager.announce_indexed_node(static_cast<int>(ids.size()), node.uv, node.point, node.normal));
    int polygon = 0;
    for (const auto& [a, b, c] : facets.triangles)
        output_polygon(manager, polygon++, {ids[a], ids[b], ids[c]});
    if (!manager.need_edge_indices()) return;
    for (const auto& [coedge, nodes] : facets.coedges) {
        // The manager gets the first, second, last but one and last node of each coedge. Nodes 5,
        // 6, 7, 8 are sent as they are; 5, 6, 7 as 5, 6, 6, 7; and 5, 6 as 5, null, null, 6, as
        // there is no node between the ends. A coedge needs at least two nodes here.
        const auto inner = [&](int node) { return nodes.size() > 2 ? ids[node] : manager.null_node_id(); };
        manager.announce_edge_indices(coedge, ids[nodes.front()], inner(nodes[1]),
                                      inner(nodes[nodes.size() - 2]), ids[nodes.back()]);
    }
}

void output_coordinates(MESH_MANAGER& manager, const FaceFacets& facets) {
    for (int polygon = 0; polygon < std::ssize(facets.triangles); ++polygon) {
        manager.start_shareable_coordinate_polygon(polygon, kCorners);
        for (int k = 0; k < kCorners; ++k)
            manager.announce_coordinate_polynode(polygon, k,
                                                 facets.nodes[facets.triangles[polygon][k]].point);
    }
}

/// The nodes that faces share, each with the entity of the lowest dimension that it lies on.
class SharedNodes {
public:
    // The first entry for a weld number wins, so the order decides the entity: a mesh's coedges
    // come before its nodes as a whole, or boundary nodes would count as lying on the face. A
    // coedge adds its first node with its start vertex and the inner ones with its edge. Its last
    // node is left to the coedge that starts there.
    explicit SharedNodes(std::span<const RefinedFacets> meshes) {
        for (const RefinedFacets& mesh : meshes) {
            for (const auto& [coedge, nodes] : mesh.facets->coedges) {
                add(mesh.facets->nodes[nodes.front()], coedge->start());
                for (const int node : std::span(nodes).subspan(1, nodes.size() - 2))
                    add(mesh.facets->nodes[node], coedge->edge());
            }
            for (const FacetNode& node : mesh.facets->nodes) add(node, mesh.facets->face);
        }
    }

    int count() const { return static_cast<int>(nodes_.size()); }

    // Fills in the ids, so it must run before `id_of`, which would return null until then.
    void announce(MESH_MANAGER& manager) {
        for (int index = 0; index < count(); ++index) {
            auto& [node, entity, id] = nodes_[index];
            if (auto* vertex = entity_cast<VERTEX>(entity)) {
                id = manager.announce_global_node(index, vertex, node->point);
            } else if (auto* edge = entity_cast<EDGE>(entity)) {
                // The node's point has the edge's transform applied, so it is taken back through
                // the inverse before the parameter is looked up on the edge.
                const double param = nearest_param(edge, node->point * transform_of(edge).inverse());
                id = manager.announce_global_node(index, edge, node->point, param);
            } else {
                // What is neither vertex nor edge was added by the constructor as a face, which
                // makes the cast valid.
                id = manager.announce_global_node(index, static_cast<FACE*>(entity), node->point, node->uv);
            }
        }
    }

    // The weld number leads to the same id from whichever face the node comes. A node that was not
    // in the constructor's meshes makes `at` throw.
    void* id_of(const FacetNode& node) const { return nodes_[index_of_.at(node.weld)].id; }

private:
    // Points into the caller's facets, which must outlive this object; `id` stays null until the
    // node is announced.
    struct Shared {
        const FacetNode* node;
        ENTITY* entity;
        void* id = nullptr;
    };

    void add(const FacetNode& node, ENTITY* entity) {
        // `count()` is the place that `push_back` fills next, so map and list stay in step. Weld
        // numbers 7, 9, 7 give places 0 and 1, and the third node is dropped.
        if (index_of_.try_emplace(node.weld, count()).second) nodes_.push_back({&node, entity});
    }

    std::vector<Shared> nodes_;
    std::unordered_map<int, int> index_of_;
};

void output_global(MESH_MANAGER& manager, std::span<const RefinedFacets> meshes) {
    SharedNodes shared(meshes);
    // A manager can ask for the counts without the polygons, so the two questions are put
    // separately, and the nodes are merged for either.
    if (manager.need_precount_of_global_indexed_polygons()) {
        int polygons = 0;
        for (const RefinedFacets& mesh : meshes) polygons += static_cast<int>(mesh.facets->triangles.size());
        manager.announce_counts(polygons, shared.count(), kCorners * polygons);
    }
    if (!manager.need_global_indexed_polygons()) return;
    shared.announce(manager);
    // The number runs on from face to face: with 4 and 6 triangles, the second face has polygons 4
    // to 9.
    int polygon = 0;
    for (const RefinedFacets& mesh : meshes) {
        const auto id = [&](int node) { return shared.id_of(mesh.facets->nodes[node]); };
        for (const auto& [a, b, c] : mesh.facets->triangles)
            output_polygon(manager, polygon++, {id(a), id(b), id(c)});
    }
}

}  // namespace

void output_face(MESH_MANAGER& manager, const RefinedFacets& mesh) {
    const bool indexed = manager.need_indexed_polygons(), by_coordinates = manager.need_coordinate_polygons();
    // Without a wanted form the manager hears nothing of the face, not even begin and end.
    if (!indexed && !by_coordinates) return;
    FACE* face = mesh.facets->face;
    manager.begin_mesh_output(face, mesh.refinement, body_of(face));
    if (indexed) output_indexed(manager, *mesh.facets);
    if (by_coordinates) output_coordinates(manager, *mesh.facets);
    manager.end_mesh_output(face, mesh.refinement, body_of(face));
    manager.save_mesh_output(face, mesh.refinement, body_of(face));
}

void output_entity(MESH_MANAGER& manager, ENTITY* entity, std::span<const RefinedFacets> meshes) {
    manager.begin_global_mesh_output(entity);
    if (manager.need_global_indexed_polygons() || manager.need_precount_of_global_indexed_polygons())
        output_global(manager, meshes);
    for (const RefinedFacets& mesh : meshes) {
        if (mesh.facets->result.ok()) output_face(manager, mesh);
    }
    manager.end_global_mesh_output(entity);
}

}  // namespace VEK::detail
