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
    /// Which faces are extended blindly when one of their edges could not be found.
    enum class Loosen { Changed, All };

    void build(int face, const std::vector<int>& its_edges);
    bool is_sound(const TopoDS_Shape& shape) const;
    engine::Result glued(const TopoDS_Shape& shape) const;
    TopoDS_Shape with_new_faces(const TopoDS_Shape& container,
                                const engine::ShapeMap<std::vector<TopoDS_Face>>& replacements) const;
    RoughFace loose_face(int face) const;
    std::optional<engine::Result> enclosed(Loosen loosen, const engine::ShapeSet& sheet_faces) const;
    engine::Result repaired(const engine::ShapeSet& sheet_faces) const;

    struct BuiltFace {
        /// None where an edge could not be found.
        std::optional<std::vector<TopoDS_Face>> pieces;
        bool kept = false;
    };

    FaceNetwork m_network;
    TopoDS_Shape m_input;
    Solution m_solution;
    std::vector<BuiltFace> m_built;
    engine::Provenance m_trimming;
    bool m_regular = true;
};

}  // namespace VEK::ops::local
