/*
 * Builds one mesh of flat arrays from the faceter's global callbacks. `announce_counts` sizes the
 * mesh, the nodes then fill in positions, polygon corners refer to them by index, and the end of a
 * polygon derives its normal. That order matters, because nodes without a mesh are dropped and
 * normals are computed from the positions stored so far.
 */
#include "qrx/analysis/faceting/transMesh.h"

#include <new>

namespace {

constexpr std::uint64_t kApplicationId = 0x01230123;
constexpr std::uint64_t kUserId = 0x12341234;

// Negative counts are refused before the cast, which would turn -1 into a huge size. Widening
// before the multiplication keeps large counts from overflowing an `int`.
std::size_t triples(int count) {
    if (count < 0) throw std::bad_array_new_length();
    return 3 * static_cast<std::size_t>(count);
}

void set_triple(std::vector<double>& values, int index, const VEK::vector& triple) {
    // Testing the first slot is enough, as the size is a multiple of 3: with 6 values, index 1
    // writes slots 3 to 5 and index 2 is dropped.
    if (index < 0 || triples(index) >= values.size()) return;
    for (std::size_t k = 0; k < 3; ++k) values[triples(index) + k] = triple[k];
}

}  // namespace

TRANS_MESH::TRANS_MESH(int triangleCount, int nodeCount, int indexBase)
    : nodes_(triples(nodeCount)),
      triangles_(triples(triangleCount)),
      normals_(triples(triangleCount)),
      base_(indexBase) {}

bool TRANS_MESH::has_node(int number) const {
    // With base 1 and 4 nodes, numbers 1 to 4 pass. The difference is taken in 64 bits because a
    // negative base could overflow an `int`.
    return number >= base_ && std::int64_t{number} - base_ < get_num_nodes();
}

void TRANS_MESH::get_node(int number, VEK::position& point) const {
    point = {};
    if (!has_node(number)) return;
    const double* xyz = &nodes_[triples(number - base_)];
    point = {xyz[0], xyz[1], xyz[2]};
}

// An unknown triangle leaves `corners` untouched; otherwise all three are written, with zeros for
// a missing node, and the result is then false. That happens for a triangle never set when the
// base is 1, since its numbers are still 0.
bool TRANS_MESH::get_triangle(int triangle, VEK::position* corners) const {
    if (!has_triangle(triangle)) return false;
    const std::span numbers(&triangles_[triples(triangle)], 3);
    for (const int number : numbers) get_node(number, *corners++);
    return std::ranges::all_of(numbers, [&](int number) { return has_node(number); });
}

void TRANS_MESH::get_normal(int a, int b, int c, VEK::vector& normal) const {
    VEK::position first, second, third;
    get_node(a, first);
    get_node(b, second);
    get_node(c, third);
    normal =
        has_node(a) && has_node(b) && has_node(c) ? cross(second - first, third - second) : VEK::vector();
    if (!normal.is_zero()) normal /= normal.len();
}

void TRANS_MESH::set_node(int index, const VEK::position& point) {
    set_triple(nodes_, index, point.as_vector());
}

void TRANS_MESH::set_normal(int triangle, const VEK::vector& normal) {
    set_triple(normals_, triangle, normal);
}

// Takes an index but stores a number: index 3 with base 1 is kept as 4. The null node, -1, fails
// the range test and leaves the slot as it was.
void TRANS_MESH::set_triangle_node_index(int triangle, int corner, int index) {
    if (has_triangle(triangle) && corner >= 0 && corner < 3 && index >= 0 && index < get_num_nodes())
        triangles_[triples(triangle) + corner] = base_ + index;
}

TRANS_MESH_MANAGER::TRANS_MESH_MANAGER(REFINEMENT* refinement, int indexBase)
    : MESH_MANAGER(kApplicationId, kUserId), refinement_(refinement), base_(indexBase) {}

void TRANS_MESH_MANAGER::set_transform(const VEK::transf* transform) {
    // The transform is copied, so the caller's may go away. An identity is stored as none, which
    // spares `add_node` the multiplication.
    transform_ = transform && !transform->is_identity() ? std::optional(*transform) : std::nullopt;
}

void TRANS_MESH_MANAGER::check_applicable_refinement(ENTITY*, VEK::surface_type, REFINEMENT*& refinement) {
    // Without a refinement of its own, the manager leaves the faceter's choice in place.
    if (refinement_.get()) refinement = refinement_.get();
}

void TRANS_MESH_MANAGER::announce_counts(int polygons, int nodes, int) {
    mesh_.emplace(polygons, nodes, base_);
}

void TRANS_MESH_MANAGER::announce_indexed_polynode(int polygon, int corner, void* node) {
    if (mesh_) mesh_->set_triangle_node_index(polygon, corner, VEK::node_number(node));
}

void TRANS_MESH_MANAGER::end_indexed_polygon(int polygon) {
    // `get_triangles` gives a bare pointer, so the range is checked before stepping into it.
    if (!mesh_ || polygon < 0 || polygon >= mesh_->get_num_triangles()) return;
    const int* numbers = mesh_->get_triangles() + triples(polygon);
    VEK::vector normal;
    mesh_->get_normal(numbers[0], numbers[1], numbers[2], normal);
    mesh_->set_normal(polygon, normal);
}

// Positions are stored already moved, so the normals derived from them fit the moved shape. The
// returned handle carries the index, which `announce_indexed_polynode` reads back.
void* TRANS_MESH_MANAGER::add_node(int index, const VEK::position& point) {
    if (mesh_) mesh_->set_node(index, transform_ ? point * *transform_ : point);
    return VEK::node_id(index);
}

void* TRANS_MESH_MANAGER::announce_global_node(int index, VERTEX*, const VEK::position& point) {
    return add_node(index, point);
}

void* TRANS_MESH_MANAGER::announce_global_node(int index, EDGE*, const VEK::position& point, double) {
    return add_node(index, point);
}

void* TRANS_MESH_MANAGER::announce_global_node(int index, FACE*, const VEK::position& point,
                                               const VEK::par_pos&) {
    return add_node(index, point);
}
