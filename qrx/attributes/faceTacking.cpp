/*
 * Numbers faces before an operation and finds afterwards the pieces that no longer share a
 * surface. The index ties the pieces of a face together, while `unique` turns false on both sides
 * of a split and, through a merge, on the survivor. New indices come from one counter shared by
 * all callers.
 */
#include "qrx/attributes/faceTacking.h"

#include "qrx/construction/sameSurface.h"

namespace {

using Tack = QRxSMFaceTackingAttribDef;

std::uint32_t g_lastIndex = 0;

void set_unique(ATTRIB_CUSTOM* attrib, bool unique) {
    qrx::edit_attrib<Tack>(attrib, [=](Tack* tack) { tack->unique = unique; });
}

}  // namespace

bool QRxSMFaceTackingAttribDef::split_owner(const split_owner_context& context) const {
    // Both sides keep the index: face 7 becomes two faces with index 7, neither unique.
    qrx::add_attrib<Tack>(context.piece, index, /*unique=*/false);
    // The method is const, so the owner's own flag is changed through the definition that the
    // context hands out for update.
    static_cast<Tack*>(context.get_def_for_update())->unique = false;
    return true;
}

bool QRxSMFaceTackingAttribDef::merge_owner(const merge_owner_context& context) const {
    ATTRIB_CUSTOM* other = qrx::find_attrib<Tack>(context.other).first;
    // The survivor keeps its own index and only loses its uniqueness.
    if (context.owner_deleted && other && !unique) set_unique(other, false);
    return QRxAttribKind::merge_owner(context);
}

void QRxSMFaceTackingAttribDef::Dump_Attributes(ObeDumpAttrs& attributes) {
    QRxAttribKind::Dump_Attributes(attributes);
    attributes.AddAttr(L"Index", index);
    attributes.AddAttr(L"Uniqueness", unique ? L"UniqueFace" : L"DuplicateFace");
}

namespace qrx {

void ATTRIB_QRX_SMFaceTacking_SetUniqueness(ENTITY* entity, bool unique, std::uint32_t index) {
    if (ATTRIB_CUSTOM* attrib = find_attrib<Tack>(entity).first) {
        set_unique(attrib, unique);
    } else {
        // The counter is raised before use, which keeps 0 free for "not tacked". A caller's own
        // index, say 9, does not move the counter.
        add_attrib<Tack>(entity, index != 0 ? index : ++g_lastIndex, unique);
    }
}

std::uint32_t ATTRIB_QRX_SMFaceTacking_GetIndex(ENTITY* entity) {
    const Tack* tack = find_attrib<Tack>(entity).second;
    return tack ? tack->index : 0;
}

bool ATTRIB_QRX_SMFaceTacking_IsUnique(ENTITY* entity) {
    const Tack* tack = find_attrib<Tack>(entity).second;
    return tack && tack->unique;
}

// Faces still tacked keep their indices, so after a reset new faces can share an index with them
// and be grouped with them.
void ATTRIB_QRX_SMFaceTacking_Reset() { g_lastIndex = 0; }

void ATTRIB_QRX_SMFaceTacking_GetNonUniqueFaces(ObeVector<QRxENTITY>& faces, ObeVector<QRxENTITY>& result) {
    // The map's key order gives the ascending order of the result.
    std::map<std::uint32_t, ObeVector<QRxFACE>> pieces;
    for (const QRxENTITY& face : faces) {
        const Tack* tack = find_attrib_def<Tack>(face);
        if (tack && !tack->unique) pieces[tack->index].push_back(face);
    }
    for (const auto& [index, group] : pieces) {
        if (!FacesAllOnSameSurface(group)) result.insert(result.end(), group.begin(), group.end());
    }
}

}  // namespace qrx
