/*
 * Wraps kernel calls in plain functions that report by `outcome` and write their results through
 * references. The distance functions pass straight on to one overloaded kernel call. The two
 * builders run several kernel steps inside `brief_call` and check the outcome of each, and the
 * planar face is finished by the body builder. The three wire tests share one search, which stops
 * at the first edge of a wanted kind, and differ in the kinds they want.
 */
#include "qrx/queries/kernelOperations.h"

#include "platform/vek/api/builder.h"
#include "platform/vek/api/copy.h"
#include "platform/vek/api/proximity.h"
#include "platform/vek/api/query.h"
#include "platform/vek/api/wireOffset.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/apiCall.h"

namespace qrxVEK {

using VEK::check_outcome;
using VEK::edge_overlap_type;
using VEK::position;

namespace {

/// Looks for an edge of `wire` whose overlap with `other` is `wanted`; one that cannot be classified is
/// offered as apart. Gives the outcome of the last kernel call.
template <class Wanted>
outcome find_edge(const BODY* wire, const ENTITY* other, Wanted wanted, bool& found) {
    found = false;
    VEK::vek_array<EDGE*> edges;
    outcome result = KAPI_QUERY::get_edges(wire, edges);
    // For a wire without edges the loop does not run: `found` stays false, and the outcome is that
    // of `get_edges`.
    for (auto edge = edges.begin(); edge != edges.end() && !found; ++edge) {
        // Set afresh for each edge, so that the kind of the edge before cannot carry over.
        edge_overlap_type kind = edge_overlap_type::kApart;
        result = KAPI_LEGACY::compute_edge_overlap(*edge, other, kind);
        found = wanted(kind);
    }
    return result;
}

}  // namespace

outcome distance_body_to_point(const BODY* body, const position& point, position& closest, double& distance) {
    return KAPI_DISTANCE::calc(body, point, closest, distance);
}

outcome distance_face_to_point(const FACE* face, const position& point, position& closest, double& distance) {
    return KAPI_DISTANCE::calc(face, point, closest, distance);
}

outcome distance_edge_to_point(const EDGE* edge, const position& point, position& closest, double& distance) {
    return KAPI_DISTANCE::calc(edge, point, closest, distance);
}

outcome distance_vertex_to_point(const VERTEX* vertex, const position& point, position& closest,
                                 double& distance) {
    return KAPI_DISTANCE::calc(vertex, point, closest, distance);
}

outcome distance_edge_to_edge(const EDGE* first, const EDGE* second, position& onFirst, position& onSecond,
                              double& distance) {
    return KAPI_DISTANCE::calc(first, second, onFirst, onSecond, distance);
}

outcome distance_edge_to_face(const EDGE* edge, const FACE* face, position& onEdge, position& onFace,
                              double& distance) {
    return KAPI_DISTANCE::calc(edge, face, onEdge, onFace, distance);
}

outcome distance_face_to_edge(const FACE* face, const EDGE* edge, position& onFace, position& onEdge,
                              double& distance) {
    // The points follow the order of the entities, so here the one on the face comes first.
    return KAPI_DISTANCE::calc(face, edge, onFace, onEdge, distance);
}

outcome copy_edge_transformed(const EDGE* edge, EDGE*& copy) { return KAPI_COPY().copy_edge(edge, copy); }

outcome make_body_from_face(FACE* face, BODY*& body) {
    return VEK::brief_call([&] {
        // Built from the inside out, face into shell, shell into lump, lump into body, so each
        // holder exists before anything is put into it.
        SHELL* shell = nullptr;
        LUMP* lump = nullptr;
        check_outcome(KAPI_BREP::add_shell(shell));
        check_outcome(KAPI_BREP::set_face(shell, face));
        check_outcome(KAPI_BREP::add_lump(lump));
        check_outcome(KAPI_BREP::set_shell(lump, shell));
        check_outcome(KAPI_BREP::add_body(body));
        check_outcome(KAPI_BREP::set_lump(body, lump));
    });
}

outcome make_planar_face(const position& point, const VEK::unit_vector& normal, bool reversed, BODY*& body,
                         FACE*& face) {
    return VEK::brief_call([&] {
        FACE* made = nullptr;
        check_outcome(KAPI_BREP::add_face(made));
        // The plane keeps `normal` as given; `reversed` is handed over separately, for the face
        // that lies on it.
        check_outcome(KAPI_BREP::set_surface(made, VEK::plane::make(point, normal).get(), reversed,
                                             VEK::illegal_geometry::kRefuse));
        check_outcome(make_body_from_face(made, body));
        // Assigned last, after the body has taken the face in.
        face = made;
    });
}

outcome offset_planar_wire(const BODY* wire, double distance, const VEK::unit_vector* normal, BODY*& result,
                           int gap) {
    using enum VEK::gap_closure;
    KAPI_OFFSET_PLANAR_WIRE offset(wire, normal ? std::optional(*normal) : std::nullopt);
    // No `gap` is refused: -1 and 2 both mean extension.
    offset.set_gap_closure(gap == 0 ? kArc : gap == 1 ? kTangentLines : kExtension);
    return offset.compute(distance, result);
}

outcome intersect_Edge_Edge_Relation(const EDGE* edge, const ENTITY* other, bool& coincides, bool& liesWithin,
                                     bool& contains) {
    // Apart sets no flag, and neither do the kinds for faces and bodies: an edge inside a face
    // leaves all three false.
    edge_overlap_type kind = edge_overlap_type::kApart;
    const outcome result = KAPI_LEGACY::compute_edge_overlap(edge, other, kind);
    coincides = kind == edge_overlap_type::kCoincidesWithEdge;
    liesWithin = kind == edge_overlap_type::kWithinEdge;
    contains = kind == edge_overlap_type::kContainsEdge;
    return result;
}

outcome is_wire_on_body(const BODY* wire, const BODY* body, bool /*onCopy*/, bool& on) {
    // One edge on the body is enough, and those after it are not classified.
    return find_edge(
        wire, body, [](edge_overlap_type kind) { return kind == edge_overlap_type::kOnBody; }, on);
}

outcome is_wire_on_face(const BODY* wire, const FACE* face, bool /*onCopy*/, bool& on) {
    // An edge along the boundary counts here, unlike in the interior test below.
    const auto is_on = [](edge_overlap_type kind) {
        return kind == edge_overlap_type::kInsideFace || kind == edge_overlap_type::kAlongFaceBoundary;
    };
    return find_edge(wire, face, is_on, on);
}

outcome is_wire_on_surface_interior_to_face(const BODY* wire, const FACE* face, bool /*onCopy*/,
                                            bool& inside) {
    // Looks for a counterexample, since the shared search can only tell whether some edge is of a
    // kind. With edges inside, along the boundary and inside, it stops at the second and `inside`
    // is false. An edge that cannot be classified counts as straying too, and a wire without edges
    // has none that strays, so it gives true.
    const auto strays = [](edge_overlap_type kind) { return kind != edge_overlap_type::kInsideFace; };
    bool any_strays = false;
    const outcome result = find_edge(wire, face, strays, any_strays);
    inside = !any_strays;
    return result;
}

}  // namespace qrxVEK
