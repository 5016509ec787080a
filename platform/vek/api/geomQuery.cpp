/*
 * Classifies how two surfaces lie to one another and measures the constant distance between them
 * where there is one. coincident_offset tries the relations from the closest to the loosest, and
 * offset_of passes a pair of one kind to the helper for that kind. A helper returns no value when
 * the placement rules out an offset, and the pair then counts as same_kind.
 */
#include "platform/vek/api/geomQuery.h"

#include <cmath>
#include <optional>

#include "platform/vek/geometry/coincidence.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/apiCall.h"

namespace VEK::KAPI_GEOM_QUERY {
namespace {

/// Where the offset of one surface from another is read: the signed distance along `a`'s normal, or none.
std::optional<double> plane_offset(const plane& a, const plane& b) {
    if (!biparallel(a.normal(), b.normal())) return {};
    // From z = 0 with normal +z to z = 5 this is 5; with a's normal along -z it is -5.
    return dot(b.root_point() - a.root_point(), a.normal());
}

bool on_axis(const axial_surface& a, const position& point) {
    const vector offset = point - a.centre();
    // Taking away the part along the axis, which must have unit length, leaves the distance square
    // to it.
    return (offset - a.axis() * dot(offset, a.axis())).len() <= resabs;
}

/// The radius of a circular cone at `height` along `a`'s axis from `a`'s centre.
double radius_at(const cone& round, const axial_surface& frame, double height) {
    const double along = dot(round.centre() - frame.centre(), frame.axis());
    // An axis that runs against the frame's makes the radius change the other way. A base radius
    // of 2 at 45 degrees becomes 3 one unit higher, or 1 when reversed.
    const double sense = dot(round.axis(), frame.axis()) > 0 ? 1 : -1;
    return round.base_radius() + (height - along) * sense * std::tan(round.half_angle());
}

std::optional<double> cone_offset(const cone& a, const cone& b) {
    if (!a.circular() || !b.circular() || !biparallel(a.axis(), b.axis()) || !on_axis(a, b.centre()))
        return {};
    const double slopeA = std::tan(a.half_angle());
    // The change of radius over one unit of a's axis, so both slopes are compared in the same
    // direction whichever way b's axis points.
    const double slopeB = radius_at(b, a, 1) - radius_at(b, a, 0);
    if (std::abs(slopeA - slopeB) > resnor) return {};
    // Measured square to the sides, and outwards from the axis, where `a`'s normal points.
    const double apart = (radius_at(b, a, 0) - a.base_radius()) * std::cos(a.half_angle());
    // With a half angle of 0 and radii 2 and 5 this is 3, or -3 when a is hollow.
    return a.hollow() ? -apart : apart;
}

std::optional<double> sphere_offset(const sphere& a, const sphere& b) {
    if (distance(a.centre(), b.centre()) > resabs) return {};
    const double apart = b.radius() - a.radius();
    return a.hollow() ? -apart : apart;
}

std::optional<double> torus_offset(const torus& a, const torus& b) {
    // The tubes must share their centre circle; then only the minor radii can differ.
    if (distance(a.centre(), b.centre()) > resabs || !biparallel(a.axis(), b.axis()) ||
        std::abs(a.major_radius() - b.major_radius()) > resabs) {
        return {};
    }
    const double apart = b.minor_radius() - a.minor_radius();
    return a.hollow() ? -apart : apart;
}

// Precondition: both surfaces have the same type, since b is cast to whatever a turns out to be. A
// kind without a helper has no offset.
std::optional<double> offset_of(const surface& a, const surface& b) {
    if (const auto* pa = a.as<plane>()) return plane_offset(*pa, *b.as<plane>());
    if (const auto* ca = a.as<cone>()) return cone_offset(*ca, *b.as<cone>());
    if (const auto* sa = a.as<sphere>()) return sphere_offset(*sa, *b.as<sphere>());
    if (const auto* ta = a.as<torus>()) return torus_offset(*ta, *b.as<torus>());
    return {};
}

}  // namespace

outcome coincident_offset(const surface& a, const surface& b, surface_relation& relation, double& distance) {
    return api_call([&] {
        if (compare_surfaces(a, b) != coincidence::none) {
            relation = surface_relation::coincident;
            distance = 0;
            return;
        }
        if (a.get_type() != b.get_type()) {
            relation = surface_relation::unrelated;
            return;
        }
        if (const std::optional<double> apart = offset_of(a, b)) {
            relation = surface_relation::offset;
            distance = *apart;
            return;
        }
        relation = surface_relation::same_kind;
    });
}

}  // namespace VEK::KAPI_GEOM_QUERY
