/*
 * Builds wire bodies from points and curves, and sheets from wires. An outline keeps two lists in
 * step: curve i runs from point i to point i + 1, so there is always one point more than there are
 * curves. Each step appends to both, and the lists reach the kernel only when the body is asked
 * for.
 */
#include "tests/support/kernel/outline.h"

#include "platform/vek/api/wires.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"

namespace test {

using namespace VEK;

// Adds an empty curve slot, which stands for a straight segment. The curved steps call this first
// and then fill the slot.
Outline& Outline::line(const position& to) {
    points_.push_back(to);
    curves_.emplace_back();
    return *this;
}

Outline& Outline::arc(const position& via, const position& to) {
    const position from = points_.back();
    const vector a = via - from, b = to - from, normal = cross(a, b);
    // The centre of the circle through three points, which must not be collinear or `normal` is
    // zero. From (5, 0, 0) via (7, 2, 0) to (5, 4, 0): a = (2, 2, 0), b = (0, 4, 0), normal = (0,
    // 0, 8), the offset is (0, 256, 0) / 128, and the centre is (5, 2, 0).
    const position centre = from + cross(b * a.len_sq() - a * b.len_sq(), normal) / (2 * normal.len_sq());
    line(to).curves_.back() = std::make_shared<ellipse>(centre, normalise(normal), from - centre);
    return *this;
}

Outline& Outline::spline(std::initializer_list<position> controls) {
    constexpr int kDegree = 3;
    std::vector<position> poles{points_.back()};
    poles.insert(poles.end(), controls);
    const int spans = static_cast<int>(poles.size()) - kDegree;
    std::vector<double> knots;
    // Clamping repeats the end knots, so the curve starts and ends on its outer poles. Five poles
    // give two spans and the nine knots 0 0 0 0 1 2 2 2 2.
    for (int i = -kDegree; i <= spans + kDegree; ++i) knots.push_back(std::clamp(i, 0, spans));
    line(poles.back()).curves_.back() = intcurve::make(bs3_curve::make(kDegree, poles, {}, knots).value());
    return *this;
}

BODY* Outline::open() const {
    // Borrowed pointers; `curves_` keeps the curves alive during the call.
    std::vector<const curve*> slots;
    for (const auto& each : curves_) slots.push_back(each.get());
    BODY* body = nullptr;
    check_outcome(KAPI_LEGACY::build_wire(nullptr, /*closed=*/false, points_, slots, body));
    return body;
}

BODY* Outline::closed() {
    // Changes the outline itself, so a later `open()` has the closing line too.
    if (!is_equal(points_.front(), points_.back())) line(position(points_.front()));
    return open();
}

BODY* polyline(std::initializer_list<position> points) {
    BODY* body = nullptr;
    check_outcome(KAPI_LEGACY::build_wire(nullptr, /*closed=*/false, points, {}, body));
    return body;
}

BODY* polygon(std::initializer_list<position> points) {
    BODY* body = nullptr;
    check_outcome(KAPI_LEGACY::build_wire(nullptr, /*closed=*/true, points, {}, body));
    return body;
}

BODY* circle(const position& centre, const vector& normal, double radius) {
    const ellipse round(centre, normalise(normal), any_perpendicular(normal) * radius);
    // The only point has to lie on the curve, so it is taken from the curve.
    const position start[] = {round.evaluate(0)};
    const curve* slots[] = {&round};
    BODY* body = nullptr;
    check_outcome(KAPI_LEGACY::build_wire(nullptr, /*closed=*/true, start, slots, body));
    return body;
}

BODY* covered(std::initializer_list<ENTITY*> wires) {
    BODY* sheet = nullptr;
    check_outcome(KAPI_CONSTRUCT::sheet_from_coplanar_wires(wires, sheet, /*copy=*/false));
    return sheet;
}

}  // namespace test
