/*
 * Fits faces through grids of points, draws splines of the parameter plane on surfaces as wires,
 * makes ruled sheets, and unrolls the loop of a cylindrical face into a plane. The functions that
 * make faces and wires convert host values to the kernel's, call the kernel and wrap what it made
 * in a handle. Unrolling goes through Unroller instead, which carries state: `set` must succeed
 * before `unrolled` is called, and the points must then come in order around the loop, since each
 * search starts from the last parameter position.
 */
#include "qrx/construction/faceGrids.h"

#include <algorithm>

#include "platform/gqge/curve2d.h"
#include "platform/gqge/plane.h"
#include "platform/obe/segment.h"
#include "platform/vek/api/faceGeometry.h"
#include "platform/vek/geometry/surface.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/queries/adjacency.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/results.h"
#include "qrx/sheetmetal/flatMap.h"

namespace qrx {
namespace {

using VEK::resabs;

constexpr HuxError kGridTooShort{"splface", 0xE0120155, 0};
constexpr HuxError kCurveWithoutStart{"splface", 0xE012018C, 2219};
constexpr HuxError kCurveWithoutEnd{"splface", 0xE012018C, 2225};

constexpr GqGeTol kKernelTolerance(resabs, resabs);

// An empty array means that no directions are given, and passes: for 3 rows, 0 or 3 directions are
// enough and 2 are short.
bool is_short(const GqArray<GqGeVector3d>& directions, int count) {
    return !directions.isEmpty() && directions.length() < count;
}

// Surplus directions are cut off, so 5 given for 3 rows become the first 3.
std::vector<VEK::unit_vector> first_of(const GqArray<GqGeVector3d>& directions, int count) {
    std::vector<VEK::unit_vector> units;
    for (int i = 0; i < std::min(count, directions.length()); ++i)
        units.push_back(to_kernel_unit(directions[i]));
    return units;
}

std::optional<VEK::bs2_curve> kernel_spline(const GqGeCurve2d& curve) {
    const auto* spline = dynamic_cast<const GqGeNurbCurve3d*>(&curve.lifted());
    if (!spline) return std::nullopt;
    std::vector<VEK::par_pos> controlPoints;
    // The lifted curve holds the parameter plane's coordinates in x and y, so z is dropped.
    for (const GqGePoint3d& point : spline->controlPoints()) controlPoints.emplace_back(point.x, point.y);
    std::vector<double> knots;
    for (int i = 0; i < spline->numKnots(); ++i) knots.push_back(spline->knotAt(i));
    return VEK::bs2_curve::make(spline->degree(), controlPoints,
                                {spline->weights().begin(), spline->weights().end()}, knots);
}

/// Carries the points of a cylindrical face into the plane that touches it along a straight coedge.
class Unroller {
public:
    HuxResult set(const QRxFACE& face, const QRxCOEDGE& coedge, double radius) {
        GqGePoint3d root;
        GqGeVector3d axis;
        get_face_axis(face, root, axis);
        const GqGePoint3d middle = coedge_mid_position(coedge), start = coedge_start_position(coedge);
        const GqGeVector3d outwards = (middle - root).orthoProject(axis);
        // `outwards` runs from the axis to the coedge, so its length is the face's own radius.
        // With 10 there and a wanted radius of 12, `stretch_` is 1.2, and a point that would lie 5
        // across the plane lands at 6.
        stretch_ = radius / outwards.length();
        along_ = (middle - start).normal();
        across_ = outwards.normal().crossProduct(along_);
        origin_ = middle;

        GqGeMatrix3d placement;
        placement.setCoordSystem(middle, along_, across_, along_.crossProduct(across_));
        surface_ = get_surface_equation(face);
        uv_ = param_surface(surface_, middle);
        QRxFlatMap* map = nullptr;
        // The parameter direction from start to middle matches `along_`, so x of the map runs
        // along the axis and y around it.
        const HuxResult result = QRxCreateFlatMap(
            surface_, /*mirrored=*/false, uv_, uv_ - param_surface(surface_, start, &uv_), placement,
            GqGePoint2d::kOrigin, GqGeVector2d::kXAxis, 1, 1, map, PartitionOf(face), /*keepSense=*/true);
        map_.reset(map);
        return result;
    }

    /// Each point lies near the one before.
    GqGePoint3d unrolled(const GqGePoint3d& point) {
        // The last position is the guess for the next, so that a point past the seam continues the
        // angle, say at 6.4, instead of falling back by a turn to about 0.12.
        uv_ = param_surface(surface_, point, &uv_);
        GqGePoint2d flat;
        map_->paramToFlat(uv_, flat, nullptr);
        // Another radius changes the distances around the cylinder but not those along its axis,
        // so `across_` alone is stretched.
        return origin_ + along_ * flat.x + across_ * (flat.y * stretch_);
    }

private:
    QRxsurface surface_;
    std::unique_ptr<QRxFlatMap> map_;
    GqGePoint2d uv_;
    GqGePoint3d origin_;
    GqGeVector3d along_;
    GqGeVector3d across_;
    double stretch_ = 1;
};

}  // namespace

HuxResult fit_face_grid(const ObeVector<GqGePoint3d>& points, int rows, int columns,
                        const GqArray<GqGeVector3d>& rowStarts, const GqArray<GqGeVector3d>& rowEnds,
                        const GqArray<GqGeVector3d>& columnStarts, const GqArray<GqGeVector3d>& columnEnds,
                        ObeRef<QRxPartition> partition, QRxFACE& face) {
    face = {};
    // Multiplied in 64 bits, because 50000 rows of 50000 columns already overflow a 32-bit int.
    const std::int64_t count = std::int64_t{rows} * columns;
    if (std::ssize(points) < count || is_short(rowStarts, rows) || is_short(rowEnds, rows) ||
        is_short(columnStarts, columns) || is_short(columnEnds, columns)) {
        return kGridTooShort;
    }
    const QRxSetActivePartition scope(partition);
    std::vector<VEK::position> positions;
    for (std::int64_t i = 0; i < count; ++i) positions.push_back(to_kernel(points[i]));
    FACE* made = nullptr;
    const outcome fitted = KAPI_LEGACY::create_face_by_interpolation(
        positions, columns, rows, first_of(rowStarts, rows), first_of(rowEnds, rows),
        first_of(columnStarts, columns), first_of(columnEnds, columns), made);
    face = xqrx::MakeCurrency(made);
    return result_from_outcome(fitted);
}

HuxResult fit_face_grid(const ObeVector<GqGePoint3d>& points, int rows, int columns, GqGeVector3d columnStart,
                        GqGeVector3d columnEnd, ObeRef<QRxPartition> partition, QRxFACE& face,
                        QRxBODY& sheet) {
    constexpr std::size_t kPoints = 6;
    face = {};
    sheet = {};
    if (points.size() != kPoints) return kGridTooShort;
    // Points 0 to 2 are the first row and 3 to 5 the second. The first direction comes from the
    // start of its row, the second from the end of its row, and both serve as starts and as ends.
    // Rows 3 and columns 2 would be refused below, as two directions are short for 3 rows.
    const GqArray<GqGeVector3d> alongRows{points[1] - points[0], points[5] - points[4]};
    HUX_RETURN_UNLESS_OK(fit_face_grid(points, rows, columns, alongRows, alongRows,
                                       {columnStart, columnStart, columnStart},
                                       {columnEnd, columnEnd, columnEnd}, partition, face));
    return make_sheet_from_face(partition, face, sheet);
}

HuxResult make_wire_on_surface(GqGeCurve2d* curve, const QRxsurface& surface, QRxBODY& wire) {
    GqGePoint2d start, end;
    if (!curve || !curve->hasStartPoint(start)) return kCurveWithoutStart;
    if (!curve->hasEndPoint(end)) return kCurveWithoutEnd;
    const VEK::surface* support = xqrx::GetPointer(surface);
    const auto on_surface = [&](const GqGePoint2d& uv) {
        // Without a surface both ends are a default position, and the outcome of the kernel call
        // is what the caller gets.
        return support ? support->evaluate(to_kernel(uv)) : VEK::position();
    };
    const std::optional<VEK::bs2_curve> trace = kernel_spline(*curve);
    BODY* made = nullptr;
    const outcome built = KAPI_LEGACY::build_wire_from_surface_curve(
        trace ? &*trace : nullptr, support, on_surface(start), on_surface(end), curve->isClosed(), made);
    wire = xqrx::MakeCurrency(made);
    return result_from_outcome(built);
}

HuxResult create_ruled_net_surface(const QRxCOEDGE& first, const QRxCOEDGE& second, QRxBODY& body) {
    const QRxSetActivePartition scope(first);
    BODY* made = nullptr;
    HUX_RETURN_UNLESS_OK(result_from_outcome(
        KAPI_LEGACY::create_ruled_loft(xqrx::GetPointer(first), xqrx::GetPointer(second), made)));
    body = xqrx::MakeCurrency(made);
    return {};
}

HuxResult cylinder_to_plane(QRxFACE face, QRxEDGE edge, double radius, ObeVector<GqGeCurve3d*>& curves) {
    constexpr double kSampleDeviation = 500 * resabs;
    const QRxCOEDGE first = is_CylindricalFace(face) ? find_coedge(edge, face) : QRxCOEDGE();
    if (first.IsNULL()) return {};
    const QRxSetActivePartition scope(face);
    Unroller unroller;
    HUX_RETURN_UNLESS_OK(unroller.set(face, first, radius));

    QRxCOEDGE coedge = first;
    do {
        const std::unique_ptr<GqGeCurve3d> curve =
            make_curve3d(get_edge(coedge), Obe::TransientSegment(Obe::eUntransacted), /*native=*/true,
                         /*unbounded=*/false);
        if (!curve) break;
        GqGePoint3dArray points;
        GqGeDoubleArray params;
        curve->getSamplePoints(curve->interval().lowerBound(), curve->interval().upperBound(),
                               kSampleDeviation, points, params);
        // A curve runs the way of its edge. Turned round for a reversed coedge, the points follow
        // the loop, which keeps successive points near each other for the unroller.
        if (is_ReverseCoedge(coedge)) std::reverse(points.begin(), points.end());
        for (GqGePoint3d& point : points) point = unroller.unrolled(point);
        curves.push_back(new GqGeNurbCurve3d(points, kKernelTolerance));
        coedge = get_next_coedge(coedge);
    } while (coedge != first);
    return {};
}

}  // namespace qrx
