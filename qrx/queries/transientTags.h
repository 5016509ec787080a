#pragma once

#include <cstdint>

#include "platform/obe/allocator.h"
#include "qrx/session/dualCurrency.h"

class GqGeEntity3d;

// The numbers by which the host names an entity across operations that replace its body.
namespace qrx {

/// Attaches `tag` as an exchange id, or else as the persistent-id index. Always answers true.
bool AttachTransientTagToEntity(const QRxENTITY& entity, int tag, bool asExchangeId);
/// Gives the faces, edges and vertices of `target` the tags of those at the same positions in `source`. False
/// at the first of those kinds whose counts differ; the tags attached until then stay.
bool AttachTransientTagsToBody(const QRxBODY& source, const QRxBODY& target, bool asExchangeId);

/// The tag that the entity has in its history or, in a scratch partition, as its newest exchange id.
bool FindEntityTag(const QRxSynchronizedDualCurrency& handle, std::int32_t& tag);
/// Finds an entity by its history's tag; never in a scratch partition.
bool FindTaggedEntity(ObeRef<QRxPartition> partition, std::int32_t tag, QRxENTITY& entity);

/// An old-style tag has the entity's kind in its top three bits, and below them its position in its body.
bool FindEntityTagOldStyle(const QRxSynchronizedDualCurrency& handle, std::int32_t& tag);
bool FindTaggedEntityOldStyle(QRxBODY body, std::int32_t tag, QRxENTITY& entity);

/// Replaces the handle by that of a copy with no attributes but the exchange ids. The caller owns both
/// bodies.
bool MakeCleanBodyExceptTransientTags(QRxBODY& body);

/// Deletes the entities and empties the vector.
void ClearEntity3ds(ObeVector<GqGeEntity3d*>& entities);

/// The kernel's version. Each pointer may be null.
void SolidaneVersionNumbers(std::int32_t* major, std::int32_t* minor, std::int32_t* point);

}  // namespace qrx

namespace qrxVEK {

/// Removes every attribute but the exchange ids from `entity` and all below it.
void remove_filtered_attribs(VEK::ENTITY* entity);

}  // namespace qrxVEK
