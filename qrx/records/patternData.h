#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/gqge/matrix3d.h"
#include "platform/gqge/plane.h"
#include "platform/host/brepCacheTearOffs.h"
#include "platform/obe/allocator.h"

// Where the occurrences of a pattern lie and which are suppressed. Occurrence 1 is the seed and 0 names none;
// all index arithmetic is unsigned 32-bit arithmetic. A suppression list is kept as given: it may hold an
// index twice, or one beyond the pattern.

using QRxOccurrenceList = ObeVector<std::uint32_t>;

/// Occurrence 2 is the mirror image of the seed.
class QRxMirrorPatternData : public EKxMirrorPatternBrepCacheTearOff {
public:
    QRxMirrorPatternData() = default;
    /// Asks `other` through its interface.
    explicit QRxMirrorPatternData(const EKxMirrorPatternBrepCacheTearOff& other);
    QRxMirrorPatternData(const QRxMirrorPatternData& other)
        : QRxMirrorPatternData(static_cast<const EKxMirrorPatternBrepCacheTearOff&>(other)) {}
    QRxMirrorPatternData& operator=(const QRxMirrorPatternData& other) = default;

    GqGePlane MirrorPlane() const override { return plane_; }
    QRxOccurrenceList OccurrenceSuppressions() const override { return suppressions_; }
    bool IsSuppressed(const std::uint32_t& index) const override;
    GqGeMatrix3d OccurrenceTransform(const std::uint32_t& index) const override;

    void MirrorPlane(const GqGePlane& plane) { plane_ = plane; }
    void OccurrenceSuppression(const std::uint32_t& index) { suppressions_.push_back(index); }
    void ClearOccurrenceSuppressions() { suppressions_.clear(); }

private:
    GqGePlane plane_;
    QRxOccurrenceList suppressions_;
};

/// Occurrences turn about an axis, one angle apart, or alternately to either side of the seed at mid-plane.
class QRxPolarPatternData : public EKxPolarPatternBrepCacheTearOff {
public:
    QRxPolarPatternData() = default;
    explicit QRxPolarPatternData(const EKxPolarPatternBrepCacheTearOff& other);
    QRxPolarPatternData(const QRxPolarPatternData& other)
        : QRxPolarPatternData(static_cast<const EKxPolarPatternBrepCacheTearOff&>(other)) {}
    QRxPolarPatternData& operator=(const QRxPolarPatternData& other) = default;

    GqGeVector3d Axis() const override { return axis_; }
    GqGePoint3d RootPosition() const override { return root_; }
    std::uint32_t NumOccurrences() const override { return count_; }
    double Angle() const override { return angle_; }
    bool IsMidPlane() const override { return mid_plane_; }
    QRxOccurrenceList OccurrenceSuppressions() const override { return suppressions_; }
    bool IsSuppressed(const std::uint32_t& index) const override;
    /// Not held to the count. An axis of no length turns nothing: the identity.
    GqGeMatrix3d OccurrenceTransform(const std::uint32_t& index) const override;

    void Axis(const GqGeVector3d& axis) { axis_ = axis; }
    void RootPosition(const GqGePoint3d& root) { root_ = root; }
    void Count(const std::uint32_t& count) { count_ = count; }
    void Angle(const double& angle) { angle_ = angle; }
    void MidPlane(const bool& midPlane) { mid_plane_ = midPlane; }
    void OccurrenceSuppression(const std::uint32_t& index) { suppressions_.push_back(index); }
    void ClearOccurrenceSuppressions() { suppressions_.clear(); }

private:
    GqGeVector3d axis_;
    GqGePoint3d root_;
    std::uint32_t count_ = 0;
    double angle_ = 0.0;
    bool mid_plane_ = false;
    QRxOccurrenceList suppressions_;
};

/// Occurrences along one direction or two, numbered row after row: (n, m) is occurrence (m - 1) * c0 + n,
/// where c0 and c1 are the counts of the directions in use, 1 for one that is not. The pairs have a second
/// numbering along the anti-diagonals, which does not depend on the counts: (1,1) 1, (1,2) 2, (2,1) 3,
/// (1,3) 4. A direction above 1 answers false, 0 or the zero vector, and its setters change nothing.
class QRxRectangularPatternData : public EKxRectPatternBrepCacheTearOff {
public:
    /// In the suppression list, it says that the host's indices are occurrence indices already: both
    /// conversions between the numberings give back what they are given.
    static constexpr std::uint32_t kIndicesAreOccurrences = 0xFFFFFFFE;

    QRxRectangularPatternData() = default;
    QRxRectangularPatternData(const QRxRectangularPatternData& other);
    QRxRectangularPatternData& operator=(const QRxRectangularPatternData& other);

    /// False where a direction in use has no length; its occurrences then take the transforms of the list.
    bool IsLinear() const override;
    bool HasDir(const std::uint8_t& direction) const override;
    GqGeVector3d DirectionVector(const std::uint8_t& direction) const override;
    /// As stored, whether the direction is in use or not.
    std::uint32_t Count(const std::uint8_t& direction) const override;
    std::uint32_t NumOccurrences() const override { return EffectiveCount(0) * EffectiveCount(1); }
    double Spacing(const std::uint8_t& direction) const override;
    bool IsMidPlane(const std::uint8_t& direction) const override;
    QRxOccurrenceList OccurrenceSuppressions() const override { return suppressions_; }
    bool IsSuppressed(const std::uint32_t& index) const override;
    bool IsSuppressed(const std::uint32_t& n, const std::uint32_t& m) const override;
    GqGeMatrix3d OccurrenceTransform(const std::uint32_t& index) const override;
    /// The identity for a pair outside the pattern.
    GqGeMatrix3d OccurrenceTransform(const std::uint32_t& n, const std::uint32_t& m) const override;
    /// 0 for a pair outside the pattern.
    void ConvertTo1DIndex(const std::uint32_t& n, const std::uint32_t& m,
                          std::uint32_t& index) const override;
    /// (0, 0) for index 0, and where direction 0 is in use with no occurrences. An index beyond the pattern
    /// gives m beyond c1.
    void ConvertTo2DIndex(const std::uint32_t& index, std::uint32_t& n, std::uint32_t& m) const override;
    std::uint32_t ConvertOccurrenceIndexToNMIndex(const std::uint32_t& index) const override;
    std::uint32_t ConvertNMIndexToOccurrenceIndex(const std::uint32_t& index) const override;

    void HasDir(const std::uint8_t& direction, const bool& used);
    void DirectionVector(const std::uint8_t& direction, const GqGeVector3d& vector);
    void Count(const std::uint8_t& direction, const std::uint32_t& count);
    void Spacing(const std::uint8_t& direction, const double& spacing);
    void MidPlane(const std::uint8_t& direction, const bool& midPlane);
    void OccurrenceSuppression(const std::uint32_t& index) { suppressions_.push_back(index); }
    /// Appends 0 for a pair outside the pattern.
    void OccurrenceSuppression(const std::uint32_t& n, const std::uint32_t& m);
    void ClearOccurrenceSuppressions() { suppressions_.clear(); }
    /// One transform per occurrence, in occurrence order, for a pattern that is not linear.
    void SetNonLinearOccTransfs(ObeVector<GqGeMatrix3d>&& transforms);
    const std::optional<ObeVector<GqGeMatrix3d>>& GetNonLinearTransforms() const { return transforms_; }

private:
    struct Direction {
        bool used = false;
        GqGeVector3d vector;
        std::uint32_t count = 0;
        double spacing = 0.0;
        bool mid_plane = false;
    };

    /// Null for a direction above 1.
    const Direction* DirectionAt(std::uint8_t direction) const;
    Direction* DirectionAt(std::uint8_t direction);
    std::uint32_t EffectiveCount(std::uint8_t direction) const;
    bool IndicesAreOccurrences() const;
    /// The offset of occurrence `k` (from 1) along a direction in use.
    GqGeMatrix3d Translation(const Direction& direction, std::uint32_t k) const;

    std::array<Direction, 2> directions_;
    std::optional<ObeVector<GqGeMatrix3d>> transforms_;
    QRxOccurrenceList suppressions_;
};

/// Occurrences placed by the host's sketch, one transform each, and the host's own map from its pair
/// numbering to occurrences.
class QRxSketchDrivenPatternData : public EKxSketchDrivenPatternBrepCacheTearOff {
public:
    QRxSketchDrivenPatternData() = default;
    QRxSketchDrivenPatternData(const QRxSketchDrivenPatternData& other);
    QRxSketchDrivenPatternData& operator=(const QRxSketchDrivenPatternData& other) = default;

    ObeVector<GqGeMatrix3d> OccurrenceTransforms() const override { return transforms_; }
    QRxOccurrenceList OccurrenceSuppressions() const override { return suppressions_; }
    bool IsSuppressed(const std::uint32_t& index) const override;
    /// The identity for an index beyond the list.
    GqGeMatrix3d OccurrenceTransform(const std::uint32_t& index) const override;
    void SetIndexConversionMap(const IndexMap& map) override { index_map_ = map; }
    /// 0 for an index the map lacks.
    std::uint32_t ConvertNMIndexToOccurrenceIndex(const std::uint32_t& index) const override;

    void OccurrenceTransforms(const ObeVector<GqGeMatrix3d>& transforms) { transforms_ = transforms; }
    void OccurrenceSuppression(const std::uint32_t& index) { suppressions_.push_back(index); }
    void ClearOccurrenceSuppressions() { suppressions_.clear(); }
    const IndexMap& GetIndexConversionMap() const { return index_map_; }

private:
    ObeVector<GqGeMatrix3d> transforms_;
    QRxOccurrenceList suppressions_;
    IndexMap index_map_;
};
