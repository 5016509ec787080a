/*
 * Turns entities or a history stream into the payload of one block, and back. Both saves start the
 * payload with the same header record and a mark of its content, and hand it to the file only once
 * it is complete. Restoring reads in exactly the order of writing, so the two sides must change
 * together. Entities are gathered along their links before writing; after reading, their links are
 * checked and the uses of their geometry counted before they are enrolled.
 */
#include "platform/vek/io/modelFile.h"

#include "platform/vek/io/detail/entityFields.h"
#include "platform/vek/io/detail/entityRecords.h"
#include "platform/vek/io/detail/historyRecords.h"
#include "platform/vek/io/detail/linkCheck.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/options.h"

namespace VEK::io {
namespace {

constexpr int kOldestMajor = 208;
constexpr int kLargestMinor = 99;

// Written into the block and read back with the last enumerator as the limit, so a new kind
// belongs at the end, and `restore` must then raise its limit.
enum class Content { kEntities, kHistory };

Encoder begin_block(Encoding encoding, const FileHeader& header, Content content) {
    Encoder out(encoding);
    out.put(header.version.major, header.version.minor, header.product, header.units, content);
    out.end_record();
    return out;
}

FileHeader get_header(Decoder& in) {
    const auto [major, minor] = in.get_all<std::int32_t, std::int32_t>();
    const std::optional<FormatVersion> version = format_version(major, minor);
    expect(version.has_value());
    // Braces evaluate from left to right, so the product is read before the units, as
    // `begin_block` put them.
    return {in.get<std::string>(), in.get<double>(), *version};
}

std::vector<EntityWriter::Entry> with_all_linked(const std::vector<ENTITY*>& listed) {
    ENTITY_LIST found(listed);
    const auto add = [&](ENTITY* entity) {
        if (entity->alive() && is_savable(*entity, entity->raw_state())) found.add(entity);
    };
    std::vector<EntityWriter::Entry> entries;
    // The list grows while it is walked, so its count is asked for on every turn and links of
    // links are found too.
    for (int i = 0; i < found.count(); ++i) {
        const ENTITY* entity = found[i];
        const EntityState& state = entity->raw_state();
        entries.push_back({entity, &state});
        if (state.owner && can_own(state.owner->kind(), entity->kind())) add(state.owner);
        // The neighbours of a free coedge mean nothing, and may be gone.
        if (entity->kind() == EntityKind::kCoedge && !state.owner) {
            const auto& coedge = state_of<COEDGE>(state);
            for (ENTITY* linked : std::initializer_list<ENTITY*>{coedge.edge, coedge.geometry})
                if (linked) add(linked);
        } else {
            visit_links(entity->kind(), state, add);
        }
        for (ATTRIB* attrib : state.attribs) add(attrib);
    }
    return entries;
}

/// Geometry may have had users that stayed behind.
void count_uses(const std::vector<ENTITY*>& entities) {
    const auto uses_of = [](const SHARED_ENTITY* geometry) -> int& {
        return const_cast<SharedState&>(geometry->state()).use_count;
    };
    // All counts are cleared before the first is raised; in a single pass, a geometry that comes
    // after its user would lose that use again.
    for (const ENTITY* entity : entities) {
        if (const auto* geometry = entity_cast<SHARED_ENTITY>(entity)) uses_of(geometry) = 0;
    }
    for (const ENTITY* entity : entities) {
        visit_fields(entity->kind(), entity->raw_state(), [&]<class Field>(const Field& field) {
            if constexpr (std::is_convertible_v<Field, const SHARED_ENTITY*>) {
                if (field) ++uses_of(field);
            }
        });
    }
}

std::vector<ENTITY*> restore_entities(Decoder& in, FormatVersion version) {
    EntityReader reader(in, version);
    std::vector<ENTITY*> all;
    for (std::size_t index = 0; index < reader.entities().size(); ++index) {
        reader.take_own_state(index);
        if (ENTITY* entity = reader.entities()[index].get()) all.push_back(entity);
    }
    std::vector<ENTITY*> listed;
    for (std::size_t left = in.get_count(); left > 0; --left) {
        if (ENTITY* entity = reader.get_entity()) listed.push_back(entity);
    }
    expect(in.at_end());
    check_links(all);
    count_uses(all);
    // Enrolling waits until the payload is read to its end and the links are checked, so that a
    // bad one throws before any entity is enrolled.
    for (ENTITY* entity : all) enrol(entity->shared_from_this());
    return listed;
}

}  // namespace

std::optional<FormatVersion> format_version(int major, int minor) {
    const FormatVersion current{get_major_version(), get_minor_version()};
    if (major == 0 && (minor == 0 || minor == -1)) return current;
    if (major < kOldestMajor || major > current.major) return {};
    // An older major takes minors up to 99, the current one only up to its own: if the current
    // major is above 208, 208.99 passes and 208.100 does not.
    if (minor < 0 || minor > (major == current.major ? current.minor : kLargestMinor)) return {};
    return FormatVersion{major, minor};
}

void save_entities(FileInterface& file, Encoding encoding, const FileHeader& header,
                   const std::vector<ENTITY*>& entities) {
    // A listed entity that cannot be saved fails the call, whereas `with_all_linked` silently
    // passes over a linked one.
    for (const ENTITY* entity : entities) {
        require_alive(entity);
        require(is_savable(*entity, entity->raw_state()), error::kWrongEntityType);
    }
    const std::vector<EntityWriter::Entry> entries = with_all_linked(entities);
    Encoder out = begin_block(encoding, header, Content::kEntities);
    EntityWriter writer(out, header.version, entries);
    for (const auto& [entity, state] : entries) writer.put_state(*entity, *state);
    out.put(entities.size());
    for (const ENTITY* entity : entities) out.put(writer.number_of(entity));
    out.end_record();
    write_block(file, encoding, out.payload());
}

void save_history(FileInterface& file, Encoding encoding, const FileHeader& header,
                  const HISTORY_STREAM& stream, bool active_only) {
    Encoder out = begin_block(encoding, header, Content::kHistory);
    put_history(out, header.version, stream, active_only);
    write_block(file, encoding, out.payload());
}

Restored restore(std::string_view payload, Encoding encoding) {
    Decoder in(encoding, payload);
    // The header comes first because its version is needed to read the rest.
    Restored restored{get_header(in)};
    if (in.get_up_to(Content::kHistory) == Content::kHistory) {
        restored.stream = get_history(in, restored.header.version);
    } else {
        restored.entities = restore_entities(in, restored.header.version);
    }
    return restored;
}

}  // namespace VEK::io
