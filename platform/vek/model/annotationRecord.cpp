/*
 * Traces entities back to those that existed before the record, folding chains of changes into one
 * step. announce() snapshots a progenitor while it is still unchanged; note() then turns the
 * reported descents into annotations, drawing on those snapshots and on earlier annotations.
 * Records that are on sit in a per-thread list, which both calls walk. A record therefore has to
 * be stopped on the thread that switched it on.
 */
#include "platform/vek/model/annotationRecord.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/vek/model/entity.h"
#include "platform/vek/model/safePointer.h"

namespace VEK {

struct AnnotationRecord::State {
    struct Annotation {
        safe_entity_ptr entity;
        std::vector<Progenitor> progenitors;
    };
    struct Snapshot {
        safe_entity_ptr entity;
        std::int32_t tag;
        void* data;
    };

    static std::vector<State*>& listening() {
        thread_local std::vector<State*> states;
        return states;
    }

    /// Runs `each` on the records that are on. A creator is the host's, and may start or stop records, so a
    /// copy of the list is walked; a commit asks for every entity that it writes, and seldom are more than a
    /// few records on, so the copy is kept on the stack where they fit.
    template <class Each>
    static void for_each_listening(Each each) {
        constexpr std::size_t kOnStack = 4;
        const std::vector<State*>& now = listening();
        if (now.size() > kOnStack) {
            for (State* state : std::vector(now)) each(state);
            return;
        }
        std::array<State*, kOnStack> copy{};
        const std::size_t count = now.size();
        std::ranges::copy(now, copy.begin());
        for (std::size_t i = 0; i < count; ++i) each(copy[i]);
    }

    /// Null also where a cleared stream has freed the entity, and another now has its address.
    const Annotation* find(const ENTITY* entity) const {
        const auto found = numbers.find(entity);
        if (found == numbers.end()) return nullptr;
        const Annotation& annotation = annotations[found->second];
        return annotation.entity.get_status() == safe_entity_ptr::kStreamGone ? nullptr : &annotation;
    }

    const Snapshot& snapshot(ENTITY* entity) {
        // A snapshot that is still valid is returned as it stands, so tag and data remain those
        // from before the first change. One whose entity is gone with its stream is replaced,
        // since the address now stands for something else.
        const auto known = snapshots.find(entity);
        if (known != snapshots.end() && known->second.entity.get_status() != safe_entity_ptr::kStreamGone)
            return known->second;
        // Called before the map gets its entry, so a creator that throws leaves no half-filled
        // snapshot.
        void* data = creator ? creator(entity) : nullptr;
        return snapshots[entity] = {entity, entity->tag(), data};
    }

    std::vector<Progenitor> net_progenitors(const std::vector<Descent>& descents) {
        std::vector<Progenitor> net;
        const auto add = [&](const Progenitor& progenitor) {
            // The same entity may appear twice, but only under different roles.
            const auto same = [&](const Progenitor& other) {
                return other.entity == progenitor.entity && other.role == progenitor.role;
            };
            if (std::ranges::none_of(net, same)) net.push_back(progenitor);
        };
        for (const auto& [role, from] : descents) {
            if (const Annotation* earlier = find(from)) {
                // If F is an Offset of E and G is then a Modified piece of F, G receives E with
                // the role Offset, and F is not mentioned. An earlier annotation without
                // progenitors passes none on.
                for (Progenitor progenitor : earlier->progenitors) {
                    progenitor.role = compose(progenitor.role, role);
                    add(progenitor);
                }
            } else {
                // An entity without an annotation predates the record, so it is itself the
                // progenitor.
                const Snapshot& before = snapshot(from);
                add({role, from, before.tag, before.data});
            }
        }
        return net;
    }

    void note(std::span<const Entry> entries) {
        // All descents of one change refer to the state before it.
        std::vector<Annotation> fresh;
        fresh.reserve(entries.size());
        for (const Entry& entry : entries) fresh.push_back({entry.entity, net_progenitors(entry.descents)});
        annotations.reserve(annotations.size() + fresh.size());
        numbers.reserve(numbers.size() + fresh.size());
        for (Annotation& annotation : fresh) {
            // The size before insertion is the index that a new annotation will get. A known
            // address keeps its slot and has its content replaced, which preserves the order of
            // first annotation.
            const auto [number, is_new] =
                numbers.try_emplace(annotation.entity.unsafe_ptr(), annotations.size());
            if (is_new) annotations.emplace_back();
            annotations[number->second] = std::move(annotation);
        }
    }

    Creator creator;
    std::vector<Annotation> annotations;
    // Index into annotations by entity address. Entries stay until clear(), so find() has to check
    // that the address still means the same entity.
    std::unordered_map<const ENTITY*, std::size_t> numbers;
    std::unordered_map<const ENTITY*, Snapshot> snapshots;
    bool is_on = false;
};

AnnotationRecord::AnnotationRecord() : m_state(std::make_unique<State>()) {}

AnnotationRecord::~AnnotationRecord() { stop(); }

void AnnotationRecord::start(Creator creator) {
    clear();
    resume(std::move(creator));
}

void AnnotationRecord::resume(Creator creator) {
    m_state->creator = std::move(creator);
    // The exchange keeps a record from being listed twice. Resuming one that is already on just
    // replaces its creator, and an empty creator means null data for later snapshots.
    if (!std::exchange(m_state->is_on, true)) State::listening().push_back(m_state.get());
}

void AnnotationRecord::stop() {
    // The list holds bare pointers to states, so the destructor also comes through here before the
    // state is freed.
    if (std::exchange(m_state->is_on, false)) std::erase(State::listening(), m_state.get());
}

bool AnnotationRecord::is_on() const { return m_state->is_on; }

void AnnotationRecord::clear() {
    m_state->annotations.clear();
    m_state->numbers.clear();
    m_state->snapshots.clear();
}

bool AnnotationRecord::empty() const { return m_state->annotations.empty(); }

std::vector<ENTITY*> AnnotationRecord::entities() const {
    std::vector<ENTITY*> alive;
    for (const State::Annotation& annotation : m_state->annotations) {
        if (ENTITY* entity = annotation.entity.ptr()) alive.push_back(entity);
    }
    return alive;
}

std::span<const Progenitor> AnnotationRecord::progenitors(const ENTITY* entity) const {
    const State::Annotation* annotation = m_state->find(entity);
    // The span views the record's own storage, so use it before the next change is noted or the
    // record is cleared.
    return annotation ? annotation->progenitors : std::span<const Progenitor>();
}

bool AnnotationRecord::any_is_on() { return !State::listening().empty(); }

void AnnotationRecord::announce(ENTITY* progenitor) {
    State::for_each_listening([&](State* state) {
        // An annotated entity already leads back to older progenitors, and its descendants will
        // inherit those, so it needs no snapshot.
        if (!state->find(progenitor)) state->snapshot(progenitor);
    });
}

void AnnotationRecord::note(std::span<const Entry> entries) {
    State::for_each_listening([&](State* state) { state->note(entries); });
}

}  // namespace VEK
