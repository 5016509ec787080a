/*
 * Reads, sets and removes the blend attributes of edges and vertices. The constant and variable
 * kinds are recognised by the type name of an attribute in the entity's list, while radii,
 * distances, setbacks and slices are left to `KAPI_LEGACY`. The functions keep no state, and the
 * two that change the model drop the kernel's outcome, so a caller cannot learn of a failure from
 * them.
 */
#include "qrx/Shape/blendAttribs.h"

#include <algorithm>
#include <string_view>

#include "platform/vek/api/attrib.h"
#include "platform/vek/api/boolean.h"
#include "platform/vek/api/legacyBlend.h"
#include "platform/vek/model/attrib.h"

namespace qrxVEK {
namespace {

// A null entity counts as one without attributes, so the predicates built on this answer false for
// it.
bool has_attrib_named(const ENTITY* entity, std::string_view name) {
    return entity && std::ranges::any_of(entity->attribs(),
                                         [&](const ATTRIB* attrib) { return attrib->type_name() == name; });
}

}  // namespace

bool is_const_round_blend(const ENTITY* entity) { return has_attrib_named(entity, "const_round"); }

bool is_const_chamfer_blend(const ENTITY* entity) { return has_attrib_named(entity, "const_chamfer"); }

bool is_const_g2_blend(const ENTITY* entity) { return has_attrib_named(entity, "const_g2"); }

bool is_var_blend(const ENTITY* entity) {
    return has_attrib_named(entity, "attrib_var_blend") || has_attrib_named(entity, "adv_var_blend");
}

bool has_face_face_blend(const ENTITY* entity) { return KAPI_LEGACY::has_face_face_blend(entity); }

double get_const_round_radius(const EDGE* edge) { return KAPI_LEGACY::get_const_round_radius(edge); }

void get_const_chamfer_distances(const EDGE* edge, double& distance1, double& distance2) {
    // Cleared first, so that the caller reads 0 rather than its old values if the kernel sets
    // nothing.
    distance1 = distance2 = 0.0;
    KAPI_LEGACY::get_const_chamfer_distances(edge, distance1, distance2);
}

void get_variable_radius_end_radii(const EDGE* edge, double& startRadius, double& endRadius) {
    startRadius = endRadius = 0.0;
    KAPI_LEGACY::get_variable_radius_end_radii(edge, startRadius, endRadius);
}

void set_blend_setback(EDGE* edge, bool atStart, double setback) {
    KAPI_LEGACY::set_blend_setback(edge, atStart, setback).ignore();
}

void remove_blend_attrib(ENTITY* entity) {
    if (!entity) return;
    const auto attribs = entity->attribs();
    const auto oldest = std::ranges::find_if(attribs, KAPI_LEGACY::is_blend_attrib);
    if (oldest != attribs.end()) KAPI_ATTRIB::remove_attrib(*oldest).ignore();
}

bool get_face_from_intcoed_attrib(const COEDGE* coedge, FACE*& face) {
    return KAPI_LEGACY::get_face_from_intcoed_attrib(coedge, face);
}

}  // namespace qrxVEK
