#include "platform/vek/io/detail/linkCheck.h"

#include <random>

#include "platform/vek/io/detail/codec.h"
#include "platform/vek/io/detail/entityFields.h"
#include "platform/vek/model/history.h"

namespace VEK::io {
namespace {

/// Longer chains of attributes, and of what they own, can only be cycles.
constexpr int kMaxAttribDepth = 16;

bool is_topology(const ENTITY* entity) { return entity->kind() <= EntityKind::kVertex; }

/// A number that stands for a link, and that a file cannot foresee.
std::uint64_t weight_of(std::initializer_list<const ENTITY*> ends) {
    static const std::uint64_t secret = std::uint64_t{std::random_device()()} << 32 | std::random_device()();
    std::uint64_t weight = secret;
    for (const ENTITY* end : ends) {
        weight = (weight ^ reinterpret_cast<std::uintptr_t>(end)) * 0xBF58476D1CE4E5B9;
        weight = (weight ^ weight >> 29) * 0x94D049BB133111EB;
        weight ^= weight >> 32;
    }
    return weight;
}

std::uint64_t balance_in_ring(const ENTITY* coedge, const CoedgeState& state) {
    if (!state.owner) return 0;
    expect(state.edge && state.next && state.previous);
    if (state.owner->kind() != EntityKind::kLoop) return 0;
    return weight_of({coedge, state.next, state.owner}) - weight_of({state.previous, coedge, state.owner});
}

/// Every link is told by both its ends. The upper one adds its weight and the lower one takes it off again,
/// so the balances of a model's live entities add up to 0 only if all their links agree and none leads to a
/// dead entity.
std::uint64_t balance_of_topology(const ENTITY* entity, const EntityState& state) {
    const EntityKind kind = entity->kind();
    std::uint64_t balance =
        kind == EntityKind::kCoedge ? balance_in_ring(entity, state_of<COEDGE>(state)) : 0;
    const ENTITY* former = nullptr;
    const auto tell = [&](const ENTITY* other) {
        const bool closes_edge =
            std::exchange(former, other) == other && other->kind() == EntityKind::kVertex;
        if (!is_topology(other) || other->kind() == kind || closes_edge) return;
        balance += kind < other->kind() ? weight_of({entity, other}) : -weight_of({other, entity});
    };
    if (state.owner) tell(state.owner);
    visit_links(kind, state, tell);
    return balance;
}

std::uint64_t balance_of_attribs(const ENTITY* entity) {
    std::uint64_t balance = 0;
    for (const ATTRIB* attrib : entity->attribs()) balance += weight_of({entity, attrib});
    if (entity->kind() == EntityKind::kAttrib && entity->owner())
        balance -= weight_of({entity->owner(), entity});
    return balance;
}

/// Of a body's cells and their parts, which hang from an attribute.
std::uint64_t balance_of_cells(const ENTITY* entity) {
    std::uint64_t balance = 0;
    visit_links(entity->kind(), entity->raw_state(), [&](const ENTITY* part) {
        if (!is_topology(part)) balance += weight_of({entity, part});
    });
    if (entity->kind() == EntityKind::kOther && entity->owner())
        balance -= weight_of({entity->owner(), entity});
    return balance;
}

void check_chain(const ENTITY* attrib) {
    for (int depth = 0; attrib && attrib->kind() >= EntityKind::kAttrib; attrib = attrib->owner())
        expect(++depth <= kMaxAttribDepth);
}

/// Goes through the motions of rolling, on pointers to the states.
class DryRoll {
public:
    /// Takes a delta back, or applies it. The model must be sound on both its sides.
    void cross(const std::vector<const Record*>& records, bool forward) {
        ++crossing_;
        std::uint64_t balance = 0;
        for (const Record* record : records) {
            if (!is_topology(record->entity)) continue;
            const ENTITY* entity = record->entity;
            View& view =
                views_.try_emplace(entity, View{&entity->raw_state(), entity->alive()}).first->second;
            expect(std::exchange(view.crossing, crossing_) != crossing_);
            expect(view.alive == (forward ? record->was_alive : record->is_alive));
            if (view.alive) balance -= balance_of_topology(entity, *view.state);
            view.alive = forward ? record->is_alive : record->was_alive;
            if (record->other)
                std::swap(view.state, backups_.try_emplace(record, record->other.get()).first->second);
            if (view.alive) balance += balance_of_topology(entity, *view.state);
        }
        expect(balance == 0);
    }

    void cross(const DELTA_STATE& state, bool forward) {
        std::vector<const Record*> records;
        for (const Record& record : state.records()) records.push_back(&record);
        cross(records, forward);
    }

private:
    struct View {
        const EntityState* state;
        bool alive;
        std::size_t crossing = 0;
    };

    std::unordered_map<const ENTITY*, View> views_;
    std::unordered_map<const Record*, const EntityState*> backups_;
    std::size_t crossing_ = 0;
};

}  // namespace

void check_links(const std::vector<ENTITY*>& live) {
    std::uint64_t balance = 0;
    for (const ENTITY* entity : live) {
        if (is_topology(entity)) balance += balance_of_topology(entity, entity->raw_state());
        if (entity->kind() >= EntityKind::kAttrib) balance += balance_of_cells(entity);
        balance += balance_of_attribs(entity);
        check_chain(entity);
    }
    expect(balance == 0);
}

void check_all_states(const HISTORY_STREAM& stream) {
    check_links(stream.live_entities());
    DryRoll roll;
    roll.cross(stream.open_records(), /*forward=*/false);
    const DELTA_STATE* at = stream.current_state();
    for (; at->parent(); at = at->parent()) roll.cross(*at, /*forward=*/false);

    std::unordered_multimap<const DELTA_STATE*, const DELTA_STATE*> unvisited_children;
    for (const DELTA_STATE* state : stream.states()) {
        if (state->parent()) unvisited_children.emplace(state->parent(), state);
    }
    while (!unvisited_children.empty()) {
        if (const auto child = unvisited_children.find(at); child != unvisited_children.end()) {
            at = unvisited_children.extract(child).mapped();
            roll.cross(*at, /*forward=*/true);
        } else {
            roll.cross(*std::exchange(at, at->parent()), /*forward=*/false);
        }
    }
}

}  // namespace VEK::io
