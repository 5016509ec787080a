#include "qrx/construction/valueIntersections.h"

#include "platform/gqge/extension/equations.h"
#include "platform/gqge/intersection.h"
#include "platform/obe/segment.h"
#include "platform/vek/api/check.h"
#include "platform/vek/api/intersectors.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/construction/kernelGeometry.h"
#include "qrx/construction/primitives.h"
#include "qrx/profiles/commonCells.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/scratchPartitions.h"

namespace qrx {
namespace {

constexpr GqGeTol kKernelTolerance{VEK::resabs, VEK::resnor};

GqGeTol tolerance_from(const double* given) {
    GqGeTol tolerance = GqGeContext::gTol;
    if (given && std::abs(*given) > std::numeric_limits<double>::epsilon())
        tolerance.setEqualPoint(std::abs(*given));
    return tolerance;
}

/// The whole line of a segment, and with `arcsToo` the whole ellipse of an arc, with the same parameter.
std::unique_ptr<GqGeCurve3d> extended(const GqGeCurve3d& curve, bool arcsToo) {
    if (curve.isKindOf(GqGe::kLinearEnt3d)) return static_cast<const GqGeLinearEnt3d&>(curve).line().copy();
    std::unique_ptr<GqGeCurve3d> whole = curve.copy();
    if (auto* arc = dynamic_cast<GqGeConicArc3d*>(whole.get()); arc && arcsToo)
        arc->setAngles(arc->startAng(), arc->startAng());
    return whole;
}

bool append(ObeVector<GqGePoint3d>& points, const std::vector<GqGePoint3d>& found) {
    points.insert(points.end(), found.begin(), found.end());
    return !found.empty();
}

/// Those ahead of the line's point come first, and on either side the nearer before the farther.
std::vector<GqGePoint3d> in_ray_order(std::vector<GqGePoint3d> points, const GqGeCurve3d& line) {
    const auto ahead = std::ranges::find_if(
        points, [&](const GqGePoint3d& point) { return line.paramOf(point) > -VEK::resabs; });
    std::reverse(points.begin(), ahead);
    std::ranges::rotate(points, ahead);
    return points;
}

bool is_free_form(const GqGeSurface& surface) {
    return surface.isKindOf(GqGe::kNurbSurface) || surface.isKindOf(GqGe::kExternalSurface);
}

std::unique_ptr<VEK::surface> whole_equation_of(const GqGeSurface& surface) {
    if (surface.isKindOf(GqGe::kCylinder) || surface.isKindOf(GqGe::kCone)) return nullptr;
    std::unique_ptr<VEK::surface> equation = GqGe::kernelSurface(surface);
    if (equation) equation->unlimit();
    return equation;
}

}  // namespace

HuxResult intersect_GqGeCurve2d_GqGeCurve2d(const GqGeCurve2d& first, const GqGeCurve2d& second,
                                            GqArray<GqGePoint2d>& points, GqArray<double>& firstParams,
                                            GqArray<double>& secondParams, bool extendSecond) {
    const std::unique_ptr<GqGeCurve3d> other =
        extendSecond ? extended(second.lifted(), true) : second.lifted().copy();
    const GqGeCurveCurveInt3d intersection(first.lifted(), *other, kKernelTolerance);
    for (const GqGePoint3d& point : intersection.points()) {
        points.append({point.x, point.y});
        firstParams.append(first.lifted().paramOf(point));
        secondParams.append(other->paramOf(point));
    }
    return {};
}

bool intersect_GqGeCurve2d_GqGeCurve2d(const GqGeCurve2d& first, const GqGeCurve2d& second,
                                       GqArray<GqGePoint2d>& points) {
    GqArray<double> firstParams, secondParams;
    intersect_GqGeCurve2d_GqGeCurve2d(first, second, points, firstParams, secondParams, false);
    return !firstParams.isEmpty();
}

bool intersect_Line_Box(const GqGeLine2d& line, const GqGePoint2d& corner1, const GqGePoint2d& corner2,
                        GqGeLineSeg2d& segment) {
    const GqGePoint2d corners[] = {corner1, {corner2.x, corner1.y}, corner2, {corner1.x, corner2.y}, corner1};
    std::optional<GqGePoint2d> entry;
    for (int side = 0; side < 4; ++side) {
        GqGePoint2d hit;
        if (!line.intersectWith(GqGeLineSeg2d(corners[side], corners[side + 1]), hit) || hit == entry)
            continue;
        if (entry) {
            (hit - *entry).dotProduct(line.direction()) < 0 ? segment.set(hit, *entry)
                                                            : segment.set(*entry, hit);
            return true;
        }
        entry = hit;
    }
    return false;
}

bool intersection_GqGeCurve3d_GqGeCurve3d(const GqGeCurve3d& first, const GqGeCurve3d& second,
                                          ObeVector<GqGePoint3d>& points, double* tolerance,
                                          bool extendLines) {
    const auto operand = [&](const GqGeCurve3d& curve) {
        return extendLines ? extended(curve, false) : curve.copy();
    };
    return append(points,
                  GqGeCurveCurveInt3d(*operand(first), *operand(second), tolerance_from(tolerance)).points());
}

bool intersection_GqGeCurve3d_GqGeSurface(const GqGeCurve3d& curve, const GqGeSurface& surface,
                                          ObeVector<GqGePoint3d>& points, double* tolerance, bool extend,
                                          std::int32_t version) {
    const bool planar = surface.isKindOf(GqGe::kPlanarEnt);
    if (planar ? curve.isKindOf(GqGe::kPolyline3d) : !curve.isKindOf(GqGe::kLinearEnt3d)) return false;
    GqGeTol within = tolerance_from(tolerance);
    if (surface.isKindOf(GqGe::kTorus))
        within.setEqualPoint(version >= 0 ? 2 * VEK::resabs : GqGeContext::gTol.equalPoint());
    if (is_free_form(surface)) within.setEqualPoint(std::max(within.equalPoint(), VEK::resabs));

    const std::unique_ptr<GqGeCurve3d> path = extend || !planar ? extended(curve, true) : curve.copy();
    const GqGeCurveSurfInt intersection(*path, surface, within);
    return append(points,
                  is_free_form(surface) ? in_ray_order(intersection.points(), *path) : intersection.points());
}

bool intersection_GqGeSurface_GqGeSurface(const GqGeSurface& first, const GqGeSurface& second,
                                          ObeVector<GqGeCurve3d*>& curves, ObeVector<GqGePoint3d>& points,
                                          double* tolerance) {
    const std::unique_ptr<VEK::surface> a = whole_equation_of(first);
    const std::unique_ptr<VEK::surface> b = whole_equation_of(second);
    KAPI_ISS intersector(a.get(), b.get());
    if (tolerance) intersector.set_tolerance(*tolerance);
    if (!intersector.compute().ok()) return false;
    for (const auto& curve : intersector.curves()) {
        curves.push_back(
            make_curve3d_from_curve(curve.get(), Obe::TransientSegment(Obe::eUntransacted)).release());
    }
    for (const VEK::position& point : intersector.points()) points.push_back(to_gqge(point));
    return true;
}

HuxResult compute_union_and_intersection_curves(const QRxBODY& first, const QRxBODY& second, bool& overlap,
                                                ObeVector<GqGeCurve3d*>& curves) {
    const QRxSetActivePartition scope(first);
    QRxCellGraph toolPart, blankPart;
    ENTITY_LIST edges;
    HUX_RETURN_UNLESS_OK(selective_boolean_union_and_intersection_cells(
        xqrx::GetPointer(second), xqrx::GetPointer(first), toolPart, blankPart, overlap, edges));
    for (ENTITY* edge : edges) {
        curves.push_back(make_curve3d(xqrx::MakeCurrency(VEK::entity_cast<EDGE>(edge)),
                                      Obe::TransientSegment(Obe::eUntransacted), /*native=*/true,
                                      /*unbounded=*/false)
                             .release());
    }
    return selective_boolean_stage2_from_graphs(xqrx::GetPointer(second), toolPart, blankPart);
}

bool MakeFaceFromGqGeSurface(const GqGeSurface& surface, QRxFACE& face, QRxBODY& body) {
    const ObeRef<QRxPartition> scratch = QRxScratchPartition::GetScratchPartition();
    switch (surface.type()) {
        case GqGe::kPlane:
            return make_unbounded_planar_face(static_cast<const GqGePlane&>(surface), false, face, body,
                                              scratch)
                .IsOk();
        case GqGe::kSphere:
            face = make_spface(static_cast<const GqGeSphere&>(surface), scratch, false);
            break;
        case GqGe::kTorus:
            face = make_trface(static_cast<const GqGeTorus&>(surface), scratch, false);
            break;
        case GqGe::kEllipCone:
            face = make_cnface(static_cast<const GqGeEllipCone&>(surface), scratch, false);
            break;
        case GqGe::kNurbSurface:
            face = make_face(static_cast<const GqGeNurbSurface*>(&surface), scratch);
            break;
        case GqGe::kExternalSurface:
            face = make_face(static_cast<const GqGeExternalSurface*>(&surface), scratch);
            break;
        default:
            return false;
    }
    return face.IsNotNULL();
}

bool is_curve_has_trim_errors(const GqGeCurve3d& curve) {
    const std::unique_ptr<VEK::curve> equation = GqGe::kernelCurve(curve);
    KAPI_CHECK_CURVE checker(equation.get());
    return checker.compute().ok() && !checker.rich_errors().empty();
}

}  // namespace qrx
