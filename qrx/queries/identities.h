#pragma once

#include <cstdint>

#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;

// Between entities and the numbers by which a host's documents know them.
namespace qrx {

/// The entity with that tag; null while it is not in the model.
QRxENTITY Activate(std::int32_t tag, ObeRef<QRxPartition> partition);
/// The entity's tag, which it is given if need be; -1 for null. A null `partition` means its own.
std::int32_t Passivate(QRxENTITY entity, ObeRef<QRxPartition> partition);

/// The body of the document's first wrapper with that node id. `alt` chooses the host's alternate segment.
QRxBODY GetBody(ObeDatabase* database, std::uint32_t id, bool alt);
/// The node id of the entity's body: that of its management context, else of its wrapper, else 0.
std::uint32_t GetBodyId(ObeDatabase* database, const QRxENTITY& entity);
/// The node id of the entity's body among the wrappers of its own segment, or 0.
std::uint32_t find_node_id(const QRxENTITY& entity);

/// The segment of the entity's partition.
ObeSegment* GetEntityObeSegment(const QRxENTITY& entity);

}  // namespace qrx
