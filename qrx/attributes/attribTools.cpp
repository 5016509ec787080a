/*
 * Does the untyped work behind the attribute templates of the header, which add the casts to a
 * kind. Each change first makes the partition of the attribute or owner active, through a scope
 * object that outlives the kernel call. Bulk removal takes two passes: one picks the attributes,
 * the next removes them one by one. Kinds are told apart by following the parents of a meta-type
 * record.
 */
#include "qrx/attributes/attribTools.h"

#include "platform/vek/api/attrib.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "qrx/session/activePartition.h"

namespace {

constexpr std::string_view kOwnPrefix = "TLV_";

template <class Topology>
void append_below(const ENTITY* entity, VEK::EntityKind kind, std::vector<ENTITY*>& entities) {
    // The entity is already in the list, so its own kind is not walked: for a face, the walk for
    // `kFace` is skipped. The test relies on `EntityKind` numbering a kind before those below it.
    if (entity->kind() < kind)
        std::ranges::copy(VEK::collect<Topology>(entity), std::back_inserter(entities));
}

void strip_picked(const std::vector<ENTITY*>& owners, const std::function<bool(ATTRIB*)>& doomed) {
    // Removal waits until the walk is over, because it changes the chain of attributes that the
    // iterator follows.
    ENTITY_LIST picked;
    for (const ENTITY* owner : owners) {
        for (ATTRIB* attrib : VEK::entity_iterator<ENTITY, ATTRIB>(owner)) {
            if (doomed(attrib)) picked.add(attrib);
        }
    }
    for (ENTITY* attrib : picked) remove_vek_attrib(static_cast<ATTRIB*>(attrib));
}

}  // namespace

// Shared by the whole process. Nested controllers each put back the value they found, so it stays
// true until the outermost one ends.
bool QRxCopyMatchedAttributeController::m_bCopyMatchedAttribute = false;

const void* VEKAttrPtrLWBase::get_def_internal() const { return qrx::custom_attrib_def(attrib_); }

bool remove_vek_attrib(ATTRIB* attrib) {
    const QRxSetActivePartition scope(attrib);
    return KAPI_ATTRIB::remove_attrib(attrib).ok();
}

void move_vek_attrib(ATTRIB_CUSTOM* attrib, ENTITY* to) {
    const QRxSetActivePartition scope(attrib);
    KAPI_ATTRIB::move_attrib(attrib, to);
}

void collect_entities_recurse(ENTITY* entity, std::vector<ENTITY*>& entities) {
    if (!entity) return;
    entities.push_back(entity);
    using enum VEK::EntityKind;
    append_below<WIRE>(entity, kWire, entities);
    append_below<LUMP>(entity, kLump, entities);
    append_below<SHELL>(entity, kShell, entities);
    append_below<FACE>(entity, kFace, entities);
    append_below<LOOP>(entity, kLoop, entities);
    append_below<EDGE>(entity, kEdge, entities);
    append_below<COEDGE>(entity, kCoedge, entities);
    append_below<VERTEX>(entity, kVertex, entities);
}

void strip_vek_attribs_pred(ENTITY* entity, std::function<bool(ATTRIB*)> doomed) {
    strip_picked({entity}, doomed);
}

void strip_vek_attribs_pred(QRxENTITY entity, std::function<bool(ATTRIB*)> doomed) {
    strip_picked({qrx::entity_of(entity)}, doomed);
}

void strip_vek_attribs_pred_recurse(ENTITY* entity, std::function<bool(ATTRIB*)> doomed) {
    std::vector<ENTITY*> owners;
    collect_entities_recurse(entity, owners);
    strip_picked(owners, doomed);
}

void strip_vek_attribs_pred_recurse(BODY* body, std::function<bool(ATTRIB*)> doomed) {
    strip_vek_attribs_pred_recurse(static_cast<ENTITY*>(body), std::move(doomed));
}

namespace qrx {

bool is_attrib_def_of(const KAPI_CUSTOM_ENTITY::attrib_def* def, const TalvernSDKAttribMetaType* meta) {
    if (!def || !std::string_view(def->type_name()).starts_with(kOwnPrefix)) return false;
    const auto* own = dynamic_cast<const TalvernSDKAttribDef*>(def);
    // Records are compared by address, which works because a kind has a single one. A null `meta`
    // matches nothing, as the loop then runs to the end of the chain.
    const TalvernSDKAttribMetaType* ancestor = own ? own->GetMetaDynamic() : nullptr;
    while (ancestor && ancestor != meta) ancestor = ancestor->parent;
    return ancestor != nullptr;
}

KAPI_CUSTOM_ENTITY::attrib_def* custom_attrib_def(const ENTITY* attrib) {
    const auto* custom = VEK::entity_cast<ATTRIB_CUSTOM>(attrib);
    return custom ? custom->get_def() : nullptr;
}

ATTRIB_CUSTOM* add_attrib_def(ENTITY* owner, KAPI_CUSTOM_ENTITY::attrib_def* def) {
    const QRxSetActivePartition scope(owner);
    ATTRIB_CUSTOM* attrib = nullptr;
    KAPI_CUSTOM_ENTITY::add_attrib(owner, def, attrib);
    // The caller gives up `def` in either case: on failure it is destroyed here, so only a
    // non-null result leaves a definition to use.
    if (!attrib) {
        def->destroy();
    } else if (auto* own = dynamic_cast<TalvernSDKAttribDef*>(def)) {
        // Comes after the kernel call because the definition is told which attribute holds it.
        own->attached(attrib);
    }
    return attrib;
}

void run_attrib_editor(KAPI_CUSTOM_ENTITY::edit_attrib_def& editor) {
    const QRxSetActivePartition scope(editor.get_attrib());
    KAPI_CUSTOM_ENTITY::edit_attrib(editor);
}

}  // namespace qrx
