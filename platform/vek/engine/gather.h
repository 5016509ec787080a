#pragma once

#include <memory>
#include <span>
#include <vector>

#include <Bnd_Box.hxx>

#include "platform/vek/engine/provenance.h"
#include "platform/vek/engine/shapeMaps.h"
#include "platform/vek/model/fwd.h"

// From the graph to the engine. Gathering changes nothing and leaves no record. The shapes are the entities'
// own: never let the engine alter them. They lie in the body's own space; an operation that changes a body
// calls `ops::bake_transform` first, and one that only reads it asks for `placed_shape_of`.
namespace VEK::engine {

/// The engine faces that make up `face`, each oriented as it is.
const std::vector<TopoDS_Face>& pieces_of(const FACE* face);
/// The engine edges that make up `edge`, from its start to its end and oriented so. None without a curve.
const std::vector<TopoDS_Edge>& pieces_of(const EDGE* edge);
const TopoDS_Vertex& vertex_of(const VERTEX* vertex);

/// The engine shape of a topological entity.
/// - A lump of closed single-sided shells is a solid, with its inner double-sided faces as INTERNAL shells.
///   Sheets are shells, and wires are wires.
/// - A loop or wire is a wire, and a coedge runs in its own direction.
/// - Whatever needs more than one engine shape is a compound of them, and so is an empty body.
TopoDS_Shape shape_of(const ENTITY* entity);

/// `shape_of` with the pending transform of the entity's body applied. Where there is one the result is a
/// copy, and `placement` receives which shape became which.
TopoDS_Shape placed_shape_of(const ENTITY* entity, Provenance* placement = nullptr);

/// A box that holds the entity in its body's own space, from the cached boxes. Cheap, and not tight.
Bnd_Box bounds_of(const ENTITY* entity);

struct LoopBoxes;
/// The boxes of the loops of a face, in its order, from the cached boxes, and for a face of one piece their
/// wires. Kept while the face keeps its loops and its shape, so that a face of many loops is not walked for
/// each change near it.
std::shared_ptr<const LoopBoxes> loop_boxes_of(const FACE* face);
/// Keeps `boxes` as those of the loops that the face has now, for the commit, which knows most of them.
/// `boxes.loops` is set here.
void keep_loop_boxes(const FACE* face, LoopBoxes boxes);
/// Of a face of one piece, the indices of the loops that may reach `zone`: the first, those that are not a
/// wire of their own or have no curve, and those whose boxes meet the zone. The outer loop of a planar face
/// has the face's own box, so that a loop left out is a hole that misses the zone.
std::vector<std::size_t> loops_near(const LoopBoxes& loops, const Bnd_Box& zone);
/// `piece`, the one piece of a face, with only the `kept` of its loops and the wires that are no loop's own.
TopoDS_Face with_loops(const TopoDS_Face& piece, const LoopBoxes& loops, std::span<const std::size_t> kept);
/// Finds among `wires`, as a piece of a face gives them, the one that each of `loops` of the face is: the
/// wire whose edges are those of the loop and no other. Those that no loop is go into `odd`.
std::vector<TopoDS_Shape> wires_of_loops(std::span<const LOOP* const> loops,
                                         const std::vector<TopoDS_Shape>& wires,
                                         std::vector<TopoDS_Shape>& odd);

/// The boxes of the shell's faces, from the cached boxes. Kept for the shell's version, and handed on by the
/// commit.
std::shared_ptr<const FaceBoxes> face_boxes_of(const SHELL* shell);
class FaceIndex;
/// The index of the boxes, made where it was not.
const FaceIndex& face_index_of(const FaceBoxes& boxes);

/// Whether the shell has single-sided faces, and they close up round a volume. Kept for the shell's version.
bool is_closed(const SHELL* shell);
/// Whether a shell that closed up can be shown to close up still, where only `faces` and `edges` have changed
/// and the faces round the other edges kept their sides: some of the faces are single-sided, none of those
/// without loops is unbounded, and each of the edges that a single-sided face uses runs as often one way as
/// the other.
bool stays_closed(std::span<const FACE* const> faces, std::span<const EDGE* const> edges);

/// From engine shapes back to the entities that hold them.
class EntityIndex {
public:
    EntityIndex() = default;
    explicit EntityIndex(const ENTITY* entity) { add(entity); }

    /// Adds the faces, edges and vertices of `entity`, itself included.
    void add(const ENTITY* entity);
    /// Adds one face, edge or vertex with what is hidden in it. Add its boundary first.
    void add_alone(const ENTITY* entity);
    void add(const TopoDS_Shape& shape, ENTITY* owner) { m_owners.try_emplace(shape, owner); }

    /// The FACE, EDGE or VERTEX that holds `shape`, or null. A seam belongs to its FACE, and a vertex that is
    /// no VERTEX to its EDGE or FACE.
    ENTITY* owner(const TopoDS_Shape& shape) const;
    /// The owner where it is of the shape's own dimension, else null.
    FACE* face(const TopoDS_Shape& shape) const;
    EDGE* edge(const TopoDS_Shape& shape) const;
    VERTEX* vertex(const TopoDS_Shape& shape) const;

private:
    ShapeMap<ENTITY*> m_owners;
};

}  // namespace VEK::engine
