/*
 * Turns a chamfer given as an angle and a distance on one face into the distance on the other
 * face. The body is cut by a plane across the middle of the edge, so that the edge shows as a
 * vertex and the two faces as the section edges that leave it. The rest is plane geometry on the
 * curves of those two edges. Where the section shows no such corner, the call still succeeds and
 * the distance stays 0.
 */
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/gqge/extension/equations.h"
#include "platform/gqge/intersection.h"
#include "platform/vek/api/boolean.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/Shape/blend.h"
#include "qrx/Shape/blendAttribs.h"
#include "qrx/queries/kernelOperations.h"
#include "qrx/queries/kernelPoints.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/results.h"

namespace {

using VEK::position;
using VEK::unit_vector;

/// How much further along a straight edge the body is sliced again, where the first slice shows no vertex.
constexpr double kSecondTry = 0.01;

/// The vertex at `point` of the body's section by the plane through it; null where there is none.
outcome section_vertex(const BODY* body, const position& point, const unit_vector& normal,
                       const VERTEX*& found) {
    BODY* plane = nullptr;
    FACE* face = nullptr;
    BODY* section = nullptr;
    outcome result = qrxVEK::make_planar_face(point, normal, false, plane, face);
    if (result.ok()) result = KAPI_LEGACY::slice(plane, body, normal, section);
    // `found` keeps its value where no vertex is near enough, so the caller has to start it at
    // null.
    for (const VERTEX* vertex : VEK::vertices_of(section)) {
        if ((vertex->coords() - point).len() < VEK::resabs) found = vertex;
    }
    return result;
}

bool lies_in(const EDGE* sectionEdge, const FACE* face) {
    return std::ranges::any_of(sectionEdge->coedges(), [&](const COEDGE* coedge) {
        FACE* named = nullptr;
        return qrxVEK::get_face_from_intcoed_attrib(coedge, named) && named == face;
    });
}

/// Of the points in which the curves meet, the nearest to `target`.
std::optional<position> meeting_near(const VEK::curve& first, const VEK::curve& second,
                                     const position& target) {
    const GqGeCurveCurveInt3d meeting(*GqGe::nativeCurve(first), *GqGe::nativeCurve(second),
                                      GqGeTol(VEK::resabs, VEK::resabs));
    // The minimum of an empty range is undefined, so curves that do not meet have to leave here.
    if (meeting.numIntPoints() == 0) return {};
    return qrx::to_kernel(std::ranges::min(meeting.points(), {}, [&](const GqGePoint3d& point) {
        return point.distanceTo(qrx::to_gqge(target));
    }));
}

/// The chamfer in the plane across the edge, where the sections of the two faces meet in `corner`.
struct CrossSection {
    const VERTEX* corner;
    unit_vector normal;
    const EDGE* near;  ///< In the face on which the distance is given.
    const EDGE* far;

    unit_vector leaving(const EDGE* edge) const {
        return VEK::leaving_direction(edge, edge->start() == corner);
    }

    // With the apex at (0, 0), the near edge along +x and the far one along +y, a distance of 2
    // puts the foot at (2, 0). An angle of 45 degrees, given in radians, sends the line along (-1,
    // 1) to (0, 2), and the result is 2.
    double other_distance(double angle, double distance, bool keepDirection) const {
        const position apex = corner->coords();
        const auto circle =
            VEK::ellipse::make(apex, normal, normalise(cross(normal, leaving(near))) * distance);
        // The circle can cut the curve on both sides of the apex; the middle of the edge picks the
        // side on which the edge lies.
        const auto foot =
            circle ? meeting_near(*near->equation(), *circle, qrxVEK::edge_mid_position(near)) : std::nullopt;
        if (!foot) return 0.0;

        VEK::vector along = near->equation()->evaluate_tangent(near->equation()->param(*foot));
        unit_vector towards = normalise(apex - *foot);
        if (dot(along, towards) < 0) along = -along;
        // On a straight edge the direction to the apex is parallel to the tangent and shows no
        // side to turn to. A point one unit along the far edge shows it instead, as it does for
        // curved edges unless the direction is to be kept.
        if (!keepDirection || cross(along, towards).len() < VEK::resnor)
            towards = normalise(apex + leaving(far) - *foot);
        const unit_vector aside = normalise(cross(normalise(cross(along, towards)), along));
        const auto line =
            VEK::straight::make(*foot, normalise(along * std::cos(angle) + aside * std::sin(angle)));
        const auto end = line ? meeting_near(*far->equation(), *line, *foot) : std::nullopt;
        return end ? (*end - apex).len() : 0.0;
    }
};

}  // namespace

HuxResult QRxBlend::get_distance_from_angle(const QRxBODY& body, const QRxFACE& face, const QRxEDGE& edge,
                                            double angle, double distance, double& otherDistance,
                                            bool keepDirection) {
    otherDistance = 0.0;
    const QRxSetActivePartition scope(edge);
    const VEK::Bracket temporaries;
    const EDGE* chamfered = xqrx::GetPointer(edge);
    const VEK::transf placement = VEK::transform_of(chamfered);
    const position middle = qrxVEK::edge_mid_position(chamfered, &placement);
    const unit_vector tangent = normalise(qrxVEK::edge_mid_direction(chamfered) * placement);

    const VERTEX* corner = nullptr;
    HUX_RETURN_UNLESS_OK(
        qrx::result_from_outcome(section_vertex(xqrx::GetPointer(body), middle, tangent, corner)));
    if (!corner && qrx::is_LinearEdge(edge)) {
        // Only a straight edge has the same tangent at the shifted point and still contains it. On
        // an edge from 0 to 100 the second slice lies at 50.5.
        const position further =
            middle + (qrxVEK::edge_end_position(chamfered, &placement) - middle) * kSecondTry;
        HUX_RETURN_UNLESS_OK(
            qrx::result_from_outcome(section_vertex(xqrx::GetPointer(body), further, tangent, corner)));
    }
    if (!corner || corner->edges().size() != 2) return {};

    CrossSection section{corner, tangent, corner->edges()[0], corner->edges()[1]};
    // The order of the two edges says nothing about the faces. The test is repeated after the
    // swap, since it may be that neither edge lies in the given face.
    if (!lies_in(section.near, xqrx::GetPointer(face))) std::swap(section.near, section.far);
    if (lies_in(section.near, xqrx::GetPointer(face)))
        otherDistance = section.other_distance(angle, distance, keepDirection);
    return {};
}
