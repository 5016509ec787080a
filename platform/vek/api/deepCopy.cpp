/*
 * Tells which entities can be copied, lists the deleted ones that history still records, and
 * removes deleted attributes from a stream's history. A caller can collect with the listing
 * function and pass the attributes it finds to the removal.
 */
#include "platform/vek/api/deepCopy.h"

#include "platform/vek/api/customEntity.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/history.h"

namespace VEK {

bool KAPI_LEGACY::supports_deep_copy(const ENTITY* entity) {
    const auto* attrib = entity_cast<ATTRIB>(entity);
    return !attrib || attrib->copyable();
}

outcome KAPI_LEGACY::find_history_stream_deleted_entities(const HISTORY_STREAM* stream,
                                                          vek_array<ENTITY*>& deleted) {
    deleted.clear();
    return catch_failure([&] {
        require(stream != nullptr, error::kBadStream);
        // Gathered once, so that each entity below costs a single hash lookup. A dead entity
        // without a record is left out.
        const std::unordered_set<const ENTITY*> recorded = stream->recorded_entities();
        for (const HISTORY_STREAM::EntityView& view : stream->all_entities()) {
            if (!view.alive && recorded.contains(view.entity)) deleted.push_back(view.entity);
        }
    });
}

outcome KAPI_DELETE::delete_associated_bulletins(HISTORY_STREAM* stream, const ENTITY_LIST& entities) {
    return catch_failure([&] {
        require(stream != nullptr, error::kBadStream);
        for (ENTITY* entity : entities) {
            auto* attrib = entity_cast<ATTRIB>(entity);
            // Live attributes, other kinds of entity and attributes of another stream are passed
            // over without failing the call.
            if (attrib && !attrib->alive() && attrib->stream() == stream) stream->forget(*attrib);
        }
    });
}

}  // namespace VEK
