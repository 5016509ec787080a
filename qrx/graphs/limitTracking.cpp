/*
 * Marks faces with from and to attributes and finds the marked faces of a body again by looking
 * for these attributes. Two templates do the work for both kinds of mark. The test of an edge
 * against an extrusion direction stands apart from the marks.
 */
#include "qrx/graphs/limitTracking.h"

#include <cmath>

#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/faceMarkKinds.h"
#include "qrx/construction/evaluators.h"
#include "qrx/queries/collection.h"
#include "qrx/session/handleLists.h"

namespace qrx {
namespace {

using FromMark = QRxLimitTrackingFaceFromAttribDef;
using ToMark = QRxLimitTrackingFaceToAttribDef;

constexpr double kPerpendicularTolerance = 1e-4;

template <class Mark>
void mark_faces(const ObeVector<QRxFACE>& faces) {
    for (ENTITY* face : ENTITY_LIST(xqrx::GetPointers(faces))) add_attrib<Mark>(face);
}

template <class Mark>
void find_faces(const QRxBODY& body, ObeVector<QRxFACE>& faces) {
    faces.clear();
    for (const QRxFACE& face : faces_of(body)) {
        if (find_attrib_def<Mark>(face)) faces.push_back(face);
    }
}

}  // namespace

// Sets one value for both kinds and counts no calls: after off, off, on, tracking is on.
void TurnLimitTrackingOff(bool off) { FromMark::s_trackingOff = ToMark::s_trackingOff = off; }

void set_LimitTrackingFacesFrom(const ObeVector<QRxFACE>& faces) { mark_faces<FromMark>(faces); }

void set_LimitTrackingFacesTo(const ObeVector<QRxFACE>& faces) { mark_faces<ToMark>(faces); }

void set_LimitTrackingFaces(const ObeVector<QRxFACE>& fromFaces, const ObeVector<QRxFACE>& toFaces) {
    set_LimitTrackingFacesTo(toFaces);
    set_LimitTrackingFacesFrom(fromFaces);
}

bool is_LimitTrackingFaceFrom(const QRxFACE& face) { return find_attrib_def<FromMark>(face) != nullptr; }

bool is_LimitTrackingFaceTo(const QRxFACE& face) { return find_attrib_def<ToMark>(face) != nullptr; }

void get_LimitTrackingFacesFrom(const QRxBODY& body, ObeVector<QRxFACE>& faces) {
    find_faces<FromMark>(body, faces);
}

void get_LimitTrackingFacesTo(const QRxBODY& body, ObeVector<QRxFACE>& faces) {
    find_faces<ToMark>(body, faces);
}

// The two vectors must be different ones, since the second search clears what it is given.
void get_LimitTrackingFaces(const QRxBODY& body, ObeVector<QRxFACE>& fromFaces, ObeVector<QRxFACE>& toFaces) {
    get_LimitTrackingFacesTo(body, toFaces);
    get_LimitTrackingFacesFrom(body, fromFaces);
}

bool test_extrude_edge_direction_consistency(const QRxEDGE& edge, const GqGeVector3d& direction,
                                             bool& perpendicular) {
    // Nothing is scaled here, so with a unit `direction` the tolerance is a length, not an angle.
    // A chord of (0, 0, -0.00005) against (0, 0, 1) gives -0.00005: perpendicular, yet the result
    // is false. A closed edge has a zero chord and gives true for both.
    const double along = (edge_end_position(edge) - edge_start_position(edge)).dotProduct(direction);
    perpendicular = std::abs(along) < kPerpendicularTolerance;
    return along >= 0;
}

}  // namespace qrx
