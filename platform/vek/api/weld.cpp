/*
 * Builds fillet and groove welds between two sets of faces, and wraps a few helpers that clean
 * wires, pick entities by a plane and extend curved faces. The weld setters only store values;
 * `compute` copies them with the faces into a spec, and a function in `ops` does the geometry
 * inside a call wrapper whose outcome goes back to the caller. A setting therefore acts from the
 * next `compute` on and stays for later ones. The fillet object also keeps the measures of its
 * last successful run, which its getters read without computing anything. Wherever a side is
 * chosen, side 1 is index 0 and side 2 is index 1.
 */
#include "platform/vek/api/weld.h"

#include <algorithm>

#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/weld/cleanWire.h"
#include "platform/vek/ops/weld/filletWeld.h"
#include "platform/vek/ops/weld/grooveWeld.h"
#include "platform/vek/ops/weld/trimSupport.h"

namespace VEK {

// The search covers just the chosen side and compares pointers, so a repeat there is a successful
// no-op, while the same face can still stand on both sides. Faces keep the order in which they
// were added.
outcome KAPI_WELDMENT::add_face(FACE* face, bool first) {
    return brief_call([&] {
        require_alive(face);
        std::vector<FACE*>& side = faces_[first ? 0 : 1];
        if (std::ranges::find(side, face) == side.end()) side.push_back(face);
    });
}

// Empties the two lists but leaves the weld's settings, so one object can be reused for another
// joint with the same dimensions.
void KAPI_WELDMENT::clear_faces() {
    for (std::vector<FACE*>& side : faces_) side.clear();
}

outcome KAPI_FILLET_WELD::set_preview(bool preview) {
    preview_ = preview;
    return {};
}

outcome KAPI_FILLET_WELD::set_contour_shape(int shape) {
    contour_ = shape;
    return {};
}

outcome KAPI_FILLET_WELD::set_leg_length(double length, bool first) {
    legs_[first ? 0 : 1] = length;
    return {};
}

outcome KAPI_FILLET_WELD::set_throat(double throat) {
    throat_ = throat;
    return {};
}

outcome KAPI_FILLET_WELD::set_contour_offset(double offset) {
    contour_offset_ = offset;
    return {};
}

outcome KAPI_FILLET_WELD::set_reference_point(const position& point) {
    reference_ = point;
    return {};
}

outcome KAPI_FILLET_WELD::set_orientation(const position&, const vector& direction) {
    // Fills the optional: from here on each `compute` passes a direction, where before the spec
    // got an empty one.
    orientation_ = direction;
    return {};
}

outcome KAPI_FILLET_WELD::set_intermittent_weld(bool intermittent) {
    intermittent_ = intermittent;
    return {};
}

outcome KAPI_FILLET_WELD::set_intermittent_max_segments_count(int count) {
    max_count_ = count;
    return {};
}

outcome KAPI_FILLET_WELD::set_intermittent_weld_length(double length) {
    piece_length_ = length;
    return {};
}

outcome KAPI_FILLET_WELD::set_intermittent_gap_length(double length) {
    gap_ = length;
    return {};
}

outcome KAPI_FILLET_WELD::set_termination_sheet(BODY* sheet, bool first) {
    terminations_[first ? 0 : 1] = sheet;
    return {};
}

outcome KAPI_FILLET_WELD::set_termination_offset(double offset, bool first) {
    termination_offsets_[first ? 0 : 1] = offset;
    return {};
}

outcome KAPI_FILLET_WELD::set_max_weld_length(double length) {
    max_length_ = length;
    return {};
}

outcome KAPI_FILLET_WELD::compute(BODY*& weld) {
    // Cleared before anything can fail, so that the caller never mistakes an old pointer for a new
    // weld.
    weld = nullptr;
    ops::FilletWeldSpec spec;
    spec.sides = faces();
    spec.legs = legs_;
    spec.throat = throat_;
    spec.contour = static_cast<ops::WeldContour>(contour_);
    spec.contour_offset = contour_offset_;
    spec.reference = reference_;
    spec.orientation = orientation_;
    // Count, length and gap reach the spec only with the flag on. With 3, 20 and 10 set, the spec
    // gets {3, 20, 10}; with the flag off it keeps its default, and the three values wait in the
    // object.
    if (intermittent_) spec.intermittent = {max_count_, piece_length_, gap_};
    for (int side = 0; side < 2; ++side) {
        spec.terminations[side] = terminations_[side];
        spec.termination_offsets[side] = termination_offsets_[side];
    }
    spec.max_length = max_length_;
    ops::FilletWeldResult result;
    // `result` is declared outside the lambda because the wrapper returns only the outcome.
    const outcome run = recorded_call([&] { result = ops::fillet_weld(spec); });
    // Returning here leaves `outputs_` untouched, so after a failure the getters still describe
    // the last weld that succeeded.
    if (!run.ok()) return run;
    weld = result.body;
    // Filled by position, so the order must follow the members of `Outputs`. The last four are all
    // int: swapping two of them would compile and give wrong counts.
    outputs_ = {result.start,        {result.leg_directions[0], result.leg_directions[1]},
                result.length,       result.lumps,
                result.corner_edges, result.full_pieces,
                result.short_pieces};
    return run;
}

// Succeeds even before the first `compute`, as the other getters do; the length and the counts are
// then 0.
outcome KAPI_FILLET_WELD::get_orientation(position& point, vector& direction, bool first) const {
    point = outputs_.start;
    direction = outputs_.legs[first ? 0 : 1];
    return {};
}

outcome KAPI_FILLET_WELD::get_orientation_for_preview(position& point, vector& direction) const {
    return get_orientation(point, direction, true);
}

outcome KAPI_FILLET_WELD::get_total_length(double& length) const {
    length = outputs_.length;
    return {};
}

outcome KAPI_FILLET_WELD::get_segments_count(int& lumps, int& edges) const {
    lumps = outputs_.lumps;
    edges = outputs_.edges;
    return {};
}

outcome KAPI_FILLET_WELD::get_intermittent_segments_counts(int& full, int& shortened) const {
    full = outputs_.full;
    shortened = outputs_.shortened;
    return {};
}

outcome KAPI_GROOVE_WELD::fill_holes_1(bool fill) {
    fill_holes_[0] = fill;
    return {};
}

outcome KAPI_GROOVE_WELD::fill_holes_2(bool fill) {
    fill_holes_[1] = fill;
    return {};
}

outcome KAPI_GROOVE_WELD::use_thicken(bool radial) {
    radial_ = radial;
    return {};
}

outcome KAPI_GROOVE_WELD::set_direction(const vector& direction) {
    direction_ = direction;
    return {};
}

outcome KAPI_GROOVE_WELD::merge_faces(bool merge) {
    merge_ = merge;
    return {};
}

outcome KAPI_GROOVE_WELD::compute(bool full_face_1, bool full_face_2, BODY*& weld) {
    weld = nullptr;
    ops::GrooveWeldSpec spec;
    spec.sides = faces();
    spec.full_face = {full_face_1, full_face_2};
    spec.fill_holes = fill_holes_;
    spec.radial = radial_;
    spec.direction = direction_;
    spec.merge = merge_;
    // The result goes through a local, and `weld` is set only once the outcome is known to be
    // good.
    BODY* made = nullptr;
    const outcome run = recorded_call([&] { made = ops::groove_weld(spec); });
    if (run.ok()) weld = made;
    return run;
}

outcome KAPI_LEGACY::clean_wire(BODY* body) {
    return api_call([&] { ops::clean_wire(body); });
}

outcome KAPI_LEGACY::get_entities_below_plane(const ENTITY_LIST& entities, const position& root,
                                              const unit_vector& normal, ENTITY_LIST& below) {
    // Collected apart from `below`, so a failure appends nothing to the caller's list.
    std::vector<ENTITY*> found;
    const outcome result = brief_call([&] {
        found =
            ops::entities_below_plane(std::vector<ENTITY*>(entities.begin(), entities.end()), root, normal);
    });
    if (result.ok()) below.add_all(found);
    return result;
}

outcome KAPI_LEGACY::KAPI_REPLACEFACE::extend_cone_face(const FACE* face, const box& region,
                                                        FACE*& extended) {
    return api_call([&] {
        // The order of the tests matters: a null face or a face without a surface stops the chain
        // before `get_type` is reached, and gives the same error as a wrong surface type.
        require(face && face->equation() && face->equation()->get_type() == surface_type::cone,
                error::kWrongEntityType);
        // Assigned last, so a failure leaves the caller's pointer as it was.
        extended = ops::extended_face(face, region);
    });
}

outcome KAPI_LEGACY::KAPI_REPLACEFACE::extend_sphere_face(const FACE* face, const box& region,
                                                          FACE*& extended) {
    return api_call([&] {
        require(face && face->equation() && face->equation()->get_type() == surface_type::sphere,
                error::kWrongEntityType);
        extended = ops::extended_face(face, region);
    });
}

outcome KAPI_LEGACY::KAPI_REPLACEFACE::extend_torus_face(const FACE* face, const box& region,
                                                         ENTITY_LIST& faces) {
    FACE* extended = nullptr;
    const outcome result = api_call([&] {
        require(face && face->equation() && face->equation()->get_type() == surface_type::torus,
                error::kWrongEntityType);
        extended = ops::extended_face(face, region);
    });
    // The list grows only after success; otherwise `extended` would still be null here.
    if (result.ok()) faces.add(extended);
    return result;
}

}  // namespace VEK
