#include "qrx/records/patternData.h"

#include <algorithm>
#include <cmath>

namespace {

bool Holds(const QRxOccurrenceList& suppressions, std::uint32_t index) {
    return std::ranges::find(suppressions, index) != suppressions.end();
}

void Append(QRxOccurrenceList& suppressions, const QRxOccurrenceList& more) {
    for (const std::uint32_t index : more) suppressions.push_back(index);
}

/// The element of the list for an occurrence, or the identity beyond it.
GqGeMatrix3d TransformAt(const ObeVector<GqGeMatrix3d>& transforms, std::uint32_t index) {
    return index >= 1 && index <= transforms.size() ? transforms[index - 1] : GqGeMatrix3d::kIdentity;
}

/// At mid-plane the occurrences alternate: 2 one step to the positive side, 3 one step to the negative, 4 two
/// steps to the positive side. Gives the signed number of steps of occurrence `k`.
double StepsOf(std::uint32_t k, bool midPlane) {
    if (!midPlane) return static_cast<double>(k - 1);
    const auto steps = static_cast<double>(k / 2);
    return k % 2 == 1 ? -steps : steps;
}

}  // namespace

// Mirror.

QRxMirrorPatternData::QRxMirrorPatternData(const EKxMirrorPatternBrepCacheTearOff& other)
    : plane_(other.MirrorPlane()) {
    Append(suppressions_, other.OccurrenceSuppressions());
}

bool QRxMirrorPatternData::IsSuppressed(const std::uint32_t& index) const {
    return Holds(suppressions_, index);
}

GqGeMatrix3d QRxMirrorPatternData::OccurrenceTransform(const std::uint32_t& index) const {
    return index == 2 ? GqGeMatrix3d::mirroring(plane_) : GqGeMatrix3d::kIdentity;
}

// Polar.

QRxPolarPatternData::QRxPolarPatternData(const EKxPolarPatternBrepCacheTearOff& other)
    : axis_(other.Axis()),
      root_(other.RootPosition()),
      count_(other.NumOccurrences()),
      angle_(other.Angle()),
      mid_plane_(other.IsMidPlane()) {
    Append(suppressions_, other.OccurrenceSuppressions());
}

bool QRxPolarPatternData::IsSuppressed(const std::uint32_t& index) const {
    return Holds(suppressions_, index);
}

GqGeMatrix3d QRxPolarPatternData::OccurrenceTransform(const std::uint32_t& index) const {
    if (index == 0 || axis_.isZeroLength()) return GqGeMatrix3d::kIdentity;
    return GqGeMatrix3d::rotation(angle_ * StepsOf(index, mid_plane_), axis_, root_);
}

// Rectangular.

QRxRectangularPatternData::QRxRectangularPatternData(const QRxRectangularPatternData& other) {
    Append(suppressions_, other.OccurrenceSuppressions());
    for (const std::uint8_t direction : {std::uint8_t{0}, std::uint8_t{1}}) {
        HasDir(direction, other.HasDir(direction));
        DirectionVector(direction, other.DirectionVector(direction));
        Count(direction, other.Count(direction));
        Spacing(direction, other.Spacing(direction));
        MidPlane(direction, other.IsMidPlane(direction));
    }
    if (other.transforms_) transforms_.emplace(*other.transforms_);
}

QRxRectangularPatternData& QRxRectangularPatternData::operator=(const QRxRectangularPatternData& other) {
    if (&other == this) return *this;
    directions_ = other.directions_;
    suppressions_ = other.suppressions_;
    if (!other.transforms_)
        transforms_.reset();
    else if (transforms_)
        *transforms_ = *other.transforms_;
    else
        transforms_.emplace(*other.transforms_);
    return *this;
}

const QRxRectangularPatternData::Direction* QRxRectangularPatternData::DirectionAt(
    std::uint8_t direction) const {
    return direction < directions_.size() ? &directions_[direction] : nullptr;
}

QRxRectangularPatternData::Direction* QRxRectangularPatternData::DirectionAt(std::uint8_t direction) {
    return direction < directions_.size() ? &directions_[direction] : nullptr;
}

std::uint32_t QRxRectangularPatternData::EffectiveCount(std::uint8_t direction) const {
    return directions_[direction].used ? directions_[direction].count : 1;
}

bool QRxRectangularPatternData::IndicesAreOccurrences() const {
    return Holds(suppressions_, kIndicesAreOccurrences);
}

bool QRxRectangularPatternData::IsLinear() const {
    return std::ranges::none_of(directions_,
                                [](const Direction& d) { return d.used && d.vector == GqGeVector3d(); });
}

bool QRxRectangularPatternData::HasDir(const std::uint8_t& direction) const {
    const Direction* d = DirectionAt(direction);
    return d && d->used;
}

GqGeVector3d QRxRectangularPatternData::DirectionVector(const std::uint8_t& direction) const {
    const Direction* d = DirectionAt(direction);
    return d ? d->vector : GqGeVector3d();
}

std::uint32_t QRxRectangularPatternData::Count(const std::uint8_t& direction) const {
    const Direction* d = DirectionAt(direction);
    return d ? d->count : 0;
}

double QRxRectangularPatternData::Spacing(const std::uint8_t& direction) const {
    const Direction* d = DirectionAt(direction);
    return d ? d->spacing : 0.0;
}

bool QRxRectangularPatternData::IsMidPlane(const std::uint8_t& direction) const {
    const Direction* d = DirectionAt(direction);
    return d && d->mid_plane;
}

void QRxRectangularPatternData::HasDir(const std::uint8_t& direction, const bool& used) {
    if (Direction* d = DirectionAt(direction)) d->used = used;
}

void QRxRectangularPatternData::DirectionVector(const std::uint8_t& direction, const GqGeVector3d& vector) {
    if (Direction* d = DirectionAt(direction)) d->vector = vector;
}

void QRxRectangularPatternData::Count(const std::uint8_t& direction, const std::uint32_t& count) {
    if (Direction* d = DirectionAt(direction)) d->count = count;
}

void QRxRectangularPatternData::Spacing(const std::uint8_t& direction, const double& spacing) {
    if (Direction* d = DirectionAt(direction)) d->spacing = spacing;
}

void QRxRectangularPatternData::MidPlane(const std::uint8_t& direction, const bool& midPlane) {
    if (Direction* d = DirectionAt(direction)) d->mid_plane = midPlane;
}

void QRxRectangularPatternData::OccurrenceSuppression(const std::uint32_t& n, const std::uint32_t& m) {
    std::uint32_t index = 0;
    ConvertTo1DIndex(n, m, index);
    suppressions_.push_back(index);
}

void QRxRectangularPatternData::SetNonLinearOccTransfs(ObeVector<GqGeMatrix3d>&& transforms) {
    // Assigned rather than moved into place, so that the list keeps its storage in this object's segment.
    transforms_.reset();
    transforms_.emplace();
    *transforms_ = std::move(transforms);
}

bool QRxRectangularPatternData::IsSuppressed(const std::uint32_t& index) const {
    return Holds(suppressions_, index);
}

bool QRxRectangularPatternData::IsSuppressed(const std::uint32_t& n, const std::uint32_t& m) const {
    std::uint32_t index = 0;
    ConvertTo1DIndex(n, m, index);
    return IsSuppressed(index);
}

GqGeMatrix3d QRxRectangularPatternData::Translation(const Direction& direction, std::uint32_t k) const {
    const double steps = StepsOf(k, direction.mid_plane);
    return GqGeMatrix3d::translation(direction.vector / direction.vector.length() *
                                     (direction.spacing * steps));
}

GqGeMatrix3d QRxRectangularPatternData::OccurrenceTransform(const std::uint32_t& n,
                                                            const std::uint32_t& m) const {
    if (!IsLinear()) {
        std::uint32_t index = 0;
        ConvertTo1DIndex(n, m, index);
        return transforms_ ? TransformAt(*transforms_, index) : GqGeMatrix3d::kIdentity;
    }
    if (n < 1 || n > EffectiveCount(0) || m < 1 || m > EffectiveCount(1)) return GqGeMatrix3d::kIdentity;
    const GqGeMatrix3d along0 =
        directions_[0].used ? Translation(directions_[0], n) : GqGeMatrix3d::kIdentity;
    const GqGeMatrix3d along1 =
        directions_[1].used ? Translation(directions_[1], m) : GqGeMatrix3d::kIdentity;
    return along0 * along1;
}

GqGeMatrix3d QRxRectangularPatternData::OccurrenceTransform(const std::uint32_t& index) const {
    std::uint32_t n = 0;
    std::uint32_t m = 0;
    ConvertTo2DIndex(index, n, m);
    return OccurrenceTransform(n, m);
}

void QRxRectangularPatternData::ConvertTo1DIndex(const std::uint32_t& n, const std::uint32_t& m,
                                                 std::uint32_t& index) const {
    const std::uint32_t c0 = EffectiveCount(0);
    index = n >= 1 && n <= c0 && m >= 1 && m <= EffectiveCount(1) ? (m - 1) * c0 + n : 0;
}

void QRxRectangularPatternData::ConvertTo2DIndex(const std::uint32_t& index, std::uint32_t& n,
                                                 std::uint32_t& m) const {
    const std::uint32_t c0 = EffectiveCount(0);
    if (index == 0 || c0 == 0) {
        n = m = 0;
        return;
    }
    const std::uint32_t q = (index - 1) / c0;
    m = q + 1;
    n = index - q * c0;
}

std::uint32_t QRxRectangularPatternData::ConvertOccurrenceIndexToNMIndex(const std::uint32_t& index) const {
    if (IndicesAreOccurrences()) return index;
    std::uint32_t n = 0;
    std::uint32_t m = 0;
    ConvertTo2DIndex(index, n, m);
    const std::uint32_t d = n + m - 1;
    return (d - 1) * d / 2 + n;
}

std::uint32_t QRxRectangularPatternData::ConvertNMIndexToOccurrenceIndex(const std::uint32_t& index) const {
    if (IndicesAreOccurrences()) return index;
    const std::uint32_t twice = 2 * index;
    const auto d = static_cast<std::uint32_t>(std::sqrt(static_cast<double>(twice)) + 0.5);
    const std::uint32_t n = index - (d - 1) * d / 2;
    return n + (d - n) * EffectiveCount(0);
}

// Sketch-driven.

QRxSketchDrivenPatternData::QRxSketchDrivenPatternData(const QRxSketchDrivenPatternData& other)
    : transforms_(other.transforms_), index_map_(other.index_map_) {
    Append(suppressions_, other.OccurrenceSuppressions());
}

bool QRxSketchDrivenPatternData::IsSuppressed(const std::uint32_t& index) const {
    return Holds(suppressions_, index);
}

GqGeMatrix3d QRxSketchDrivenPatternData::OccurrenceTransform(const std::uint32_t& index) const {
    return TransformAt(transforms_, index);
}

std::uint32_t QRxSketchDrivenPatternData::ConvertNMIndexToOccurrenceIndex(const std::uint32_t& index) const {
    const auto found = index_map_.find(index);
    return found == index_map_.end() ? 0 : found->second;
}
