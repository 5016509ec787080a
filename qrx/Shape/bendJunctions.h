#pragma once

#include <vector>

#include "platform/gqge/curve3d.h"
#include "platform/gqge/plane.h"
#include "platform/gqge/vector3d.h"
#include "platform/hux/result.h"
#include "qrx/session/handles.h"

namespace qrx {

/// The edges where a flat bend face meets its flanges, with a plane square to the sheet through each (its
/// normal into the zone) and the edge's direction, appended in that order. With the unfold's flat-bend record
/// the planes are the record's extent planes and each edge is the nearest one along it; without, they come
/// from the face's own plane and the edges whose other face lies in it. Nothing for a face that is not
/// planar.
void GetBendJunctionEdges(const QRxFACE& face, QRxEDGE& first, QRxEDGE& second,
                          std::vector<GqGePlane>& planes, std::vector<GqGeVector3d>& directions);

/// Splits the body's faces along each curve in turn. Every split is tried; the first failure is returned.
HuxResult SplitFacesWithDetailEdges(const std::vector<GqGeCurve3d*>& curves, QRxBODY& body);

/// For each loop of the face but the outer one, a straight wire between the two of the vertices lying on it
/// that are farthest apart; all in one wire body, which `wires` gets. Nothing for a loop with fewer than two.
void add_edge_between_vertices_on_same_inner_loop(const std::vector<QRxVERTEX>& vertices, const QRxFACE& face,
                                                  QRxBODY& wires);

/// Unites the bodies of a multi-flange into the first and appends, as new curves that the caller deletes,
/// where they met; `overlapped` tells that volumes overlapped rather than only touched. With `keepFacesApart`
/// faces on one surface stay apart where the bodies meet. False, with nothing changed or appended, where they
/// cannot be united.
bool unite_bodies_and_find_intersection_curves(const std::vector<QRxBODY>& bodies, bool& overlapped,
                                               std::vector<GqGeCurve3d*>& curves, bool keepFacesApart);

/// Whether the body has faces but is no closed solid, and has no wire lump.
bool contains_open_volume_comprehensive_test(const QRxBODY& body);

}  // namespace qrx
