#pragma once

#include "qrx/session/activePartition.h"

namespace qrx {

/// As an argument, stands for the entity and keeps its partition active until the call has returned.
class InPartition {
public:
    explicit InPartition(const QRxEntityHandle& entity) : scope_(entity), entity_(xqrx::GetPointer(entity)) {}
    operator ENTITY*() const { return entity_; }

private:
    QRxSetActivePartition scope_;
    ENTITY* entity_;
};

}  // namespace qrx
