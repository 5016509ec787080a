#include "qrx/session/importIds.h"

#include <string_view>

#include "platform/vek/api/exchangeId.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/results.h"

using xqrx::GetPointer;

namespace qrx {
namespace {

/// A run of slashes is one separator.
std::string_view part_of(std::string_view id, int index) {
    for (;; --index) {
        id.remove_prefix(std::min(id.find_first_not_of('/'), id.size()));
        const std::string_view part = id.substr(0, id.find('/'));
        if (part.empty()) return "unknown";
        if (index == 0) return part;
        id.remove_prefix(part.size());
    }
}

void copy_text(std::string_view text, char* buffer, std::size_t size) {
    if (buffer && size > 0) buffer[text.copy(buffer, size - 1)] = '\0';
}

HuxResult get_import_id(const QRxENTITY& entity, int part, char* name, std::size_t nameSize, char* id,
                        std::size_t idSize, bool& found) {
    VEK::vek_array<DXID_DATA> ids;
    const outcome result = kapi_get_datax_id(GetPointer(entity), ids);
    found = !ids.empty();
    if (found) {
        copy_text(ids.front().dx_name, name, nameSize);
        copy_text(part_of(ids.front().dx_id, part), id, idSize);
    }
    return result_from_outcome(result);
}

}  // namespace

HuxResult get_import_attribute(const QRxENTITY& entity, char* name, std::size_t nameSize, char* id,
                               std::size_t idSize, bool& found) {
    return get_import_id(entity, 0, name, nameSize, id, idSize, found);
}

HuxResult get_import_attribute_entname(const QRxENTITY& entity, char* name, std::size_t nameSize, char* id,
                                       std::size_t idSize, bool& found) {
    return get_import_id(entity, 1, name, nameSize, id, idSize, found);
}

HuxResult replace_import_attribute(const QRxENTITY& entity, const char* name, const char* id,
                                   bool& replaced) {
    const QRxSetActivePartition scope(entity);
    replaced = false;
    VEK::vek_array<DXID_DATA> ids;
    if (!kapi_get_datax_id(GetPointer(entity), ids).ok() || ids.empty()) return {};
    ids.front() = {name ? name : "", id ? id : ""};
    HUX_RETURN_UNLESS_OK(result_from_outcome(kapi_remove_datax_id(GetPointer(entity))));
    for (auto oldest = ids.rbegin(); oldest != ids.rend(); ++oldest) {
        HUX_RETURN_UNLESS_OK(result_from_outcome(kapi_set_datax_id(GetPointer(entity), *oldest)));
    }
    replaced = true;
    return {};
}

}  // namespace qrx
