#pragma once

#include "qrx/attributes/attribKind.h"

/// Numbers a face before a sheet-metal operation, and tells afterwards whether the face was split.
class QRxSMFaceTackingAttribDef final : public QRxAttribKind<QRxSMFaceTackingAttribDef, QRxQTAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.merge = kMoveIfAbsent};

    explicit QRxSMFaceTackingAttribDef(std::uint32_t index = 0, bool unique = false)
        : index(index), unique(unique) {}

    bool split_owner(const split_owner_context& context) const override;
    bool merge_owner(const merge_owner_context& context) const override;
    void Dump_Attributes(ObeDumpAttrs& attributes) override;

    std::uint32_t index;
    bool unique;
};

namespace qrx {

/// Sets the flag of a tacked entity, whose index stays. Any other is tacked with `index`, or for 0 with the
/// next one.
void ATTRIB_QRX_SMFaceTacking_SetUniqueness(ENTITY* entity, bool unique, std::uint32_t index);
/// 0 for an entity that is not tacked.
std::uint32_t ATTRIB_QRX_SMFaceTacking_GetIndex(ENTITY* entity);
bool ATTRIB_QRX_SMFaceTacking_IsUnique(ENTITY* entity);
/// The next index is 1 again.
void ATTRIB_QRX_SMFaceTacking_Reset();
/// Appends, by ascending index, each group of pieces of one face that no longer lie on one surface.
void ATTRIB_QRX_SMFaceTacking_GetNonUniqueFaces(ObeVector<QRxENTITY>& faces, ObeVector<QRxENTITY>& result);

}  // namespace qrx
