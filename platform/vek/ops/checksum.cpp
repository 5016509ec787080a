/*
 * Reduces a body to one 64-bit number from the bottom up: edges are hashed into faces and wires,
 * these into shells, and the shells into the body. Parts without a meaningful order have their
 * hashes sorted before they are combined. Lengths and coordinates are first rounded to a grid, to
 * absorb small numerical differences. The order of the `add` calls is part of the result, so
 * moving one changes the checksums.
 */
#include "platform/vek/ops/checksum.h"

#include "platform/vek/geometry/surface.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/measure/massProperties.h"

namespace VEK::ops {
namespace {

/// FNV-1a over the bytes of whole numbers, low byte first: checksums are stored, so that this must never
/// change.
class Hash {
public:
    Hash& add(std::uint64_t number) {
        for (int byte = 0; byte < 8; ++byte, number >>= 8)
            value_ = (value_ ^ (number & 0xFF)) * 0x100000001B3;
        return *this;
    }
    /// Rounds off the grid, on which a designer's sizes and their halves lie.
    Hash& add_length(double length) { return add(std::llround(length / resabs + 0.123)); }
    // The 0.123 in `add_length` keeps half steps away from the point where rounding tips over:
    // 2.4999 and 2.5001 steps both give 3, where plain rounding would give 2 and 3.
    Hash& add(const vector& v) { return add_length(v.x()).add_length(v.y()).add_length(v.z()); }
    /// Of any order.
    Hash& add_set(std::vector<std::uint64_t> members) {
        std::ranges::sort(members);
        for (const std::uint64_t member : members) add(member);
        // The count closes the set, so that its members do not run on into whatever is added next.
        // Equal members are all kept and counted.
        return add(members.size());
    }

    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xCBF29CE484222325;
};

template <class Parts, class HashOf>
std::vector<std::uint64_t> hashes(const Parts& parts, HashOf hash_of) {
    std::vector<std::uint64_t> result;
    for (const auto* part : parts) result.push_back(hash_of(part));
    return result;
}

std::uint64_t hash_of_edge(const EDGE* edge) {
    const transf placement = transform_of(edge);
    const auto hash_of_end = [&](const VERTEX* vertex) {
        return Hash().add((vertex->coords() * placement).as_vector()).value();
    };
    // Without a curve there is no length to measure, so the start vertex stands for the whole
    // edge.
    if (!edge->equation()) return hash_of_end(edge->start());
    const Moments moments = length_moments(edge);
    Hash hash;
    hash.add(static_cast<int>(edge->equation()->get_type()))
        .add_length(moments.size)
        .add(moments.centre().as_vector());
    // A closed edge can start anywhere along the same curve, so its vertex is left out.
    if (edge->start() != edge->end()) hash.add_set(hashes(vertices_of(edge), hash_of_end));
    return hash.value();
}

/// The normal near a point that the face's own shape fixes.
vector telling_normal(const FACE* face, const position& centroid, double size) {
    const transf placement = transform_of(face);
    // The centroid may lie where many normals are equally near, as on the axis of a full cylinder,
    // so the probe is moved off it in an uneven direction. An area of 400 gives a `size` of 20 in
    // `hash_of_face`, 2 here, and an offset of (0.74, 1.06, 1.42).
    const position probe = (centroid + vector(0.37, 0.53, 0.71) * size) * placement.inverse();
    return transform_normal(face->equation()->point_normal(probe), placement) * (face->reversed() ? -1 : 1);
}

std::uint64_t hash_of_face(const FACE* face) {
    require(face->equation() != nullptr, error::kFaceWithoutSurface);
    const Moments moments = surface_moments(face);
    // The root turns the area into a length, to suit the grid of `add_length`.
    const double size = std::sqrt(moments.size);
    return Hash()
        .add(static_cast<int>(face->equation()->get_type()))
        .add(static_cast<int>(face->sides()))
        .add(face->loops().size())
        .add_length(size)
        .add(moments.centre().as_vector())
        .add(telling_normal(face, moments.centre(), size / 10))
        .add_set(hashes(edges_of(face), hash_of_edge))
        .value();
}

std::uint64_t hash_of_shell(const SHELL* shell) {
    const auto hash_of_wire = [](const WIRE* wire) {
        return Hash().add_set(hashes(edges_of(wire), hash_of_edge)).value();
    };
    return Hash()
        .add_set(hashes(shell->faces(), hash_of_face))
        .add_set(hashes(shell->wires(), hash_of_wire))
        .value();
}

}  // namespace

std::uint64_t checksum_of(const BODY* body) {
    require_alive(body);
    // The shells of all lumps form one set, so the order of the lumps has no effect.
    return Hash().add(body->lumps().size()).add_set(hashes(shells_of(body), hash_of_shell)).value();
}

}  // namespace VEK::ops
