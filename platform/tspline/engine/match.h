#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/tspline/engine/instance.h"

/// Pulling a chain of border edges onto a target: the border row by constrained least squares, and the rows
/// behind it for tangent and curvature continuity with a target that lies on surfaces.
namespace tsengine {

using Vec3 = std::array<double, 3>;

/// Where a target runs, densely sampled in order; a target on surfaces has their normals and can tell their
/// normal curvature in a direction.
struct TargetSample {
    Vec3 point{};
    std::optional<Vec3> normal;
    /// The normal curvature of the target's surface at the sample in a tangent direction.
    std::function<double(const Vec3& direction)> curvature;
};

struct Target {
    std::vector<TargetSample> samples;
    bool closed = false;
    /// Whether every sample has a normal.
    bool onSurfaces() const;
};

/// The chain that a set of edges makes: vertices in order along it (a closed chain repeats its first at the
/// end) and the edges between them. Nothing unless the edges are border edges that form one connected chain,
/// open or closed, each once.
struct BorderChain {
    std::vector<std::uint32_t> vertices;
    std::vector<std::uint32_t> edges;
    bool closed = false;
};
std::optional<BorderChain> borderChain(const Mesh& mesh, const std::vector<std::uint32_t>& edges);

struct MatchSettings {
    /// 0 position, 1 tangent, 2 curvature (with a target on surfaces).
    int continuity = 0;
    /// Pairs the chain's start with the target's farther end.
    bool reverse = false;
    /// The length of the cross tangents, relative to what they had.
    double tangentScale = 1;
    double tolerance = 1e-3;
};

/// Moves the chain's border row onto the target, and one row behind it (two for curvature continuity) so that
/// the surface meets the target's surfaces: constrained least squares in rounds of re-paired target points,
/// and where the border stays farther than the tolerance, a knot inserted exactly in the middle of its worst
/// edge before fitting again, at most eight times. False, with `data` and `chain` untouched, where it does
/// not reach the tolerance or the chain or target is unusable; else `chain` is the chain as it now runs and
/// `moved` has the vertices that moved.
bool matchBorder(SurfaceData& data, BorderChain& chain, const Target& target, const MatchSettings& settings,
                 std::vector<std::uint32_t>& moved);

/// The largest error along the chain: kind 0 the distance to the target, 3 the angle in radians between the
/// normals of the surface and of the target's surfaces, 4 the difference of their normal curvatures across
/// the border. NaN where it cannot be measured.
double matchError(const SurfaceData& data, const BorderChain& chain, const Target& target, int kind);

}  // namespace tsengine
