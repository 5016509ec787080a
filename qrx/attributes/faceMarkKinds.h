#pragma once

#include "qrx/attributes/attribKind.h"

/// On a face that the body had before an emboss.
class QRxEmbossOriginalFaceAttribDef final : public QRxAttribKind<QRxEmbossOriginalFaceAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{
        .split = kCopy, .merge = kCopyIfAbsent, .copyable = false, .moveable = false, .savable = false};
};

/// Which of the two kinds of faces of a rib's tool body a face is: 1 or 2.
class QRxFaceKindAttribDef final : public QRxAttribKind<QRxFaceKindAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopy, .merge = kCopy, .savable = false};

    explicit QRxFaceKindAttribDef(std::int32_t kind = 0) : kind(kind) {}

    std::int32_t kind;
};

/// On a face at which an extent starts.
class QRxLimitTrackingFaceFromAttribDef final : public QRxAttribKind<QRxLimitTrackingFaceFromAttribDef> {
public:
    static Entry s_entry;
    /// While set, the marks are neither copied, moved nor saved.
    static bool s_trackingOff;
    static constexpr QRxAttribRules kRules{.split = kCopyIfAbsent, .merge = kMoveIfAbsent};

    bool copyable() const override { return !s_trackingOff; }
    bool moveable() const override { return !s_trackingOff; }
    bool savable() const override { return !s_trackingOff; }
};

/// On a face at which an extent ends.
class QRxLimitTrackingFaceToAttribDef final : public QRxAttribKind<QRxLimitTrackingFaceToAttribDef> {
public:
    static Entry s_entry;
    /// While set, the marks are neither copied, moved nor saved.
    static bool s_trackingOff;
    static constexpr QRxAttribRules kRules{.split = kCopyIfAbsent, .merge = kMoveIfAbsent};

    bool copyable() const override { return !s_trackingOff; }
    bool moveable() const override { return !s_trackingOff; }
    bool savable() const override { return !s_trackingOff; }
};

/// A caller's number on a face. The attribute is saved, but the number is not.
class QRxTrackFaceAttribDef final : public QRxAttribKind<QRxTrackFaceAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopyIfAbsent, .merge = kMoveIfAbsent, .derive = kCopy};

    explicit QRxTrackFaceAttribDef(std::int32_t trackNumber = 0) : trackNumber(trackNumber) {}

    std::int32_t trackNumber;
};

/// Which sheet of a corner a face belongs to.
class QRxTrackSheetAttribDef final : public QRxAttribKind<QRxTrackSheetAttribDef> {
public:
    static Entry s_entry;
    /// The tag of a face that was merged from different sheets.
    static constexpr std::int32_t kBothSheets = 3;
    static constexpr QRxAttribRules kRules{
        .split = kCopy, .merge = kCopyIfAbsent, .derive = kCopy, .savable = false};

    explicit QRxTrackSheetAttribDef(std::int32_t sheetTag = 0) : sheetTag(sheetTag) {}

    bool merge_owner(const merge_owner_context& context) const override;

    std::int32_t sheetTag;
};

/// Numbers a profile's loops while tool bodies are built.
class QRxLoopIdAttribDef final : public QRxAttribKind<QRxLoopIdAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{
        .split = kCopy, .copyable = false, .moveable = false, .savable = false};

    explicit QRxLoopIdAttribDef(std::uint16_t loopId = 0) : loopId(loopId) {}

    std::uint16_t loopId;
};

/// Two numbers on an edge that the weld path splitter cuts. Its kind is not registered, so it is not
/// restored.
class QRxSplitEdgeAttribDef final : public QRxAttribKind<QRxSplitEdgeAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.derive = kCopy};

    explicit QRxSplitEdgeAttribDef(std::int32_t first = -1, std::int32_t second = -1)
        : first(first), second(second) {}

    std::int32_t first;
    std::int32_t second;
};
