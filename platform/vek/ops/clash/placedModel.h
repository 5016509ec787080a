#pragma once

#include <vector>

#include "platform/vek/model/classification.h"
#include "platform/vek/model/indexMesh.h"
#include "platform/vek/ops/clash/boxTree.h"
#include "platform/vek/ops/clash/element.h"

namespace VEK::ops::clash {

/// A copy of a caller's mesh. Its closed parts bound material.
struct MeshModel {
    /// Fails for a vertex number that is out of range.
    explicit MeshModel(const index_mesh_interface& source);

    struct Facet {
        Triangle corners;
        bool is_of_closed_part;
    };

    /// Turned outwards as a whole.
    std::vector<Facet> facets;
    /// A point of each connected part.
    std::vector<position> seeds;
    box bounds;
};

/// An entity or a mesh where an instance has it. The entity must not change while this lives. Use it inside
/// the guard.
class PlacedModel {
public:
    /// `placement` follows the pending transform of the entity's body.
    /// Fails with `error::kNullInput` or `error::kWrongEntityType`.
    PlacedModel(ENTITY* entity, const transf& placement);
    PlacedModel(const MeshModel& mesh, const transf& placement);

    const std::vector<Element>& elements() const { return elements_; }
    /// Over the elements.
    const BoxTree& tree() const { return tree_; }
    /// A point of each connected set of elements.
    const std::vector<position>& seeds() const { return seeds_; }
    bool is_mesh() const { return entity_ == nullptr; }
    bool has_material() const { return has_material_; }

    /// How a point lies to the material; all are outside where there is none.
    /// Fails with `error::kFaceWithoutSurface`, `error::kUnsupported` or `error::kWrongEntityType`.
    point_containment containment_of(const position& point) const;

private:
    void plant_tree();
    point_containment containment_in_mesh(const position& point) const;

    const ENTITY* entity_ = nullptr;
    transf placement_;
    bool has_material_ = false;
    std::vector<Element> elements_;
    std::vector<position> seeds_;
    box bounds_;
    BoxTree tree_;
};

}  // namespace VEK::ops::clash
