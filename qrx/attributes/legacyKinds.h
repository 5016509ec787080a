#pragma once

#include "qrx/attributes/attribKind.h"

// The sheet-metal marks of old documents. `QRxBendkitMigrator` turns most of them into the toolkit's.

/// The id of a plate or a bend that has none.
inline constexpr std::uint64_t kQRxNoLegacyId = ~std::uint64_t{0};

/// On a detail edge.
class QRxLegacyDetailEdgeInfoAttribDef final : public QRxAttribKind<QRxLegacyDetailEdgeInfoAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopyIfAbsent, .merge = kMoveIfAbsent, .derive = kCopy};
};

/// On an edge without bend relief.
class QRxLegacyNoBendReliefAttribDef final : public QRxAttribKind<QRxLegacyNoBendReliefAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopyIfAbsent, .merge = kMoveIfAbsent};
};

/// On a flat-pattern face without centre line.
class QRxLegacyNoCenterlineAttribDef final : public QRxAttribKind<QRxLegacyNoCenterlineAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopyIfAbsent, .merge = kMoveIfAbsent};
};

/// On a flange trim edge. It is not migrated.
class QRxLegacyTrimEdgeAttribDef final : public QRxAttribKind<QRxLegacyTrimEdgeAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopyIfAbsent, .merge = kMoveIfAbsent, .derive = kCopy};
};

/// On a smooth-bend edge.
class QRxLegacySmoothBendEdgeAttribDef final : public QRxAttribKind<QRxLegacySmoothBendEdgeAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopyIfAbsent, .merge = kMoveIfAbsent};

    explicit QRxLegacySmoothBendEdgeAttribDef(std::int32_t transitionType = -1, double value = 0)
        : transitionType(transitionType), value(value) {}

    void Transfer(QRxAttribRecord& record) {
        if (record.From(30)) record.Fields(transitionType, value);
    }

    std::int32_t transitionType;
    double value;
};

/// The relief of a corner, in either of its two kinds.
template <class Kind>
class QRxLegacyCornerRelief : public QRxAttribKind<Kind> {
public:
    static constexpr QRxAttribRules kRules{.split = QRxAttribRules::kCopyIfAbsent,
                                           .merge = QRxAttribRules::kMoveIfAbsent,
                                           .derive = QRxAttribRules::kCopy};
    static constexpr std::int32_t kNone = -1;

    explicit QRxLegacyCornerRelief(std::int32_t reliefType = kNone, double reliefSize = 0,
                                   std::int32_t thirdValue = kNone)
        : reliefType(reliefType), reliefSize(reliefSize), thirdValue(thirdValue) {}

    void Transfer(QRxAttribRecord& record) {
        if (record.From(13)) record.Fields(reliefType, reliefSize, thirdValue);
    }

    std::int32_t reliefType;
    double reliefSize;
    std::int32_t thirdValue;
};

class QRxLegacyCornerEdgeAttribDef final : public QRxLegacyCornerRelief<QRxLegacyCornerEdgeAttribDef> {
public:
    static Entry s_entry;
    using QRxLegacyCornerRelief::QRxLegacyCornerRelief;
};

class QRxLegacyVarickCornerEdgeAttribDef final
    : public QRxLegacyCornerRelief<QRxLegacyVarickCornerEdgeAttribDef> {
public:
    static Entry s_entry;
    using QRxLegacyCornerRelief::QRxLegacyCornerRelief;
};

/// On an edge or vertex of a lofted-flange notch.
class QRxLegacyLoftedFlangeNotchAttribDef final : public QRxAttribKind<QRxLegacyLoftedFlangeNotchAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopyIfAbsent, .merge = kMoveIfAbsent, .derive = kCopy};

    explicit QRxLegacyLoftedFlangeNotchAttribDef(bool flag = false) : flag(flag) {}

    void Transfer(QRxAttribRecord& record) {
        if (record.From(33)) record.Fields(flag);
    }

    bool flag;
};

/// On an unfolded bend-extent edge.
class QRxLegacyUnfoldedBendExtentEdgeAttribDef final
    : public QRxAttribKind<QRxLegacyUnfoldedBendExtentEdgeAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{
        .split = kCopyIfAbsent, .merge = kMoveIfAbsent, .derive = kCopyIfAbsent};

    explicit QRxLegacyUnfoldedBendExtentEdgeAttribDef(bool flag = false) : flag(flag) {}

    void Transfer(QRxAttribRecord& record) { record.Fields(flag); }

    bool flag;
};

/// On a bend centre line.
class QRxLegacyBendCenterEdgeAttribDef final : public QRxAttribKind<QRxLegacyBendCenterEdgeAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopyIfAbsent, .merge = kMoveIfAbsent, .derive = kCopy};

    void Transfer(QRxAttribRecord& record);
    QRxLegacyBendCenterEdgeAttribDef Heir() const;

    bool firstFlag = false;
    double firstValue = 0;
    double secondValue = 0;
    std::uint32_t count = 0;
    /// The toolkit has no counterpart, and pieces do not inherit it.
    double extraValue = 0;
    bool secondFlag = false;
    bool thirdFlag = false;
    double thirdValue = 0;
    bool fourthFlag = true;
    std::int32_t index = 0;
    std::uint64_t id = kQRxNoLegacyId;
};

/// On a face: how to fold it again.
class QRxLegacyRefoldInfoAttribDef final : public QRxAttribKind<QRxLegacyRefoldInfoAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopyIfAbsent, .derive = kCopy};

    explicit QRxLegacyRefoldInfoAttribDef(double firstValue = 0, double secondValue = 0,
                                          double thirdValue = 0, bool flag = false, std::int32_t mode = 0)
        : firstValue(firstValue), secondValue(secondValue), thirdValue(thirdValue), flag(flag), mode(mode) {}

    void Transfer(QRxAttribRecord& record);

    double firstValue;
    double secondValue;
    double thirdValue;
    bool flag;
    std::int32_t mode;
};

/// On a flat-pattern face: its side and its plate. In a merge a rigid plate wins, and then the lower id.
class QRxLegacyUFFaceTypeAttribDef final : public QRxAttribKind<QRxLegacyUFFaceTypeAttribDef> {
public:
    enum FaceType : std::int32_t { kUndefined = 0, kFrontFace = 1, kBackFace = 2, kDetailFace = 3 };

    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopyIfAbsent, .merge = kMoveIfAbsent, .derive = kCopy};

    explicit QRxLegacyUFFaceTypeAttribDef(std::int32_t faceType = kUndefined, bool rigid = false,
                                          std::uint64_t plateId = kQRxNoLegacyId)
        : faceType(faceType), rigid(rigid), plateId(plateId) {}

    bool merge_owner(const merge_owner_context& context) const override;
    void Transfer(QRxAttribRecord& record);
    void Dump_Attributes(ObeDumpAttrs& attributes) override;

    std::int32_t faceType;
    bool rigid;
    std::uint64_t plateId;
};
