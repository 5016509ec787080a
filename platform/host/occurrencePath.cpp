/*
 * Joins node ids with slashes; an empty path gives an empty text.
 */
#include "platform/host/occurrencePath.h"

std::wstring DVKxPassiveOccPath::Text() const {
    std::wstring text;
    for (const std::uint32_t id : ids_) {
        if (!text.empty()) text += L'/';
        text += std::to_wstring(id);
    }
    return text;
}
