#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/vek/ops/fit/analyticFit.h"
#include "platform/vek/ops/fit/facetMesh.h"

// Exact geometry for parts of a mesh. The deviation is measured at the vertices, since the facets of an
// ordinary mesh sag by more than any useful tolerance. Each of these fails where nothing fits.
namespace VEK::ops {

struct MeshFitRequest {
    struct Ball {
        position centre;
        double radius;
    };

    std::vector<std::size_t> seeds;
    double tolerance;
    /// The first fit is to the smooth part of the mesh round the seeds that reaches into this ball, and
    /// curves and corners are sought from its centre. Without it, the seeds alone decide.
    std::optional<Ball> filter;
};

struct FittedSurface {
    /// Limited to the region.
    std::unique_ptr<surface> equation;
    /// The seeds and all facets that they are connected with on the surface, ascending.
    std::vector<std::size_t> region;
    /// Each repeats its first point.
    std::vector<std::vector<position>> outlines;
};

/// The first of `kinds` that fits.
FittedSurface fit_surface(const FacetMesh& mesh, const MeshFitRequest& request,
                          std::span<const AnalyticKind> kinds);
/// A line or circle along the nearest sharp or border edges, limited to those that it fits.
std::unique_ptr<curve> fit_feature_curve(const FacetMesh& mesh, const MeshFitRequest& request);
/// The nearest vertex at which such edges end, branch or turn sharply.
position nearest_corner(const FacetMesh& mesh, const MeshFitRequest& request);

}  // namespace VEK::ops
