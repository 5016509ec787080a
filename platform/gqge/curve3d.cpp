/*
 * Implements the curve queries that need only evaluate(), interval() and subdivide() from a
 * concrete curve. The common path is to cut the range into smooth pieces with subdivide(), then
 * search, integrate or refine within each piece. Nearest points, boxes and lengths all rest on
 * those pieces being smooth, so a subclass that leaves a corner inside one spoils them together.
 * Nothing is cached, so each call evaluates the curve afresh.
 */
#include "platform/gqge/curve3d.h"

#include <cmath>

#include "platform/gqge/detail/numerics.h"

using namespace GqGe::detail;

namespace {

// Bounds the recursion: one coarse piece yields at most 2^16 = 65536 chords, so even a deviation
// of 0 comes to an end.
constexpr int kMaxHalvings = 16;

// Needs a bounded curve, since both bounds are used as numbers.
std::vector<double> samplesOf(const GqGeCurve3d& curve) {
    return curve.subdivide(curve.interval().lowerBound(), curve.interval().upperBound());
}

/// Adds a parameter just before each sample: at a corner the sample itself only sees the way out.
std::vector<double> withBothSides(const std::vector<double>& samples) {
    // Samples 0, 1, 2 become 0, 0.999999999, 1, 1.999999999, 2, so a sign that flips at the corner
    // 1 shows up between two neighbours.
    constexpr double kAlmost = 1.0 - 1e-9;
    std::vector<double> params{samples.front()};
    for (std::size_t i = 1; i < samples.size(); ++i) {
        params.push_back(std::lerp(samples[i - 1], samples[i], kAlmost));
        params.push_back(samples[i]);
    }
    return params;
}

/// Appends the parameters after `from`, up to `to`, that keep the chords within `deviation`.
void refine(const GqGeCurve3d& curve, double from, double to, double deviation, int halvingsLeft,
            GqGeDoubleArray& params) {
    const double middle = (from + to) / 2;
    const GqGePoint3d start = curve.evalPoint(from);
    // The distance of the middle point from the chord. For a half circle of radius 1 it is 1.
    // Testing the middle alone relies on pieces that turn little: an S shape may cross its chord
    // just there.
    const double sag = (curve.evalPoint(middle) - start).orthoProject(curve.evalPoint(to) - start).length();
    if (sag > deviation && halvingsLeft > 0) {
        // The first half goes first, which keeps the appended parameters rising.
        refine(curve, from, middle, deviation, halvingsLeft - 1, params);
        refine(curve, middle, to, deviation, halvingsLeft - 1, params);
    } else {
        params.append(to);
    }
}

}  // namespace

GqGePoint3d GqGeCurve3d::evalPoint(double param, int count, GqGeVector3dArray& derivatives) const {
    const GqGeCurvePoint at = evaluate(param);
    derivatives = {at.first, at.second};
    // Both derivatives are stored and then cut to `count`: 1 keeps the first, 5 keeps two and -1
    // none.
    derivatives.setLogicalLength(std::clamp(count, 0, 2));
    return at.point;
}

bool GqGeCurve3d::hasStartPoint(GqGePoint3d& point) const {
    if (!interval().isBoundedBelow()) return false;
    point = startPoint();
    return true;
}

bool GqGeCurve3d::hasEndPoint(GqGePoint3d& point) const {
    if (!interval().isBoundedAbove()) return false;
    point = endPoint();
    return true;
}

bool GqGeCurve3d::isClosed(const GqGeTol& tol) const {
    // Boundedness is tested first, as the end points exist only then.
    return interval().isBounded() && startPoint().isEqualTo(endPoint(), tol);
}

bool GqGeCurve3d::isDegenerate(const GqGeTol& tol) const {
    return interval().isBounded() && length() <= tol.equalPoint();
}

double GqGeCurve3d::paramOf(const GqGePoint3d& point) const {
    // Half the slope of the squared distance: negative while the curve approaches the point,
    // positive while it moves away, zero at a foot. Farthest points are zeros too, so the
    // distances still have to be compared.
    const auto receding = [&](double param) {
        const GqGeCurvePoint at = evaluate(param);
        return (at.point - point).dotProduct(at.first);
    };
    const std::vector<double> samples = samplesOf(*this);
    std::vector<double> candidates = signChanges(receding, withBothSides(samples));
    // Ends and corners can be nearest without any change of sign, so the samples compete as well.
    candidates.insert(candidates.end(), samples.begin(), samples.end());

    // Only a clear gain displaces an earlier candidate: the seam of a closed curve is its start.
    constexpr double kClearGain = 1e-13;
    double best = samples.front();
    double least = evalPoint(best).distanceTo(point);
    for (const double param : candidates) {
        if (const double distance = evalPoint(param).distanceTo(point); distance < least - kClearGain) {
            least = distance;
            best = param;
        }
    }
    return best;
}

bool GqGeCurve3d::getNormalPoint(const GqGePoint3d& point, GqGePoint3d& foot, const GqGeTol& tol) const {
    const double param = paramOf(point);
    foot = evalPoint(param);
    // The tangent has unit length, so the product is a distance along the curve and can be held
    // against a point tolerance. `foot` is set even when the answer is false.
    return std::abs((point - foot).dotProduct(tangentAt(param))) <= tol.equalPoint();
}

double GqGeCurve3d::length(double from, double to) const {
    // Swaps the bounds, because subdivide wants them rising.
    if (to < from) return -length(to, from);
    const auto speed = [this](double param) { return evaluate(param).first.length(); };
    const std::vector<double> params = subdivide(from, to);
    double sum = 0.0;
    // Integrates piece by piece, since the speed may jump where two pieces meet.
    for (std::size_t i = 1; i < params.size(); ++i) sum += integrate(speed, params[i - 1], params[i]);
    return sum;
}

double GqGeCurve3d::paramAtLength(double datum, double distance) const {
    const double end = distance < 0.0 ? interval().lowerBound() : interval().upperBound();
    // Both lengths carry the same sign, so the share is positive in either direction: -4 with 10
    // behind the datum gives -4 / -10 = 0.4.
    const double share = distance / length(datum, end);
    // Written as a negation so that NaN, from 0 / 0 when no length is left, also yields the end. A
    // share of 1.2 stops there too.
    if (!(share >= 0.0 && share < 1.0)) return end;
    // The length rises with the parameter, so there is one root to bracket. Going backwards, `end`
    // is the smaller bound, hence min and max.
    return rootBetween([&](double param) { return length(datum, param) - distance; }, std::min(datum, end),
                       std::max(datum, end));
}

GqGeBoundBlock3d GqGeCurve3d::orthoBoundBlock() const {
    const std::vector<double> samples = samplesOf(*this);
    // Starts from points of the curve, because a default block would take in the origin.
    GqGeBoundBlock3d block(startPoint(), endPoint());
    for (const double param : samples) block.extend(evalPoint(param));
    for (int axis = 0; axis < 3; ++axis) {
        const auto slope = [&](double param) { return evaluate(param).first[axis]; };
        // Between samples an extreme lies where the slope of that axis changes sign. A unit arc
        // from 45 to 135 degrees has ends at y = 0.707, and the change at 90 degrees adds the top
        // at y = 1.
        for (const double param : signChanges(slope, samples)) block.extend(evalPoint(param));
    }
    return block;
}

void GqGeCurve3d::getSamplePoints(double from, double to, double deviation, GqGePoint3dArray& points,
                                  GqGeDoubleArray& params) const {
    const std::vector<double> coarse = subdivide(from, to);
    // refine appends only the far end of each chord, so the very first parameter is put in here.
    params = {from};
    for (std::size_t i = 1; i < coarse.size(); ++i) {
        refine(*this, coarse[i - 1], coarse[i], deviation, kMaxHalvings, params);
    }
    points.removeAll();
    // Evaluated once the parameters are final, so points and parameters match by index.
    for (const double param : params) points.append(evalPoint(param));
}
