/*
 * Finds the plane in which a set of edges, a wire, or the owner of a coedge lies, using
 * `ops::planarity_of` throughout. The query form reports the kind along with the plane, whereas
 * the yes-or-no forms share `find_plane` and differ in the least kind they accept.
 */
#include "platform/vek/api/planarity.h"

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/measure/planarity.h"

namespace VEK {
namespace {

bool find_plane(const ENTITY* chain, ops::Planarity::Kind least, position& point, unit_vector& normal) {
    ops::Planarity found;
    // Kinds are compared by rank: `kStraight` as the least lets straight and planar chains
    // through, `kPlanar` only planar ones.
    if (!brief_call([&] { found = ops::planarity_of(chain); }).ok() || found.kind < least) return false;
    point = found.plane.root;
    normal = found.plane.normal;
    return true;
}

}  // namespace

outcome KAPI_QUERY::is_planar(std::span<EDGE* const> edges, planarity_kind& kind, position& point,
                              unit_vector& normal) {
    return brief_call([&] {
        const ops::Planarity found = ops::planarity_of(edges);
        // The cast needs both enums to number their kinds alike.
        kind = static_cast<planarity_kind>(found.kind);
        point = found.plane.root;
        normal = found.plane.normal;
    });
}

bool KAPI_LEGACY::is_planar_wire(const WIRE* wire, position& point, unit_vector& normal) {
    return find_plane(wire, ops::Planarity::kStraight, point, normal);
}

bool KAPI_LEGACY::get_wire_plane(const WIRE* wire, position& point, unit_vector& normal) {
    return find_plane(wire, ops::Planarity::kPlanar, point, normal);
}

bool KAPI_LEGACY::is_coedge_in_planar_wire(const COEDGE* coedge, position& point, unit_vector& normal) {
    return coedge && find_plane(coedge->owner(), ops::Planarity::kStraight, point, normal);
}

}  // namespace VEK
