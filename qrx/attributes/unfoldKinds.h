/*
 * Declares the attribute kinds used for unfolding sheet metal, most of them small records on a
 * face or an edge. Each has a static entry and a `kRules` constant that says what becomes of the
 * attribute when its owner is split, merged or derived from. Kinds with stored data list it in
 * `Transfer`, in the order of the record.
 */
#pragma once

#include <string>

#include "qrx/attributes/attribKind.h"
#include "qrx/attributes/flatPatternBodyType.h"

/// How the host wants an entity unfolded.
class QRxUnfoldMethodInfoAttribDef final : public QRxAttribKind<QRxUnfoldMethodInfoAttribDef> {
public:
    static Entry s_entry;
    // A third state besides 0 and 1, and the default, so an unanswered choice differs from a 0.
    static constexpr std::int8_t kNotSet = 2;
    static constexpr QRxAttribRules kRules{.split = kCopyIfAbsent, .merge = kMoveIfAbsent, .derive = kCopy};

    explicit QRxUnfoldMethodInfoAttribDef(std::int8_t methodFlag = kNotSet, std::wstring firstText = {},
                                          std::wstring secondText = {})
        : methodFlag(methodFlag), firstText(std::move(firstText)), secondText(std::move(secondText)) {}

    // Fields that a record is too old for keep their present values. One from 27 fills the flag
    // and the first text and leaves `secondText` alone. A further field needs its own `From` test,
    // behind these.
    void Transfer(QRxAttribRecord& record) {
        if (record.From(26)) record.Fields(methodFlag, firstText);
        if (record.From(29)) record.Fields(secondText);
    }

    /// 0, 1 or `kNotSet`.
    std::int8_t methodFlag;
    std::wstring firstText;
    std::wstring secondText;
};

/// On a face of a refolded punch's bend.
class QRxRefoldedPunchBendFaceAttribDef final : public QRxAttribKind<QRxRefoldedPunchBendFaceAttribDef> {
public:
    static Entry s_entry;
    // This kind has no fields: its presence on the face is all it says.
    static constexpr QRxAttribRules kRules{.split = kCopyIfAbsent,
                                           .merge = kMoveIfAbsent,
                                           .replace = kCopyIfAbsent,
                                           .derive = kCopy,
                                           .replaceNeedsFlag = true};
};

/// On an edge that must survive clean-up during one operation. With `nonMergeable`, attaching it also sets
/// the kernel's mark on the edge; copies never have that flag.
class QRxUFTemporaryNoMergeAttribDef final
    : public QRxAttribKind<QRxUFTemporaryNoMergeAttribDef, QRxQTAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{
        .split = kCopyIfAbsent, .merge = kMoveIfAbsent, .derive = kCopy, .copyable = false};

    explicit QRxUFTemporaryNoMergeAttribDef(bool nonMergeable = false) : nonMergeable(nonMergeable) {}

    // Drops the flag on purpose, as does `Heir`: `attached` acts on it, so a copy that kept it
    // would set the kernel's mark on its own edge too.
    TalvernSDKAttribDef* createCopy() const override;
    bool attached(ATTRIB_CUSTOM* attrib) override;
    QRxUFTemporaryNoMergeAttribDef Heir() const { return QRxUFTemporaryNoMergeAttribDef(); }

    bool nonMergeable;
};

/// On an edge that is a bend of zero radius.
class QRxUFZeroRadiusEdgeAttribDef final : public QRxAttribKind<QRxUFZeroRadiusEdgeAttribDef> {
public:
    static Entry s_entry;
    // The one kind here whose merge rule copies the attribute instead of moving it.
    static constexpr QRxAttribRules kRules{
        .split = kCopyIfAbsent, .merge = kCopyIfAbsent, .replace = kCopyIfAbsent, .derive = kCopyIfAbsent};

    explicit QRxUFZeroRadiusEdgeAttribDef(std::string text = {}) : text(std::move(text)) {}

    // Read without a `From` test, so each record must hold exactly this field; the same goes for
    // the two kinds below.
    void Transfer(QRxAttribRecord& record) { record.Fields(text); }

    std::string text;
};

/// On an entity that is to be unrolled.
class QRxMBxUnrollAttribDef final : public QRxAttribKind<QRxMBxUnrollAttribDef> {
public:
    static Entry s_entry;
    // As for the refolded bend face, `replaceNeedsFlag` puts a condition on the replace rule
    // alone.
    static constexpr QRxAttribRules kRules{.split = kCopyIfAbsent,
                                           .merge = kMoveIfAbsent,
                                           .replace = kCopyIfAbsent,
                                           .derive = kCopy,
                                           .replaceNeedsFlag = true};

    explicit QRxMBxUnrollAttribDef(bool stationary = false) : stationary(stationary) {}

    void Transfer(QRxAttribRecord& record) { record.Fields(stationary); }

    bool stationary;
};

/// The flat-pattern body of an entity, and whether it is shown.
class QRxFlatPatternVisAttribDef final : public QRxAttribKind<QRxFlatPatternVisAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{
        .split = kCopyIfAbsent, .merge = kMoveIfAbsent, .derive = kCopyIfAbsent};

    // The empty braces give the body type the value zero, whichever enumerator that is.
    explicit QRxFlatPatternVisAttribDef(qrx::AttrTypes::EFlatPatternBodyType bodyType = {},
                                        bool visible = false)
        : bodyType(bodyType), visible(visible) {}

    void Transfer(QRxAttribRecord& record) { record.Fields(bodyType, visible); }

    qrx::AttrTypes::EFlatPatternBodyType bodyType;
    bool visible;
};
