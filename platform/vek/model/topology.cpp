/*
 * Carries out edits to a boundary model, a graph that runs from bodies down through faces and
 * wires to edges and vertices, and keeps the links in both directions in step. A change made at
 * one end calls on the other: a coedge that takes an edge enters that edge's ring, and an edge
 * that takes a vertex enters the vertex's list. Geometry is shared by use count and swapped
 * through one helper. Edits to faces, loops, coedges and edges also climb to the shells above them
 * and raise a version number, against which a shell files costly findings such as closure.
 */
#include "platform/vek/model/topology.h"

#include <algorithm>
#include <unordered_map>

#include "platform/vek/math/outcome.h"
#include "platform/vek/model/history.h"

namespace VEK {
namespace {

template <class T>
void append(std::vector<ENTITY*>& below, const Children<T>& children) {
    below.insert(below.end(), children.begin(), children.end());
}

/// Changes the geometry of `user` from `former` to `wanted` with `store`, and keeps the use counts.
template <class Geometry, class Store>
void exchange_geometry(const ENTITY& user, Geometry* former, Geometry* wanted, Store store) {
    Geometry* next = wanted ? static_cast<Geometry*>(wanted->for_stream(user.stream())) : nullptr;
    if (next == former) return;
    store(next);
    if (next) next->add_use();
    if (former) former->remove_use();
}

using CoedgesAtVertices = std::unordered_map<const VERTEX*, std::vector<COEDGE*>>;

/// The coedge that `coedge` meets at `vertex`. `neighbour` is the one beside it in the wire's order, and is
/// preferred where the wire branches.
COEDGE* meeting(COEDGE* coedge, const VERTEX* vertex, COEDGE* neighbour, const CoedgesAtVertices& users) {
    if (!vertex) return coedge;
    if (neighbour != coedge && (neighbour->start() == vertex || neighbour->end() == vertex)) return neighbour;
    for (COEDGE* other : users.at(vertex)) {
        if (other != coedge) return other;
    }
    return coedge;
}

// A coedge that starts and ends at the same vertex is entered there twice. `WIRE::is_closed`
// relies on this: a single circular edge gives its vertex two uses and so has no open end.
CoedgesAtVertices coedges_at_vertices(const std::vector<COEDGE*>& coedges) {
    CoedgesAtVertices users;
    for (COEDGE* coedge : coedges) {
        users[coedge->start()].push_back(coedge);
        users[coedge->end()].push_back(coedge);
    }
    return users;
}

}  // namespace

void BODY::append_below(std::vector<ENTITY*>& below) const { append(below, lumps()); }
void BODY::set_lumps(const std::vector<LUMP*>& lumps) { set_children(&State::lumps, lumps); }
void BODY::add_lump(LUMP* lump) { add_child(&State::lumps, lump); }
void BODY::set_transform(const transf& transform) { set(&State::transform, transform); }
void BODY::drop_child(ENTITY* child) { set(&State::lumps, lumps().without(child)); }

BODY* LUMP::body() const { return static_cast<BODY*>(owner()); }
void LUMP::append_below(std::vector<ENTITY*>& below) const { append(below, shells()); }
void LUMP::set_shells(const std::vector<SHELL*>& shells) { set_children(&State::shells, shells); }
void LUMP::add_shell(SHELL* shell) { add_child(&State::shells, shell); }
void LUMP::drop_child(ENTITY* child) { set(&State::shells, shells().without(child)); }

LUMP* SHELL::lump() const { return static_cast<LUMP*>(owner()); }
void SHELL::set_faces(const std::vector<FACE*>& faces) { set_children(&State::faces, faces); }
void SHELL::add_face(FACE* face) { add_child(&State::faces, face); }
void SHELL::set_wires(const std::vector<WIRE*>& wires) { set_children(&State::wires, wires); }
void SHELL::add_wire(WIRE* wire) { add_child(&State::wires, wire); }

namespace {

// One counter serves the shells together and is not set back by a roll. If a shell at version 7 is
// rolled back to 5, its next edit gives 8 or more, so facts filed under 6 or 7 cannot be taken for
// those of the new state.
std::uint64_t g_last_shell_version = 0;

// A coedge hangs either from a loop, with a face between it and the shell, or from a wire directly
// under the shell. The result is null where a link on the way up is absent.
SHELL* shell_of(const COEDGE* coedge) {
    if (const LOOP* loop = coedge->loop()) {
        const FACE* face = loop->face();
        return face ? entity_cast<SHELL>(face->owner()) : nullptr;
    }
    const WIRE* wire = coedge->wire();
    return wire ? entity_cast<SHELL>(wire->owner()) : nullptr;
}

/// The shells of the coedges round an edge, which read its ring.
void note_change_round(const EDGE* edge) {
    const SHELL* last = nullptr;
    for (const COEDGE* coedge : edge->state().coedges) {
        SHELL* shell = shell_of(coedge);
        // Neighbours in the ring often share a shell, so a run of the same one is noted once.
        // Shells A, A, B give two notes; A, B, A gives three, which merely uses up one more
        // version number.
        if (shell && shell != last) shell->note_change_below();
        last = shell;
    }
}

}  // namespace

void SHELL::note_change_below() {
    if (alive()) raw_edit();
}

void SHELL::on_edited() { cache().version = ++g_last_shell_version; }

SHELL::KnownFacts* SHELL::facts() const {
    for (KnownFacts& known : m_known) {
        // `used` is 0 in a slot that was never filled. Without that test an empty slot, whose
        // version is also 0, would match a shell that is still at version 0.
        if (known.used && known.version == version()) {
            known.used = ++m_last_use;
            return &known;
        }
    }
    return nullptr;
}

// With no entry for this version, the slot with the lowest `used` is overwritten as a whole, so no
// finding of the old version survives in it. With `used` at 5, 2, 0 and 7 the third goes, as empty
// slots come before filled ones. The reference is good until a later call gives the slot to
// another version.
SHELL::KnownFacts& SHELL::facts_to_keep() const {
    if (KnownFacts* known = facts()) return *known;
    KnownFacts& stalest = *std::ranges::min_element(m_known, {}, &KnownFacts::used);
    stalest = {version(), std::nullopt, false, nullptr, ++m_last_use};
    return stalest;
}

// Empty has two causes that look alike to the caller: nothing is filed for this version, or
// something is, but not the closure.
std::optional<bool> SHELL::known_closure() const {
    const KnownFacts* known = facts();
    return known ? known->closed : std::nullopt;
}

void SHELL::know_closure(bool closed) const { facts_to_keep().closed = closed; }

// False means not shown so far, and does not mean that the shell is disconnected.
bool SHELL::known_connected() const {
    const KnownFacts* known = facts();
    return known && known->connected;
}

void SHELL::know_connected() const { facts_to_keep().connected = true; }

std::shared_ptr<const engine::FaceBoxes> SHELL::known_face_boxes() const {
    const KnownFacts* known = facts();
    return known ? known->face_boxes : nullptr;
}

void SHELL::know_face_boxes(std::shared_ptr<const engine::FaceBoxes> boxes) const {
    facts_to_keep().face_boxes = std::move(boxes);
}

void SHELL::append_below(std::vector<ENTITY*>& below) const {
    append(below, faces());
    append(below, wires());
}

// A shell has two lists of children, and whatever is not a face is looked for among the wires. A
// third kind of child would need its own branch here.
void SHELL::drop_child(ENTITY* child) {
    if (child->kind() == EntityKind::kFace) {
        set(&State::faces, faces().without(child));
    } else {
        set(&State::wires, wires().without(child));
    }
}

SHELL* WIRE::shell() const { return static_cast<SHELL*>(owner()); }
void WIRE::append_below(std::vector<ENTITY*>& below) const { append(below, coedges()); }
void WIRE::drop_child(ENTITY* child) { set(&State::coedges, coedges().without(child)); }

// A vertex with one use is an open end; a branch with three uses is not. For edges A-B and B-C, A
// and C have one use each, so the wire is open; adding C-A closes it.
bool WIRE::is_closed() const {
    const auto is_open_end = [](const auto& users) { return users.second.size() < 2; };
    return coedge() && std::ranges::none_of(coedges_at_vertices(coedges()), is_open_end);
}

// For coedges A-B and B-C, the first gets the second as next, since they meet at B. Its candidate
// for previous is also the second, which does not touch A, so it becomes its own previous: an open
// end. An empty list skips the loop, and with it the division by a count of zero.
void WIRE::set_coedges(const std::vector<COEDGE*>& coedges) {
    set_children(&State::coedges, coedges);
    const CoedgesAtVertices users = coedges_at_vertices(coedges);
    const std::size_t count = coedges.size();
    for (std::size_t i = 0; i < count; ++i) {
        COEDGE* coedge = coedges[i];
        coedge->set_next(meeting(coedge, coedge->end(), coedges[(i + 1) % count], users));
        // `count` is added before 1 is taken away because the index is unsigned: at `i` = 0 it
        // would otherwise wrap round.
        coedge->set_previous(meeting(coedge, coedge->start(), coedges[(i + count - 1) % count], users));
    }
}

SHELL* FACE::shell() const { return static_cast<SHELL*>(owner()); }
const surface* FACE::equation() const { return geometry() ? geometry()->state().equation.get() : nullptr; }
void FACE::append_below(std::vector<ENTITY*>& below) const { append(below, loops()); }
void FACE::set_loops(const std::vector<LOOP*>& loops) { set_children(&State::loops, loops); }
void FACE::add_loop(LOOP* loop) { add_child(&State::loops, loop); }
void FACE::set_reversed(bool reversed) { set(&State::reversed, reversed); }
void FACE::set_sides(Sides sides) { set(&State::sides, sides); }
// The flag is worked out from the stored state, after the shape was moved into it, so a null shape
// leaves it false.
void FACE::set_shape(std::shared_ptr<const engine::FaceShape> shape, bool rebuilt_in_history) {
    set(&State::shape, std::move(shape));
    set(&State::shape_is_rebuilt, rebuilt_in_history && state().shape);
}
// After a roll to a state that was kept without its shape, the weak pointer finds the shape again
// if something still holds it, and `cache_shape` puts it back. If it has expired, the result is
// null.
std::shared_ptr<const engine::FaceShape> FACE::shape() const {
    if (!state().shape) {
        if (std::shared_ptr<const engine::FaceShape> shed = state().shed_shape.lock()) cache_shape(shed);
    }
    return state().shape;
}
// Takes the owning pointer out of the backup and leaves a weak one in its place. `m_shed` holds
// one shape, so the next shedding releases the previous one, and the older backup can then recover
// its shape only if another holder remains.
void FACE::shed_for_history(EntityState& backup) const {
    auto& kept = static_cast<FaceState&>(backup);
    if (!kept.shape_is_rebuilt || !kept.shape) return;
    // This must come before the move, which empties `kept.shape`.
    kept.shed_shape = kept.shape;
    m_shed = std::move(kept.shape);
}
void FACE::cache_shape(std::shared_ptr<const engine::FaceShape> shape) const {
    cache().shape = std::move(shape);
}
void FACE::drop_child(ENTITY* child) { set(&State::loops, loops().without(child)); }
void FACE::on_edited() {
    if (SHELL* shell = entity_cast<SHELL>(owner())) shell->note_change_below();
}
// Handing the face its own geometry is not idle: `exchange_geometry` asks for the one that suits
// the stream the face is now in, and changes nothing if that is the same object.
void FACE::on_moved() { set_geometry(geometry()); }

void FACE::set_geometry(SURFACE* wanted) {
    exchange_geometry(*this, geometry(), wanted, [this](SURFACE* next) { edit().geometry = next; });
}

void FACE::on_killed() {
    if (geometry()) geometry()->remove_use();
}

FACE* LOOP::face() const { return static_cast<FACE*>(owner()); }
void LOOP::append_below(std::vector<ENTITY*>& below) const { append(below, coedges()); }
void LOOP::drop_child(ENTITY* child) { set(&State::coedges, coedges().without(child)); }
void LOOP::on_edited() {
    const FACE* face = this->face();
    if (SHELL* shell = face ? entity_cast<SHELL>(face->owner()) : nullptr) shell->note_change_below();
}

// Three coedges are linked 0 to 1, 1 to 2 and 2 to 0; a single one becomes its own next and
// previous. Unlike in a wire, the vertices are not consulted, so the order given must be the order
// round the boundary.
void LOOP::set_coedges(const std::vector<COEDGE*>& coedges) {
    set_children(&State::coedges, coedges);
    for (std::size_t i = 0; i < coedges.size(); ++i) {
        COEDGE* next = coedges[(i + 1) % coedges.size()];
        coedges[i]->set_next(next);
        next->set_previous(coedges[i]);
    }
}

// The owner may be a loop or a wire, so these two use a checked cast where the other owner queries
// use a plain one.
LOOP* COEDGE::loop() const { return entity_cast<LOOP>(owner()); }
WIRE* COEDGE::wire() const { return entity_cast<WIRE>(owner()); }
FACE* COEDGE::face() const { return loop() ? loop()->face() : nullptr; }
VERTEX* COEDGE::start() const { return edge() ? (reversed() ? edge()->end() : edge()->start()) : nullptr; }
VERTEX* COEDGE::end() const { return edge() ? (reversed() ? edge()->start() : edge()->end()) : nullptr; }
void COEDGE::set_next(COEDGE* next) { set(&State::next, next); }
void COEDGE::set_previous(COEDGE* previous) { set(&State::previous, previous); }
void COEDGE::set_reversed(bool reversed) { set(&State::reversed, reversed); }
void COEDGE::on_moved() { set_geometry(geometry()); }
void COEDGE::on_edited() {
    if (SHELL* shell = shell_of(this)) shell->note_change_below();
    if (edge()) note_change_round(edge());
}

void COEDGE::append_below(std::vector<ENTITY*>& below) const {
    if (edge()) below.push_back(edge());
}

// The ring wraps: in a, b, c the partner of a is b and that of c is a. A coedge that its edge does
// not list has none.
COEDGE* COEDGE::partner() const {
    if (!edge()) return nullptr;
    const Children<COEDGE> ring = edge()->coedges();
    const auto self = std::ranges::find(ring, this);
    if (ring.size() < 2 || self == ring.end()) return nullptr;
    return self + 1 == ring.end() ? ring.front() : self[1];
}

interval COEDGE::param_range() const {
    if (!edge()) return {};
    return reversed() ? -edge()->param_range() : edge()->param_range();
}

// The coedge's own pointer changes before the two rings do. Setting the same edge again returns
// early, which keeps its place in the ring and keeps `add_user` from listing it twice.
void COEDGE::set_edge(EDGE* next) {
    EDGE* former = edge();
    if (next == former) return;
    edit().edge = next;
    if (former) former->remove_user(this);
    if (next) next->add_user(this);
}

void COEDGE::set_geometry(PCURVE* wanted) {
    exchange_geometry(*this, geometry(), wanted, [this](PCURVE* after) { edit().geometry = after; });
}

// Needs the owner and this coedge's own links to be still in place. If B leaves the loop A, B, C,
// then A and C are joined; in a wire, A and C become their own next and previous. In a loop of
// just A and B, A ends up linked to itself both ways.
void COEDGE::on_leaving_owner() {
    // A loop closes over the gap; in a wire the gap makes two open ends.
    const bool in_loop = loop() != nullptr;
    for (COEDGE* neighbour : {previous(), next()}) {
        if (!neighbour || neighbour == this || !neighbour->alive()) continue;
        if (neighbour->next() == this) neighbour->set_next(in_loop ? next() : neighbour);
        if (neighbour->previous() == this) neighbour->set_previous(in_loop ? previous() : neighbour);
    }
}

void COEDGE::on_killed() {
    if (LOOP* rest = loop(); rest && rest->alive()) {
        std::vector<COEDGE*> live = rest->coedges();
        // Clears out the dead coedges together, so that the ring is not joined through one that
        // died in the same operation. This coedge must already count as dead here, or it would
        // stay in the loop.
        std::erase_if(live, [](const COEDGE* coedge) { return !coedge->alive(); });
        rest->set_coedges(live);
    } else {
        on_leaving_owner();
    }
    if (edge()) edge()->remove_user(this);
    if (geometry()) geometry()->remove_use();
}

const curve* EDGE::equation() const { return geometry() ? geometry()->state().equation.get() : nullptr; }
void EDGE::set_reversed(bool reversed) { set(&State::reversed, reversed); }
void EDGE::set_curve_range(const interval& range) { set(&State::curve_range, range); }
void EDGE::set_tolerance(double tolerance) { set(&State::tolerance, tolerance); }
void EDGE::set_shape(std::shared_ptr<const engine::EdgeShape> shape) { set(&State::shape, std::move(shape)); }
void EDGE::cache_shape(std::shared_ptr<const engine::EdgeShape> shape) const {
    cache().shape = std::move(shape);
}
void EDGE::on_moved() { set_geometry(geometry()); }
void EDGE::on_edited() { note_change_round(this); }

void EDGE::append_below(std::vector<ENTITY*>& below) const {
    if (start()) below.push_back(start());
    if (end() && end() != start()) below.push_back(end());
}

// From ring a, b to c, a: b loses its edge, c joins at the end to give a, c, and the last step
// writes the order asked for. That step must stay last, since `set_edge` can only append.
void EDGE::set_coedges(const std::vector<COEDGE*>& ring) {
    for (COEDGE* coedge : coedges()) {
        if (std::ranges::find(ring, coedge) == ring.end()) coedge->set_edge(nullptr);
    }
    for (COEDGE* coedge : ring) coedge->set_edge(this);
    set(&State::coedges, Children<COEDGE>(ring));
}

// A vertex that merely changes from start to end keeps its entry for this edge. On a closed edge
// both ends are one vertex, and `VERTEX::add_user` ignores the second call.
void EDGE::set_vertices(VERTEX* new_start, VERTEX* new_end) {
    for (VERTEX* former : {start(), end()}) {
        if (former && former != new_start && former != new_end) former->remove_user(this);
    }
    set(&State::start, new_start);
    set(&State::end, new_end);
    for (VERTEX* vertex : {new_start, new_end}) {
        if (vertex) vertex->add_user(this);
    }
}

void EDGE::set_geometry(CURVE* wanted) {
    exchange_geometry(*this, geometry(), wanted, [this](CURVE* next) { edit().geometry = next; });
}

void EDGE::add_user(COEDGE* coedge) {
    move_to_stream(coedge->stream());
    set(&State::coedges, coedges().with(coedge));
}

void EDGE::remove_user(const COEDGE* coedge) {
    // A dead edge keeps its ring as it was; the same rule holds for a dead vertex and its edges.
    if (alive()) set(&State::coedges, coedges().without(coedge));
}

void EDGE::on_killed() {
    for (VERTEX* vertex : {start(), end()}) {
        if (vertex) vertex->remove_user(this);
    }
    if (geometry()) geometry()->remove_use();
}

position VERTEX::coords() const { return geometry() ? geometry()->coords() : position(); }
void VERTEX::set_tolerance(double tolerance) { set(&State::tolerance, tolerance); }
void VERTEX::set_shape(std::shared_ptr<const engine::VertexShape> shape) {
    set(&State::shape, std::move(shape));
}
void VERTEX::cache_shape(std::shared_ptr<const engine::VertexShape> shape) const {
    cache().shape = std::move(shape);
}
void VERTEX::on_moved() { set_geometry(geometry()); }

void VERTEX::reorder_edges(const std::vector<EDGE*>& order) {
    require(std::ranges::is_permutation(edges(), order));
    set(&State::edges, Children<EDGE>(order));
}

void VERTEX::set_geometry(POINT* wanted) {
    exchange_geometry(*this, geometry(), wanted, [this](POINT* next) { edit().geometry = next; });
}

void VERTEX::set_coords(const position& at) {
    // `coords()` gives the origin for a vertex without a point, so geometry is tested first.
    // Otherwise, placing such a vertex at the origin would return here and leave it without one.
    if (geometry() && coords() == at) return;
    // A use count of 1 means the point is this vertex's own and can be moved in place. With a
    // count of 3, moving it would carry the other two users along, so a new point is made and the
    // old count falls to 2.
    if (geometry() && geometry()->use_count() == 1) {
        // The vertex counts as changed, though only its point differs.
        edit();
        geometry()->set_coords(at);
        return;
    }
    const StreamScope scope(this);
    set_geometry(create<POINT>(at));
}

void VERTEX::add_user(EDGE* edge) {
    move_to_stream(edge->stream());
    if (!edges().contains(edge)) set(&State::edges, edges().with(edge));
}

void VERTEX::remove_user(const EDGE* edge) {
    if (alive()) set(&State::edges, edges().without(edge));
}

void VERTEX::on_killed() {
    if (geometry()) geometry()->remove_use();
}

}  // namespace VEK
