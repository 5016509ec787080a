/*
 * Gives access to history streams, their states and entity tags, and reports which faces or bodies
 * changed between states. Most calls first resolve their stream argument through one of the named
 * helpers, then pass the work to HISTORY_STREAM and turn failures into an outcome. The helpers
 * differ in what a null stream means: an error, the current stream, or the stream of the given
 * state. KAPI_MODIFIED_ENTITIES works in two steps, where compute gathers the faces since a state
 * and hand_out gives away the lists that were asked for.
 */
#include "platform/vek/api/history.h"

#include "platform/vek/api/customEntity.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/entityTable.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace VEK {
namespace {

// For calls where the stream must be given: null and an ended stream both fail with kBadStream.
HISTORY_STREAM& named(HISTORY_STREAM* stream) {
    require(stream && stream->alive(), error::kBadStream);
    return *stream;
}

// Null picks the current stream, but a stream that is given and has ended is still an error and
// does not fall back.
HISTORY_STREAM& named_or_default(HISTORY_STREAM* stream) {
    return stream ? named(stream) : HISTORY_STREAM::current();
}

// The state is tested first because its stream is read when none is given. Callers can rely on it
// being non-null afterwards.
HISTORY_STREAM& named_or_that_of(HISTORY_STREAM* stream, const DELTA_STATE* state) {
    require(state != nullptr, error::kBadState);
    return named(stream ? stream : state->stream());
}

// Keeps the entities that cast to T, in their original order.
template <class T>
vek_array<T*> only(const std::vector<ENTITY*>& entities) {
    vek_array<T*> found;
    for (ENTITY* entity : entities) {
        if (T* typed = entity_cast<T>(entity)) found.push_back(typed);
    }
    return found;
}

/// Whether a state hangs on the run from `first` to just before `last` without being part of it.
bool has_branch_between(const HISTORY_STREAM& stream, const DELTA_STATE* first, const DELTA_STATE* last) {
    // Ids are taken to grow from parent to child, so after the swap the walk goes from the newer
    // state back to the older, whichever way the caller named them.
    if (first->id() > last->id()) std::swap(first, last);
    const std::vector<DELTA_STATE*> states = stream.states();
    for (const DELTA_STATE* state = last->parent(); state && state->id() >= first->id();
         state = state->parent()) {
        // A state on the run has one child there already, so a second child is a branch. With 1,
        // 2, 3, 4 in a row and 5 also hanging on 2, the run from 1 to 4 has a branch at 2.
        // Children of the last state do not count, as the walk starts at its parent.
        if (std::ranges::count(states, state, &DELTA_STATE::parent) > 1) return true;
    }
    return false;
}

// A change to something larger than a face counts for the faces that faces_of finds in it. Faces
// created in the same span are left out, so that they are reported as created and not as changed
// too.
vek_array<FACE*> changed_faces(const NetChange& net) {
    const ENTITY_LIST created(net.created);
    ENTITY_LIST faces;
    for (const ENTITY* entity : net.changed) {
        // Kinds ordered before kFace are passed over, so a change to one of them does not by
        // itself mark a face.
        if (entity->kind() < EntityKind::kFace) continue;
        for (FACE* face : faces_of(entity)) {
            if (!created.contains(face)) faces.add(face);
        }
    }
    return only<FACE>(faces.entities());
}

}  // namespace

namespace KAPI_HISTORY {

outcome create(HISTORY_STREAM*& stream) {
    return catch_failure([&] { stream = HISTORY_STREAM::create(); });
}

outcome clear(HISTORY_STREAM* stream, bool keep_entities) {
    return catch_failure([&] {
        HISTORY_STREAM& ending = named(stream);
        if (keep_entities) {
            // The entities move to the current stream, so the default stream cannot be the one
            // that is ended: it would be taking from itself.
            require(stream != HISTORY_STREAM::get_default(), error::kBadStream);
            // Has to happen before the clear, so that the entities belong to another stream by
            // then.
            HISTORY_STREAM::current().take_all(ending);
        }
        ending.clear();
    });
}

outcome seal(HISTORY_STREAM* stream) {
    return catch_failure([&] { named(stream).seal(); });
}

outcome get_default(HISTORY_STREAM*& stream, bool make_if_none) {
    // Without make_if_none the answer may be null, and the call still succeeds.
    return catch_failure(
        [&] { stream = make_if_none ? &HISTORY_STREAM::current() : HISTORY_STREAM::get_default(); });
}

outcome set_default(HISTORY_STREAM* stream) {
    return catch_failure([&] { HISTORY_STREAM::set_default(stream); });
}

outcome get_history_from_entity(const ENTITY* entity, HISTORY_STREAM*& stream) {
    stream = nullptr;
    if (!entity) return outcome(error::kNullInput);
    // A caller may hold the address of an entity that has ended: it is not read unless it is one.
    if (!is_entity_address(entity)) return outcome(error::kWrongEntityType);
    stream = entity->stream();
    return {};
}

outcome at_mark(bool& at_mark, HISTORY_STREAM* stream) {
    at_mark = false;
    return catch_failure([&] { at_mark = named_or_default(stream).at_mark(); });
}

outcome set_mark(DELTA_STATE*& state, HISTORY_STREAM* stream, bool /*skip_if_empty*/) {
    state = nullptr;
    return catch_failure([&] { state = named_or_default(stream).set_mark(); });
}

outcome get_mark(DELTA_STATE*& state, HISTORY_STREAM* stream) {
    state = nullptr;
    return catch_failure([&] { state = named_or_default(stream).current_state(); });
}

outcome get_state_id(const DELTA_STATE* state, std::int32_t& id) {
    if (!state) return outcome(error::kBadState);
    id = state->id();
    return {};
}

outcome get_state_from_id(std::int32_t id, DELTA_STATE*& state, HISTORY_STREAM* stream) {
    state = nullptr;
    return catch_failure([&] { state = named_or_default(stream).find_state(id); });
}

outcome roll_to_mark(HISTORY_STREAM* stream, DELTA_STATE* state, int& states_crossed) {
    states_crossed = 0;
    // The state is required even when a stream is named; without a stream its own is rolled.
    return catch_failure([&] { states_crossed = named_or_that_of(stream, state).roll_to(state); });
}

outcome merge(HISTORY_STREAM* other, DELTA_STATE*& state) {
    state = nullptr;
    return brief_call([&] {
        HISTORY_STREAM& target = HISTORY_STREAM::current();
        target.take_all(named(other));
        // Read after the take-over, so it is the target's state with the other stream already
        // merged in.
        state = target.current_state();
    });
}

outcome merge_delta_states(DELTA_STATE* first, DELTA_STATE* second, HISTORY_STREAM* stream,
                           bool prune_branches, bool /*compress*/) {
    return catch_failure([&] {
        HISTORY_STREAM& owner = named_or_that_of(stream, first);
        // Resolving the owner has already ruled out a null first state, and second is tested
        // before the branch search reads it. With prune_branches the search is skipped and
        // branches do not stop the merge.
        require(second && (prune_branches || !has_branch_between(owner, first, second)), error::kBadState);
        owner.merge_states(first, second);
    });
}

outcome get_active_entities(HISTORY_STREAM* stream, bool unowned_only, vek_array<ENTITY*>& entities) {
    // Emptied outside the guarded part, so a bad stream leaves an empty list and not the caller's
    // old one.
    entities.clear();
    return catch_failure([&] {
        entities = named_or_default(stream).live_entities();
        if (unowned_only) std::erase_if(entities, std::mem_fn(&ENTITY::is_owned));
    });
}

NOP_Operator::NOP_Operator() = default;
NOP_Operator::~NOP_Operator() = default;

// Brackets do not nest: a second begin before the end fails with kBadState, as does an end without
// a begin.
outcome NOP_Operator::nop_begin() {
    if (bracket_) return outcome(error::kBadState);
    bracket_ = std::make_unique<Bracket>();
    return {};
}

outcome NOP_Operator::nop_end() {
    if (!bracket_) return outcome(error::kBadState);
    bracket_.reset();
    return {};
}

}  // namespace KAPI_HISTORY

namespace KAPI_OBJECT_ID {

outcome get_id(const ENTITY* entity, std::int32_t& id, bool assign) {
    return catch_failure([&] {
        require(entity != nullptr, error::kNullInput);
        // With assign the stream is asked for the tag; without it the entity's present tag is read
        // as it is.
        id = assign ? entity->stream()->tag_of(*entity) : entity->tag();
    });
}

outcome lookup(std::int32_t id, ENTITY*& entity, HISTORY_STREAM* stream) {
    entity = nullptr;
    return catch_failure([&] {
        entity = named_or_default(stream).find_tag(id);
        // An unknown id is a failure, so a successful outcome means that the entity is not null.
        require(entity != nullptr, error::kNotFound);
    });
}

}  // namespace KAPI_OBJECT_ID

// Sets which lists may be handed out and leaves the lists alone. As compute fills all three
// regardless, the request can also change after it.
outcome KAPI_MODIFIED_ENTITIES::set_face_request(bool created, bool changed, bool deleted) {
    created_.wanted = created;
    changed_.wanted = changed;
    deleted_.wanted = deleted;
    return {};
}

outcome KAPI_MODIFIED_ENTITIES::compute() {
    // Cleared first, so that after a failed computation hand_out refuses instead of giving older
    // faces.
    computed_ = false;
    return catch_failure([&] {
        // A null since_ is caught here as kBadState, before changes_since is called with it.
        const NetChange net = named_or_that_of(nullptr, since_).changes_since(since_);
        created_.faces = only<FACE>(net.created);
        changed_.faces = changed_faces(net);
        deleted_.faces = only<FACE>(net.deleted);
        computed_ = true;
    });
}

// Fails both before a successful compute and for a list that was not requested; the caller's array
// then stays untouched. Otherwise the caller gets a copy.
outcome KAPI_MODIFIED_ENTITIES::hand_out(const Request& request, vek_array<FACE*>& faces) const {
    if (!computed_ || !request.wanted) return outcome(error::kBadArgument);
    faces = request.faces;
    return {};
}

namespace KAPI_LEGACY {

outcome abort_delta_state(HISTORY_STREAM* stream) {
    return catch_failure([&] { named_or_default(stream).abort(); });
}

outcome get_empty_root_delta_state(HISTORY_STREAM* stream, DELTA_STATE*& root) {
    root = nullptr;
    return catch_failure([&] { root = named_or_default(stream).root_state(); });
}

outcome find_delta_state_created_and_deleted_bodies(const DELTA_STATE* state, vek_array<BODY*>& created,
                                                    vek_array<BODY*>& deleted) {
    created.clear();
    deleted.clear();
    if (!state) return outcome(error::kBadState);
    for (const Record& record : state->records()) {
        BODY* body = entity_cast<BODY>(record.entity);
        // Only a change of liveness counts: dead to alive is created, alive to dead is deleted. A
        // body that was altered but alive on both sides goes in neither list.
        if (body && record.was_alive != record.is_alive)
            (record.is_alive ? created : deleted).push_back(body);
    }
    return {};
}

bool is_geometry_entity(const ENTITY* entity) { return entity_cast<GEOMETRY>(entity) != nullptr; }

outcome cleanup_unowned_geometry_and_history(const ENTITY_LIST& geometry, HISTORY_STREAM* stream) {
    return brief_call([&] {
        // Here a null stream means no restriction, not the current stream: geometry of any stream
        // in the list may then be removed. Owned geometry is kept in either case.
        const HISTORY_STREAM* within = stream ? &named(stream) : nullptr;
        for (ENTITY* entity : geometry) {
            if (is_geometry_entity(entity) && !entity->is_owned() && (!within || entity->stream() == within))
                kill(entity);
        }
    });
}

outcome get_active_custom_attributes(HISTORY_STREAM* stream, vek_array<ATTRIB_CUSTOM*>& attribs) {
    attribs.clear();
    return catch_failure([&] { attribs = only<ATTRIB_CUSTOM>(named_or_default(stream).live_entities()); });
}

}  // namespace KAPI_LEGACY
}  // namespace VEK
