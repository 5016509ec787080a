/*
 * Keeps the ownership graph of entities consistent while they are edited, moved between streams
 * and deleted. Edits of an entity's state pass through `raw_edit`, which reports them to its
 * history stream before they happen. `adopt` and `leave_owner` keep a child's owner link and its
 * owner's list in step, and `adopt` also brings the child into the owner's stream. Deletion runs
 * in three stages: the attributes are told, the deaths are recorded, and then the links to
 * survivors are cut.
 */
#include "platform/vek/model/entity.h"

#include <mutex>
#include <unordered_set>

#include "platform/vek/math/addressSet.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/entityTable.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"

namespace VEK {
namespace {

/// `root` and all below it that `takes` accepts, each after the one it was reached from.
template <class Takes>
ENTITY_LIST gather_below(ENTITY* root, Takes takes) {
    ENTITY_LIST found{root};
    std::vector<ENTITY*> below;
    // Counts anew on each turn, because the walk appends to the list it reads. An entity that
    // `takes` refuses is tried again when another one leads to it.
    for (int i = 0; i < found.count(); ++i) {
        below.clear();
        found[i]->append_below(below);
        for (ENTITY* entity : below) {
            if (entity && entity->alive() && takes(entity, found)) found.add(entity);
        }
    }
    return found;
}

// Spares an edge or vertex that something outside the list still uses: if an edge has coedges on
// two faces and one face goes, the other coedge is not listed, so the edge stays.
bool is_used_only_by(const ENTITY* entity, const ENTITY_LIST& users) {
    const auto listed = [&](const ENTITY* user) { return users.contains(user); };
    if (const auto* edge = entity_cast<EDGE>(entity)) return std::ranges::all_of(edge->coedges(), listed);
    if (const auto* vertex = entity_cast<VERTEX>(entity)) return std::ranges::all_of(vertex->edges(), listed);
    return true;
}

/// The addresses of all entities that exist, for the checks of a debugger that may hold stale pointers.
class EntityTable {
public:
    void add(const void* address) {
        const std::scoped_lock lock(mutex_);
        addresses_.add(address);
    }
    void remove(const void* address) {
        const std::scoped_lock lock(mutex_);
        addresses_.remove(address);
    }
    bool holds(const void* address) {
        const std::scoped_lock lock(mutex_);
        return addresses_.contains(address);
    }

private:
    std::mutex mutex_;
    AddressSet addresses_;
};

EntityTable& entity_table() {
    // Never destroyed: entities that static objects hold may end after it would.
    static auto* table = new EntityTable;
    return *table;
}

}  // namespace

EntityState::~EntityState() = default;

ENTITY::ENTITY(std::unique_ptr<EntityState> state) {
    home_.state = std::move(state);
    entity_table().add(this);
}

ENTITY::~ENTITY() { entity_table().remove(this); }

EntityState& ENTITY::raw_edit() {
    require(alive(), error::kDeletedEntity);
    // Told first, while the old state is still there to be kept. An entity in no stream is edited
    // without a record.
    if (stream()) stream()->record_change(*this);
    on_edited();
    return *home_.state;
}

void ENTITY::add_attrib(ATTRIB* attrib) {
    require_alive(attrib);
    if (attrib->owner() == this) return;
    EntityState& state = raw_edit();
    state.attribs = state.attribs.with(attrib);
    adopt(attrib);
}

void ENTITY::adopt(ENTITY* child) {
    require_alive(child);
    if (child->raw_state().owner != this) {
        child->on_leaving_owner();
        // Has to come before the next line, as it finds the former owner through the link that is
        // overwritten there.
        child->leave_owner();
        child->raw_edit().owner = this;
    }
    child->move_to_stream(stream());
}

void ENTITY::exchange_children(const std::vector<ENTITY*>& before, const std::vector<ENTITY*>& after) {
    // If [a, b] becomes [a, b, c], only c is adopted, and a and b are not touched. Otherwise
    // children that are dropped lose their owner link, unless they are dead or already belong to
    // another entity.
    const bool only_appends =
        before.size() <= after.size() && std::equal(before.begin(), before.end(), after.begin());
    if (!only_appends) {
        const std::unordered_set<ENTITY*> kept(after.begin(), after.end());
        for (ENTITY* child : before) {
            if (kept.contains(child) || !child->alive() || child->raw_state().owner != this) continue;
            child->on_leaving_owner();
            child->raw_edit().owner = nullptr;
        }
    }
    for (std::size_t i = only_appends ? before.size() : 0; i < after.size(); ++i) adopt(after[i]);
}

void ENTITY::leave_owner() {
    ENTITY* former = raw_state().owner;
    if (!former || !former->alive()) return;
    if (kind() == EntityKind::kAttrib) {
        EntityState& state = former->raw_edit();
        state.attribs = state.attribs.without(this);
    } else {
        former->drop_child(this);
    }
}

void ENTITY::unlink() {
    leave_owner();
    std::vector<ENTITY*> below;
    append_below(below);
    for (ENTITY* child : below) {
        if (child && child->alive() && child->raw_state().owner == this) child->raw_edit().owner = nullptr;
    }
    on_killed();
}

void ENTITY::move_to_stream(HISTORY_STREAM* target) {
    if (stream() == target) return;
    // Collected before anything is taken, since the filter asks for the stream. The walk stops at
    // entities that are already in `target`.
    const ENTITY_LIST moving = gather_below(
        this, [=](const ENTITY* entity, const ENTITY_LIST&) { return entity->stream() != target; });
    for (ENTITY* entity : moving) target->take(*entity);
    for (ENTITY* entity : moving) {
        for (ATTRIB* attrib : entity->attribs()) attrib->move_to_stream(target);
        entity->on_moved();
    }
}

ENTITY::Residence* ENTITY::residence_in(const HISTORY_STREAM* stream) {
    if (home_.stream == stream) return &home_;
    const auto found = std::ranges::find(elsewhere_, stream, &Residence::stream);
    return found == elsewhere_.end() ? nullptr : &*found;
}

void ENTITY::settle() {
    if (home_.alive) return;
    const auto found = std::ranges::find(elsewhere_, true, &Residence::alive);
    // The home residence is to be a living one; if none is alive, nothing changes.
    if (found != elsewhere_.end()) std::swap(home_, *found);
}

void enrol(std::shared_ptr<ENTITY> entity) { HISTORY_STREAM::current().enrol(std::move(entity)); }

void kill(const std::vector<ENTITY*>& entities) {
    for (ENTITY* entity : entities) {
        if (entity && entity->alive()) fire_lose(entity);
    }
    std::vector<ENTITY*> killed;
    for (ENTITY* entity : entities) {
        // Checks again, since the callbacks above may have killed some; an entity listed twice is
        // dead at its second turn.
        if (!entity || !entity->alive()) continue;
        entity->stream()->record_death(*entity);
        killed.push_back(entity);
    }
    // All deaths are recorded by now, so owner links between two killed entities are left as they
    // are and only those of survivors are cleared.
    for (ENTITY* entity : killed) entity->unlink();
}

void kill(ENTITY* entity) { kill(std::vector{entity}); }

void kill_tree(ENTITY* entity) {
    if (entity && entity->alive()) kill(gather_below(entity, is_used_only_by).entities());
}

bool is_entity_address(const void* address) { return address && entity_table().holds(address); }

void require_alive(const ENTITY* entity) {
    require(entity != nullptr, error::kNullInput);
    require(entity->alive(), error::kDeletedEntity);
}

}  // namespace VEK
