#pragma once

#include <vector>

#include "platform/gqge/bBox.h"
#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/vek/math/array.h"
#include "platform/vek/math/box.h"
#include "platform/vek/model/fwd.h"

class QRxFaceKindAttribDef;

// What the rib-profile functions share. They work on raw kernel entities in the sketch plane's frame, where
// a slice box is a rectangle at z = 0. Its corners and sides run in this order: c0 = low x, low y; c1 above
// it; c2 = high x, high y; c3 below that. Side i runs from corner i to corner i + 1, on x = x low, y = y
// high, x = x high and y = y low in turn, which walks round the rectangle once.
namespace qrx::ribprofile {

inline constexpr const char* kSource = "ribprofile";

using PointList = ObeVector<GqGePoint3d>;

/// The free end vertices of a wire given by its edges, the end met first first; returns their number. A
/// closed wire has none. At a branch the answer is 1, with the vertex where three edge ends meet.
int find_wire_free_ends(std::vector<VERTEX*>& ends, const VEK::vek_array<EDGE*>& edges);
/// One wire body of the edges, or of copies of them, which are put where their bodies' pending transforms
/// place them. Without copying the edges are consumed. A failure leaves `out` as it was and deletes the
/// copies.
HuxResult wire_body_from_kernel_edges(const std::vector<EDGE*>& edges, BODY*& out, bool copy);
/// One wire body of the unbranched wires that the edges, or copies of them, make, united.
HuxResult unbranched_wire_body_from_edge_list(ENTITY_LIST& edges, BODY*& out, bool copy);
void append_kernel_edges(const VEK::vek_array<EDGE*>& edges, std::vector<EDGE*>& out);
/// Orders the edges into one chain from `start`, beginning with `first` where that is given. False where the
/// edges branch, break off, or close into a loop before all are used; `chain` is then incomplete, or empty
/// for a loop.
bool chain_edges_from_vertex(const std::vector<EDGE*>& edges, std::vector<EDGE*>& chain, VERTEX* start,
                             EDGE* first);
/// Whether the first shell of the first lump has a wire, and with `atMostOne` only one.
bool has_single_wire(BODY* body, bool atMostOne);
/// Within `tol` on each axis and in distance.
bool points_equal_within(const GqGePoint3d& a, const GqGePoint3d& b, double tol);
/// The side of the rectangle that the point lies on. Sides 0, 1 and 2 are tested in turn; every other
/// point counts as lying on side 3.
int classify_point_on_box_side(const VEK::position& p, const VEK::box& box);
/// Whether the vertex lies strictly inside, by a few times resabs.
bool is_vertex_inside_shrunk_box(const VEK::box& box, VERTEX* v);
/// Scales x and y about the box's mid point, and z about 0.
void scale_box_about_centre(VEK::box& box, double factor);

/// An empty box gives the box of the origin alone.
VEK::box kernel_box_of(const BBox& box);

/// Runs each free end of an open, unbranched wire that lies inside the box (doubled with `doubleBox`, and
/// always widened to hold the wire) out along its tangent to the nearest side in front of it. `out` is the
/// new wire, and the input is deleted; where no end lies inside, `out` is the wire itself. With `closed` the
/// result is also closed along the box, and the closed wire appended to it. The hit points of the first and
/// second free ends go to `startPoints` and `endPoints`, the closing polyline's to `closingPoints`. A wire
/// that cannot be extended is deleted, `out` is null, and the result is 0xE0120145.
HuxResult extend_profile_to_box(BODY* wire, const BBox* box, BODY*& out, ENTITY_LIST* closed,
                                PointList* startPoints, PointList* endPoints, PointList* closingPoints,
                                bool doubleBox, bool closeForward);
/// A new wire of the wire and the extensions of the given ends to the box's sides.
HuxResult extend_wire_ends_to_box(BODY* wire, const BBox* box, VERTEX* startEnd, VERTEX* endEnd, BODY*& out,
                                  PointList* startPoints, PointList* endPoints);
/// A straight edge from the nearest side that the end's tangent meets in front of the wire, back to the end.
bool extend_end_to_box_side(VERTEX* end, const VEK::box& box, EDGE*& extension, GqGePoint3d* hit);
/// A new closed wire of a copy of the open wire and a polyline from one end round the box's corners to the
/// other: forwards (increasing side index from the lower side) with `closeForward`, else the other way round.
HuxResult close_profile_along_box(BODY* wire, const VEK::box& box, ENTITY_LIST* closed,
                                  PointList* closingPoints, bool closeForward);

/// The face-kind definition of an attribute, or null.
QRxFaceKindAttribDef* find_face_kind_attrib_def(ENTITY* attribute);
/// Removes every face-kind attribute of this one entity.
void remove_face_kind_attribs(ENTITY* entity);

}  // namespace qrx::ribprofile
