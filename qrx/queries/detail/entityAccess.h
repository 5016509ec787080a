#pragma once

#include <functional>

#include "platform/vek/model/topology.h"
#include "qrx/session/handles.h"

namespace qrx::detail {

/// The handle's entity if that is a `Kind`, else null.
template <class Kind>
Kind* as(const QRxEntityHandle& handle) {
    return VEK::entity_cast<Kind>(xqrx::GetPointer(handle));
}

/// The same for the kind that the handle's class names.
template <class Handle>
typename Handle::kernel_type* checked(const Handle& handle) {
    return as<typename Handle::kernel_type>(handle);
}

/// What `question` answers for the handle's entity; null, zero or false for a handle without one of its kind.
template <class Handle, class Question>
auto ask(const Handle& handle, Question question) {
    auto* entity = checked(handle);
    using Answer = decltype(std::invoke(question, entity));
    return entity ? std::invoke(question, entity) : Answer();
}

}  // namespace qrx::detail
