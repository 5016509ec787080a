#pragma once

#include "qrx/attributes/attribKind.h"

/// On a bend centre line that a bend-part feature made.
class QRxBendCenterEdgeFromBendPartAttribDef final
    : public QRxAttribKind<QRxBendCenterEdgeFromBendPartAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopyIfAbsent, .merge = kMoveIfAbsent, .derive = kCopy};
};

/// On an edge that bounds a bend's extent.
class QRxBendExtentEdgeAttribDef final : public QRxAttribKind<QRxBendExtentEdgeAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{
        .split = kCopyIfAbsent, .merge = kMoveIfAbsent, .derive = kCopyIfAbsent};

    explicit QRxBendExtentEdgeAttribDef(bool flag = false) : flag(flag) {}

    void Transfer(QRxAttribRecord& record) { record.Fields(flag); }

    bool flag;
};

/// On a bend-extent edge: the tags of the edges that it came from.
class QRxBendExtentEdgeProgenitorTagIdsAttribDef final
    : public QRxAttribKind<QRxBendExtentEdgeProgenitorTagIdsAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{
        .split = kCopyIfAbsent, .merge = kMoveIfAbsent, .derive = kCopyIfAbsent};

    explicit QRxBendExtentEdgeProgenitorTagIdsAttribDef(const ObeVector<std::int32_t>& tagIds = {})
        : tagIds(tagIds) {}

    void Transfer(QRxAttribRecord& record) { record.Fields(tagIds); }

    ObeVector<std::int32_t> tagIds;
};

/// On a coedge of a bend's extent plane.
class QRxBendExtentPlaneAttribDef final : public QRxAttribKind<QRxBendExtentPlaneAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopyIfAbsent, .merge = kMoveIfAbsent, .derive = kCopy};

    explicit QRxBendExtentPlaneAttribDef(bool flag = false, std::uint32_t number = 0, double value = 0)
        : flag(flag), number(number), value(value) {}

    void Transfer(QRxAttribRecord& record) { record.Fields(flag, number, value); }

    bool flag;
    std::uint32_t number;
    double value;
};

/// On an entity of a bend group.
class QRxBendGroupIDAttribDef final : public QRxAttribKind<QRxBendGroupIDAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopyIfAbsent, .merge = kMoveIfAbsent, .savable = false};

    explicit QRxBendGroupIDAttribDef(std::int32_t groupId = 0) : groupId(groupId) {}

    std::int32_t groupId;
};

/// The place of a bend in the order of making.
class QRxBendOrderAttribDef final : public QRxAttribKind<QRxBendOrderAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kAssign, .merge = kMove};

    explicit QRxBendOrderAttribDef(std::uint32_t order = 0) : order(order) {}

    void Transfer(QRxAttribRecord& record) { record.Fields(order); }

    std::uint32_t order;
};

/// On an A-side face.
class QRxMBxASideAttribDef final : public QRxAttribKind<QRxMBxASideAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kAssign, .merge = kMove};

    explicit QRxMBxASideAttribDef(std::uint32_t value = 0) : value(value) {}

    void Transfer(QRxAttribRecord& record) { record.Fields(value); }

    std::uint32_t value;
};

/// On an entity that was cut across a bend.
class QRxCutXBendTagAttribDef final : public QRxAttribKind<QRxCutXBendTagAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{
        .split = kCopyIfAbsent, .merge = kMoveIfAbsent, .derive = kCopy, .savable = false};

    explicit QRxCutXBendTagAttribDef(std::int32_t firstTag = 0, std::int32_t secondTag = 0)
        : firstTag(firstTag), secondTag(secondTag) {}

    std::int32_t firstTag;
    std::int32_t secondTag;
};

/// On an edge that is a roll extent.
class QRxRollExtentsAttribDef final : public QRxAttribKind<QRxRollExtentsAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopyIfAbsent, .merge = kMoveIfAbsent, .derive = kCopy};
};
