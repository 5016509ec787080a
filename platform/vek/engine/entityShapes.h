#pragma once

#include <memory>
#include <vector>

#include <Bnd_Box.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>

#include "platform/vek/model/children.h"
#include "platform/vek/model/fwd.h"

// The engine data of the entities. They are immutable, and roll with their entities. Neighbours share engine
// edges and vertices; two top-level entities never do.
namespace VEK::engine {

class FaceIndex;

struct VertexShape {
    TopoDS_Vertex vertex;
};

struct EdgeShape {
    /// Takes the box from the pieces.
    explicit EdgeShape(std::vector<TopoDS_Edge> pieces);

    /// From the EDGE's start to its end, and oriented so. Empty for an edge without a curve.
    std::vector<TopoDS_Edge> pieces;
    /// Holds the edge with its tolerance. It is not tight.
    Bnd_Box bounds;
};

/// The boxes of a face's loops, in the order of one list of them, and for a face of one piece the wire of the
/// piece that each loop is.
struct LoopBoxes {
    /// The list that they are for. Holding it keeps another list from taking its place unseen.
    Children<LOOP> loops;
    std::vector<Bnd_Box> boxes;
    /// Whether the first edge of each has a curve.
    std::vector<bool> curved;
    /// As the piece gives them. Null for a loop that is not one wire of its own, as holes that touch can be;
    /// empty where the face has several pieces.
    std::vector<TopoDS_Shape> wires;
    /// The wires of the piece that are no loop's own.
    std::vector<TopoDS_Shape> odd_wires;

    bool is_for(const Children<LOOP>& list) const {
        return list.size() == loops.size() && list.begin() == loops.begin();
    }
};

/// The boxes of a shell's faces, in its order, so that a search for the faces near a change in a large part
/// reads one array rather than every face. Kept for the shell's version.
struct FaceBoxes {
    Children<FACE> faces;
    std::vector<Bnd_Box> boxes;
    /// Made when first asked for, or handed on by the commit with what changed. See `face_index_of`.
    mutable std::shared_ptr<const FaceIndex> index;
};

struct FaceShape {
    /// Takes the box from the pieces.
    explicit FaceShape(std::vector<TopoDS_Face> pieces);
    FaceShape(std::vector<TopoDS_Face> pieces, const Bnd_Box& bounds);

    /// Each is oriented as the FACE is. Their wires also hold seams, pole edges and the edges between the
    /// pieces.
    std::vector<TopoDS_Face> pieces;
    /// Holds the face with its tolerance. It is not tight.
    Bnd_Box bounds;
    /// Worked out when asked for, and kept beside the shape: an edge of the face does not change while the
    /// face keeps its shape. See `loop_boxes_of`.
    mutable std::shared_ptr<const LoopBoxes> loop_boxes;
};

}  // namespace VEK::engine
