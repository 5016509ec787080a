/*
 * Saves a HISTORY_STREAM and builds a new one from what was saved. put_history chooses the
 * entities, numbers them through an EntityWriter, then writes their states, the deltas and the
 * stream's position. get_history reads everything into a StoredHistory, moves that into a fresh
 * stream and checks the links last. Records name entities by their place in the table, so the
 * table has to come first.
 */
#include "platform/vek/io/detail/historyRecords.h"

#include "platform/vek/io/detail/entityRecords.h"
#include "platform/vek/io/detail/linkCheck.h"
#include "platform/vek/model/history.h"

namespace VEK::io {
namespace {

/// Leaves both counters room to go on.
constexpr std::int32_t kMaxCounter = INT32_MAX - (1 << 24);

using View = HISTORY_STREAM::EntityView;
using Records = std::vector<const Record*>;

Records pointers_to(const std::vector<Record>& records) {
    Records pointers;
    for (const Record& record : records) pointers.push_back(&record);
    return pointers;
}

std::vector<View> entities_to_save(const HISTORY_STREAM& stream, bool active_only) {
    std::unordered_set<const ENTITY*> recorded;
    // With active_only the set stays empty and only live entities pass the test below; otherwise a
    // dead entity is kept if it is in this set.
    if (!active_only) recorded = stream.recorded_entities();
    std::unordered_set<const ENTITY*> unsavable;
    std::vector<View> saved;
    for (const View& view : stream.all_entities()) {
        if (!view.alive && !recorded.contains(view.entity)) continue;
        // An attribute is left out along with its owner and then joins the unsavable set itself,
        // so the loss passes down a chain: if A is unsavable, B on A and C on B are left out too.
        // An owner counts only if the loop has met it first.
        const bool rides_on_unsavable =
            view.entity->kind() == EntityKind::kAttrib && unsavable.contains(view.state->owner);
        if (is_savable(*view.entity, *view.state) && !rides_on_unsavable) {
            saved.push_back(view);
        } else {
            unsavable.insert(view.entity);
        }
    }
    return saved;
}

void put_records(Encoder& out, EntityWriter& writer, Records records) {
    // Number 0 means that the entity is not in the table. Its records must go before the count is
    // written, or the reader would expect too many.
    std::erase_if(records, [&](const Record* record) { return writer.number_of(record->entity) == 0; });
    out.put(records.size());
    for (const Record* record : records) {
        // An entity in the table can still have a backup state that is not savable; the record
        // then goes out without it.
        const bool has_backup = record->other && is_savable(*record->entity, *record->other);
        out.put(writer.number_of(record->entity), record->was_alive, record->is_alive, has_backup);
        if (has_backup) writer.put_state(*record->entity, *record->other);
    }
    out.end_record();
}

void put_all_states(Encoder& out, EntityWriter& writer, const HISTORY_STREAM& stream) {
    const std::vector<DELTA_STATE*> states = stream.states();
    // The root has no parent to write, so it is left out of the count and skipped in the loop;
    // put_history writes its id.
    out.put(states.size() - 1);
    for (const DELTA_STATE* state : states) {
        if (!state->parent()) continue;
        out.put(state->id(), state->parent()->id());
        put_records(out, writer, pointers_to(state->records()));
    }
    put_records(out, writer, stream.open_records());
}

/// One delta creates all the entities: that of the current state, or the open one while the stream is at its
/// root.
void put_active_state(Encoder& out, EntityWriter& writer, const HISTORY_STREAM& stream,
                      const std::vector<View>& live) {
    std::vector<Record> births;
    for (const View& view : live) births.push_back({view.entity, false, true, nullptr});
    const bool at_root = stream.current_state() == stream.root_state();
    // A stream at its root gives 0 states and the births as open records. At state 7 over root 1
    // it gives 1, then 7 and 1, the births, and an empty open delta, which is needed because the
    // reader takes one in either case.
    out.put(at_root ? 0 : 1);
    if (!at_root) out.put(stream.current_state()->id(), stream.root_state()->id());
    put_records(out, writer, pointers_to(births));
    if (!at_root) put_records(out, writer, {});
}

std::vector<Record> get_records(Decoder& in, EntityReader& reader) {
    std::vector<Record> records;
    for (std::size_t left = in.get_count(); left > 0; --left) {
        const std::size_t index = reader.get_index();
        // A braced list is evaluated from left to right, so was_alive is read before is_alive.
        Record record{reader.entities()[index].get(), in.get<bool>(), in.get<bool>(), nullptr};
        // The backup is read even if the entity is null, since its fields must be passed to reach
        // the next record.
        if (in.get<bool>()) record.other = reader.get_backup(index);
        if (record.entity) records.push_back(std::move(record));
    }
    return records;
}

std::int32_t get_counter(Decoder& in) { return static_cast<std::int32_t>(in.get_between(0, kMaxCounter)); }

/// All of a history, before any of it is in a stream.
struct StoredHistory {
    struct Presence {
        std::int32_t tag;
        bool alive;
    };
    struct State {
        std::int32_t id;
        std::int32_t parent_id;
        std::vector<Record> records;
    };

    // The reader is a member and so is constructed before this body runs, which is why its
    // entities can be counted here at once.
    StoredHistory(Decoder& in, FormatVersion version) : reader(in, version) {
        for (std::size_t index = 0; index < reader.entities().size(); ++index) {
            presences.push_back({in.get<std::int32_t>(), in.get<bool>()});
            reader.take_own_state(index);
        }
        root_id = get_counter(in);
        for (std::size_t left = in.get_count(); left > 0; --left)
            states.push_back({get_counter(in), get_counter(in), get_records(in, reader)});
        open = get_records(in, reader);
        current_id = get_counter(in);
        next_state_id = get_counter(in);
        next_tag = get_counter(in);
        expect(in.at_end());
    }

    void move_into(HISTORY_STREAM& stream) {
        for (std::size_t index = 0; index < presences.size(); ++index) {
            if (const auto& entity = reader.entities()[index])
                stream.restore_entity(entity, presences[index].alive, presences[index].tag);
        }
        stream.restore_state(root_id, nullptr, {});
        for (State& state : states) {
            DELTA_STATE* parent = stream.find_state(state.parent_id);
            // A parent must be restored before its children, so states in the wrong order fail
            // here just as an unknown id does.
            expect(parent != nullptr);
            stream.restore_state(state.id, parent, std::move(state.records));
        }
        stream.restore_position(stream.find_state(current_id), next_state_id, next_tag, std::move(open));
    }

    EntityReader reader;
    std::vector<Presence> presences;
    std::vector<State> states;
    std::vector<Record> open;
    std::int32_t root_id = 0;
    std::int32_t current_id = 0;
    std::int32_t next_state_id = 0;
    std::int32_t next_tag = 0;
};

}  // namespace

void put_history(Encoder& out, FormatVersion version, const HISTORY_STREAM& stream, bool active_only) {
    const std::vector<View> views = entities_to_save(stream, active_only);
    std::vector<EntityWriter::Entry> entries;
    for (const View& view : views) entries.push_back({view.entity, view.state});

    EntityWriter writer(out, version, entries);
    for (const View& view : views) {
        out.put(view.tag, view.alive);
        writer.put_state(*view.entity, *view.state);
    }
    out.put(stream.root_state()->id());
    if (active_only) {
        put_active_state(out, writer, stream, views);
    } else {
        put_all_states(out, writer, stream);
    }
    out.put(stream.current_state()->id(), stream.next_state_id(), stream.next_tag());
    out.end_record();
}

HISTORY_STREAM* get_history(Decoder& in, FormatVersion version) {
    // Parsing comes before create(), so input that cannot be parsed leaves no stream behind.
    StoredHistory stored(in, version);
    HISTORY_STREAM* stream = HISTORY_STREAM::create();
    try {
        stored.move_into(*stream);
        check_all_states(*stream);
    } catch (...) {
        stream->clear();
        throw;
    }
    return stream;
}

}  // namespace VEK::io
