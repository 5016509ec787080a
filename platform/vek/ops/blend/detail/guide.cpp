/*
 * Measures a chain of edges by arc length and gives the point and direction of travel at a
 * distance along it. The constructor adds up the edge lengths into joints, which then route a
 * distance to its leg, where it becomes a curve parameter. The inverse search repeats that lookup
 * until the point lies in the normal plane. The chain must not be empty.
 */
#include "platform/vek/ops/blend/detail/guide.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <GCPnts_AbscissaPoint.hxx>
#include <Precision.hxx>
#include <gp_Circ.hxx>

#include "platform/vek/ops/blend/detail/adjacency.h"

namespace VEK::ops::blend {
namespace {

constexpr double kLengthTolerance = 1e-10;
constexpr std::size_t kTableSteps = 32;

bool has_even_speed(const BRepAdaptor_Curve& curve) {
    return curve.GetType() == GeomAbs_Line || curve.GetType() == GeomAbs_Circle;
}

/// The index of the interval of `bounds` that holds `value`; the outer ones hold what lies beyond them.
std::size_t interval_of(const std::vector<double>& bounds, double value) {
    // The first and last bounds stay out of the search, so with bounds 0, 4, 9 a value of 4 gives
    // 1, and so does 20.
    return std::upper_bound(bounds.begin() + 1, bounds.end() - 1, value) - bounds.begin() - 1;
}

}  // namespace

double Guide::Leg::parameter(std::size_t step) const {
    return std::lerp(curve->FirstParameter(), curve->LastParameter(), double(step) / (lengths.size() - 1));
}

gp_Ax1 Guide::Leg::at(double distance) const {
    const double along = reversed ? lengths.back() - distance : distance;
    // Length and parameter are proportional on a line or circle, and lerp extrapolates, so a
    // distance past the end follows the curve itself.
    double t = std::lerp(curve->FirstParameter(), curve->LastParameter(), along / lengths.back());
    double beyond = 0.0;
    if (!has_even_speed(*curve)) {
        // Other curves are evaluated only up to their ends. The rest becomes a straight shift in
        // the curve's own direction, hence along the tangent before any reversal.
        const double inside = std::clamp(along, 0.0, lengths.back());
        const std::size_t step = interval_of(lengths, inside);
        beyond = along - inside;
        t = inside == lengths.back()
                ? curve->LastParameter()
                : GCPnts_AbscissaPoint(kLengthTolerance, *curve, inside - lengths[step], parameter(step))
                      .Parameter();
    }
    gp_Pnt point;
    gp_Vec tangent;
    curve->D1(t, point, tangent);
    return {point.Translated(tangent.Normalized() * beyond), reversed ? -tangent : tangent};
}

Guide::Guide(const std::vector<TopoDS_Edge>& chain) : m_closed(continues(chain.back(), chain.front())) {
    for (const TopoDS_Edge& edge : chain) {
        Leg leg{new BRepAdaptor_Curve(edge), edge.Orientation() == TopAbs_REVERSED, {}};
        leg.lengths.resize(has_even_speed(*leg.curve) ? 2 : kTableSteps + 1);
        for (std::size_t i = 1; i < leg.lengths.size(); ++i) {
            leg.lengths[i] =
                leg.lengths[i - 1] + GCPnts_AbscissaPoint::Length(*leg.curve, leg.parameter(i - 1),
                                                                  leg.parameter(i), kLengthTolerance);
        }
        m_joints.push_back(m_joints.back() + leg.lengths.back());
        m_legs.push_back(std::move(leg));
    }
}

gp_Ax1 Guide::at(double distance) const {
    // With a length of 10, -3 becomes 7 and 23 becomes 3.
    if (m_closed) distance -= length() * std::floor(distance / length());
    const std::size_t leg = interval_of(m_joints, distance);
    return m_legs[leg].at(distance - m_joints[leg]);
}

double Guide::abreast_of(const gp_Pnt& point, double seed) const {
    constexpr int kMaxSteps = 20;
    constexpr double kSettled = 1e-10;
    constexpr double kSlowest = 0.05;
    const auto lead = [&](double distance) {
        const gp_Ax1 frame = at(distance);
        return gp_Vec(frame.Location(), point).Dot(frame.Direction());
    };
    double distance = seed;
    double ahead = lead(distance);
    double rate = 1.0;
    for (int i = 0; i < kMaxSteps && std::abs(ahead) > kSettled; ++i) {
        const double step = ahead / rate;
        const double next = lead(distance += step);
        // How fast `ahead` fell over the last step, for a secant search. It is about 0.5 for a
        // point halfway to the centre of a circular guide. The floor keeps a step within 20 times
        // `ahead`.
        rate = std::max((ahead - next) / step, kSlowest);
        ahead = next;
    }
    return distance;
}

double Guide::room_beyond(bool start) const {
    constexpr double kShareOfGap = 0.45;
    const Leg& end = start ? m_legs.front() : m_legs.back();
    if (end.curve->GetType() != GeomAbs_Circle) return Precision::Infinite();
    const gp_Circ circle = end.curve->Circle();
    // A quarter arc of radius 10 leaves 62.8 - 15.7 = 47.1, of which each end may take 21.2, so
    // the two cannot meet.
    double gap = 2 * std::numbers::pi * circle.Radius();
    for (const Leg& leg : m_legs) {
        if (leg.curve->GetType() == GeomAbs_Circle &&
            leg.curve->Circle().Location().IsEqual(circle.Location(), Precision::Confusion())) {
            gap -= leg.lengths.back();
        }
    }
    return kShareOfGap * std::max(gap, 0.0);
}

}  // namespace VEK::ops::blend
