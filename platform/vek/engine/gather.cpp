/*
 * Builds engine shapes from the kernel's topology and answers questions that rest on them: bounds,
 * closure, the wires of loops and the owners of shapes. Vertices, edges and faces get their shapes
 * on first request, and the entity's state keeps them; an edge is made from its curve and the
 * cached shapes of its two vertices. Edges that meet at a vertex therefore hold the same engine
 * vertex, which is what connects them for the engine. Larger shapes are put together from these
 * parts at each call. `EntityIndex` goes the other way, from an engine shape back to the entity
 * that claimed it first.
 */
#include "platform/vek/engine/gather.h"

#include <algorithm>

#include <BRep_Builder.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>

#include "platform/vek/engine/assembly.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/entityShapes.h"
#include "platform/vek/engine/faceIndex.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/transformed.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace VEK::engine {
namespace {

// An exact entity has tolerance 0, which is raised to the engine's confusion distance, 1e-7; a
// larger tolerance passes unchanged.
double engine_tolerance(double tolerance) { return std::max(tolerance, Precision::Confusion()); }

// The engine edge is first made along the curve and then turned to the edge's own direction. For a
// reversed edge from A to B the curve runs from B to A, so B is the low vertex and A the high one;
// the final reversal makes the piece run from A to B. An edge without a curve has no pieces, and
// one with a curve needs both vertices and a bounded range.
std::vector<TopoDS_Edge> pieces_from_graph(const EDGE* edge) {
    if (!edge->equation()) return {};
    require(edge->start() && edge->end() && edge->curve_range().bounded(), error::kUnsupported);
    const TopoDS_Vertex& low = vertex_of(edge->reversed() ? edge->end() : edge->start());
    const TopoDS_Vertex& high = vertex_of(edge->reversed() ? edge->start() : edge->end());
    return guarded([&] {
        const EngineCurveSpan span = to_engine(*edge->equation(), edge->curve_range());
        const BRep_Builder builder;
        TopoDS_Edge piece;
        builder.MakeEdge(piece, span.geometry, engine_tolerance(edge->tolerance()));
        // The engine expects the vertex at the first parameter to be forward and the one at the
        // last parameter to be reversed.
        builder.Add(piece, low.Oriented(TopAbs_FORWARD));
        builder.Add(piece, high.Oriented(TopAbs_REVERSED));
        builder.Range(piece, span.first, span.last);
        return std::vector{reversed_if(edge->reversed(), piece)};
    });
}

// A single shape is handed over as itself, so a caller sees a face or an edge and not a compound
// around it.
template <class Shapes>
TopoDS_Shape one_or_compound(const Shapes& shapes) {
    return shapes.size() == 1 ? TopoDS_Shape(shapes.front()) : compound_of(shapes);
}

// Gives the pieces in the order in which the coedge passes them. Pieces p, q of an edge become q
// reversed, p reversed under a reversed coedge; turning the pieces without their order would break
// the chain between them. The list is a copy, because the cached one must keep the edge's
// direction.
std::vector<TopoDS_Edge> pieces_along(const COEDGE* coedge) {
    std::vector<TopoDS_Edge> pieces = pieces_of(coedge->edge());
    if (!coedge->reversed()) return pieces;
    std::ranges::reverse(pieces);
    for (TopoDS_Edge& piece : pieces) piece.Reverse();
    return pieces;
}

/// A wire, or the vertex of a chain that is only a point.
TopoDS_Shape chain_of(const Children<COEDGE>& coedges, bool closed) {
    TopoDS_Wire wire;
    BRep_Builder().MakeWire(wire);
    for (const COEDGE* coedge : coedges) {
        for (const TopoDS_Edge& piece : pieces_along(coedge)) add_to(wire, piece);
    }
    // No children although there are coedges means that their edges have no curve, so the chain is
    // a point. A chain without coedges gives an empty wire instead.
    if (wire.NbChildren() == 0 && !coedges.empty()) return vertex_of(coedges.front()->start());
    wire.Closed(closed);
    return wire;
}

/// An engine shell of the faces with these sides; null if there are none.
TopoDS_Shell faces_with(const SHELL* shell, Sides sides) {
    TopoDS_Shell faces;
    for (const FACE* face : shell->faces()) {
        if (face->sides() != sides) continue;
        // The shell is made at the first matching face, so that it stays null, and not merely
        // empty, when there is none.
        if (faces.IsNull()) BRep_Builder().MakeShell(faces);
        for (const TopoDS_Face& piece : pieces_of(face)) add_to(faces, piece);
    }
    return faces;
}

/// Appends the engine shapes of one lump, or of one shell on its own.
void add_shells(const std::vector<SHELL*>& shells, std::vector<TopoDS_Shape>& shapes) {
    // One solid collects the closed walls of the shells passed in, so an outer shell and its voids
    // end up in the same solid. Whatever bounds no volume goes to `others`.
    TopoDS_Solid solid;
    BRep_Builder().MakeSolid(solid);
    std::vector<TopoDS_Shape> others;
    for (const SHELL* shell : shells) {
        // A closed shell has at least one single-sided face, as `closes_up` demands, so `walls` is
        // not null in this branch.
        if (TopoDS_Shell walls = faces_with(shell, Sides::kSingle); is_closed(shell)) {
            walls.Closed(true);
            add_to(solid, walls);
        } else if (!walls.IsNull()) {
            others.push_back(walls);
        }
        if (const TopoDS_Shell inner = faces_with(shell, Sides::kDoubleInside); !inner.IsNull()) {
            // Faces with material on both sides go into the solid as an internal shell, which does
            // not bound it. This needs closed walls in the solid by now, from this shell or an
            // earlier one; otherwise the faces stand on their own.
            if (solid.NbChildren() > 0) {
                add_to(solid, inner.Oriented(TopAbs_INTERNAL));
            } else {
                others.push_back(inner);
            }
        }
        if (const TopoDS_Shell sheet = faces_with(shell, Sides::kDoubleOutside); !sheet.IsNull())
            others.push_back(sheet);
        for (const WIRE* wire : shell->wires()) others.push_back(shape_of(wire));
    }
    if (solid.NbChildren() > 0) shapes.push_back(solid);
    shapes.insert(shapes.end(), others.begin(), others.end());
}

// Counts the uses of an edge by single-sided faces, forward as +1 and reversed as -1. Two walls
// that meet properly give 1 - 1 = 0, four can give 0 as well, and the rim of an open sheet gives 1
// or -1. Double-sided faces and wires do not count, and an edge without a curve has nothing to
// close.
bool is_balanced(const EDGE* edge) {
    int balance = 0;
    for (const COEDGE* coedge : edge->coedges()) {
        const FACE* face = coedge->face();
        if (face && !face->double_sided()) balance += coedge->reversed() ? -1 : 1;
    }
    return balance == 0 || !edge->geometry();
}

// With no pieces the box stays void, which adds nothing when it is merged into another.
template <class Shapes>
Bnd_Box bounds_of_all(const Shapes& pieces) {
    Bnd_Box bounds;
    for (const TopoDS_Shape& piece : pieces) bounds.Add(loose_bounds(piece));
    return bounds;
}

// The kind is tested before the cast, so an entity of another kind gives null, as does null
// itself.
template <class Entity>
Entity* of_kind(ENTITY* entity, EntityKind kind) {
    return entity && entity->kind() == kind ? static_cast<Entity*>(entity) : nullptr;
}

}  // namespace

// The box is computed from the member `pieces`, since the argument has been moved from by then.
// The class must therefore declare `pieces` before `bounds`.
EdgeShape::EdgeShape(std::vector<TopoDS_Edge> edges)
    : pieces(std::move(edges)), bounds(bounds_of_all(pieces)) {}
FaceShape::FaceShape(std::vector<TopoDS_Face> faces)
    : pieces(std::move(faces)), bounds(bounds_of_all(pieces)) {}
// For a caller that has the box already; it is taken as given and not compared with the faces.
FaceShape::FaceShape(std::vector<TopoDS_Face> faces, const Bnd_Box& box)
    : pieces(std::move(faces)), bounds(box) {}

// The reference points into the shape that the face's state holds, so it must not be kept beyond
// the life of that shape.
const std::vector<TopoDS_Face>& pieces_of(const FACE* face) {
    // Reading the state's own pointer spares a copy of it, which counts on a large part.
    if (!face->state().shape && !face->shape())
        face->cache_shape(std::make_shared<FaceShape>(std::vector{assembled_face(face)}));
    return face->state().shape->pieces;
}

// An empty list is cached too, so an edge without a curve is not worked out again at the next
// call.
const std::vector<TopoDS_Edge>& pieces_of(const EDGE* edge) {
    if (!edge->state().shape) edge->cache_shape(std::make_shared<EdgeShape>(pieces_from_graph(edge)));
    return edge->state().shape->pieces;
}

// Edges must take their vertices from here: two engine vertices made separately at the same point
// would not be the same vertex to the engine.
const TopoDS_Vertex& vertex_of(const VERTEX* vertex) {
    if (!vertex->state().shape) {
        TopoDS_Vertex shape;
        BRep_Builder().MakeVertex(shape, to_engine(vertex->coords()), std::max(vertex->tolerance(), resabs));
        vertex->cache_shape(std::make_shared<VertexShape>(VertexShape{shape}));
    }
    return vertex->state().shape->vertex;
}

// The shape is in the entity's own coordinates, without the pending transform, which
// `placed_shape_of` applies. A body gets at most one solid for each lump, because `add_shells` is
// called once per lump.
TopoDS_Shape shape_of(const ENTITY* entity) {
    require(entity != nullptr, error::kNullInput);
    std::vector<TopoDS_Shape> shapes;
    switch (entity->kind()) {
        case EntityKind::kBody:
        case EntityKind::kLump:
            for (const LUMP* lump : lumps_of(entity)) add_shells(lump->shells(), shapes);
            return one_or_compound(shapes);
        case EntityKind::kShell:
            add_shells(shells_of(entity), shapes);
            return one_or_compound(shapes);
        case EntityKind::kWire: {
            const auto* wire = static_cast<const WIRE*>(entity);
            return chain_of(wire->coedges(), wire->is_closed());
        }
        case EntityKind::kFace:
            return one_or_compound(pieces_of(static_cast<const FACE*>(entity)));
        case EntityKind::kLoop:
            return chain_of(static_cast<const LOOP*>(entity)->coedges(), /*closed=*/true);
        case EntityKind::kCoedge:
            return one_or_compound(pieces_along(static_cast<const COEDGE*>(entity)));
        case EntityKind::kEdge: {
            const auto* edge = static_cast<const EDGE*>(entity);
            // An edge without a curve but with a start is a point, and is given as its vertex
            // rather than as an empty compound.
            if (!edge->geometry() && edge->start()) return vertex_of(edge->start());
            return one_or_compound(pieces_of(edge));
        }
        case EntityKind::kVertex:
            return vertex_of(static_cast<const VERTEX*>(entity));
        default:
            fail(error::kWrongEntityType);
    }
}

// With an identity transform the shape comes back as it is and `placement` is left untouched, so
// the caller must not expect entries there.
TopoDS_Shape placed_shape_of(const ENTITY* entity, Provenance* placement) {
    const TopoDS_Shape shape = shape_of(entity);
    const transf pending = transform_of(entity);
    if (pending.is_identity()) return shape;
    const Result placed = guarded([&] { return transformed(shape, pending); });
    if (placement) placement->add(placed.provenance);
    return placed.shape;
}

// Boxes are in the entity's own coordinates, like the shapes of `shape_of`. Asking for one builds
// and caches the shapes it needs. The entity must not be null.
Bnd_Box bounds_of(const ENTITY* entity) {
    Bnd_Box bounds;
    switch (entity->kind()) {
        case EntityKind::kFace:
            // Called for its effect: it makes sure that the state has a shape to read the box
            // from.
            pieces_of(static_cast<const FACE*>(entity));
            return static_cast<const FACE*>(entity)->state().shape->bounds;
        case EntityKind::kEdge: {
            const auto* edge = static_cast<const EDGE*>(entity);
            // An edge without a curve is boxed by its start vertex; without that too, the box
            // stays void.
            if (!pieces_of(edge).empty()) return edge->state().shape->bounds;
            return edge->start() ? bounds_of(edge->start()) : bounds;
        }
        case EntityKind::kVertex:
            return loose_bounds(vertex_of(static_cast<const VERTEX*>(entity)));
        case EntityKind::kLoop:
            for (const COEDGE* coedge : static_cast<const LOOP*>(entity)->coedges())
                bounds.Add(bounds_of(coedge->edge()));
            return bounds;
        default:
            // Other kinds merge the boxes of what lies directly below them, down to the cases
            // above.
            std::vector<ENTITY*> below;
            entity->append_below(below);
            for (const ENTITY* part : below) bounds.Add(bounds_of(part));
            return bounds;
    }
}

std::shared_ptr<const LoopBoxes> loop_boxes_of(const FACE* face) {
    const std::vector<TopoDS_Face>& pieces = pieces_of(face);
    const FaceShape& shape = *face->state().shape;
    const Children<LOOP>& loops = face->state().loops;
    // Boxes found earlier serve only while they belong to the present list of loops; after a
    // change of the loops they are found anew.
    if (!shape.loop_boxes || !shape.loop_boxes->is_for(loops)) {
        LoopBoxes found;
        for (const LOOP* loop : loops) {
            found.boxes.push_back(bounds_of(loop));
            found.curved.push_back(loop->start()->edge()->geometry() != nullptr);
        }
        // Loops can be matched to wires only on a face of one piece. With several pieces `wires`
        // stays empty.
        if (pieces.size() == 1) {
            std::vector<TopoDS_Shape> wires;
            // Takes whatever the face holds directly. A part without edges, such as a vertex,
            // matches no loop and ends up among the odd wires, so `with_loops` still carries it
            // over.
            for (TopoDS_Iterator part(pieces.front()); part.More(); part.Next())
                wires.push_back(part.Value());
            found.wires = wires_of_loops({loops.begin(), loops.end()}, wires, found.odd_wires);
        }
        keep_loop_boxes(face, std::move(found));
    }
    return shape.loop_boxes;
}

// Needs an entry in `wires` for each loop, as found for a face of one piece. The first loop is
// kept wherever the zone lies: of four loops with curves and wires of their own, a zone that meets
// just the box of loop 2 gives 0 and 2.
std::vector<std::size_t> loops_near(const LoopBoxes& loops, const Bnd_Box& zone) {
    std::vector<std::size_t> near;
    for (std::size_t i = 0; i < loops.boxes.size(); ++i) {
        // A loop that is not a wire of its own shares one with a loop that may be near.
        if (i == 0 || !loops.curved[i] || loops.wires[i].IsNull() || !zone.IsOut(loops.boxes[i]))
            near.push_back(i);
    }
    return near;
}

TopoDS_Face with_loops(const TopoDS_Face& piece, const LoopBoxes& loops, std::span<const std::size_t> kept) {
    // The empty copy keeps the surface, so the curves that the edges have on that surface still
    // apply.
    TopoDS_Face reduced = TopoDS::Face(piece.EmptyCopied());
    for (const std::size_t i : kept) {
        if (!loops.wires[i].IsNull()) add_to(reduced, loops.wires[i]);
    }
    // An odd wire cannot be tied to one loop, so it stays whichever loops are kept.
    for (const TopoDS_Shape& odd : loops.odd_wires) add_to(reduced, odd);
    return reduced;
}

void keep_loop_boxes(const FACE* face, LoopBoxes boxes) {
    const Children<LOOP>& loops = face->state().loops;
    // The lists run parallel to the face's loops, and callers read them by loop index, so their
    // lengths must agree before they are stored.
    require(face->state().shape && boxes.boxes.size() == loops.size() &&
            boxes.curved.size() == loops.size() &&
            (boxes.wires.empty() || boxes.wires.size() == loops.size()));
    // Records the loops that the boxes were made for; `loop_boxes_of` compares them with the
    // face's later.
    boxes.loops = loops;
    face->state().shape->loop_boxes = std::make_shared<const LoopBoxes>(std::move(boxes));
}

// Returns one entry per loop, null where no wire is the loop's own, and appends the remaining
// wires to `odd`. A wire belongs to a loop when its edges lie in that loop alone and their number
// equals the loop's uses.
std::vector<TopoDS_Shape> wires_of_loops(std::span<const LOOP* const> loops,
                                         const std::vector<TopoDS_Shape>& wires,
                                         std::vector<TopoDS_Shape>& odd) {
    // The largest value of the type, which no loop can have as its index. It marks both an edge of
    // several loops and a wire without an owner.
    constexpr std::size_t kShared = -1;
    ShapeMap<std::size_t> loop_of;
    std::vector<std::size_t> uses(loops.size(), 0);
    for (std::size_t loop = 0; loop < loops.size(); ++loop) {
        for (const COEDGE* coedge : loops[loop]->state().coedges) {
            for (const TopoDS_Edge& piece : pieces_of(coedge->edge())) {
                const auto [found, is_new] = loop_of.try_emplace(piece, loop);
                if (!is_new && found->second != loop) found->second = kShared;
                // Counts repeats: a loop round a cylinder that passes circle, seam, circle, seam
                // has four uses, just as its wire has four edges.
                ++uses[loop];
            }
        }
    }
    std::vector<TopoDS_Shape> own(loops.size());
    std::vector<std::size_t> owners;
    for (const TopoDS_Shape& wire : wires) {
        std::size_t owner = kShared, edges = 0;
        for (TopoDS_Iterator part(wire); part.More(); part.Next(), ++edges) {
            const auto found = loop_of.find(part.Value());
            const std::size_t loop = found == loop_of.end() ? kShared : found->second;
            // The first edge proposes the owner and the others must agree with it. An unknown edge
            // or one of several loops ends the search.
            owner = edges == 0 || loop == owner ? loop : kShared;
            if (owner == kShared) break;
        }
        // If a loop of four uses is spread over two wires of two edges, neither reaches four and
        // both are odd.
        owners.push_back(owner != kShared && edges == uses[owner] ? owner : kShared);
    }
    // A loop whose edges make up two wires is neither.
    std::vector<int> claims(loops.size(), 0);
    for (const std::size_t owner : owners) {
        if (owner != kShared) ++claims[owner];
    }
    for (std::size_t wire = 0; wire < wires.size(); ++wire) {
        if (owners[wire] != kShared && claims[owners[wire]] == 1) {
            own[owners[wire]] = wires[wire];
        } else {
            odd.push_back(wires[wire]);
        }
    }
    return own;
}

// The boxes follow the order of the copied list of faces, so that the same index finds a face and
// its box.
std::shared_ptr<const FaceBoxes> face_boxes_of(const SHELL* shell) {
    if (std::shared_ptr<const FaceBoxes> known = shell->known_face_boxes()) return known;
    auto found = std::make_shared<FaceBoxes>();
    found->faces = shell->state().faces;
    found->boxes.reserve(found->faces.size());
    for (const FACE* face : found->faces) found->boxes.push_back(bounds_of(face));
    shell->know_face_boxes(found);
    return found;
}

// The index is made on the first request and belongs to `boxes`, so the reference must not outlive
// them.
const FaceIndex& face_index_of(const FaceBoxes& boxes) {
    if (!boxes.index) boxes.index = std::make_shared<const FaceIndex>(boxes);
    return *boxes.index;
}

namespace {

/// A face that no loop bounds must not reach to infinity.
bool is_unbounded_wall(const FACE* face) {
    // The cheap tests come first, so a face with loops and no shape yet is not built just for
    // this. A plane without loops has an open box; a whole sphere has none and may bound a volume.
    return (face->shape() || face->loops().empty()) && face->geometry() && bounds_of(face).IsOpen();
}

// A shell is closed when it has a wall, no wall is unbounded, and each edge in the loops of its
// walls is balanced. Double-sided faces neither help nor hinder.
bool closes_up(const SHELL* shell) {
    const Children<FACE> faces = shell->faces();
    const std::size_t walls = std::ranges::count(faces, Sides::kSingle, &FACE::sides);
    const bool only_walls = walls == faces.size();
    for (const FACE* face : faces) {
        if (face->double_sided()) continue;
        if (is_unbounded_wall(face)) return false;
        for (const LOOP* loop : face->state().loops) {
            for (const COEDGE* coedge : loop->state().coedges) {
                // Two uses, one each way, balance where the other still lies on a wall; a loop emptied
                // by hand leaves its coedges in the ring.
                const Children<COEDGE>& ring = coedge->edge()->state().coedges;
                const COEDGE* other = ring.size() == 2 ? ring[ring[0] == coedge ? 1 : 0] : nullptr;
                const FACE* beyond = other ? other->face() : nullptr;
                // The usual edge between two walls is settled here without a count. Whatever fails
                // this test is not yet open; `is_balanced` decides.
                const bool plain = only_walls && beyond && !beyond->double_sided() &&
                                   ring[0]->reversed() != ring[1]->reversed();
                if (!plain && !is_balanced(coedge->edge())) return false;
            }
        }
    }
    // Without walls the loop above finds no objection, yet sheets and wires enclose nothing.
    return walls > 0;
}

}  // namespace

// Looks at the given faces and edges alone, so the answer holds for a shell whose remaining edges
// are balanced and whose remaining walls are bounded. At least one of the faces must be a wall.
bool stays_closed(std::span<const FACE* const> faces, std::span<const EDGE* const> edges) {
    const auto is_wall = [](const FACE* face) { return !face->double_sided(); };
    if (std::ranges::none_of(faces, is_wall)) return false;
    if (std::ranges::any_of(faces,
                            [&](const FACE* face) { return is_wall(face) && is_unbounded_wall(face); }))
        return false;
    return std::ranges::all_of(edges, [&](const EDGE* edge) {
        const bool on_a_wall = std::ranges::any_of(edge->state().coedges, [&](const COEDGE* coedge) {
            const FACE* face = coedge->face();
            return face && is_wall(face);
        });
        // An edge that no wall uses cannot open the shell.
        return !on_a_wall || is_balanced(edge);
    });
}

bool is_closed(const SHELL* shell) {
    // The optional tells a shell known to be open from one not yet examined, so a known false is
    // returned without a new search.
    if (const std::optional<bool> known = shell->known_closure()) return *known;
    const bool closed = closes_up(shell);
    shell->know_closure(closed);
    return closed;
}

// The order decides ownership, because the first claim on a shape stands. Vertices come before
// edges and edges before faces, so an edge or face gets just those parts that nothing lower has
// claimed.
void EntityIndex::add(const ENTITY* entity) {
    const EntityKind kind = entity->kind();
    for (const VERTEX* vertex : vertices_of(entity)) add_alone(vertex);
    if (kind == EntityKind::kVertex) return;
    for (const EDGE* edge : edges_of(entity)) add_alone(edge);
    // Relies on the order of the enumeration: kinds after `kFace` are taken to have no faces to
    // add.
    if (kind > EntityKind::kFace) return;
    for (const FACE* face : faces_of(entity)) add_alone(face);
}

void EntityIndex::add_alone(const ENTITY* entity) {
    const auto claim = [&](const TopoDS_Shape& shape) {
        m_owners.try_emplace(shape, const_cast<ENTITY*>(entity));
    };
    const auto claim_all = [&](const TopoDS_Shape& piece, TopAbs_ShapeEnum type) {
        for (TopExp_Explorer it(piece, type); it.More(); it.Next()) claim(it.Current());
    };
    if (entity->kind() == EntityKind::kVertex) {
        claim(vertex_of(static_cast<const VERTEX*>(entity)));
    } else if (entity->kind() == EntityKind::kEdge) {
        for (const TopoDS_Edge& piece : pieces_of(static_cast<const EDGE*>(entity))) {
            claim(piece);
            // Where an edge has several pieces, the vertices between them have no VERTEX of their
            // own and fall to the edge.
            claim_all(piece, TopAbs_VERTEX);
        }
    } else {
        const std::vector<TopoDS_Face>& pieces = pieces_of(static_cast<const FACE*>(entity));
        for (const TopoDS_Face& piece : pieces) {
            claim(piece);
            // A single planar piece has no seam and no degenerate edge, so its boundary is left to
            // the edges and vertices. Curved faces and faces of several pieces can have inner
            // edges without an EDGE, and claim them below.
            if (pieces.size() == 1 && is_plane(piece)) continue;
            claim_all(piece, TopAbs_EDGE);
            claim_all(piece, TopAbs_VERTEX);
        }
    }
}

ENTITY* EntityIndex::owner(const TopoDS_Shape& shape) const {
    const auto found = m_owners.find(shape);
    return found == m_owners.end() ? nullptr : found->second;
}

// The type of the shape matters here, since a face also owns its seams: for a seam edge `owner`
// gives the face, but this gives null.
FACE* EntityIndex::face(const TopoDS_Shape& shape) const {
    return !shape.IsNull() && shape.ShapeType() == TopAbs_FACE
               ? of_kind<FACE>(owner(shape), EntityKind::kFace)
               : nullptr;
}

// Null for a seam as well, because its owner is a face and `of_kind` refuses it.
EDGE* EntityIndex::edge(const TopoDS_Shape& shape) const {
    return !shape.IsNull() && shape.ShapeType() == TopAbs_EDGE
               ? of_kind<EDGE>(owner(shape), EntityKind::kEdge)
               : nullptr;
}

// A vertex inside a split edge belongs to that edge, so this gives null for it while `owner` gives
// the edge.
VERTEX* EntityIndex::vertex(const TopoDS_Shape& shape) const {
    return of_kind<VERTEX>(owner(shape), EntityKind::kVertex);
}

}  // namespace VEK::engine
