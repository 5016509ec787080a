#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/vek/model/entity.h"

namespace VEK {

class RollNotices;

/// What one delta did to one entity: created it, changed it or deleted it.
struct Record {
    ENTITY* entity = nullptr;
    /// Whether the entity is in the model before the delta, and after it.
    bool was_alive = false;
    bool is_alive = false;
    /// The entity's state on the far side of the delta: the earlier one while the delta is applied, the later
    /// one while it is rolled back. Null where there is no difference to keep, as for a new entity.
    std::unique_ptr<EntityState> other;
};

/// A state of a stream's model, and the delta that leads to it from its parent.
class DELTA_STATE {
public:
    std::int32_t id() const { return id_; }
    HISTORY_STREAM* stream() const { return stream_; }
    /// Null for the root.
    DELTA_STATE* parent() const { return parent_; }
    const std::vector<Record>& records() const { return records_; }

private:
    friend class HISTORY_STREAM;

    std::int32_t id_ = 0;
    HISTORY_STREAM* stream_ = nullptr;
    DELTA_STATE* parent_ = nullptr;
    std::vector<Record> records_;
};

/// The net difference between two states of a model.
struct NetChange {
    std::vector<ENTITY*> created;
    std::vector<ENTITY*> changed;
    std::vector<ENTITY*> deleted;
};

/// A set of entities with the tree of their past states. Changes gather in an open delta until a mark closes
/// it. One thread at a time may work on a stream.
///
/// The object outlasts `clear` as an empty husk, so that a stale pointer can always be asked whether it is
/// `alive`; everything else fails on a husk.
class HISTORY_STREAM {
public:
    /// A new stream, at a mark on an empty root state.
    static HISTORY_STREAM* create();
    /// The calling thread's default stream; null if none was set, or if it has been cleared.
    static HISTORY_STREAM* get_default();
    static void set_default(HISTORY_STREAM* stream);
    /// The default stream, which is made if there is none.
    static HISTORY_STREAM& current();
    /// The streams that have not been cleared.
    static std::vector<const HISTORY_STREAM*> all();

    ~HISTORY_STREAM();

    bool alive() const { return data_ != nullptr; }

    /// A sealed stream is the model of one document. A call that runs in another sealed stream (the default
    /// stream when its outermost bracket opened) cannot change, make or delete its entities, since neither
    /// history would then hold the whole change. Moving a whole stream's entities with `take_all` is the
    /// exception: both streams record it. A stream that is not sealed is open to every call, and a call that
    /// runs in one may change any stream.
    void seal() { sealed_ = true; }
    bool sealed() const { return sealed_; }
    /// Ends the stream and frees its entities and states.
    void clear();

    /// Whether nothing has changed since the current state.
    bool at_mark() const;
    /// Closes the open delta and returns its new state; null if nothing was open.
    DELTA_STATE* set_mark();
    /// Undoes the open delta.
    void abort();
    /// Undoes the open delta and goes to `target`, on any branch. Returns the number of states crossed.
    int roll_to(DELTA_STATE* target);
    /// Makes the states from `first` to `last`, given in either order, one state with the id of the later.
    /// Branches that leave between them are lost; fails if the stream is on one of those.
    void merge_states(DELTA_STATE* first, DELTA_STATE* last);
    /// Moves the live entities of `other` into this stream's open delta.
    void take_all(HISTORY_STREAM& other);
    /// Takes a deleted attribute out of all records and backups, so that it never returns. Fails in a
    /// bracket.
    void forget(ATTRIB& attrib);

    DELTA_STATE* root_state() const;
    DELTA_STATE* current_state() const;
    /// Null for an unknown id.
    DELTA_STATE* find_state(std::int32_t id) const;
    /// By ascending id, so parents come before their children.
    std::vector<DELTA_STATE*> states() const;
    /// The records since the current state, oldest first. Inside a bracket an entity may have several.
    std::vector<const Record*> open_records() const;
    /// How the model differs now, open delta included, from what it was at `state`.
    NetChange changes_since(const DELTA_STATE* state) const;

    /// The live entities, oldest first.
    std::vector<ENTITY*> live_entities() const;

    /// The tag of an entity of this stream, which is given one if it has none. Tags are outside history.
    std::int32_t tag_of(const ENTITY& entity);
    /// Null if the tag is unknown or its entity is not in the model.
    ENTITY* find_tag(std::int32_t tag) const;

    /// An entity as this stream knows it, which differs from what the entity shows once it has moved on.
    struct EntityView {
        ENTITY* entity;
        const EntityState* state;
        std::int32_t tag;
        bool alive;
    };
    /// Every entity that was ever in the stream, oldest first.
    std::vector<EntityView> all_entities() const;
    /// Those that are in the model in any state, which the temporaries of a call never were.
    std::unordered_set<const ENTITY*> recorded_entities() const;
    std::int32_t next_state_id() const;
    std::int32_t next_tag() const;

    // For reading a saved history into a new stream. None of these is journalled.

    /// Takes an entity that was made with `new`, and returns its state for the reader to fill.
    EntityState& restore_entity(std::shared_ptr<ENTITY> entity, bool alive, std::int32_t tag);
    /// Adds a state; one without a parent replaces the root, and must come first.
    DELTA_STATE* restore_state(std::int32_t id, DELTA_STATE* parent, std::vector<Record> records);
    void restore_position(DELTA_STATE* current, std::int32_t next_state_id, std::int32_t next_tag,
                          std::vector<Record> open = {});

private:
    friend class ENTITY;
    friend class Bracket;
    friend void enrol(std::shared_ptr<ENTITY> entity);
    friend void kill(const std::vector<ENTITY*>& entities);

    class Delta;
    struct Data;

    HISTORY_STREAM();
    Data& data() const;

    void enrol(std::shared_ptr<ENTITY> entity);
    void take(ENTITY& entity);
    void record_change(ENTITY& entity);
    void record_death(ENTITY& entity);
    void log(Record record);

    void join_bracket();
    bool keep_bracket(std::uint64_t outer);
    void undo_bracket(RollNotices& notices);
    void seal_brackets();

    DELTA_STATE* close_delta();
    void apply(std::vector<Record>& records, bool forward, RollNotices& notices);
    void discard(Delta& delta, RollNotices& notices);
    int travel(DELTA_STATE* target, RollNotices& notices);
    void release(const std::vector<ENTITY*>& lost);

    std::unique_ptr<Data> data_;
    bool sealed_ = false;
};

/// Makes a stream the default one for as long as it lives, so that new entities go there.
class StreamScope {
public:
    /// Null leaves the default as it is.
    explicit StreamScope(HISTORY_STREAM* stream);
    /// The stream of `entity`.
    explicit StreamScope(const ENTITY* entity) : StreamScope(entity ? entity->stream() : nullptr) {}
    ~StreamScope();
    StreamScope(const StreamScope&) = delete;
    StreamScope& operator=(const StreamScope&) = delete;

private:
    HISTORY_STREAM* former_;
};

/// Unless told to `keep` them, undoes all changes that the thread made while it was open, in every stream.
/// Brackets nest. A mark set inside one stays in the state tree, as a branch.
class Bracket {
public:
    Bracket();
    ~Bracket() { undo(); }
    Bracket(const Bracket&) = delete;
    Bracket& operator=(const Bracket&) = delete;

    /// Both close the bracket, and undo those still open inside it; on a closed one they do nothing.
    void keep();
    void undo();

    /// How many are open on this thread.
    static std::size_t depth();

private:
    static void undo_innermost();
    /// Undoes the brackets inside this one. False if this one is closed.
    bool become_innermost() const;

    std::uint64_t id_;
};

}  // namespace VEK
