/*
 * Implements attribute kinds that store geometry about their owner: a gathered transform, the arc
 * of a contour roll, and the part a face plays in that roll. The first collects each transform in
 * `trans_owner` and writes its record with a matching `save` and `restore`. The other two use one
 * `Transfer` for both directions, so the order of its fields is the layout of the record. The dump
 * methods call their base first and then add their own fields.
 */
#include "qrx/attributes/transformKinds.h"

#include "platform/hux/text.h"

namespace {

constexpr int kDumpDecimals = 3;

/// What an extent from before these fields were stored stands for. The angle is not quite a right one.
constexpr char kFormerRobustId[] = "PreRTM";
constexpr double kFormerRollAngle = 1.57;

void dump_vector(ObeDumpAttrs& attributes, const std::wstring& name, const VEK::vector& value) {
    attributes.AddAttrPoint(name, value.x(), value.y(), value.z());
}

// Compares each row with the axis it would equal without a rotation. A pure translation gives
// false; a quarter turn about z gives true, as row 0 then lies along y.
bool turns_an_axis(const VEK::matrix& affine) {
    return !parallel(affine.row(0), VEK::x_axis) || !parallel(affine.row(1), VEK::y_axis) ||
           !parallel(affine.row(2), VEK::z_axis);
}

}  // namespace

const TalvernSDKAttribMetaType* QRxUnfoldPosTransfAttribDef::GetMetaStatic() {
    // Built once, on the first call, from the base's meta object; later calls return the same
    // address.
    static const TalvernSDKAttribMetaType meta{TalvernSDKAttribDef::GetMetaStatic()};
    return &meta;
}

const TalvernSDKAttribMetaType* QRxUnfoldPosTransfAttribDef::GetMetaDynamic() const {
    return GetMetaStatic();
}

bool QRxUnfoldPosTransfAttribDef::trans_owner(const trans_owner_context& context) const {
    // The method is const, so the change goes into the definition that the context hands out for
    // update. Moves by (1, 0, 0) and then (0, 2, 0) leave a net translation of (1, 2, 0).
    static_cast<QRxUnfoldPosTransfAttribDef*>(context.get_def_for_update())->netTransform *=
        context.transform;
    return true;
}

bool QRxUnfoldPosTransfAttribDef::save(const KAPI_CUSTOM_ENTITY::save_context& context) {
    QRxAttribRecord(context).Fields(netTransform, number);
    return true;
}

bool QRxUnfoldPosTransfAttribDef::restore(const KAPI_CUSTOM_ENTITY::restore_context& context) {
    // Must name the same fields in the same order as `save`. Without a version in the record, a
    // field added to both would make records already stored unreadable.
    QRxAttribRecord(context).Fields(netTransform, number);
    return true;
}

void QRxUnfoldPosTransfAttribDef::Dump_Attributes(ObeDumpAttrs& attributes) {
    TalvernSDKAttribDef::Dump_Attributes(attributes);
    const VEK::matrix affine = netTransform.affine();
    // A section opens with its name alone, and closes with an empty entry.
    attributes.AddAttr(L"NetTransform", L"");
    for (std::size_t row = 0; row < 3; ++row)
        dump_vector(attributes, L"Affine_Row" + std::to_wstring(row), affine.row(row));
    dump_vector(attributes, L"Translation", netTransform.translation());
    attributes.AddAttr(L"Scaling", netTransform.scaling(), kDumpDecimals);
    attributes.AddAttr(L"Rotate", turns_an_axis(affine));
    attributes.AddAttr(L"Reflect", netTransform.reflects());
    attributes.AddAttr(L"Shear", !netTransform.is_similarity());
    attributes.AddAttr(L"Identity", netTransform.is_identity());
    attributes.AddAttr(L"", L"");
}

void QRxMBxContourRollAttribDef::Transfer(QRxAttribRecord& record) {
    VEK::position centre = arc.center();
    VEK::vector normal = arc.normal();
    VEK::vector reference = arc.referenceVector();
    double radius = arc.radius();
    double start = arc.startAngle();
    double end = arc.endAngle();
    // When writing, the six locals go out as loaded from the arc. When reading, they are
    // overwritten, and only then is the arc rebuilt, with both directions brought back to unit
    // length.
    record.Fields(centre, normal, reference, radius, start, end);
    if (record.IsReading()) arc.set(centre, normalise(normal), normalise(reference), radius, start, end);
}

void QRxMBxContourRollExtentAttribDef::Transfer(QRxAttribRecord& record) {
    // Older records hold a single flag instead of the four fields. True becomes `StartFace` and
    // false `EndFace`, so such a record can't yield the other two types; its neutral radius
    // becomes 0.
    if (record.From(36)) return record.Fields(type_, robustId_, neutralRadius_, rollAngle_);
    bool isStart = false;
    record.Fields(isStart);
    *this = {isStart ? qrx::StartFace : qrx::EndFace, kFormerRobustId, 0, kFormerRollAngle};
}

bool QRxMBxContourRollExtentAttribDef::Matches(const QRxMBxContourRollExtentAttribDef& other) const {
    // No tolerance is applied: the 1.57 given to an older record does not match an angle of pi /
    // 2.
    return type_ == other.type_ && robustId_ == other.robustId_ && neutralRadius_ == other.neutralRadius_ &&
           rollAngle_ == other.rollAngle_;
}

void QRxMBxContourRollExtentAttribDef::Dump_Attributes(ObeDumpAttrs& attributes) {
    // Indexed by the value of `EExtentType`, so the names must keep the order of the enumerators.
    constexpr std::array kTypeNames{L"UndefinedExtentFace", L"StartFace", L"EndFace", L"LateralFace"};
    QRxAttribKind::Dump_Attributes(attributes);
    // The type may come from a record and is not checked on reading; a value such as 4 or -1 is
    // printed as unknown instead of indexing outside the array.
    attributes.AddAttr(L"ExtentType",
                       type_ >= 0 && type_ < std::ssize(kTypeNames) ? kTypeNames[type_] : L"???");
    attributes.AddAttr(L"RobustId", Hux::MakeWideString(robustId_));
    attributes.AddAttr(L"NeutralRadius", neutralRadius_, kDumpDecimals);
    attributes.AddAttr(L"RollAngle", rollAngle_, kDumpDecimals);
}
