#pragma once

#include <optional>
#include <vector>

#include "platform/vek/ops/local/detail/enclosure.h"
#include "platform/vek/ops/local/detail/networkSolver.h"

namespace VEK::ops::local {

/// Solves a network and puts its faces together again.
class Assembly {
public:
    /// `input` is the shape that the network was read from.
    Assembly(FaceNetwork network, TopoDS_Shape input);

    /// The input with its faces changed.
    engine::Result changed_shape() const;
    /// The solids of a folded network.
    engine::Result solids() const;
    /// What has become of one face, whether or not the others fit.
    engine::Result changed_face(const TopoDS_Face& piece) const;

private:
    /// The ways to close the faces up, from the most likely to be right.
    enum class Repair {
        /// Changed faces with an edge that could not be found are extended blindly.
        Plain,
        /// So are the unchanged ones.
        ExtendNeighbours,
        /// Where the loop of a face crosses itself, the part that is inside out is a face that looks the
        /// other way.
        KeepOverhangs,
        /// Every face that is not kept is extended blindly, so that the faces meet only where they cut each
        /// other.
        ExtendAll,
    };

    void build(int face, const std::vector<int>& its_edges);
    bool is_sound(const TopoDS_Shape& shape) const;
    engine::Result glued(const TopoDS_Shape& shape) const;
    bool needs_glue() const;
    TopoDS_Shape with_new_faces(const TopoDS_Shape& container,
                                const engine::ShapeMap<std::vector<TopoDS_Face>>& replacements) const;
    RoughFace loose_face(int face) const;
    /// `patch` of the extended surface of a face, without what runs on along the surfaces of the others.
    TopoDS_Face without_flaps(int face, const TopoDS_Face& patch) const;
    /// What the other repairs would take differently from the plain one.
    struct Widening {
        /// Every face was looked at.
        bool surveyed = false;
        /// Unchanged faces that could not be built, which they extend instead of keeping.
        bool extends = false;
        bool has_overhangs = false;
        bool changes(Repair repair) const;
    };

    std::optional<engine::Result> enclosed(Repair repair, const engine::ShapeSet& sheet_faces,
                                           Widening& widening) const;
    bool has_leaked(const engine::Result& result) const;
    bool is_worn_away(const TopoDS_Shape& solid) const;
    engine::Result repaired(const engine::ShapeSet& sheet_faces) const;

    struct BuiltFace {
        /// None where an edge could not be found.
        std::optional<std::vector<TopoDS_Face>> pieces;
        std::vector<TopoDS_Face> overhangs;
        bool kept = false;
        /// The pieces are bounded by the network's own edges, which they share with their neighbours.
        bool on_network_edges = false;
    };

    FaceNetwork m_network;
    TopoDS_Shape m_input;
    Solution m_solution;
    std::vector<BuiltFace> m_built;
    engine::Provenance m_trimming;
    bool m_regular = true;
};

}  // namespace VEK::ops::local
