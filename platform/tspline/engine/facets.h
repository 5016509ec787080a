#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/tspline/engine/extraction.h"

/// Meshes of the patches: sampled to a chord tolerance, edges sampled once so that faces that share an edge
/// share its points.
namespace tsengine {

/// The mesh of one face: positions with their normals and principal curvatures (the larger first), triangles
/// and quads whose corners turn counter-clockwise seen from outside.
struct FaceMesh {
    std::vector<std::array<double, 3>> positions, normals;
    std::vector<double> curvature1, curvature2;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::vector<std::array<std::uint32_t, 4>> quads;
};

/// Whether the patch's normal turns by more than `turn` between neighbouring points of a grid of eight
/// steps each way. Points where the patch collapses (a pole) or a derivative vanishes (a side without a
/// cross derivative) have no normal: the points on either side of them are compared instead.
bool folds(const Patch& patch, double turn);

/// The largest angle between the normals of the two faces of a link, at `samples` points evenly spaced
/// along it from share `from` of it (from its tail) to share `to`. Only between faces of four corners; 0
/// where the link has no twin or a face has no patches there.
double turnAcross(const Mesh& mesh, const Extraction& extraction, std::uint32_t link, double from, double to,
                  int samples);

class Mesher {
public:
    /// No chord of the mesh lies farther than `tolerance` from its patch, as far as a bound of the patches'
    /// second derivatives tells; a patch takes at most `kMaxSegments` segments each way.
    Mesher(const Mesh& mesh, const Extraction& extraction, double tolerance);

    static constexpr std::uint32_t kMaxSegments = 64;

    /// Nothing for a face that does not exist or has no patches.
    std::optional<FaceMesh> face(std::uint32_t face);
    /// The points of an edge from its origin link's tail to its head; empty where its face has no patches.
    const std::vector<std::array<double, 3>>& edge(std::uint32_t edge);

private:
    struct Sample {
        std::array<double, 3> point;
        double fraction;
    };
    const std::vector<Sample>& edgeSamples(std::uint32_t edge);
    std::uint32_t segmentsOf(const Patch& patch) const;

    const Mesh& mesh_;
    const Extraction& extraction_;
    double tolerance_;
    std::map<std::uint32_t, std::vector<Sample>> edges_;
    std::map<std::uint32_t, std::vector<std::array<double, 3>>> edgePoints_;
};

}  // namespace tsengine
