#pragma once

#include "platform/vek/math/array.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/indexMesh.h"

namespace VEK {

/// A caller's mesh, as clash detection takes it. It keeps nothing but the interface, so the mesh may be
/// filled or changed afterwards. Vertices at equal positions count as one.
class AD3_MESH {
public:
    /// A polyline runs on until it ends or meets a branch. A closed one repeats its first point.
    using Polylines = vek_array<vek_array<position>>;

    explicit AD3_MESH(const index_mesh_interface* mesh) : mesh_(mesh) {}

    /// May be null.
    const index_mesh_interface* index_mesh() const { return mesh_; }

    /// The edges that only one facet has.
    outcome get_boundary_edges(Polylines& polylines) const;
    /// The edges at which the normals of the facets differ by more than `angle`, in radians.
    outcome get_sharp_edges(double angle, Polylines& polylines) const;

private:
    const index_mesh_interface* mesh_;
};

}  // namespace VEK

using VEK::AD3_MESH;
