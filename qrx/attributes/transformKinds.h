#pragma once

#include <string>

#include "qrx/attributes/attribKind.h"
#include "qrx/queries/circArc.h"

/// The base of the kinds that gather all transforms of their owner. Their records have no version.
class QRxUnfoldPosTransfAttribDef : public TalvernSDKAttribDef {
public:
    static const TalvernSDKAttribMetaType* GetMetaStatic();
    const TalvernSDKAttribMetaType* GetMetaDynamic() const override;

    bool trans_owner(const trans_owner_context& context) const override;
    bool save(const KAPI_CUSTOM_ENTITY::save_context& context) override;
    bool restore(const KAPI_CUSTOM_ENTITY::restore_context& context) override;
    void Dump_Attributes(ObeDumpAttrs& attributes) override;

    /// All that has moved the owner since the attribute was added.
    VEK::transf netTransform;
    /// Stored for the host.
    std::int32_t number = 0;
};

class QRxMBxTransfAttribDef final : public QRxAttribKind<QRxMBxTransfAttribDef, QRxUnfoldPosTransfAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules = kQRxCopyUnlessMatched;

    bool Matches(const QRxMBxTransfAttribDef& other) const { return netTransform == other.netTransform; }
};

/// On a face of a contour roll. Transforms leave the arc as it is.
class QRxMBxContourRollAttribDef final
    : public QRxAttribKind<QRxMBxContourRollAttribDef, QRxUnfoldPosTransfAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules = kQRxCopyUnlessMatched;

    explicit QRxMBxContourRollAttribDef(const qrx::CircArc3d& arc = {}) : arc(arc) {}

    void Transfer(QRxAttribRecord& record);
    bool Matches(const QRxMBxContourRollAttribDef& other) const { return arc == other.arc; }

    qrx::CircArc3d arc;
};

namespace qrx {

enum EExtentType : std::int32_t { UndefinedExtentFace = 0, StartFace = 1, EndFace = 2, LateralFace = 3 };

}  // namespace qrx

/// The part that a face plays in a contour roll.
class QRxMBxContourRollExtentAttribDef final : public QRxAttribKind<QRxMBxContourRollExtentAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules = kQRxCopyUnlessMatched;

    QRxMBxContourRollExtentAttribDef() = default;
    QRxMBxContourRollExtentAttribDef(qrx::EExtentType type, const std::string& robustId, double neutralRadius,
                                     double rollAngle)
        : type_(type), robustId_(robustId), neutralRadius_(neutralRadius), rollAngle_(rollAngle) {}

    qrx::EExtentType GetExtentType() const { return type_; }
    const std::string& GetRobustId() const { return robustId_; }
    double GetNeutralRadius() const { return neutralRadius_; }
    double GetRollAngle() const { return rollAngle_; }

    void SetExtentType(qrx::EExtentType type) { type_ = type; }
    void SetRobustId(const std::string& robustId) { robustId_ = robustId; }
    void SetNeutralRadius(double radius) { neutralRadius_ = radius; }
    void SetRollAngle(double angle) { rollAngle_ = angle; }

    void Transfer(QRxAttribRecord& record);
    /// All four fields are exactly equal.
    bool Matches(const QRxMBxContourRollExtentAttribDef& other) const;
    void Dump_Attributes(ObeDumpAttrs& attributes) override;

private:
    qrx::EExtentType type_ = qrx::UndefinedExtentFace;
    std::string robustId_;
    double neutralRadius_ = 0;
    double rollAngle_ = 0;
};
