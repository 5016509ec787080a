#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/provenance.h"
#include "platform/vek/model/topology.h"

// From the engine to the graph. Call these inside `api_call`, outside any guard, with a checked result.
namespace VEK::engine {

struct CommitOptions {
    /// Bodies that end with the change. Their entities can live on in the result; where one merges with an
    /// entity of the body itself, or of an earlier one in this list, the other survives. They lie in the
    /// body's stream.
    std::vector<BODY*> consumed;
    /// Other entities that the provenance names, such as a path or a section. They stay as they are.
    std::vector<const ENTITY*> references;
    /// The sides of the faces that lie in no engine solid. Without it a face keeps the sides of the face that
    /// it comes from, and a new one is like the body's other sheet faces, or `Sides::kDoubleOutside`.
    std::optional<Sides> sheet_sides;
};

/// Makes `body` hold `result`: any mixture of solids, shells, faces, wires, edges and vertices.
///
/// Entities that the result still holds, whole or modified, keep their pointers. One that became several is
/// split, several that became one are merged, the rest are deleted; attributes hear of each, and annotation
/// records get the progenitors. Seams are hidden, as are the edges between like pieces generated from one
/// entity. Shells and lumps are regrouped. The result must share no engine shape with a body that stays: take
/// a `working_copy` of such.
/// Returns the entities that the faces, edges and vertices of `result` went into; hidden ones have none.
EntityIndex commit(BODY* body, const TopoDS_Shape& result, const Provenance& provenance,
                   const CommitOptions& options = {});

/// A new body, in the default stream, of a copy of `shape`. `provenance` can name the `references`.
BODY* make_body(const TopoDS_Shape& shape, const Provenance& provenance = {},
                const CommitOptions& options = {});
/// A free single-sided face of a copy of the faces in `shape`, which lie on one surface and join up.
FACE* make_face(const TopoDS_Shape& shape, const Provenance& provenance = {},
                const CommitOptions& options = {});
/// A free edge of a copy of the edges in `shape`, which form one smooth chain. It runs as the first is
/// oriented.
EDGE* make_edge(const TopoDS_Shape& shape, const Provenance& provenance = {},
                const CommitOptions& options = {});

struct SidedFace {
    TopoDS_Face face;
    Sides sides;
};

/// The holes of a planar face of one piece that a change does not come near: all its loops but the near ones.
/// It costs what the near ones do, however many holes the face has.
struct SparedHoles {
    FACE* face;
    /// Of all the face's loops as it has them, with their wires.
    std::shared_ptr<const LoopBoxes> all;
    /// The places of the loops that are not spared, ascending. The outer loop is one.
    std::vector<std::size_t> near;
};

/// A change to a part of a body. It costs what it holds, and not what the body does.
struct Patch {
    /// The faces and wire edges that are replaced, of the body and of the consumed ones. All others stay, and
    /// those of the consumed bodies move into the body. An edge or vertex of one that stays must not change.
    /// A wire is replaced whole or not at all.
    std::vector<FACE*> old_faces;
    std::vector<EDGE*> old_wire_edges;
    /// These are missing from the new faces. The commit puts each back into the piece of its face that holds
    /// it.
    std::vector<SparedHoles> spared;

    std::vector<SidedFace> faces;
    std::vector<TopoDS_Edge> wire_edges;  ///< Oriented as their wires run.
    std::vector<TopoDS_Vertex> lone_vertices;
};

/// The patch that replaces all of `body` by itself, less the faces that `keeps` refuses.
Patch whole_patch(const BODY* body, const std::function<bool(const FACE*)>& keeps = {});

/// `commit` for a part of `body`.
EntityIndex commit(BODY* body, const Patch& patch, const Provenance& provenance,
                   const CommitOptions& options = {});

/// Regroups the faces and wires of `body` into shells and lumps, by what is connected and what encloses what.
/// The commit does it itself; call it after moving faces between shells by hand.
void regroup(BODY* body);

/// Puts the coedges of `edge` in radial order: right-handed about the edge, from the one that is first now.
void order_radially(EDGE* edge);

}  // namespace VEK::engine
