#pragma once

#include <vector>

#include "qrx/session/handles.h"

// Between lists of handles and the kernel's lists of entities.
namespace xqrx {

/// The entities of the handles, null ones included, as the kernel class of `As`.
template <class As = void, class Handles>
auto GetPointers(const Handles& handles) {
    using Handle = std::conditional_t<std::is_void_v<As>, typename Handles::value_type, As>;
    std::vector<typename Handle::kernel_type*> entities;
    entities.reserve(handles.size());
    for (const auto& handle : handles) entities.push_back(GetPointer(Handle{handle}));
    return entities;
}

/// Appends a handle for each of the entities.
template <class Handles, class Entities>
void AppendCurrencies(Handles& handles, const Entities& entities) {
    for (auto* entity : entities) handles.emplace_back(MakeCurrency(entity));
}

}  // namespace xqrx
