/*
 * Sorts faces into the two sides of a split taper, either by how they leave a parting edge or by
 * where a sample point lies relative to a plane. Both ways end in the same comparison of
 * directions, in which whatever is not clearly along the direction goes to side two. The sample
 * point is moved towards an edge when the first guess misses the face.
 */
#include "platform/gqge/point2d.h"
#include "qrx/Shape/taperReblend.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/intersections.h"
#include "qrx/construction/neighbours.h"
#include "qrx/queries/boxes.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/queries/significantEdges.h"
#include "qrx/queries/tolerances.h"

namespace {

constexpr int kSearchRounds = 5;

/// Looks for the face on both sides of one of its edges, ever nearer to that, on the line through `outside`.
GqGePoint3d point_near_edge(const QRxFACE& face, const GqGePoint3d& outside) {
    const QRxEDGE edge = qrx::find_significant_edge(face, nullptr, nullptr);
    if (edge.IsNULL()) return outside;
    const GqGePoint2d start = qrx::param_surface(qrx::get_surface_equation(face), outside, nullptr);
    const GqGePoint2d onEdge = qrx::GetAvgSrfParamAlongEdge(edge, face);
    // Equal parameters give no line to search along, so the middle of the edge, a point on the
    // boundary, has to do.
    if (start.isEqualTo(onEdge)) return qrx::edge_mid_position(edge);

    // Works in the surface's parameters. With start (0,0) and the edge at (4,0) it tries (6,0),
    // (2,0), (5,0), (3,0) and so on, down to (4.125,0) and (3.875,0) in the fifth round. Both
    // sides are tried because the face may lie on either side of the edge.
    GqGeVector2d step = onEdge - start;
    for (int round = 0; round < kSearchRounds; ++round) {
        step *= 0.5;
        for (const GqGePoint2d& uv : {onEdge + step, onEdge - step})
            if (const GqGePoint3d point = qrx::face_position(face, uv);
                qrx::point_body_containment(point, QRxBODY(face)) == qrx::PointBodyContainment::kInside)
                return point;
    }
    return outside;
}

// Both vectors are normalised, so the tolerance is compared with a cosine and lengths do not
// matter. A perpendicular vector gives 0 and hence false.
bool points_along(const GqGeVector3d& vector, const GqGeVector3d& direction) {
    return vector.normal().dotProduct(direction.normal()) > qrx::get_resabs();
}

}  // namespace

bool QRxTaperReblend::GetSamplePoint(const QRxFACE& face, GqGePoint3d& point) {
    if (qrx::is_PlanarFace(face))
        point = qrx::get_centroid_box(face);
    else
        qrx::average_point_on_face(face, point);
    // The middle of the box of an L-shaped face, for instance, can lie off the face.
    if (qrx::point_body_containment(point, QRxBODY(face)) == qrx::PointBodyContainment::kOutside)
        point = point_near_edge(face, point);
    return true;
}

void QRxTaperReblend::InitializeSplitDraftFaces(
    const ObeVector<QRxEDGE>& partingEdges, const ObeVector<QRxFACE>& faces, const GqGeVector3d& direction,
    ObeVector<QRxFACE>& sideOneFaces, ObeVector<QRxEDGE>& sideOneEdges, ObeVector<QRxFACE>& sideTwoFaces,
    ObeVector<QRxEDGE>& sideTwoEdges) {
    // The outputs are emptied before the inputs are read, so none of them may be the same list as
    // an input.
    sideOneFaces.clear();
    sideOneEdges.clear();
    sideTwoFaces.clear();
    sideTwoEdges.clear();
    for (const QRxEDGE& edge : partingEdges) {
        const QRxCOEDGE first = qrx::get_coedge(edge);
        // Both faces at the edge are examined; a missing one, or one not in the list, is skipped.
        for (const QRxCOEDGE& coedge : {first, qrx::get_partner_coedge(first)}) {
            const QRxFACE face = qrx::get_face(coedge);
            if (face.IsNULL() || std::ranges::count(faces, face) == 0) continue;
            const GqGeVector3d intoFace = qrx::face_normal(face, qrx::coedge_mid_position(coedge))
                                              .crossProduct(qrx::coedge_mid_direction(coedge));
            // Face and edge are pushed together, which keeps the lists paired by index as the edge
            // tapers need them. A face with two parting edges is therefore listed twice, and an
            // edge between an upper and a lower wall appears on both sides.
            const bool sideOne = points_along(intoFace, direction);
            (sideOne ? sideOneFaces : sideTwoFaces).push_back(face);
            (sideOne ? sideOneEdges : sideTwoEdges).push_back(edge);
        }
    }
}

void QRxTaperReblend::InitializeSplitDraftFaces(const GqGePoint3d& planePoint,
                                                const ObeVector<QRxFACE>& faces,
                                                const GqGeVector3d& planeNormal,
                                                ObeVector<QRxFACE>& sideOneFaces,
                                                ObeVector<QRxFACE>& sideTwoFaces) {
    sideOneFaces.clear();
    sideTwoFaces.clear();
    // A face that the plane cuts is not divided but goes whole to the side of its sample point.
    // For the plane z = 0, a sample at (1,1,2) seen from the origin gives a cosine of about 0.82,
    // so side one.
    for (const QRxFACE& face : faces) {
        GqGePoint3d sample;
        GetSamplePoint(face, sample);
        (points_along(sample - planePoint, planeNormal) ? sideOneFaces : sideTwoFaces).push_back(face);
    }
}
