#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/vek/ops/local/detail/trimmedFace.h"
#include "platform/vek/ops/local/tweak.h"

namespace VEK::ops::local {

/// The faces, edges and vertices of a subject without its seams, as a tweak rewires and moves them.
/// They name each other by index.
struct FaceNetwork {
    static constexpr int kNone = -1;

    struct Face {
        enum class Kind {
            Own,   ///< A face of the subject.
            Step,  ///< Joins two faces that have come apart.
            Rim,   ///< Stands on a free edge and holds it in place. It is not built.
        };
        Kind kind = Kind::Own;
        std::vector<TopoDS_Face> pieces;
        /// Of a step: the edge that it stands on, and a face beside it.
        std::vector<TopoDS_Edge> footing;
        int host = kNone;
        Role role = Role::Modified;

        std::optional<SurfaceChange> change;
        Coverage coverage;
        /// The surface after the change. Null until the solver needs it, and for a face that vanishes.
        std::shared_ptr<const SurfaceField> field;
        /// The surface before an offset.
        std::shared_ptr<const SurfaceField> old_field;

        bool vanishes() const { return change && change->surface.geometry.IsNull(); }
    };

    struct Edge {
        struct Piece {
            TopoDS_Edge edge;  ///< Oriented as the whole runs.
            TopoDS_Face left, right;
        };
        /// From start to end. Empty for the link between two halves of a split vertex.
        std::vector<Piece> pieces;
        int left = kNone, right = kNone;
        /// Further faces of a non-manifold edge, and whether each lies to its left.
        std::vector<std::pair<int, bool>> others;
        int start = kNone, end = kNone;
        Role role = Role::Modified;
        /// The two faces are the sides of a thickened sheet.
        bool folded = false;

        /// The edge after the change: empty where it has vanished, none where its surfaces do not meet.
        std::optional<std::vector<TopoDS_Edge>> made;
        bool kept = true;
    };

    struct Vertex {
        TopoDS_Vertex old;
        Role role = Role::Modified;
        /// A face whose seam ends here.
        int seam_of = kNone;
    };

    FaceNetwork(const Subject& subject, const SurfaceChanges& changes);

    /// Makes a solid without thickness of a sheet: each face gets a back, which takes the change in `back`.
    void fold(const SurfaceChanges& back);

    /// The edges after the change, each oriented with `face` to its left; none if one could not be made.
    std::optional<std::vector<TopoDS_Edge>> boundary_of(int face, const std::vector<int>& its_edges) const;
    /// The edges of each face.
    std::vector<std::vector<int>> edges_by_face() const;

    std::vector<Face> faces;
    std::vector<Edge> edges;
    std::vector<Vertex> vertices;
};

/// Roughly where `point` of the old face lies after its change.
gp_Pnt carried(const FaceNetwork::Face& face, const gp_Pnt& point);

}  // namespace VEK::ops::local
