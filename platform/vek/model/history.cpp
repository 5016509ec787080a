/*
 * Keeps the entities of each stream, and a tree of states whose records hold the contents to swap
 * in when the stream rolls. Changes, births and deaths are logged as records: into the open delta,
 * or into a pending log while a bracket is open. A mark closes the open delta into a new state
 * below the current one. Rolls and undone brackets first put all contents in place and then notify
 * the entities. The default stream, the open brackets and the epoch belong to a thread; the list
 * of streams is shared under a mutex.
 */
#include "platform/vek/model/history.h"

#include <atomic>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/vek/math/outcome.h"
#include "platform/vek/model/attrib.h"

namespace VEK {
namespace {

/// An open bracket, with the streams that it has touched.
struct Frame {
    // The epoch that began with the bracket. Epochs start at 1, which leaves 0 to stand for no
    // bracket.
    std::uint64_t id;
    // Keeping or undoing the bracket visits just these.
    std::vector<HISTORY_STREAM*> streams;
};

/// Plain data only, since streams are still cleared while the thread's and the process's objects are
/// destroyed.
struct ThreadState {
    // May point to a stream that has ended; `get_default` then answers null.
    HISTORY_STREAM* default_stream = nullptr;
    /// Null while no bracket is open.
    std::vector<Frame>* frames = nullptr;
    /// Names the stretch of work in which one backup of an entity is enough.
    std::uint64_t epoch = 0;
    /// The default stream when the outermost bracket opened: the one that the call runs in.
    const HISTORY_STREAM* call_stream = nullptr;
    /// Set while `take_all` moves a stream's entities.
    bool moving_stream = false;
};

thread_local ThreadState t_thread;

struct StreamList {
    // Guards the list, not what is inside the streams.
    std::mutex mutex;
    std::vector<std::unique_ptr<HISTORY_STREAM>> streams;
};

StreamList& stream_list() {
    // Never destroyed: that keeps addresses from being reused, and husks readable to the very end.
    static StreamList& list = *new StreamList;
    return list;
}

std::uint64_t begin_epoch() {
    // Shared by all threads, so an epoch number is never given out twice and a backup made in one
    // thread's epoch is not taken for one of another's.
    static std::atomic<std::uint64_t> last = 0;
    return t_thread.epoch = ++last;
}

Frame pop_frame() {
    Frame frame = std::move(t_thread.frames->back());
    t_thread.frames->pop_back();
    // Null is how the rest of the code sees that no bracket is open, so an empty list must not
    // stay behind.
    if (t_thread.frames->empty()) delete std::exchange(t_thread.frames, nullptr);
    // An undo takes the bracket's backups away, so an entity that is edited next needs a new one.
    begin_epoch();
    return frame;
}

/// The way between two states: up from the one to their common ancestor, then down to the other.
struct Route {
    std::vector<DELTA_STATE*> undone;
    std::vector<DELTA_STATE*> redone;
};

// Steps up from whichever state has the higher id until both meet. From state 5 to state 4, both
// children of 2, it undoes 5 and redoes 4. Both states must belong to the same tree.
Route route_between(DELTA_STATE* from, DELTA_STATE* to) {
    Route route;
    while (from != to) {
        // A state's id is above those of its ancestors.
        if (from->id() > to->id()) {
            route.undone.push_back(std::exchange(from, from->parent()));
        } else {
            route.redone.push_back(std::exchange(to, to->parent()));
        }
    }
    // The states to redo were gathered from the target upwards, but must be applied from the
    // ancestor down.
    std::ranges::reverse(route.redone);
    return route;
}

bool descends_from(const DELTA_STATE* state, const DELTA_STATE* ancestor) {
    while (state && state->id() > ancestor->id()) state = state->parent();
    // A state counts as its own descendant.
    return state == ancestor;
}

}  // namespace

/// Tells entities what a roll did to them, once the whole model is in its new state.
class RollNotices {
public:
    /// Must be called before the entity is touched.
    void note(ENTITY& entity) {
        // Only the first note of an entity counts, as it holds whether the entity was alive before
        // the roll. One met in three states is still told once.
        if (noted_.insert(&entity).second) entries_.push_back({entity.shared_from_this(), entity.alive()});
    }

    // Compares life before and after: alive both times is a change, dead then alive a return,
    // alive then dead a leaving. An entity dead both times hears nothing.
    void send() const {
        for (const auto& [entity, was_alive] : entries_) {
            if (entity->alive()) {
                entity->on_rolled(was_alive ? RollEvent::kChanged : RollEvent::kReturns);
            } else if (was_alive) {
                entity->on_rolled(RollEvent::kLeaves);
            }
        }
        for (const auto& [entity, stream] : lost_) {
            ENTITY::Residence* residence = entity->residence_in(stream);
            // The release waits for the notices, which may still read the state. An entity alive
            // in the stream after all is not released.
            if (residence && !residence->alive) residence->state->release();
        }
    }

    /// The entity cannot return to `stream`; it is released once it has been told.
    void note_lost(ENTITY& entity, const HISTORY_STREAM* stream) {
        lost_.emplace_back(entity.shared_from_this(), stream);
    }

private:
    std::unordered_set<const ENTITY*> noted_;
    // The flag is whether the entity was alive when first noted.
    std::vector<std::pair<std::shared_ptr<ENTITY>, bool>> entries_;
    // The stream is needed because an entity can have a separate state in each of several.
    std::vector<std::pair<std::shared_ptr<ENTITY>, const HISTORY_STREAM*>> lost_;
};

/// Records folded into one for each entity.
class HISTORY_STREAM::Delta {
public:
    // Entities made and deleted again do not count, because their index is erased.
    bool empty() const { return indices_.empty(); }
    const std::vector<Record>& slots() const { return slots_; }

    // Must be given the records of an entity from the oldest to the newest. The fold keeps the
    // first `was_alive` and the last `is_alive`: a change with backup A followed by a death
    // becomes one record from alive to dead with backup A.
    void add(Record later) {
        const auto [entry, is_first] = indices_.try_emplace(later.entity, slots_.size());
        if (is_first) {
            // An entity that was dead here but has former contents has come back to a stream it
            // had left. It is no longer a temporary, so it must not be released as one.
            if (!later.was_alive && later.other) std::erase(temporaries_, later.entity);
            slots_.push_back(std::move(later));
            return;
        }
        Record& record = slots_[entry->second];
        record.is_alive = later.is_alive;
        // The earliest backup wins, since it shows the contents from before the delta. An entity
        // born in the delta needs none, as undoing its birth just makes it dead.
        if (record.was_alive && !record.other) record.other = std::move(later.other);
        if (!record.was_alive && !record.is_alive && !record.other) {
            // Only the entity is taken out of the slot. Erasing the slot itself would shift the
            // others away from their indices.
            temporaries_.push_back(std::exchange(record.entity, nullptr));
            indices_.erase(entry);
        }
    }

    /// Takes over the records of `log` from `begin` to `end`.
    void add(std::vector<Record>& log, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) add(std::move(log[i]));
    }

    // Leaves the delta empty for new records, while the temporaries stay until they are asked for.
    std::vector<Record> take_records() {
        std::erase_if(slots_, [](const Record& record) { return !record.entity; });
        slots_.shrink_to_fit();
        indices_ = {};
        return std::exchange(slots_, {});
    }

    /// The entities that were made and deleted again.
    std::vector<ENTITY*> take_temporaries() { return std::exchange(temporaries_, {}); }

private:
    /// That of a temporary has no entity.
    std::vector<Record> slots_;
    // From an entity to the place of its record in `slots_`.
    std::unordered_map<const ENTITY*, std::size_t> indices_;
    std::vector<ENTITY*> temporaries_;
};

struct HISTORY_STREAM::Data {
    /// Where the stream stood when a bracket first touched it.
    struct Savepoint {
        std::uint64_t bracket;
        // The state to travel back to when the bracket is undone.
        DELTA_STATE* state;
        // The length of the pending log at that time: with 4, the records from index 4 on came
        // after the savepoint.
        std::size_t pending;
    };

    // Dead entities stay listed until the stream is cleared, so a roll can revive them.
    std::vector<std::shared_ptr<ENTITY>> entities;
    std::unordered_map<std::int32_t, ENTITY*> tagged;
    // A map keeps the addresses of its elements when others come and go, which the pointers to
    // states rely on. Its first element is the root, as that has the lowest id.
    std::map<std::int32_t, DELTA_STATE> states;
    DELTA_STATE* current = nullptr;
    Delta open;
    /// The records made inside brackets. They join the open delta when the outermost is kept.
    std::vector<Record> pending;
    // From the outermost bracket to the innermost, but only for brackets that touched this stream.
    std::vector<Savepoint> savepoints;
    std::int32_t next_state_id = 0;
    std::int32_t next_tag = 0;
};

HISTORY_STREAM::HISTORY_STREAM() : data_(std::make_unique<Data>()) {
    // The root gets id 0 and no records, and the first mark gets id 1.
    data_->current = restore_state(data_->next_state_id++, nullptr, {});
}

HISTORY_STREAM::~HISTORY_STREAM() = default;

HISTORY_STREAM* HISTORY_STREAM::create() {
    const std::lock_guard lock(stream_list().mutex);
    return stream_list().streams.emplace_back(new HISTORY_STREAM).get();
}

std::vector<const HISTORY_STREAM*> HISTORY_STREAM::all() {
    const std::lock_guard lock(stream_list().mutex);
    std::vector<const HISTORY_STREAM*> live;
    for (const auto& stream : stream_list().streams) {
        if (stream->alive()) live.push_back(stream.get());
    }
    return live;
}

HISTORY_STREAM* HISTORY_STREAM::get_default() {
    HISTORY_STREAM* stream = t_thread.default_stream;
    // An ended stream can still be asked, because the list does not drop it.
    return stream && stream->alive() ? stream : nullptr;
}

void HISTORY_STREAM::set_default(HISTORY_STREAM* stream) {
    require(!stream || stream->alive(), error::kBadStream);
    t_thread.default_stream = stream;
}

HISTORY_STREAM& HISTORY_STREAM::current() {
    if (!get_default()) t_thread.default_stream = create();
    return *t_thread.default_stream;
}

HISTORY_STREAM::Data& HISTORY_STREAM::data() const {
    // Fails for an ended stream. Methods call this first and may then use `data_` directly.
    require(alive(), error::kBadStream);
    return *data_;
}

void HISTORY_STREAM::clear() {
    for (ENTITY* entity : live_entities()) {
        // An entity can be alive in two streams, if it moved to another and this one was then
        // rolled back. Only the stream that is its home tells it.
        if (entity->stream() == this) entity->on_rolled(RollEvent::kLeaves);
    }
    // Held locally, so the records and states go at the end of this function, and with them the
    // entities that nothing else holds.
    const std::unique_ptr<Data> ended = std::move(data_);
    for (const std::shared_ptr<ENTITY>& entity : ended->entities) {
        std::vector<ENTITY::Residence>& elsewhere = entity->elsewhere_;
        if (elsewhere.empty()) {
            entity->home_.alive = false;
            continue;
        }
        // The swap works whether the residence here is the home or one of the others: this
        // stream's ends up last and is popped.
        std::swap(*entity->residence_in(this), elsewhere.back());
        elsewhere.pop_back();
        // The residence swapped into the home may be a dead one while another is alive.
        entity->settle();
    }
}

void HISTORY_STREAM::enrol(std::shared_ptr<ENTITY> entity) {
    // Comes first because it can fail, and the entity must not be listed by then.
    join_bracket();
    ENTITY& born = *data().entities.emplace_back(std::move(entity));
    born.home_.stream = this;
    // A new entity needs no backup in the bracket that made it.
    born.backed_up_in_ = t_thread.epoch;
    log({&born, false, true, nullptr});
}

void HISTORY_STREAM::take(ENTITY& entity) {
    join_bracket();
    Data& own = data();
    // The former stream keeps the original state for its own history, so the new home gets a copy.
    std::unique_ptr<EntityState> state = entity.clone_state();
    // Must run while the former stream is still the home, because it marks the home as dead.
    entity.stream()->record_death(entity);
    if (!entity.residence_in(this)) {
        entity.elsewhere_.push_back({this, nullptr, kNoTag, false});
        own.entities.push_back(entity.shared_from_this());
    }
    // Afterwards the former home lies among the other residences.
    std::swap(entity.home_, *entity.residence_in(this));
    // `state` now holds what this stream last knew of the entity, or null on a first visit. It
    // goes into the record, so that undoing the move brings it back.
    std::swap(entity.home_.state, state);
    const bool was_alive = std::exchange(entity.home_.alive, true);
    entity.backed_up_in_ = t_thread.epoch;
    log({&entity, was_alive, true, std::move(state)});
}

void HISTORY_STREAM::take_all(HISTORY_STREAM& other) {
    if (&other == this) return;
    // Lifts the check in `join_bracket` against touching a second sealed stream. The former value
    // is put back on failure too.
    const bool was_moving = std::exchange(t_thread.moving_stream, true);
    try {
        for (ENTITY* entity : other.live_entities()) {
            // Passes over entities whose home is another stream, or has become this one since the
            // list was made.
            if (entity->stream() == &other) take(*entity);
        }
    } catch (...) {
        t_thread.moving_stream = was_moving;
        throw;
    }
    t_thread.moving_stream = was_moving;
}

void HISTORY_STREAM::forget(ATTRIB& attrib) {
    Data& own = data();
    // Without savepoints the pending log is empty, so the states and the open delta are the only
    // records to go through.
    require(!attrib.alive() && own.savepoints.empty(), error::kBadState);
    const auto unlist = [&](EntityState* state) {
        if (state && state->attribs.contains(&attrib)) state->attribs = state->attribs.without(&attrib);
    };
    const auto purge = [&](std::vector<Record>& records) {
        std::erase_if(records, [&](const Record& record) { return record.entity == &attrib; });
        // Backups of the owner may list the attribute as well, and a roll would bring that listing
        // back.
        for (const Record& record : records) unlist(record.other.get());
    };
    for (const std::shared_ptr<ENTITY>& entity : own.entities)
        unlist(entity->residence_in(this)->state.get());
    for (auto& [id, state] : own.states) purge(state.records_);
    // Erasing records shifts their places, so the open delta is taken apart and folded anew.
    std::vector<Record> open = own.open.take_records();
    purge(open);
    own.open.add(open, 0, open.size());
    release({&attrib});
}

void HISTORY_STREAM::record_change(ENTITY& entity) {
    // Inside a bracket, the first backup of an epoch serves for the edits that follow. Outside,
    // each change makes a backup, and the open delta keeps the earliest.
    if (t_thread.frames && entity.backed_up_in_ == t_thread.epoch) return;
    std::unique_ptr<EntityState> backup = entity.clone_state();
    entity.shed_for_history(*backup);
    log({&entity, true, true, std::move(backup)});
    // Set only after logging succeeded, or a failed edit would make the next one skip its backup.
    entity.backed_up_in_ = t_thread.epoch;
}

void HISTORY_STREAM::record_death(ENTITY& entity) {
    require(entity.alive(), error::kDeletedEntity);
    // No backup is needed, since a death leaves the contents in place and turns only the flag.
    // Logging comes first, so a refusal leaves the entity alive.
    log({&entity, true, false, nullptr});
    entity.home_.alive = false;
}

void HISTORY_STREAM::log(Record record) {
    join_bracket();
    // Joining has just made a savepoint if a bracket is open, so this tells the two cases apart.
    if (data_->savepoints.empty()) {
        data_->open.add(std::move(record));
    } else {
        data_->pending.push_back(std::move(record));
    }
}

void HISTORY_STREAM::join_bracket() {
    Data& own = data();
    if (!t_thread.frames) return;
    Frame& frame = t_thread.frames->back();
    // The stream has joined this bracket already.
    if (!own.savepoints.empty() && own.savepoints.back().bracket == frame.id) return;
    // Checked once a bracket, when the call first touches the stream, so that an edit costs nothing more.
    const HISTORY_STREAM* call = t_thread.call_stream;
    // Fails only when both this stream and the call's are sealed, they differ, and no whole stream
    // is being moved.
    require(!sealed_ || call == this || !call || !call->sealed_ || t_thread.moving_stream,
            error::kOtherStream);
    own.savepoints.push_back({frame.id, own.current, own.pending.size()});
    frame.streams.push_back(this);
}

/// Hands the innermost savepoint to the bracket `outer`, 0 for none. True if that has not touched the stream
/// yet.
bool HISTORY_STREAM::keep_bracket(std::uint64_t outer) {
    Data& own = data();
    const std::size_t count = own.savepoints.size();
    // The outer bracket has no savepoint here, so it inherits this one. If bracket 9 inside 7 is
    // the first to touch the stream, keeping 9 relabels its savepoint as 7's, and undoing 7 still
    // comes back to the same point.
    if (outer != 0 && (count == 1 || own.savepoints[count - 2].bracket != outer)) {
        own.savepoints.back().bracket = outer;
        return true;
    }
    // The outer bracket's own savepoint lies further back and covers these records too.
    own.savepoints.pop_back();
    // With no bracket left to undo them, the records become ordinary open work.
    if (own.savepoints.empty()) {
        std::vector<Record> log = std::exchange(own.pending, {});
        own.open.add(log, 0, log.size());
    }
    return false;
}

void HISTORY_STREAM::undo_bracket(RollNotices& notices) {
    Data& own = data();
    const Data::Savepoint savepoint = own.savepoints.back();
    own.savepoints.pop_back();
    Delta undone;
    // Folding leaves one record for each entity with its oldest backup, so a single swap restores
    // the contents.
    undone.add(own.pending, savepoint.pending, own.pending.size());
    own.pending.resize(savepoint.pending);
    // This work lies on top of the current state, so it must go before the stream travels to
    // another.
    discard(undone, notices);
    travel(savepoint.state, notices);
}

/// Prepares for a mark or a roll inside brackets. What was open when a bracket began becomes a state, for
/// that bracket to return to; what is left is the open delta.
void HISTORY_STREAM::seal_brackets() {
    join_bracket();
    Data& own = data();
    std::vector<Record> log = std::exchange(own.pending, {});
    std::size_t folded = 0;
    for (Data::Savepoint& savepoint : own.savepoints) {
        const bool follows_open_work = savepoint.pending > 0 || !own.open.empty();
        // Folds only the records logged since the savepoint before. With savepoints at 0 and 3 and
        // no earlier open work, records 0 to 2 become a state and the rest goes to the open delta.
        own.open.add(log, folded, savepoint.pending);
        folded = std::exchange(savepoint.pending, 0);
        if (!follows_open_work) continue;
        close_delta();
        savepoint.state = own.current;
    }
    own.open.add(log, folded, log.size());
    // Backups made so far belong to work that is now folded, so the next edit must make its own.
    begin_epoch();
}

DELTA_STATE* HISTORY_STREAM::close_delta() {
    Data& own = data();
    std::vector<Record> records = own.open.take_records();
    // Work that cancelled itself out makes no state and uses up no id.
    if (records.empty()) return nullptr;
    // The new state hangs below the current one, so a mark after a roll back starts a branch.
    return own.current = restore_state(own.next_state_id++, own.current, std::move(records));
}

void HISTORY_STREAM::apply(std::vector<Record>& records, bool forward, RollNotices& notices) {
    for (Record& record : records) {
        notices.note(*record.entity);
        ENTITY::Residence& residence = *record.entity->residence_in(this);
        residence.alive = forward ? record.is_alive : record.was_alive;
        // The swap leaves the replaced contents in the record, so the same step works both ways.
        // After a size went from 1 to 2 the record holds 1; undoing puts 1 in the entity and 2 in
        // the record.
        if (record.other) std::swap(residence.state, record.other);
        // Life in this stream may have changed, and with it the residence that should be the home.
        record.entity->settle();
    }
}

void HISTORY_STREAM::discard(Delta& delta, RollNotices& notices) {
    std::vector<Record> records = delta.take_records();
    apply(records, false, notices);
    for (const Record& record : records) {
        // The record is about to be dropped, so nothing can bring back an entity born in it. One
        // with former contents was here before, and is not lost.
        if (!record.was_alive && !record.other) notices.note_lost(*record.entity, this);
    }
    for (ENTITY* entity : delta.take_temporaries()) notices.note_lost(*entity, this);
}

// Expects the open work to be discarded already. Returns the number of states crossed, up and down
// together.
int HISTORY_STREAM::travel(DELTA_STATE* target, RollNotices& notices) {
    const Route route = route_between(data().current, target);
    for (DELTA_STATE* state : route.undone) apply(state->records_, false, notices);
    for (DELTA_STATE* state : route.redone) apply(state->records_, true, notices);
    data_->current = target;
    return static_cast<int>(route.undone.size() + route.redone.size());
}

// Nothing is noted as rolled, so sending only releases.
void HISTORY_STREAM::release(const std::vector<ENTITY*>& lost) {
    RollNotices notices;
    for (ENTITY* entity : lost) notices.note_lost(*entity, this);
    notices.send();
}

bool HISTORY_STREAM::at_mark() const { return data().open.empty() && data_->pending.empty(); }

DELTA_STATE* HISTORY_STREAM::set_mark() {
    const DELTA_STATE* former = data().current;
    seal_brackets();
    close_delta();
    DELTA_STATE* reached = data_->current;
    release(data_->open.take_temporaries());
    // Compared with the state from before sealing, since that may have closed states too. Null
    // means that there was nothing to mark.
    return reached == former ? nullptr : reached;
}

// The target is read before `roll_to` seals the brackets, so states made by the sealing are rolled
// back as well.
void HISTORY_STREAM::abort() { roll_to(current_state()); }

int HISTORY_STREAM::roll_to(DELTA_STATE* target) {
    require(target && target->stream() == this, error::kBadState);
    seal_brackets();
    RollNotices notices;
    // Open work belongs to no state and is gone for good after this.
    discard(data_->open, notices);
    const int crossed = travel(target, notices);
    notices.send();
    return crossed;
}

void HISTORY_STREAM::merge_states(DELTA_STATE* first, DELTA_STATE* last) {
    Data& own = data();
    require(first && last && first->stream() == this && last->stream() == this, error::kBadState);
    // The two may come in either order.
    if (first->id() > last->id()) std::swap(first, last);
    if (first == last) return;
    // Lost are the states from `first` on that are neither `last` nor below it, including branches
    // that leave the run before `last`.
    const auto is_lost = [=](const DELTA_STATE* state) {
        return descends_from(state, first) && !descends_from(state, last);
    };
    // The root has no parent to hang the result on, and the stream must not stand at a state that
    // is about to go.
    require(first->parent() && descends_from(last, first) && !is_lost(own.current), error::kBadState);
    require(std::ranges::none_of(own.savepoints, is_lost, &Data::Savepoint::state), error::kBadState);

    // Records fold in the order in which a roll would meet their kept states: the far side of the run
    // survives.
    const bool applied = descends_from(own.current, last);
    std::vector<DELTA_STATE*> run = route_between(first->parent(), last).redone;
    if (!applied) std::ranges::reverse(run);
    std::vector<Record> merged;
    std::unordered_map<const ENTITY*, std::size_t> indices;
    for (DELTA_STATE* state : run) {
        for (Record& record : state->records_) {
            const auto [entry, is_first] = indices.try_emplace(record.entity, merged.size());
            if (is_first) {
                merged.push_back(std::move(record));
                continue;
            }
            Record& net = merged[entry->second];
            (applied ? net.is_alive : net.was_alive) = applied ? record.is_alive : record.was_alive;
            if (!net.other) net.other = std::move(record.other);
        }
    }

    // Gathered before `last` gets its new parent, because the test follows the parents.
    std::vector<DELTA_STATE*> lost = states();
    std::erase_if(lost, std::not_fn(is_lost));
    last->parent_ = first->parent();
    // `last` keeps its id and address, so its children and pointers to it stay valid.
    last->records_ = std::move(merged);
    for (const DELTA_STATE* state : lost) own.states.erase(state->id());
}

DELTA_STATE* HISTORY_STREAM::root_state() const { return &data().states.begin()->second; }
DELTA_STATE* HISTORY_STREAM::current_state() const { return data().current; }
std::int32_t HISTORY_STREAM::next_state_id() const { return data().next_state_id; }
std::int32_t HISTORY_STREAM::next_tag() const { return data().next_tag; }

DELTA_STATE* HISTORY_STREAM::find_state(std::int32_t id) const {
    const auto found = data().states.find(id);
    return found == data_->states.end() ? nullptr : &found->second;
}

std::vector<DELTA_STATE*> HISTORY_STREAM::states() const {
    std::vector<DELTA_STATE*> all;
    for (auto& [id, state] : data().states) all.push_back(&state);
    return all;
}

std::vector<const Record*> HISTORY_STREAM::open_records() const {
    std::vector<const Record*> records;
    for (const Record& record : data().open.slots()) {
        // Slots of temporaries have no entity.
        if (record.entity) records.push_back(&record);
    }
    // Not folded yet, so an entity can occur more than once. The pointers hold only until the next
    // record is logged.
    for (const Record& record : data_->pending) records.push_back(&record);
    return records;
}

NetChange HISTORY_STREAM::changes_since(const DELTA_STATE* state) const {
    require(state && state->stream() == this, error::kBadState);
    NetChange net;
    std::unordered_set<const ENTITY*> seen;
    const auto classify = [&](ENTITY* entity, bool was_alive) {
        // The first record met on the way from `state` tells whether the entity was alive there;
        // later ones are ignored.
        if (!seen.insert(entity).second) return;
        if (entity->residence_in(this)->alive) {
            (was_alive ? net.changed : net.created).push_back(entity);
        } else if (was_alive) {
            net.deleted.push_back(entity);
        }
    };
    const Route route = route_between(find_state(state->id()), current_state());
    for (const DELTA_STATE* undone : route.undone) {
        // An undone record is met from its far end, so `is_alive` is the value nearer to `state`.
        for (const Record& record : undone->records()) classify(record.entity, record.is_alive);
    }
    for (const DELTA_STATE* redone : route.redone) {
        for (const Record& record : redone->records()) classify(record.entity, record.was_alive);
    }
    for (const Record* record : open_records()) classify(record->entity, record->was_alive);
    return net;
}

std::vector<ENTITY*> HISTORY_STREAM::live_entities() const {
    std::vector<ENTITY*> live;
    for (const std::shared_ptr<ENTITY>& entity : data().entities) {
        if (entity->residence_in(this)->alive) live.push_back(entity.get());
    }
    return live;
}

std::vector<HISTORY_STREAM::EntityView> HISTORY_STREAM::all_entities() const {
    std::vector<EntityView> views;
    for (const std::shared_ptr<ENTITY>& entity : data().entities) {
        const ENTITY::Residence& residence = *entity->residence_in(this);
        // Shows the entity as this stream knows it, even if its home is another.
        views.push_back({entity.get(), residence.state.get(), residence.tag, residence.alive});
    }
    return views;
}

std::unordered_set<const ENTITY*> HISTORY_STREAM::recorded_entities() const {
    std::unordered_set<const ENTITY*> recorded;
    for (const DELTA_STATE* state : states()) {
        for (const Record& record : state->records()) recorded.insert(record.entity);
    }
    for (const Record* record : open_records()) recorded.insert(record->entity);
    return recorded;
}

std::int32_t HISTORY_STREAM::tag_of(const ENTITY& entity) {
    require(entity.stream() == this, error::kBadStream);
    if (entity.tag() == kNoTag) {
        ENTITY& tagged = const_cast<ENTITY&>(entity);
        // A tag is not part of the rolled state, so giving one leaves no record and a roll does
        // not take it back.
        tagged.home_.tag = data().next_tag++;
        data_->tagged.emplace(tagged.tag(), &tagged);
    }
    return entity.tag();
}

ENTITY* HISTORY_STREAM::find_tag(std::int32_t tag) const {
    const auto found = data().tagged.find(tag);
    // A dead entity keeps its tag and is found again once a roll revives it.
    return found != data_->tagged.end() && found->second->residence_in(this)->alive ? found->second : nullptr;
}

// Lists the entity without logging a birth. The state returned has yet to be filled by the caller.
EntityState& HISTORY_STREAM::restore_entity(std::shared_ptr<ENTITY> entity, bool alive, std::int32_t tag) {
    ENTITY& restored = *data().entities.emplace_back(std::move(entity));
    restored.home_.stream = this;
    restored.home_.alive = alive;
    restored.home_.tag = tag;
    // A negative tag other than `kNoTag`, or one given twice, fails.
    require(tag == kNoTag || (tag >= 0 && data_->tagged.emplace(tag, &restored).second), error::kFile);
    return *restored.home_.state;
}

DELTA_STATE* HISTORY_STREAM::restore_state(std::int32_t id, DELTA_STATE* parent,
                                           std::vector<Record> records) {
    Data& own = data();
    // A child's id must be new and above its parent's, which the walks through the tree rely on. A
    // root is accepted only while at most one state exists, and replaces it.
    require(parent ? id > parent->id() && !own.states.contains(id) : id >= 0 && own.states.size() <= 1,
            error::kFile);
    if (!parent) own.states.clear();
    DELTA_STATE& state = own.states[id];
    state.id_ = id;
    state.stream_ = this;
    state.parent_ = parent;
    state.records_ = std::move(records);
    if (!parent) own.current = &state;
    return &state;
}

void HISTORY_STREAM::restore_position(DELTA_STATE* current, std::int32_t next_state_id, std::int32_t next_tag,
                                      std::vector<Record> open) {
    Data& own = data();
    const auto is_issued = [=](const auto& entry) { return entry.first < next_tag; };
    require(current && current->stream() == this && next_state_id > own.states.rbegin()->first, error::kFile);
    // Each tag in use must lie below the next one, or a new tag could repeat it. The checks
    // precede the changes, so a failure leaves the position as it was.
    require(next_tag >= 0 && std::ranges::all_of(own.tagged, is_issued), error::kFile);
    own.current = current;
    own.next_state_id = next_state_id;
    own.next_tag = next_tag;
    own.open.add(open, 0, open.size());
}

// With null the present default stays, and is created first if there is none.
StreamScope::StreamScope(HISTORY_STREAM* stream)
    : former_(stream ? t_thread.default_stream : &HISTORY_STREAM::current()) {
    if (stream) HISTORY_STREAM::set_default(stream);
}

// Set directly, because `set_default` would fail in a destructor if the former stream has ended.
StreamScope::~StreamScope() { t_thread.default_stream = former_; }

// The new epoch makes an entity backed up earlier be backed up again, for this bracket to return
// to.
Bracket::Bracket() : id_(begin_epoch()) {
    if (!t_thread.frames) {
        t_thread.frames = new std::vector<Frame>;
        t_thread.call_stream = t_thread.default_stream;
    }
    t_thread.frames->push_back({id_, {}});
}

std::size_t Bracket::depth() { return t_thread.frames ? t_thread.frames->size() : 0; }

bool Bracket::become_innermost() const {
    // False if the bracket is closed already, which makes a second `keep` or `undo` do nothing.
    // Brackets still open inside this one are undone.
    if (!t_thread.frames || std::ranges::count(*t_thread.frames, id_, &Frame::id) == 0) return false;
    while (t_thread.frames->back().id != id_) undo_innermost();
    return true;
}

void Bracket::keep() {
    if (!become_innermost()) return;
    for (const Frame frame = pop_frame(); HISTORY_STREAM * stream : frame.streams) {
        const std::uint64_t outer = t_thread.frames ? t_thread.frames->back().id : 0;
        // A stream that the outer bracket had not touched joins its list, so that undoing the
        // outer one reaches it. Without an outer bracket `keep_bracket` returns false, and the
        // null `frames` is not used.
        if (stream->alive() && stream->keep_bracket(outer)) t_thread.frames->back().streams.push_back(stream);
    }
}

void Bracket::undo() {
    if (become_innermost()) undo_innermost();
}

void Bracket::undo_innermost() {
    // Shared by the bracket's streams, so entities are told only after the last stream is back in
    // place.
    RollNotices notices;
    for (const Frame frame = pop_frame(); HISTORY_STREAM * stream : frame.streams) {
        if (stream->alive()) stream->undo_bracket(notices);
    }
    notices.send();
}

}  // namespace VEK
