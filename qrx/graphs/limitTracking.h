#pragma once

#include "platform/gqge/vector3d.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

// Marks by which the faces at which a feature starts and ends are found after later operations.
namespace qrx {

/// While tracking is off, in the whole process, copies of marked faces are not marked.
void TurnLimitTrackingOff(bool off);

/// Each call adds one more mark.
void set_LimitTrackingFacesFrom(const ObeVector<QRxFACE>& faces);
void set_LimitTrackingFacesTo(const ObeVector<QRxFACE>& faces);
void set_LimitTrackingFaces(const ObeVector<QRxFACE>& fromFaces, const ObeVector<QRxFACE>& toFaces);

bool is_LimitTrackingFaceFrom(const QRxFACE& face);
bool is_LimitTrackingFaceTo(const QRxFACE& face);

/// These replace what their vectors hold.
void get_LimitTrackingFacesFrom(const QRxBODY& body, ObeVector<QRxFACE>& faces);
void get_LimitTrackingFacesTo(const QRxBODY& body, ObeVector<QRxFACE>& faces);
void get_LimitTrackingFaces(const QRxBODY& body, ObeVector<QRxFACE>& fromFaces, ObeVector<QRxFACE>& toFaces);

/// False only where the edge's chord runs against `direction`.
bool test_extrude_edge_direction_consistency(const QRxEDGE& edge, const GqGeVector3d& direction,
                                             bool& perpendicular);

}  // namespace qrx
