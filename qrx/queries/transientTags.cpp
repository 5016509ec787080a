/*
 * Ties entities to integer tags and finds them again, in two schemes. FindEntityTag and
 * FindTaggedEntity use the partition's own tags, except that entities in a scratch partition are
 * read by exchange id, which AttachTransientTagToEntity can write. The old-style pair packs the
 * kind of entity and its position in the body's list into one number, so such a tag holds only
 * while that list stays the same.
 */
#include "qrx/queries/transientTags.h"

#include "platform/gqge/entity.h"
#include "platform/vek/api/attrib.h"
#include "platform/vek/api/exchangeId.h"
#include "platform/vek/model/options.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/construction/copies.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/partition.h"

namespace qrx {
namespace {

using EType = QRxDualCurrency::EType;

constexpr char kExchangeIdName[] = "Talvern API";
constexpr std::int32_t kNoTag = QRxEntityTag::kNoTag;

// The low 29 bits hold the position and the top three the kind.
constexpr std::uint32_t kPositionBits = 0x1FFFFFFF;
constexpr std::uint32_t kBodyKindBits = 0;

// The pointers are widened to ENTITY* so that the lists for all kinds share one signature and fit
// in a table. Old-style tags are written and read through these same lists, so their order must
// agree.
template <class Entity>
std::vector<ENTITY*> list_of(const ENTITY* body) {
    const std::vector<Entity*> entities = VEK::collect<Entity>(body);
    return {entities.begin(), entities.end()};
}

struct OldStyleKind {
    EType type;
    std::uint32_t bits;
    /// How far the position lies above the lowest bit of a passive handle's tag.
    int passive_shift;
    std::vector<ENTITY*> (*list)(const ENTITY* body);
};

// The kinds go up in steps of 0x20000000, which leaves the position bits clear. From loops on, the
// top bit is set and the tag is negative as a signed number.
constexpr OldStyleKind kOldStyleKinds[] = {
    {EType::eFace, 0x20000000, 2, list_of<FACE>},     {EType::eEdge, 0x40000000, 2, list_of<EDGE>},
    {EType::eShell, 0x60000000, 0, list_of<SHELL>},   {EType::eLoop, 0x80000000, 0, list_of<LOOP>},
    {EType::eCoedge, 0xA0000000, 0, list_of<COEDGE>}, {EType::eVertex, 0xC0000000, 0, list_of<VERTEX>},
};

// Serves both directions: by type when a tag is made, and by bits when one is read.
template <class Value>
const OldStyleKind* find_kind(Value OldStyleKind::*field, Value value) {
    const auto* found = std::ranges::find(kOldStyleKinds, value, field);
    return found == std::end(kOldStyleKinds) ? nullptr : found;
}

std::int32_t newest_exchange_id(const QRxENTITY& entity) {
    VEK::vek_array<DXID_DATA> ids;
    if (!kapi_get_datax_id(xqrx::GetPointer(entity), ids).ok() || ids.empty() || ids.front().dx_id.empty())
        return kNoTag;
    // Only the first id is read, in base 10, as std::to_string writes it when a tag is attached.
    return static_cast<std::int32_t>(std::strtol(ids.front().dx_id.c_str(), nullptr, 10));
}

}  // namespace

bool AttachTransientTagToEntity(const QRxENTITY& entity, int tag, bool asExchangeId) {
    // The entity's partition has to be active before the attribute is written, and stays so until
    // return.
    const QRxSetActivePartition active(entity);
    if (asExchangeId) {
        kapi_set_datax_id(xqrx::GetPointer(entity), {kExchangeIdName, std::to_string(tag)}).ignore();
    } else {
        KAPI_LEGACY::set_pid_index(xqrx::GetPointer(entity), tag).ignore();
    }
    return true;
}

bool AttachTransientTagsToBody(const QRxBODY& source, const QRxBODY& target, bool asExchangeId) {
    for (const auto list : {list_of<FACE>, list_of<EDGE>, list_of<VERTEX>}) {
        const std::vector<ENTITY*> from = list(xqrx::GetPointer(source));
        const std::vector<ENTITY*> to = list(xqrx::GetPointer(target));
        // Entities are paired by position alone, so the bodies must list theirs in the same order,
        // as a body and its copy would. A mismatch among the edges comes after the faces have been
        // tagged, and those tags stay.
        if (from.size() != to.size()) return false;
        for (std::size_t i = 0; i < from.size(); ++i) {
            // An entity without a tag is passed over, and its counterpart is left as it was.
            if (std::int32_t tag; FindEntityTag(xqrx::MakeCurrency(from[i]), tag))
                AttachTransientTagToEntity(xqrx::MakeCurrency(to[i]), tag, asExchangeId);
        }
    }
    return true;
}

bool FindEntityTag(const QRxSynchronizedDualCurrency& handle, std::int32_t& tag) {
    // A passivated handle carries its id and needs no entity, so it is dealt with first.
    if (handle.IsPassivated()) {
        tag = handle.PassivatedId();
    } else if (const QRxENTITY entity = handle.GetEntity(); entity.IsNULL()) {
        return false;
    } else if (const ObeRef<QRxPartition> partition = PartitionOf(entity); partition->IsScratch()) {
        tag = newest_exchange_id(entity);
    } else {
        tag = QRxEntityTag(partition, entity).GetTagId();
    }
    // The branches above may also yield kNoTag, which this one test turns into false.
    return tag != kNoTag;
}

bool FindTaggedEntity(ObeRef<QRxPartition> partition, std::int32_t tag, QRxENTITY& entity) {
    // Tags in a scratch partition are exchange ids, which the partition cannot look up.
    if (!partition.HasTarget() || partition->IsScratch()) return false;
    entity = GetEntityNeutralCurrency(QRxEntityTag(partition, tag));
    return entity.IsNotNULL();
}

bool FindEntityTagOldStyle(const QRxSynchronizedDualCurrency& handle, std::int32_t& tag) {
    if (handle.Type() == EType::eBody) {
        tag = kBodyKindBits;
        return true;
    }
    const OldStyleKind* kind = find_kind(&OldStyleKind::type, handle.Type());
    if (!kind) return false;
    if (handle.IsPassivated()) {
        if (handle.PassivatedId() == kNoTag) return false;
        // The shift comes before the OR. A passive face with id 12 has position 12 >> 2 = 3 and
        // gets 0x20000003; a shell with id 5 is not shifted and gets 0x60000005.
        tag = static_cast<std::int32_t>(handle.PassivatedId() >> kind->passive_shift | kind->bits);
        return true;
    }
    const ENTITY* entity = xqrx::GetPointer(handle.GetEntity());
    const std::vector<ENTITY*> siblings = kind->list(VEK::body_of(entity));
    const auto found = std::ranges::find(siblings, entity);
    if (found == siblings.end()) return false;
    // Positions count from 0, so the fifth edge gets 0x40000004.
    tag = static_cast<std::int32_t>((found - siblings.begin()) | kind->bits);
    return true;
}

bool FindTaggedEntityOldStyle(QRxBODY body, std::int32_t tag, QRxENTITY& entity) {
    if (body.IsNULL()) return false;
    // 0x40000004 splits into the edge bits 0x40000000 and position 4. With the top three bits
    // clear, the body itself is the answer, whatever the position bits hold.
    const std::uint32_t kind_bits = tag & ~kPositionBits;
    if (kind_bits == kBodyKindBits) {
        entity = body;
        return true;
    }
    const OldStyleKind* kind = find_kind(&OldStyleKind::bits, kind_bits);
    if (!kind) return false;
    const std::vector<ENTITY*> siblings = kind->list(xqrx::GetPointer(body));
    const std::size_t position = tag & kPositionBits;
    // The tag may come from a body with more entities of this kind than this one has.
    if (position >= siblings.size()) return false;
    entity = xqrx::MakeCurrency(siblings[position]);
    return true;
}

bool MakeCleanBodyExceptTransientTags(QRxBODY& body) {
    QRxBODY copy;
    // The attributes are stripped from a copy in the same partition, so the original body keeps
    // its own. `body` moves to the copy only if copying succeeds, and the original is not deleted.
    if (!copy_body(body, copy, PartitionOf(body)).IsOk()) return false;
    qrxVEK::remove_filtered_attribs(xqrx::GetPointer(copy));
    body = copy;
    return true;
}

void ClearEntity3ds(ObeVector<GqGeEntity3d*>& entities) {
    // The vector is treated as the owner of its entities; clearing it afterwards leaves no
    // dangling pointers in it.
    for (const GqGeEntity3d* entity : entities) delete entity;
    entities.clear();
}

void SolidaneVersionNumbers(std::int32_t* major, std::int32_t* minor, std::int32_t* point) {
    if (major) *major = VEK::get_major_version();
    if (minor) *minor = VEK::get_minor_version();
    if (point) *point = VEK::get_point_version();
}

}  // namespace qrx

void qrxVEK::remove_filtered_attribs(ENTITY* entity) {
    // The filter starts by keeping nothing and then spares one family, so tags attached as
    // exchange ids survive.
    KAPI_ATTRIB::sdk_filter spared(/*keep_all=*/false);
    spared.set(VEK::AttribFamily::kExchangeId, /*keep=*/true);
    KAPI_ATTRIB::remove_attribs(entity, spared).ignore();
}
