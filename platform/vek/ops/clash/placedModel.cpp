/*
 * An entity or a mesh becomes a flat list of placed elements with a box tree over them, one seed
 * for each part, and an answer to where a point lies. A mesh is first sorted into connected parts,
 * which are marked closed or open and turned outwards, and can then be placed many times.
 * Containment in an entity is worked out in the entity's own space, and that in a mesh by counting
 * crossings of rays. The tree is planted last, as its indices are those of the finished element
 * list.
 */
#include "platform/vek/ops/clash/placedModel.h"

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/math/disjointSets.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/connectivity.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/fit/facetMesh.h"

namespace VEK::ops::clash {
namespace {

using enum point_containment;

constexpr int kMostRays = 32;

bool is_region(const ENTITY* entity) {
    return entity->kind() == EntityKind::kBody || entity->kind() == EntityKind::kLump ||
           entity->kind() == EntityKind::kShell;
}

// A vertex, edge or face is its own single member. A region gives its faces and the edges of its
// wires, and other kinds are refused.
std::vector<ENTITY*> members_of(ENTITY* entity) {
    if (entity->kind() == EntityKind::kVertex || entity->kind() == EntityKind::kEdge ||
        entity->kind() == EntityKind::kFace)
        return {entity};
    require(is_region(entity), error::kWrongEntityType);
    const std::vector<FACE*> faces = faces_of(entity);
    std::vector<ENTITY*> members(faces.begin(), faces.end());
    for (const WIRE* wire : wires_of(entity)) {
        // An edge without a curve is no more than a point, so its start vertex takes its place.
        for (EDGE* edge : edges_of(wire))
            members.push_back(edge->equation() ? edge : static_cast<ENTITY*>(edge->start()));
    }
    return members;
}

}  // namespace

MeshModel::MeshModel(const index_mesh_interface& source) {
    const FacetMesh mesh(source);
    DisjointSets parts(mesh.points().size());
    for (const FacetMesh::Edge& edge : mesh.edges()) parts.join(edge.ends[0], edge.ends[1]);
    std::unordered_set<std::size_t> open, seen;
    // This has to wait until all edges are joined, since a later join can change which point
    // stands for a part.
    for (const FacetMesh::Edge& edge : mesh.edges()) {
        // An odd number of facets at an edge means a border, and one such edge opens the whole
        // part. Take one side off a cube and four edges keep a single facet each, so none of it
        // bounds material.
        if (edge.facets.size() % 2 != 0) open.insert(parts.find(edge.ends[0]));
    }

    double volume = 0;
    for (const FacetMesh::Facet& facet : mesh.facets()) {
        const auto corner = [&](std::size_t k) { return mesh.points()[facet.corners[k]]; };
        // Facets are cut into a fan from their first corner: five corners give 0-1-2, 0-2-3 and
        // 0-3-4. Fewer than three corners give nothing.
        for (std::size_t k = 2; k < facet.corners.size(); ++k) {
            const std::size_t part = parts.find(facet.corners[0]);
            if (seen.insert(part).second) seeds.push_back(corner(0));
            facets.push_back({{corner(0), corner(k - 1), corner(k)}, !open.contains(part)});
            bounds |= box(corner(0)) | box(corner(k - 1), corner(k));
            // Adds six times the signed volume of the tetrahedron from the first seed to the
            // triangle; only the sign of the sum is used. Seen from the origin, the corners
            // (1,0,0), (0,1,0), (0,0,1) give 1, for a volume of 1/6. Open parts stay out, as their
            // sum would depend on the point chosen.
            if (!open.contains(part))
                volume += dot(corner(0) - seeds[0], cross(corner(k - 1) - corner(0), corner(k) - corner(0)));
        }
    }
    if (volume >= 0) return;
    // Swapping two corners turns a triangle over. Doing so for the whole mesh keeps the parts as
    // they were to each other, so a cavity still faces against its outer skin.
    for (Facet& facet : facets) std::swap(facet.corners[1], facet.corners[2]);
}

PlacedModel::PlacedModel(ENTITY* entity, const transf& placement)
    : entity_(entity), placement_(transform_of(entity) * placement) {
    for (ENTITY* member : members_of(entity)) elements_.emplace_back(member, placement_);
    std::vector<ENTITY*> parts = {entity};
    if (is_region(entity)) {
        const std::vector<SHELL*> shells = shells_of(entity);
        parts.assign(shells.begin(), shells.end());
        // One shell that encloses material is enough. A lone face, edge or vertex never has any.
        has_material_ = std::ranges::any_of(shells, encloses_material);
    }
    for (const ENTITY* part : parts) {
        const TopExp_Explorer vertices(engine::shape_of(part), TopAbs_VERTEX);
        if (vertices.More())
            seeds_.push_back(engine::from_engine(BRep_Tool::Pnt(TopoDS::Vertex(vertices.Current()))) *
                             placement_);
    }
    plant_tree();
}

PlacedModel::PlacedModel(const MeshModel& mesh, const transf& placement) {
    // A mirroring placement reverses the order of corners as seen from outside. Exchanging the
    // last two puts the normals back outwards.
    const bool reflects = placement.reflects();
    for (const auto& [corners, is_of_closed_part] : mesh.facets) {
        elements_.emplace_back(Triangle{corners[0] * placement, corners[reflects ? 2 : 1] * placement,
                                        corners[reflects ? 1 : 2] * placement},
                               is_of_closed_part);
        has_material_ = has_material_ || is_of_closed_part;
    }
    for (const position& seed : mesh.seeds) seeds_.push_back(seed * placement);
    plant_tree();
}

void PlacedModel::plant_tree() {
    std::vector<box> boxes;
    for (const Element& element : elements_) {
        require(element.bounds().bounded(), error::kUnsupported);
        // One box for each element, in the same order, so that an index from the tree can be used
        // in `elements_` directly.
        bounds_ |= boxes.emplace_back(element.bounds());
    }
    tree_ = BoxTree(boxes);
}

point_containment PlacedModel::containment_of(const position& point) const {
    if (!has_material_) return kOutside;
    // The point is carried back to the entity, which stays where it is.
    return entity_ ? ops::containment_of(point * placement_.inverse(), entity_) : containment_in_mesh(point);
}

// Counts the crossings of a ray, and takes another where it comes too near to a side to be sure.
point_containment PlacedModel::containment_in_mesh(const position& point) const {
    if (!bounds_.contains(point, resabs)) return kOutside;
    // The boundary is settled first, so that the rays start clear of the triangles. Those of open
    // parts count here too.
    for (const std::size_t near : tree_.select([&](const box& b) { return b.contains(point, resabs); })) {
        if (is_equal(elements_[near].foot(point), point)) return kOnBoundary;
    }
    for (int ray = 1; ray <= kMostRays; ++ray) {
        // The rays lean slightly off the x axis, each another way; the first is about (1, 0.0084,
        // 0.0054). Their boxes stay thin and pick few triangles, and the same point gets the same
        // rays each time.
        const unit_vector aim(1, 0.01 * std::sin(ray), 0.01 * std::cos(ray));
        // Twice the diagonal takes the end out of the bounds, so the count starts from a place
        // known to be outside.
        const position end = point + aim * (2 * bounds_.diagonal().len());
        const box path(point, end);
        bool is_inside = false, is_sure = true;
        for (const std::size_t near : tree_.select([&](const box& b) { return b.overlap(path); })) {
            const Triangle& triangle = elements_[near].triangle();
            // The ray is passed as a triangle without area. Open parts are skipped, since crossing
            // them does not lead in or out of material.
            if (!elements_[near].bounds_material() || !gap_between(triangle, {point, end, end}).is_closed())
                continue;
            const std::optional<position> hit = piercing(triangle, point, end);
            // Near a side, the neighbouring triangle may count the same crossing again or miss it.
            // Such a ray is given up, whatever its count.
            is_sure = is_sure && hit && distance_to_sides(triangle, *hit) > resabs;
            is_inside = !is_inside;
        }
        if (is_sure) return is_inside ? kInside : kOutside;
    }
    // With no sure ray the call fails rather than guess.
    fail(error::kFailed);
}

}  // namespace VEK::ops::clash
