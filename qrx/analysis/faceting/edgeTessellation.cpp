/*
 * Turns edges and curves into point lists in two ways. The tolerance forms end in `stroke_curve`,
 * where the kernel's `facet_curve` picks the points, while the count forms walk the curve at equal
 * parameter steps or, for a whole straight edge, take its two vertices. Both append to the
 * caller's list without clearing it.
 */
#include "qrx/analysis/faceting/edgeTessellation.h"

#include "platform/vek/api/sections.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/model/topology.h"
#include "qrx/queries/definitions.h"
#include "qrx/session/conversions.h"

using xqrx::GetPointer;

namespace qrx {
namespace {

constexpr int kLeastStepsOfAnArc = 10;
constexpr double kTurn = 2 * std::numbers::pi;

const VEK::curve* curve_of(const QRxEDGE& edge) { return GetPointer(get_curve_equation(edge)); }

// An arc gets its share of a whole turn, rounded up: with a `count` of 36, half a turn takes 18
// steps, while a quarter would take 9 and is raised to 10. The result is at least 1, so
// `step_along` can divide by it.
int steps_over(const VEK::curve& curve, double span, int count) {
    if (curve.as<VEK::straight>()) return 1;
    if (!curve.as<VEK::ellipse>()) return std::max(count, 1);
    // Rounding in the span of a whole or a half turn must not add a step.
    return std::max(static_cast<int>(std::ceil(count * std::abs(span) / kTurn - VEK::resabs)),
                    kLeastStepsOfAnArc);
}

void step_along(const VEK::curve& curve, double start, double end, int count, const GqGeMatrix3d* transform,
                ObeVector<GqGePoint3d>& points) {
    const VEK::transf map = transform ? make_transf(*transform) : VEK::transf();
    const int steps = steps_over(curve, end - start, count);
    // Gives `steps` + 1 points, both ends included. At the last one the fraction is exactly 1, so
    // `std::lerp` returns `end` itself.
    for (int i = 0; i <= steps; ++i)
        points.push_back(to_gqge(curve.evaluate(std::lerp(start, end, 1.0 * i / steps)) * map));
}

}  // namespace

void stroke_curve(const VEK::curve* curve, ObeVector<GqGePoint3d>& points, double start, double end,
                  double tolerance, int maxPoints, const GqGeMatrix3d* transform) {
    std::vector<VEK::position> positions;
    if (curve) KAPI_LEGACY::facet_curve(*curve, start, end, tolerance, maxPoints, positions).ignore();
    for (const VEK::position& position : positions)
        points.push_back(transform ? *transform * to_gqge(position) : to_gqge(position));
}

void tessellate_edge(const QRxEDGE& edge, ObeVector<GqGePoint3d>& points, double tolerance, int maxPoints,
                     const GqGeMatrix3d* transform) {
    if (!curve_of(edge)) return;
    const VEK::interval range = GetPointer(edge)->curve_range();
    tessellate_edge(edge, points, range.low(), range.high(), tolerance, maxPoints, transform);
}

void tessellate_edge(const QRxEDGE& edge, ObeVector<GqGePoint3d>& points, double start, double end,
                     double tolerance, int maxPoints, const GqGeMatrix3d* transform) {
    stroke_curve(curve_of(edge), points, start, end, tolerance, maxPoints, transform);
}

void tessellate_edge(const QRxEDGE& edge, ObeVector<GqGePoint3d>& points, const GqGeMatrix3d* transform,
                     int count) {
    const VEK::curve* curve = curve_of(edge);
    if (!curve) return;
    const EDGE* entity = GetPointer(edge);
    if (curve->as<VEK::straight>()) {
        const VEK::transf map = transform ? make_transf(*transform) : VEK::transf();
        for (const VERTEX* vertex : {entity->start(), entity->end()})
            points.push_back(to_gqge(vertex->coords() * map));
        return;
    }
    // A reversed edge has the negated parameters of its curve: a range from -3 to -1 becomes 3
    // down to 1 on the curve, so the points still follow the edge.
    const double sense = entity->reversed() ? -1 : 1;
    step_along(*curve, sense * entity->param_range().low(), sense * entity->param_range().high(), count,
               transform, points);
}

void tessellate_edge(const QRxEDGE& edge, double start, double end, ObeVector<GqGePoint3d>& points,
                     const GqGeMatrix3d* transform, int count) {
    const VEK::curve* curve = curve_of(edge);
    // An unbounded or NaN range cannot be cut into equal steps, so it adds no points.
    if (!curve || !std::isfinite(end - start)) return;
    // On an ellipse, 3π/2 to π/2 becomes 3π/2 to 5π/2, half a turn forwards. Other curves are
    // walked backwards instead.
    step_along(*curve, start, curve->as<VEK::ellipse>() && start > end ? end + kTurn : end, count, transform,
               points);
}

}  // namespace qrx
