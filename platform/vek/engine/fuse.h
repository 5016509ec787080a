#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/provenance.h"

namespace VEK::engine {

/// The engine's general fuse: splits the faces and edges of some operands wherever they meet those of
/// another, and makes the pieces that coincide one. It drops nothing, and leaves the operands as they are.
/// Use it inside a guard.
class Fuse {
public:
    /// Whether faces are intersected, or only joined where their edges and vertices meet.
    enum class Meeting { kEverywhere, kEdgesOnly };
    /// Whether the first face is known to meet the second, and its edges, only along edges that the operands
    /// have already. The engine cannot follow the contact of tangent surfaces, but does find that an edge
    /// lies in a face.
    using Touching = std::function<bool(const TopoDS_Face&, const TopoDS_Face&)>;

    /// Things within `fuzz` of each other meet. An operand is not tested against itself. Fails when the
    /// engine does.
    explicit Fuse(std::span<const TopoDS_Shape> operands, double fuzz = 0,
                  Meeting meeting = Meeting::kEverywhere, Touching touching = {});
    ~Fuse();

    /// The pieces of a face or edge of an operand, oriented as it is.
    std::vector<TopoDS_Face> pieces(const TopoDS_Face& face) const;
    std::vector<TopoDS_Edge> pieces(const TopoDS_Edge& edge) const;
    /// A face that is in no operand, with the pieces of the edges that it shares with one.
    TopoDS_Face with_split_edges(const TopoDS_Face& face) const;
    /// Whether a face, edge or vertex of an operand was split or replaced.
    bool changed(const TopoDS_Shape& shape) const;
    /// Whether the engine could not split an edge where the positions asked. It then drops the curves that
    /// end there, and faces that cross each other can stay whole. Where operands only touch, that is
    /// harmless.
    bool lost_crossings() const;
    /// The pairs of faces of `result` that are pieces of two faces of different operands that the engine
    /// intersected, where it made every curve and point of their meeting into edges and vertices that
    /// `result` has. Two such pieces meet only there, or where their edges and vertices meet the other: see
    /// `Expectation::met_faces`.
    std::vector<ShapePair> met_pieces(const TopoDS_Shape& result) const;
    /// For each operand, the faces, edges and vertices of `result` that are its own or pieces of them: see
    /// `Expectation::families`.
    std::vector<std::vector<TopoDS_Shape>> families(const TopoDS_Shape& result) const;

    /// Each piece is modified from its originals. New edges and vertices are the intersections of the faces
    /// and edges that they split.
    Provenance provenance() const;

private:
    struct Run;
    std::unique_ptr<Run> m_run;
};

}  // namespace VEK::engine
