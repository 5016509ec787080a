/*
 * Draws lines of constant u or v on faces and surfaces, and fits a spline to a list of points.
 * Both face routines go through one helper, which has the kernel build edges for a line, lets a
 * predicate choose among them and appends the chosen ones as curves. The surface routine converts
 * a single kernel line instead, and the fit works without a segment.
 */
#include "qrx/construction/isoCurves.h"

#include "platform/vek/api/makeCurve.h"
#include "platform/vek/api/query.h"
#include "platform/vek/api/sections.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/session/conversions.h"
#include "qrx/session/historyGuards.h"

using xqrx::GetPointer;
using xqrx::MakeCurrency;

namespace qrx {
namespace {

// `wanted` sees each piece of the line before it is converted, so a rejected piece never becomes a
// curve. The list holds raw pointers, and `release()` hands each curve over to whoever owns the
// list.
template <class Wanted>
void append_iso_curves(const FACE* face, double parameter, bool alongU, Wanted wanted,
                       ObeVector<GqGeCurve3d*>& curves, ObeSegment* segment) {
    // Stays in scope until the last edge has been converted, as the edges serve only as a source
    // for the curves.
    const QRxNOP temporaries;
    std::vector<EDGE*> lines;
    (alongU ? KAPI_LEGACY::build_face_u_isolines : KAPI_LEGACY::build_face_v_isolines)(parameter, face, lines)
        .ignore();
    for (EDGE* line : lines) {
        if (wanted(MakeCurrency(line)))
            curves.push_back(make_curve3d(MakeCurrency(line), segment, false, false).release());
    }
}

}  // namespace

void face_make_iso_curve(const QRxFACE& face, double parameter, bool alongU, ObeVector<GqGeCurve3d*>& curves,
                         ObeSegment* segment) {
    if (segment)
        append_iso_curves(
            GetPointer(face), parameter, alongU, [](const QRxEDGE&) { return true; }, curves, segment);
}

void make_iso_curves(const QRxFACE& face, bool stepInU, int density, ObeVector<GqGeCurve3d*>& curves,
                     ObeSegment* segment) {
    const FACE* entity = GetPointer(face);
    VEK::par_box extent;
    if (!KAPI_QUERY::param_range(entity, extent).ok()) return;
    const VEK::interval range = stepInU ? extent.u_range() : extent.v_range();
    // The small addend stops rounding from costing a line: density 4 over a length of 2 should
    // give 8, and a product a hair under 8 still floors to 8.
    const double count = std::floor(density * range.length() + VEK::resnor);
    // Besides being too few to be useful, a count of 1 would make the divisor `count - 1` below
    // zero.
    if (!range.bounded() || count < 2) return;

    // A piece is judged by its middle point alone, against edges fetched once for all the lines.
    // Edges without an equation have no curve to test and are passed over.
    const auto is_inner = [boundary = VEK::edges_of(entity)](const QRxEDGE& line) {
        const GqGePoint3d middle = edge_mid_position(line);
        return std::ranges::none_of(boundary, [&](EDGE* edge) {
            return edge->equation() && is_point_on_edge(MakeCurrency(edge), middle, GqGeContext::gTol);
        });
    };
    // The fraction runs from 0 to 1 with both limits included: a count of 5 gives 0, 0.25, 0.5,
    // 0.75 and 1. `count` is a double, so the division keeps its fraction. Stepping in u holds u
    // fixed on each line, which then runs along v, hence the negated flag.
    for (int i = 0; i < count; ++i)
        append_iso_curves(entity, range.interpolate(i / (count - 1)), !stepInU, is_inner, curves, segment);
}

std::unique_ptr<GqGeCurve3d> surface_make_iso_curve(const QRxsurface& surface, double parameter, bool alongU,
                                                    ObeSegment* segment) {
    if (!segment || surface.IsNULL()) return nullptr;
    std::unique_ptr<VEK::curve> line;
    (alongU ? KAPI_MAKE_CURVE::u_param_line : KAPI_MAKE_CURVE::v_param_line)(*GetPointer(surface), parameter,
                                                                             line)
        .ignore();
    // The kernel line is still owned here and is freed on return; the caller gets only the
    // converted curve.
    return make_curve3d_from_curve(line.get(), segment);
}

QRxsplinecurve3d make_approximate_fit_curve(int count, double* coordinates, double tolerance, int degree,
                                            bool periodic, GqGeVector3d* startDirection,
                                            GqGeVector3d* endDirection) {
    std::vector<VEK::position> points;
    // `count` is in coordinates, not points, and an incomplete last triple is dropped: 7
    // coordinates give the points at 0 and 3. Null coordinates give no points.
    for (int i = 0; coordinates && i + 2 < count; i += 3)
        points.emplace_back(coordinates[i], coordinates[i + 1], coordinates[i + 2]);
    KAPI_BS3_CURVE_FIT fitter;
    fitter.set_point_array(std::move(points));
    fitter.set_tolerance(tolerance);
    fitter.set_degree(degree);
    fitter.set_periodic(periodic);
    if (startDirection) fitter.set_start_dir(to_kernel_unit(*startDirection));
    if (endDirection) fitter.set_end_dir(to_kernel_unit(*endDirection));
    // The fitter keeps its own curve, so the handle gets a separate copy on the heap.
    return fitter.fit().ok() ? MakeCurrency(new VEK::bs3_curve(*fitter.get_bs3_curve())) : QRxsplinecurve3d();
}

}  // namespace qrx
