#pragma once

#include <span>

#include "platform/vek/api/meshManager.h"
#include "platform/vek/ops/facet/faceter.h"

// The protocols in which a mesh manager hears of facets.
namespace VEK::detail {

struct RefinedFacets {
    const ops::FaceFacets* facets;
    REFINEMENT* refinement;
};

void output_face(MESH_MANAGER& manager, const RefinedFacets& mesh);
/// `meshes` come from one run of the faceter.
void output_entity(MESH_MANAGER& manager, ENTITY* entity, std::span<const RefinedFacets> meshes);

}  // namespace VEK::detail
