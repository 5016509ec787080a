/*
 * Decides whether edges or wires lie in a plane and converts the kernel's root and direction to a
 * point and normal. One route queries a list of edges and gets a kind back, which lets callers
 * treat straight and planar differently; the other uses the legacy tests on a wire or on an edge's
 * coedges.
 */
#include "qrx/construction/planarity.h"

#include "platform/vek/api/planarity.h"
#include "platform/vek/api/query.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/queries/kernelPoints.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"

using xqrx::GetPointer;

namespace qrx {
namespace {

/// Null unless `body` is a wire body.
const WIRE* wire_of(const QRxBODY& body) {
    return KAPI_QUERY::is_wire_body(GetPointer(body)) ? qrxVEK::get_first_wire(GetPointer(body)) : nullptr;
}

VEK::planarity_kind planarity_of(const std::vector<EDGE*>& edges, GqGePoint3d& point, GqGeVector3d& normal) {
    // Starting as twisted makes a failed query read as not planar; the point and normal then keep
    // their old values.
    VEK::planarity_kind kind = VEK::planarity_kind::kTwisted;
    VEK::position root;
    VEK::unit_vector direction;
    if (KAPI_QUERY::is_planar(edges, kind, root, direction).ok()) {
        point = to_gqge(root);
        normal = to_gqge(direction);
    }
    return kind;
}

}  // namespace

bool all_edges_planar(ObeVector<QRxEDGE>& edges, GqGePoint3d& point, GqGeVector3d& normal) {
    // Only twisted is refused, so straight edges pass here, unlike in is_planar_wire_SDK.
    return planarity_of(xqrx::GetPointers(edges), point, normal) != VEK::planarity_kind::kTwisted;
}

bool is_planar_edge(const QRxEDGE& edge) {
    GqGePoint3d point;
    GqGeVector3d normal;
    return is_planar_edge(edge, point, normal);
}

bool is_planar_edge(const QRxEDGE& edge, GqGePoint3d& point, GqGeVector3d& normal) {
    VEK::position root;
    VEK::unit_vector direction;
    // The search ends at the first coedge that passes, so the plane belongs to that one. An edge
    // without coedges is not planar.
    const bool planar = std::ranges::any_of(VEK::coedges_of(GetPointer(edge)), [&](const COEDGE* coedge) {
        return KAPI_LEGACY::is_coedge_in_planar_wire(coedge, root, direction);
    });
    // Written whatever the answer, unlike in is_planar_wire.
    point = to_gqge(root);
    normal = to_gqge(direction);
    return planar;
}

bool is_planar_wire(const QRxWIRE& wire) {
    VEK::position root;
    VEK::unit_vector direction;
    return KAPI_LEGACY::is_planar_wire(GetPointer(wire), root, direction);
}

bool is_planar_wire(const QRxBODY& body) {
    GqGePoint3d point;
    GqGeVector3d normal;
    return is_planar_wire(body, point, normal);
}

bool is_planar_wire(const QRxBODY& body, GqGePoint3d& point, GqGeVector3d& normal) {
    VEK::position root;
    VEK::unit_vector direction;
    // On a negative answer the caller's point and normal stay untouched.
    if (!KAPI_LEGACY::is_planar_wire(wire_of(body), root, direction)) return false;
    point = to_gqge(root);
    normal = to_gqge(direction);
    return true;
}

bool is_planar_wire_SDK(QRxBODY body, GqGePoint3d& point, GqGeVector3d& normal) {
    return planarity_of(VEK::edges_of(wire_of(body)), point, normal) == VEK::planarity_kind::kPlanar;
}

}  // namespace qrx
