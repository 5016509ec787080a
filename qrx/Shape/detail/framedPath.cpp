#include "qrx/Shape/detail/framedPath.h"

#include <algorithm>
#include <cmath>

#include "qrx/construction/wires.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/historyGuards.h"

namespace qrx {
namespace {

using VEK::resabs;

constexpr std::int32_t kLastVersionWithoutSquaring = 2299;
constexpr GqGeTol kTangentTolerance(resabs, resabs);

}  // namespace

bool coincide(const GqGePoint3d& a, const GqGePoint3d& b) { return a.distanceTo(b) <= resabs; }

QRxBODY wire_along(const ObeVector<GqGeCurve3d*>& curves, ObeRef<QRxPartition> partition) {
    ObeVector<GqGePoint3d> points;
    for (const GqGeCurve3d* curve : curves) {
        if (!curve || !curve->interval().isBounded()) return {};
        if (points.empty()) points.push_back(curve->startPoint());
        if (!coincide(points.back(), curve->startPoint())) return {};
        points.push_back(curve->endPoint());
    }
    const bool closed = !points.empty() && coincide(points.front(), points.back());
    if (closed) points.pop_back();
    QRxBODY wire;
    build_wire(closed, points, curves, wire, partition);
    return wire;
}

GqGeMatrix3d PathFrame::motionTo(const PathFrame& other) const {
    return GqGeMatrix3d::alignCoordSys(origin, tangent, rail, binormal, other.origin, other.tangent,
                                       other.rail, other.binormal);
}

std::unique_ptr<FramedPath> FramedPath::along(const ObeVector<GqGeCurve3d*>& curves,
                                              ObeRef<QRxPartition> partition, std::int32_t version) {
    const QRxSetActivePartition scope(partition);
    const QRxNOP temporaries;
    auto path = std::make_unique<FramedPath>();
    if (!path->rails_.set(xqrx::GetPointer(wire_along(curves, partition))).ok()) return nullptr;
    for (const GqGeCurve3d* curve : curves) {
        path->curves_.push_back(curve);
        path->length_ += path->lengths_.emplace_back(curve->length());
    }
    path->closed_ = coincide(curves.front()->startPoint(), curves.back()->endPoint());
    path->version_ = version;
    return path;
}

PathFrame FramedPath::frameOn(std::size_t index, double param, double twist) const {
    const GqGeCurve3d& curve = *curves_[index];
    const GqGeInterval range = curve.interval();
    VEK::vector rail;
    rails_.generate_rail(static_cast<int>(index), param, {range.lowerBound(), range.upperBound()}, rail)
        .ignore();

    PathFrame frame{curve.evalPoint(param), curve.tangentAt(param), to_gqge(rail).normal()};
    frame.binormal = frame.tangent.crossProduct(frame.rail).normal();
    if (version_ > kLastVersionWithoutSquaring)
        frame.rail = frame.binormal.crossProduct(frame.tangent).normal();
    frame.rail.rotateBy(twist, frame.tangent);
    frame.binormal.rotateBy(twist, frame.tangent);
    return frame;
}

double FramedPath::wrapped(double distance) const {
    if (!closed_) return std::clamp(distance, 0.0, length_);
    const double lap = distance - length_ * std::floor(distance / length_);
    // A whole number of laps forwards ends at the path's end, and any other at its start.
    if (std::min(lap, length_ - lap) < resabs) return distance > length_ - resabs ? length_ : 0;
    return lap;
}

/// The twist with which the rail of a curve takes up where that of the one before has left off.
double FramedPath::twistAfter(const PathFrame& previous, std::size_t index, double param,
                              double twist) const {
    PathFrame next = frameOn(index, param);
    if (!coincide(next.origin, previous.origin)) return twist;
    if (!next.tangent.isParallelTo(previous.tangent, kTangentTolerance)) {
        next.rail.rotateBy(next.tangent.angleTo(previous.tangent),
                           next.tangent.crossProduct(previous.tangent).normal());
    } else if (!next.tangent.isCodirectionalTo(previous.tangent, kTangentTolerance)) {
        return twist;
    }
    return next.rail.angleTo(previous.rail, previous.tangent);
}

PathFrame FramedPath::frameAt(double distance, bool flip) const {
    double left = wrapped(distance);
    double twist = 0;
    PathFrame previous;
    for (std::size_t step = 0;; ++step) {
        const std::size_t index = flip ? curves_.size() - 1 - step : step;
        const GqGeInterval range = curves_[index]->interval();
        const double length = lengths_[index];
        if (step > 0)
            twist = twistAfter(previous, index, flip ? range.upperBound() : range.lowerBound(), twist);
        if (step + 1 == curves_.size() || left < length + VEK::resnor) {
            left = std::min(left, length);
            return frameOn(
                index, curves_[index]->paramAtLength(range.lowerBound(), flip ? length - left : left), twist);
        }
        previous = frameOn(index, flip ? range.lowerBound() : range.upperBound(), twist);
        left -= length;
    }
}

PathFrame FramedPath::extendedFrameAt(double distance, bool flip) const {
    PathFrame frame = frameAt(distance, flip);
    const double overshoot = distance - wrapped(distance);
    if (!closed_ && std::abs(overshoot) >= resabs)
        frame.origin += frame.tangent * (flip ? -overshoot : overshoot);
    return frame;
}

}  // namespace qrx
