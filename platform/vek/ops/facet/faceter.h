#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/vek/math/outcome.h"
#include "platform/vek/math/param.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/refinement.h"

namespace VEK::ops {

struct FacetNode {
    position point;
    /// The face's.
    unit_vector normal;
    par_pos uv;
    /// The same for nodes that are one point of the model: of faces that meet, and along a seam or at a pole.
    /// They count from 0, with gaps, through one call of `facet_faces`.
    int weld;
};

/// The nodes along a coedge, from its start to its end. Those between the ends have consecutive numbers.
struct CoedgeNodes {
    COEDGE* coedge;
    std::vector<int> nodes;
};

struct FaceFacets {
    FACE* face;
    /// The rest is empty after a failure.
    outcome result;
    std::vector<FacetNode> nodes;
    /// Anticlockwise about the face's normal.
    std::vector<std::array<int, 3>> triangles;
    /// Of those coedges that have a curve.
    std::vector<CoedgeNodes> coedges;
};

struct FacetRequest {
    FACE* face;
    FacetLimits limits;
};

/// Triangulates faces, in their order, where their bodies' transforms put them. Faces that meet have the same
/// nodes along their edges. The limits are bounds; a surface tolerance that is not positive stands for a
/// thousandth of the diagonal of the face's body. A face that fails does not stop the others.
/// Fails with `error::kBadArgument`, `error::kFaceWithoutSurface`, `error::kFailed` or `error::kUnsupported`.
std::vector<FaceFacets> facet_faces(std::span<const FacetRequest> requests);

}  // namespace VEK::ops
