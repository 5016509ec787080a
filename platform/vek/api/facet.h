#pragma once

#include "platform/vek/api/meshManager.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/refinement.h"
#include "platform/vek/model/safePointer.h"

namespace VEK {

/// Refinements count their uses, and die with the last.
namespace REFINEMENT_xs {

/// Both do nothing with one that is null or dead.
void add(REFINEMENT* refinement);
void destroy(REFINEMENT* refinement);

}  // namespace REFINEMENT_xs

/// One use of a refinement, which may outlive the refinement's stream.
class refinement_use {
public:
    explicit refinement_use(REFINEMENT* refinement);
    refinement_use(const refinement_use& other) : refinement_use(other.get()) {}
    refinement_use& operator=(const refinement_use& other);
    ~refinement_use() { REFINEMENT_xs::destroy(get()); }

    /// Null once it is dead.
    REFINEMENT* get() const { return static_cast<REFINEMENT*>(refinement_.ptr()); }

private:
    safe_entity_ptr refinement_;
};

/// Faceting through a mesh manager. A face takes the refinement of the nearest owner that has one.
namespace KAPI_FACET {

/// A refinement in the default stream, with one use, which is the caller's.
outcome create_refinement(REFINEMENT*& refinement, const FacetLimits& limits = {},
                          const FacetModes& modes = {});
/// Replaces the refinement of `entity`, and with `children` those of its faces; null only removes them.
outcome set_entity_refinement(ENTITY* entity, REFINEMENT* refinement, bool children);
/// From the entity and all below it.
outcome remove_entity_refinements(ENTITY* entity);
/// Forgets the facets that are kept for the entity's body. Without `descendants`, only if it is a face.
outcome delete_entity_facets(ENTITY* entity, bool descendants);

/// The pointer with all bits set, which stands for no manager.
inline MESH_MANAGER* no_mesh_manager() { return static_cast<MESH_MANAGER*>(node_id(-1)); }
/// Gives this thread's facets to `manager`, which is not owned.
outcome set_mesh_manager(MESH_MANAGER* manager);

/// Hands the entity's faces to the manager. One that fails is left out, and is the outcome.
outcome facet_entity(ENTITY* entity);

}  // namespace KAPI_FACET

namespace KAPI_LEGACY {

/// Hands one face to the manager. So that the faces fit together, all those of its body that have a
/// refinement are faceted at the first call, and are kept until `delete_entity_facets`.
outcome compute_face_faceting(FACE* face);

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_FACET = VEK::KAPI_FACET;
namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
