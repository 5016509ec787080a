/*
 * Carries the fields of old marks through versioned records, and settles which plate survives when
 * two marked faces merge. `Transfer` keeps to the stored field order and asks for later fields
 * only if the record is new enough to hold them; otherwise they keep their value or get a fixed
 * former one.
 */
#include "qrx/attributes/legacyKinds.h"

namespace {

using Plate = QRxLegacyUFFaceTypeAttribDef;

/// What a record from before these fields were stored stands for.
constexpr std::int32_t kFormerRefoldMode = 2;
constexpr bool kFormerRigid = true;

// A rigid plate with id 9 beats a non-rigid one with id 3; at equal rigidity, 3 beats 9.
// `kQRxNoLegacyId` is the largest value, so it loses to a real id, and identical plates prefer
// neither.
bool is_preferred(const Plate& a, const Plate& b) {
    return a.rigid != b.rigid ? a.rigid : a.plateId < b.plateId;
}

void take_plate(Plate& loser, const Plate& winner) {
    loser.rigid = winner.rigid;
    loser.plateId = winner.plateId;
}

}  // namespace

void QRxLegacyBendCenterEdgeAttribDef::Transfer(QRxAttribRecord& record) {
    record.Fields(firstFlag, firstValue, secondValue, extraValue, count);
    if (record.From(21)) record.Fields(secondFlag);
    if (record.From(25)) record.Fields(thirdFlag, thirdValue, fourthFlag);
    if (record.From(31)) record.Fields(index);
    if (record.From(40)) record.Fields(id);
}

QRxLegacyBendCenterEdgeAttribDef QRxLegacyBendCenterEdgeAttribDef::Heir() const {
    QRxLegacyBendCenterEdgeAttribDef heir = *this;
    heir.extraValue = 0;
    return heir;
}

void QRxLegacyRefoldInfoAttribDef::Transfer(QRxAttribRecord& record) {
    record.Fields(firstValue, secondValue, thirdValue, flag);
    if (record.From(35)) return record.Fields(mode);
    mode = kFormerRefoldMode;
}

void QRxLegacyUFFaceTypeAttribDef::Transfer(QRxAttribRecord& record) {
    record.Fields(faceType);
    if (record.From(39)) return record.Fields(rigid, plateId);
    // `plateId` is not touched here, so a default-built mark keeps `kQRxNoLegacyId`.
    rigid = kFormerRigid;
}

bool QRxLegacyUFFaceTypeAttribDef::merge_owner(const merge_owner_context& context) const {
    const auto [attrib, other] = qrx::find_attrib<Plate>(context.other);
    if (!other) return QRxAttribKind::merge_owner(context);
    // The better plate must end up on the entity that survives: the other one if this owner goes,
    // otherwise this one. The survivor keeps its own face type.
    if (context.owner_deleted && is_preferred(*this, *other)) {
        qrx::edit_attrib<Plate>(attrib, [this](Plate* survivor) { take_plate(*survivor, *this); });
    } else if (!context.owner_deleted && is_preferred(*other, *this)) {
        take_plate(*static_cast<Plate*>(context.get_def_for_update()), *other);
    }
    return true;
}

void QRxLegacyUFFaceTypeAttribDef::Dump_Attributes(ObeDumpAttrs& attributes) {
    constexpr std::array kTypeNames{L"Undefined", L"FrontFace", L"BackFace", L"DetailFace"};
    QRxAttribKind::Dump_Attributes(attributes);
    attributes.AddAttr(L"Rigid", rigid);
    if (faceType >= 0 && faceType < std::ssize(kTypeNames))
        attributes.AddAttr(L"FaceType", kTypeNames[faceType]);
    attributes.AddAttr(L"PlateId", plateId);
}
