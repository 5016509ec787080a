#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/vek/model/children.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

/// The topological kinds come first, from the top down.
enum class EntityKind {
    kBody,
    kLump,
    kShell,
    kWire,
    kFace,
    kLoop,
    kCoedge,
    kEdge,
    kVertex,
    kSurface,
    kCurve,
    kPcurve,
    kPoint,
    kAttrib,
    kOther,
};

/// What a roll did to an entity.
enum class RollEvent { kLeaves = 0, kChanged = 1, kReturns = 2 };

inline constexpr std::int32_t kNoTag = -1;

/// All that history backs up and restores of an entity. Each entity class derives a plain, copyable struct.
struct EntityState {
    EntityState() = default;
    EntityState(const EntityState&) = default;
    EntityState& operator=(const EntityState&) = default;
    virtual ~EntityState();

    /// Called once history can no longer bring the entity back, to let go of what belongs to the caller.
    virtual void release() {}

    ENTITY* owner = nullptr;
    Children<ATTRIB> attribs;
};

/// The base of all that lives in a history stream. An entity is made by `create`, ended by `kill`, and keeps
/// its address through every change and roll. A dead one can be read until its stream is cleared; changing
/// it fails.
class ENTITY : public std::enable_shared_from_this<ENTITY> {
public:
    ENTITY(const ENTITY&) = delete;
    ENTITY& operator=(const ENTITY&) = delete;
    virtual ~ENTITY();

    virtual EntityKind kind() const { return EntityKind::kOther; }
    virtual const char* type_name() const = 0;

    /// False while the entity is deleted or rolled out.
    bool alive() const { return home_.alive; }
    HISTORY_STREAM* stream() const { return home_.stream; }
    /// `kNoTag` until one is asked for with `HISTORY_STREAM::tag_of`.
    std::int32_t tag() const { return home_.tag; }

    /// The entity directly above; for an edge its first coedge, for a vertex its first edge. Null for a free
    /// entity and for geometry.
    virtual ENTITY* owner() const { return home_.state->owner; }
    /// Whether anything holds the entity: an owner, or a user of shared geometry.
    virtual bool is_owned() const { return owner() != nullptr; }
    /// Appends the entities directly below, which die and change streams with this one. Attributes and
    /// shared geometry are not among them.
    virtual void append_below(std::vector<ENTITY*>& /*below*/) const {}

    /// Oldest first.
    Children<ATTRIB> attribs() const { return home_.state->attribs; }
    /// Puts `attrib` last among this entity's attributes, taking it from its former owner. Fires no event.
    void add_attrib(ATTRIB* attrib);

    /// Moves the entity, with its attributes and all below it, to `target`. History sees it die in the one
    /// stream and be born in the other. Linking an entity below one of another stream does this unasked.
    void move_to_stream(HISTORY_STREAM* target);

    const EntityState& raw_state() const { return *home_.state; }
    virtual std::unique_ptr<EntityState> clone_state() const = 0;

protected:
    explicit ENTITY(std::unique_ptr<EntityState> state);

    /// Backs the state up and returns it for changing.
    EntityState& raw_edit();
    /// The state, for caches: what is written here leaves no record.
    EntityState& raw_cache() const { return *home_.state; }

    /// Becomes the owner of `child`, taking it from its former owner and from its stream.
    void adopt(ENTITY* child);
    /// Adopts `after`, and sets those of `before` free that are not among them.
    void exchange_children(const std::vector<ENTITY*>& before, const std::vector<ENTITY*>& after);

    /// Forgets a child that died or went to another owner.
    virtual void drop_child(ENTITY* /*child*/) {}
    /// Called by each edit once the state is backed up, just before it changes.
    virtual void on_edited() {}
    /// Called just before the entity leaves its owner for another, or is set free.
    virtual void on_leaving_owner() {}
    /// Called just after the entity died, to remove what live entities still know of it.
    virtual void on_killed() {}
    /// Called after the entity changed streams.
    virtual void on_moved() {}
    /// Called after a roll, an abort, an undone bracket or the end of the stream.
    virtual void on_rolled(RollEvent /*event*/) {}
    /// Called with the copy that history keeps of the state that is about to change, to let go of what the
    /// graph gives again when the copy is rolled back.
    virtual void shed_for_history(EntityState& /*backup*/) const {}

private:
    friend class HISTORY_STREAM;
    friend class RollNotices;
    friend void kill(const std::vector<ENTITY*>& entities);

    /// The entity as one stream knows it. One that changed streams has a residence in each, so that either
    /// history can be rolled or cleared without regard to the other.
    struct Residence {
        HISTORY_STREAM* stream = nullptr;
        std::unique_ptr<EntityState> state;
        std::int32_t tag = kNoTag;
        bool alive = true;
    };

    Residence* residence_in(const HISTORY_STREAM* stream);
    /// Makes a live residence the home, if the home is not one.
    void settle();
    void leave_owner();
    void unlink();

    Residence home_;
    std::vector<Residence> elsewhere_;
    /// The epoch of the last backup: one is enough until a bracket opens or closes.
    std::uint64_t backed_up_in_ = 0;
};

/// Gives an entity class its rolled state:
///
///     struct SpotState : EntityState { double size = 0; };
///     class SPOT : public Rolled<SpotState> {
///     public:
///         const char* type_name() const override { return "spot"; }
///         void set_size(double size) { set(&SpotState::size, size); }
///     };
///
/// An attribute class derives from `Rolled<ItsState, ATTRIB>`. A constructor may fill the state through
/// `edit()`, but must not link entities: the object is not in a stream yet.
template <class StateType, class Base = ENTITY>
class Rolled : public Base {
public:
    using State = StateType;

    Rolled() : Base(std::make_unique<State>()) {}

    const State& state() const { return static_cast<const State&>(this->raw_state()); }
    std::unique_ptr<EntityState> clone_state() const override { return std::make_unique<State>(state()); }

protected:
    /// For a class that derives further, with a state derived from `State`.
    explicit Rolled(std::unique_ptr<EntityState> state) : Base(std::move(state)) {}

    State& edit() { return static_cast<State&>(this->raw_edit()); }
    State& cache() const { return static_cast<State&>(this->raw_cache()); }

    /// Sets a field; an equal value leaves no record.
    template <class T, class Holder>
    void set(T Holder::*field, std::type_identity_t<T> value) {
        if (!(state().*field == value)) edit().*field = std::move(value);
    }

    /// Replaces a list of owned entities. Those that drop out stay alive, without an owner.
    template <class T, class Holder>
    void set_children(Children<T> Holder::*field, const std::vector<T*>& children) {
        const Children<T> before = state().*field;
        if (std::equal(before.begin(), before.end(), children.begin(), children.end())) return;
        edit().*field = before.replaced_by(children);
        this->exchange_children({before.begin(), before.end()}, {children.begin(), children.end()});
    }

    template <class T, class Holder>
    void add_child(Children<T> Holder::*field, T* child) {
        if (child->raw_state().owner == this) return;
        this->adopt(child);
        set(field, (state().*field).with(child));
    }
};

/// Enters a new entity into the default stream, which owns it from then on.
void enrol(std::shared_ptr<ENTITY> entity);

/// Makes an entity in the default stream.
template <class T, class... Arguments>
T* create(Arguments&&... arguments) {
    T* entity = new T(std::forward<Arguments>(arguments)...);
    enrol(std::shared_ptr<ENTITY>(entity));
    return entity;
}

/// Deletes just these entities, with their attributes, which hear `lose_owner` first. Each leaves the lists
/// of its live neighbours and gives up its geometry; its live children become free. Null and dead entities
/// are skipped.
void kill(const std::vector<ENTITY*>& entities);
void kill(ENTITY* entity);
/// Deletes an entity and all below it, except the edges and vertices that something else still uses.
void kill_tree(ENTITY* entity);

/// `entity` as a `T`; null if it is null or something else.
template <class T>
T* entity_cast(ENTITY* entity) {
    return dynamic_cast<T*>(entity);
}
template <class T>
const T* entity_cast(const ENTITY* entity) {
    return dynamic_cast<const T*>(entity);
}

/// Fails unless `entity` is there and alive: the first thing that a call does with an input.
void require_alive(const ENTITY* entity);

}  // namespace VEK
