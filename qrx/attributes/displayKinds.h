#pragma once

#include <array>

#include "platform/gqge/point2d.h"
#include "platform/hux/guid.h"
#include "qrx/attributes/attribKind.h"

/// A line style as the host defines it. The library only stores it.
struct QRxLineStyleData {
    std::int32_t lineType = 0;
    double weight = 0;
    std::int32_t weightType = 0;
    std::int32_t patternId = -1;
    std::int32_t patternFlags = 0;
    ObeVector<double> dashes;
    double patternLength = 0;
    double patternScale = 0;
    double patternOffset = 0;
    bool scaleByWeight = false;
    std::int32_t capStyle = 0;

    QRxLineStyleData() = default;
    /// There are no moves, so that the dashes always lie in the segment of the object that holds them.
    QRxLineStyleData(const QRxLineStyleData&) = default;
    QRxLineStyleData& operator=(const QRxLineStyleData&) = default;

    bool operator==(const QRxLineStyleData&) const = default;
};

/// The body of a cut instance that an entity came from. The survivor of a merge with another such body's
/// entity carries both.
class QRxCutBodyIDAttribDef final : public QRxAttribKind<QRxCutBodyIDAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopy, .derive = kCopy, .savable = false};

    explicit QRxCutBodyIDAttribDef(std::int32_t bodyId = 0, HuxGUID identity = {})
        : bodyId(bodyId), identity(identity) {}

    bool merge_owner(const merge_owner_context& context) const override;

    std::int32_t bodyId;
    HuxGUID identity;
};

/// An entity's own colour and line style.
class QRxAltrepStyleAttribDef final : public QRxAttribKind<QRxAltrepStyleAttribDef> {
public:
    enum Flag : std::int32_t { kColorSet = 2, kFirstLineFlag = 4, kSecondLineFlag = 8, kThirdLineFlag = 16 };

    static Entry s_entry;
    static constexpr QRxAttribRules kRules{
        .split = kCopyIfAbsent, .merge = kMoveIfAbsent, .derive = kCopyIfAbsent};

    void Transfer(QRxAttribRecord& record);

    std::int32_t flags = 0;
    std::array<double, 4> color{};
    QRxLineStyleData lineStyle{};
};

/// The place of a decal on a face.
class QRxDecalAttribDef final : public QRxAttribKind<QRxDecalAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopy, .merge = kMove};

    explicit QRxDecalAttribDef(std::uint32_t decalId = 0, GqGePoint2d firstPoint = {},
                               GqGePoint2d secondPoint = {}, GqGeVector2d direction = {})
        : decalId(decalId), firstPoint(firstPoint), secondPoint(secondPoint), direction(direction) {}

    void Transfer(QRxAttribRecord& record) {
        record.Fields(decalId, firstPoint.x, firstPoint.y, secondPoint.x, secondPoint.y, direction.x,
                      direction.y);
    }
    /// Adds nothing if the piece's first decal is the same.
    bool split_owner(const split_owner_context& context) const override;

    std::uint32_t decalId;
    GqGePoint2d firstPoint;
    GqGePoint2d secondPoint;
    GqGeVector2d direction;
};

/// Says that the host has render data for the entity.
class QRxRenderDataAttribDef final : public QRxAttribKind<QRxRenderDataAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopyIfAbsent, .merge = kCopyIfAbsent};
};
