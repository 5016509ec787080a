#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/tspline/engine/mesh.h"

/// Making T-meshes: primitives and the conversion of NURBS surfaces.
namespace tsengine {

/// Where a primitive's own coordinates lie: origin and three axes.
struct Frame {
    std::array<double, 3> origin{0, 0, 0};
    std::array<double, 3> x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    std::array<double, 3> map(const std::array<double, 3>& p) const;
};

/// Each builder answers nothing when a count is below its minimum, a size is not positive and finite, or the
/// counts would overflow.
std::optional<Mesh> buildPlane(const Frame& frame, double x0, double y0, double x1, double y1,
                               std::uint32_t nu, std::uint32_t nv);
std::optional<Mesh> buildBox(const Frame& frame, const std::array<double, 3>& low,
                             const std::array<double, 3>& high, std::uint32_t nu, std::uint32_t nv,
                             std::uint32_t nw);
/// An open tube round the frame's z axis from z = 0 to `height`.
std::optional<Mesh> buildCylinder(const Frame& frame, double radius, double height, std::uint32_t around,
                                  std::uint32_t along);
/// Pole to pole along the frame's z axis; each pole a collapsed border loop.
std::optional<Mesh> buildSphere(const Frame& frame, double radius, std::uint32_t around,
                                std::uint32_t poleToPole);
/// `minor` round the tube, `major` round the frame's z axis.
std::optional<Mesh> buildTorus(const Frame& frame, double minor, double major, std::uint32_t around,
                               std::uint32_t tube);
/// A cube of 6 n^2 faces whose limit vertices lie on the sphere.
std::optional<Mesh> buildQuadball(const Frame& frame, double radius, std::uint32_t n);
/// One face with a corner at each point, in order, on unit intervals, whose border tangents are derived: four
/// points give their bilinear patch, more or fewer an n-gon. None for fewer than three points, a point that
/// is not finite or two consecutive points that coincide.
std::optional<Mesh> buildFace(const std::vector<std::array<double, 3>>& corners);

/// A NURBS surface: knots with their full multiplicities, poles u fastest, weights (empty for none). A
/// periodic direction gives one period: its poles and one more simple knot than poles, pole i centred at
/// knot i.
struct Nurbs {
    std::vector<double> uKnots, vKnots;
    bool uPeriodic = false, vPeriodic = false;
    std::uint32_t uCount = 0, vCount = 0;
    std::vector<std::array<double, 3>> poles;
    std::vector<double> weights;
};

/// The T-mesh of a clamped bicubic NURBS surface: its distinct knots make the vertex lines, their differences
/// the intervals, a clamped end's second rows the tangent grips; interior knots of multiplicity 3 become
/// creases; an open end that is not clamped is clamped by knot insertion first. Answers nothing with `why`
/// for a degree other than 3 or another multiplicity.
std::optional<Mesh> fromNurbs(const Nurbs& nurbs, std::string* why = nullptr);

/// The limit weights along one clamped line of central grips whose end tangents are derived: row j of the
/// answer gives the limit at vertex j from the centrals. `intervals` has one entry per span.
std::vector<std::vector<double>> clampedLimitWeights(const std::vector<double>& intervals);

/// k(n) = (2 + cos 2 pi / n) / 3: how far the limit of a uniform closed cubic through a regular n-gon of
/// control points lies from its centre, as a part of the control radius.
double ringFactor(std::uint32_t n);

}  // namespace tsengine
