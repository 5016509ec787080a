#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/vek/math/interval.h"
#include "platform/vek/math/transf.h"
#include "platform/vek/model/entity.h"
#include "platform/vek/model/geometryEntities.h"

// Every setter here is journalled, leaves no record for an equal value, and keeps the opposite link in step:
// a child knows its owner, an edge its coedges, a vertex its edges, geometry its use count. A child given to
// a new owner leaves the old one; one that is left out of a list stays alive, and free.
//
// Geometry is in the body's own space, before its pending transform. No setter fires an attribute event.

namespace VEK {

struct BodyState : EntityState {
    Children<LUMP> lumps;
    transf transform;
};

class BODY final : public Rolled<BodyState> {
public:
    EntityKind kind() const override { return EntityKind::kBody; }
    const char* type_name() const override { return "body"; }
    void append_below(std::vector<ENTITY*>& below) const override;

    Children<LUMP> lumps() const { return state().lumps; }
    /// The transform that is still to be applied to the geometry.
    transf transform() const { return state().transform; }

    void set_lumps(const std::vector<LUMP*>& lumps);
    void add_lump(LUMP* lump);
    void set_transform(const transf& transform);

private:
    void drop_child(ENTITY* child) override;
};

struct LumpState : EntityState {
    Children<SHELL> shells;
};

/// A part of a body that is connected through faces, edges or vertices, with its voids.
class LUMP final : public Rolled<LumpState> {
public:
    EntityKind kind() const override { return EntityKind::kLump; }
    const char* type_name() const override { return "lump"; }
    void append_below(std::vector<ENTITY*>& below) const override;

    BODY* body() const;
    Children<SHELL> shells() const { return state().shells; }

    void set_shells(const std::vector<SHELL*>& shells);
    void add_shell(SHELL* shell);

private:
    void drop_child(ENTITY* child) override;
};

struct ShellState : EntityState {
    Children<FACE> faces;
    Children<WIRE> wires;
    /// See `SHELL::version`.
    std::uint64_t version = 0;
};

class SHELL final : public Rolled<ShellState> {
public:
    EntityKind kind() const override { return EntityKind::kShell; }
    const char* type_name() const override { return "shell"; }
    void append_below(std::vector<ENTITY*>& below) const override;

    LUMP* lump() const;
    Children<FACE> faces() const { return state().faces; }
    Children<WIRE> wires() const { return state().wires; }

    void set_faces(const std::vector<FACE*>& faces);
    void add_face(FACE* face);
    void set_wires(const std::vector<WIRE*>& wires);
    void add_wire(WIRE* wire);

    /// Moves on with every change to the shell and to its faces, their loops and coedges and the edges of
    /// those, and never comes back to a value but by a roll, which brings back what it stood for. What is
    /// worked out from them holds while it stands.
    std::uint64_t version() const { return state().version; }
    /// Records a change to something below the shell.
    void note_change_below();
    /// Whether the single-sided faces close up, where that was found at the current version.
    std::optional<bool> known_closure() const;
    /// Keeps what was found at the current version. A query: it leaves no record.
    void know_closure(bool closed) const;
    /// Whether the faces and wires were shown to be one connected set at the current version.
    bool known_connected() const;
    /// Keeps that they were shown connected at the current version. A query: it leaves no record.
    void know_connected() const;
    /// The boxes of the faces, where they were worked out or handed on at the current version.
    std::shared_ptr<const engine::FaceBoxes> known_face_boxes() const;
    /// Keeps them for the current version. A query: it leaves no record.
    void know_face_boxes(std::shared_ptr<const engine::FaceBoxes> boxes) const;

private:
    void drop_child(ENTITY* child) override;
    void on_edited() override;

    struct KnownFacts {
        std::uint64_t version = 0;
        std::optional<bool> closed;
        bool connected = false;
        std::shared_ptr<const engine::FaceBoxes> face_boxes;
        /// When it was last found or asked for: the stalest goes first.
        std::uint64_t used = 0;
    };
    /// What was found at the current version, if anything.
    KnownFacts* facts() const;
    /// What was found at the current version, made where nothing was.
    KnownFacts& facts_to_keep() const;

    /// The last few versions, for a roll that comes back to one: an undo, and the redo after it, keep theirs.
    mutable std::array<KnownFacts, 4> m_known;
    mutable std::uint64_t m_last_use = 0;
};

struct WireState : EntityState {
    Children<COEDGE> coedges;
};

/// Connected edges that bound no face; it may branch.
class WIRE final : public Rolled<WireState> {
public:
    EntityKind kind() const override { return EntityKind::kWire; }
    const char* type_name() const override { return "wire"; }
    void append_below(std::vector<ENTITY*>& below) const override;

    SHELL* shell() const;
    Children<COEDGE> coedges() const { return state().coedges; }
    /// The first coedge.
    COEDGE* coedge() const { return state().coedges.front(); }
    /// Whether it has coedges and no open end.
    bool is_closed() const;

    /// Also links each coedge to those it meets at its ends, so their edges and senses must be set by now.
    void set_coedges(const std::vector<COEDGE*>& coedges);

private:
    void drop_child(ENTITY* child) override;
};

/// Where a face has material.
enum class Sides {
    /// Behind its normal.
    kSingle,
    /// On neither side: a sheet.
    kDoubleOutside,
    /// On both sides.
    kDoubleInside,
};

struct FaceState : EntityState {
    Children<LOOP> loops;
    SURFACE* geometry = nullptr;
    std::shared_ptr<const engine::FaceShape> shape;
    /// Whether the shape is one that the graph gives again, and too large to keep in every state.
    bool shape_is_rebuilt = false;
    /// The shape of a state that history keeps without it, while the face still holds it (see `set_shape`).
    std::weak_ptr<const engine::FaceShape> shed_shape;
    Sides sides = Sides::kSingle;
    bool reversed = false;
};

class FACE final : public Rolled<FaceState> {
public:
    EntityKind kind() const override { return EntityKind::kFace; }
    const char* type_name() const override { return "face"; }
    void append_below(std::vector<ENTITY*>& below) const override;

    SHELL* shell() const;
    Children<LOOP> loops() const { return state().loops; }
    SURFACE* geometry() const { return state().geometry; }
    /// The equation of the surface, or null.
    const surface* equation() const;
    /// Whether the face's normal is opposite to its surface's.
    bool reversed() const { return state().reversed; }
    Sides sides() const { return state().sides; }
    bool double_sided() const { return sides() != Sides::kSingle; }
    std::shared_ptr<const engine::FaceShape> shape() const;

    void set_loops(const std::vector<LOOP*>& loops);
    void add_loop(LOOP* loop);
    void set_geometry(SURFACE* geometry);
    void set_reversed(bool reversed);
    void set_sides(Sides sides);
    /// With `rebuilt_in_history`, the states that history keeps of the face drop the shape, and the face
    /// keeps only that of the last one: when an older one is rolled back, its shape is null until the graph
    /// gives it again. Only for a shape that assembling the face's loops gives.
    void set_shape(std::shared_ptr<const engine::FaceShape> shape, bool rebuilt_in_history = false);
    /// Keeps a shape that was rebuilt from the graph, and leaves no record.
    void cache_shape(std::shared_ptr<const engine::FaceShape> shape) const;

private:
    void drop_child(ENTITY* child) override;
    void on_edited() override;
    void on_killed() override;
    void on_moved() override;
    void shed_for_history(EntityState& backup) const override;

    /// The shape that the last state that history keeps without it had.
    mutable std::shared_ptr<const engine::FaceShape> m_shed;
};

struct LoopState : EntityState {
    Children<COEDGE> coedges;
};

/// One boundary of a face, which lies to the left of its coedges.
class LOOP final : public Rolled<LoopState> {
public:
    EntityKind kind() const override { return EntityKind::kLoop; }
    const char* type_name() const override { return "loop"; }
    void append_below(std::vector<ENTITY*>& below) const override;

    FACE* face() const;
    Children<COEDGE> coedges() const { return state().coedges; }
    /// The first coedge.
    COEDGE* start() const { return state().coedges.front(); }

    /// Also links the coedges into a ring, in this order.
    void set_coedges(const std::vector<COEDGE*>& coedges);

private:
    void drop_child(ENTITY* child) override;
    void on_edited() override;
};

struct CoedgeState : EntityState {
    EDGE* edge = nullptr;
    COEDGE* next = nullptr;
    COEDGE* previous = nullptr;
    PCURVE* geometry = nullptr;
    bool reversed = false;
};

/// The use of an edge by a loop or a wire.
class COEDGE final : public Rolled<CoedgeState> {
public:
    EntityKind kind() const override { return EntityKind::kCoedge; }
    const char* type_name() const override { return "coedge"; }
    void append_below(std::vector<ENTITY*>& below) const override;

    /// Each is null where it does not apply.
    LOOP* loop() const;
    WIRE* wire() const;
    FACE* face() const;
    EDGE* edge() const { return state().edge; }
    /// At the open end of a wire, the coedge itself.
    COEDGE* next() const { return state().next; }
    COEDGE* previous() const { return state().previous; }
    /// The next coedge round the edge; null for a lone one.
    COEDGE* partner() const;
    /// Whether it runs against its edge.
    bool reversed() const { return state().reversed; }
    VERTEX* start() const;
    VERTEX* end() const;
    /// The edge's range, negated if the coedge is reversed.
    interval param_range() const;
    PCURVE* geometry() const { return state().geometry; }

    /// Goes last in the ring of `edge`. The former edge stays alive.
    void set_edge(EDGE* edge);
    void set_next(COEDGE* next);
    void set_previous(COEDGE* previous);
    void set_reversed(bool reversed);
    void set_geometry(PCURVE* geometry);

private:
    void on_leaving_owner() override;
    void on_killed() override;
    void on_moved() override;
    void on_edited() override;
};

struct EdgeState : EntityState {
    Children<COEDGE> coedges;
    VERTEX* start = nullptr;
    VERTEX* end = nullptr;
    CURVE* geometry = nullptr;
    std::shared_ptr<const engine::EdgeShape> shape;
    interval curve_range;
    double tolerance = 0;
    bool reversed = false;
};

class EDGE final : public Rolled<EdgeState> {
public:
    EntityKind kind() const override { return EntityKind::kEdge; }
    const char* type_name() const override { return "edge"; }
    ENTITY* owner() const override { return coedge(); }
    void append_below(std::vector<ENTITY*>& below) const override;

    /// In radial order.
    Children<COEDGE> coedges() const { return state().coedges; }
    /// The first coedge.
    COEDGE* coedge() const { return state().coedges.front(); }
    VERTEX* start() const { return state().start; }
    VERTEX* end() const { return state().end; }
    CURVE* geometry() const { return state().geometry; }
    /// The equation of the curve; null at the apex of a cone.
    const curve* equation() const;
    /// Whether the edge runs against its curve.
    bool reversed() const { return state().reversed; }
    /// The part of the curve that the edge covers, in the curve's own parameter.
    interval curve_range() const { return state().curve_range; }
    /// `curve_range()`, negated if the edge is reversed: it always runs from start to end.
    interval param_range() const { return reversed() ? -curve_range() : curve_range(); }
    /// 0 for an exact edge.
    double tolerance() const { return state().tolerance; }
    std::shared_ptr<const engine::EdgeShape> shape() const { return state().shape; }

    /// Sets the ring and its order. Coedges that drop out are left without an edge.
    void set_coedges(const std::vector<COEDGE*>& coedges);
    /// Former vertices stay alive.
    void set_vertices(VERTEX* start, VERTEX* end);
    void set_start(VERTEX* start) { set_vertices(start, end()); }
    void set_end(VERTEX* end) { set_vertices(start(), end); }
    void set_geometry(CURVE* geometry);
    void set_reversed(bool reversed);
    void set_curve_range(const interval& range);
    void set_tolerance(double tolerance);
    void set_shape(std::shared_ptr<const engine::EdgeShape> shape);
    /// Keeps a shape that was rebuilt from the graph, and leaves no record.
    void cache_shape(std::shared_ptr<const engine::EdgeShape> shape) const;

private:
    friend class COEDGE;

    void add_user(COEDGE* coedge);
    void remove_user(const COEDGE* coedge);
    void on_killed() override;
    void on_moved() override;
    void on_edited() override;
};

struct VertexState : EntityState {
    Children<EDGE> edges;
    POINT* geometry = nullptr;
    std::shared_ptr<const engine::VertexShape> shape;
    double tolerance = 0;
};

class VERTEX final : public Rolled<VertexState> {
public:
    EntityKind kind() const override { return EntityKind::kVertex; }
    const char* type_name() const override { return "vertex"; }
    ENTITY* owner() const override { return edge(); }

    /// Each edge that starts or ends here, once.
    Children<EDGE> edges() const { return state().edges; }
    /// The first edge.
    EDGE* edge() const { return state().edges.front(); }
    POINT* geometry() const { return state().geometry; }
    /// The origin if there is no point yet.
    position coords() const;
    /// 0 for an exact vertex.
    double tolerance() const { return state().tolerance; }
    std::shared_ptr<const engine::VertexShape> shape() const { return state().shape; }

    /// Puts the vertex's edges into the given order; they must be the same edges.
    void reorder_edges(const std::vector<EDGE*>& edges);
    void set_geometry(POINT* geometry);
    /// Moves this vertex alone, with a new point if it has none of its own.
    void set_coords(const position& coords);
    void set_tolerance(double tolerance);
    void set_shape(std::shared_ptr<const engine::VertexShape> shape);
    /// Keeps a shape that was rebuilt from the graph, and leaves no record.
    void cache_shape(std::shared_ptr<const engine::VertexShape> shape) const;

private:
    friend class EDGE;

    void add_user(EDGE* edge);
    void remove_user(const EDGE* edge);
    void on_killed() override;
    void on_moved() override;
};

}  // namespace VEK
