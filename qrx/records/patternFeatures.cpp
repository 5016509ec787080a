#include "qrx/records/patternFeatures.h"

#include <set>

#include "platform/gqge/data.h"
#include "platform/obe/cloneCommander.h"
#include "platform/obe/data.h"
#include "qrx/session/metaTypes.h"

QRX_DEFINE_META(QRxBrepMirrorPattern, QRxBrepFeature, 1, 0x0F08, "A936EDBF984AF2D2D993B58EFDAA2D75")
QRX_DEFINE_META(QRxBrepPolarPattern, QRxBrepFeature, 2, 0x0F08, "52F68569B44311F7DB792A85ED5FE3E0")
QRX_DEFINE_META(QRxBrepRectangularPattern, QRxBrepFeature, 3, 0x0F08, "84FC1D482B48F1A979023590BE310CF1")
QRX_DEFINE_META(QRxBrepSketchDrivenPattern, QRxBrepFeature, 1, 0x0F08, "E0BADA09A743196D4129B5B50BCB17A2")

namespace {

/// Appends a stored list of suppressions in its order.
template <class Data>
void LoadSuppressionList(ObeStream& stream, Data& data) {
    QRxOccurrenceList stored;
    stream >> stored;
    for (const std::uint32_t index : stored) data.OccurrenceSuppression(index);
}

/// Old records kept the suppressions as a set: they come in rising order, each once.
template <class Data>
void LoadSuppressionSet(ObeStream& stream, Data& data) {
    std::set<std::uint32_t> stored;
    ObeLoadSet(stored, stream);
    for (const std::uint32_t index : stored) data.OccurrenceSuppression(index);
}

constexpr std::uint8_t kDirections[] = {0, 1};

template <class T>
T LoadValue(ObeStream& stream) {
    T value{};
    stream >> value;
    return value;
}

}  // namespace

// Mirror.

QRxBrepFeature* QRxBrepMirrorPattern::MakeCopy(ObeSegment* segment) const {
    return new (ObeMeta<QRxBrepMirrorPattern>::Get(), segment) QRxBrepMirrorPattern(*this);
}

void QRxBrepMirrorPattern::Save(ObeStream& stream) const {
    stream.SaveBase();
    stream << data_.MirrorPlane() << data_.OccurrenceSuppressions();
}

void QRxBrepMirrorPattern::Load(ObeStream& stream) {
    stream.LoadBase();
    data_ = {};
    GqGePlane plane;
    stream >> plane;
    data_.MirrorPlane(plane);
    LoadSuppressionList(stream, data_);
}

void QRxBrepMirrorPattern::LoadMigrate(ObeStream& stream) {
    stream.LoadBase();
    data_ = {};
    if (stream.StoredVersion() != 0) return;
    GqGePlane plane;
    stream >> plane;
    data_.MirrorPlane(plane);
    LoadSuppressionSet(stream, data_);
}

// Polar.

QRxBrepFeature* QRxBrepPolarPattern::MakeCopy(ObeSegment* segment) const {
    return new (ObeMeta<QRxBrepPolarPattern>::Get(), segment) QRxBrepPolarPattern(*this);
}

void QRxBrepPolarPattern::Save(ObeStream& stream) const {
    stream.SaveBase();
    stream << data_.Axis() << data_.RootPosition() << data_.NumOccurrences() << data_.Angle()
           << data_.IsMidPlane() << data_.OccurrenceSuppressions();
}

namespace {

/// The fields that every version of a polar record begins with.
void LoadPolarPlacement(ObeStream& stream, QRxPolarPatternData& data) {
    GqGeVector3d axis;
    GqGePoint3d root;
    std::uint32_t count = 0;
    double angle = 0.0;
    stream >> axis >> root >> count >> angle;
    data.Axis(axis);
    data.RootPosition(root);
    data.Count(count);
    data.Angle(angle);
}

}  // namespace

void QRxBrepPolarPattern::Load(ObeStream& stream) {
    stream.LoadBase();
    data_ = {};
    LoadPolarPlacement(stream, data_);
    data_.MidPlane(stream.Read<bool>());
    LoadSuppressionList(stream, data_);
}

void QRxBrepPolarPattern::LoadMigrate(ObeStream& stream) {
    stream.LoadBase();
    data_ = {};
    const std::uint16_t version = stream.StoredVersion();
    if (version > 1) return;
    LoadPolarPlacement(stream, data_);
    if (version == 1)
        LoadSuppressionList(stream, data_);
    else
        LoadSuppressionSet(stream, data_);
}

// Rectangular.

QRxBrepFeature* QRxBrepRectangularPattern::MakeCopy(ObeSegment* segment) const {
    return new (ObeMeta<QRxBrepRectangularPattern>::Get(), segment) QRxBrepRectangularPattern(*this);
}

void QRxBrepRectangularPattern::Save(ObeStream& stream) const {
    stream.SaveBase();
    for (const std::uint8_t d : kDirections) stream << data_.HasDir(d);
    for (const std::uint8_t d : kDirections) stream << data_.DirectionVector(d);
    for (const std::uint8_t d : kDirections) stream << data_.Count(d);
    for (const std::uint8_t d : kDirections) stream << data_.Spacing(d);
    for (const std::uint8_t d : kDirections) stream << data_.IsMidPlane(d);
    stream << data_.OccurrenceSuppressions();
    const auto& transforms = data_.GetNonLinearTransforms();
    stream << transforms.has_value();
    if (transforms) stream << *transforms;
}

namespace {

/// The per-direction fields of a rectangular record, each stored for direction 0 and then 1.
void LoadDirections(ObeStream& stream, QRxRectangularPatternData& data, bool withMidPlanes) {
    for (const std::uint8_t d : kDirections) data.HasDir(d, stream.Read<bool>());
    for (const std::uint8_t d : kDirections) data.DirectionVector(d, LoadValue<GqGeVector3d>(stream));
    for (const std::uint8_t d : kDirections) data.Count(d, stream.Read<std::uint32_t>());
    for (const std::uint8_t d : kDirections) data.Spacing(d, stream.Read<double>());
    if (withMidPlanes)
        for (const std::uint8_t d : kDirections) data.MidPlane(d, stream.Read<bool>());
}

}  // namespace

void QRxBrepRectangularPattern::Load(ObeStream& stream) {
    stream.LoadBase();
    data_ = {};
    LoadDirections(stream, data_, /*withMidPlanes=*/true);
    LoadSuppressionList(stream, data_);
    if (stream.Read<bool>()) {
        ObeVector<GqGeMatrix3d> transforms;
        stream >> transforms;
        data_.SetNonLinearOccTransfs(std::move(transforms));
    }
}

void QRxBrepRectangularPattern::LoadMigrate(ObeStream& stream) {
    stream.LoadBase();
    data_ = {};
    const std::uint16_t version = stream.StoredVersion();
    if (version > 2) return;
    LoadDirections(stream, data_, /*withMidPlanes=*/version == 2);
    if (version == 0)
        LoadSuppressionSet(stream, data_);
    else
        LoadSuppressionList(stream, data_);
}

// Sketch-driven.

QRxBrepFeature* QRxBrepSketchDrivenPattern::MakeCopy(ObeSegment* segment) const {
    return new (ObeMeta<QRxBrepSketchDrivenPattern>::Get(), segment) QRxBrepSketchDrivenPattern(*this);
}

void QRxBrepSketchDrivenPattern::Save(ObeStream& stream) const {
    stream.SaveBase();
    stream << data_.OccurrenceTransforms() << data_.OccurrenceSuppressions() << data_.GetIndexConversionMap();
}

void QRxBrepSketchDrivenPattern::Load(ObeStream& stream) {
    stream.LoadBase();
    data_ = {};
    data_.OccurrenceTransforms(LoadValue<ObeVector<GqGeMatrix3d>>(stream));
    LoadSuppressionList(stream, data_);
    EKxSketchDrivenPatternBrepCacheTearOff::IndexMap map;
    stream >> map;
    data_.SetIndexConversionMap(map);
}

void QRxBrepSketchDrivenPattern::LoadMigrate(ObeStream& stream) {
    stream.LoadBase();
    data_ = {};
    if (stream.StoredVersion() != 0) return;
    data_.OccurrenceTransforms(LoadValue<ObeVector<GqGeMatrix3d>>(stream));
    LoadSuppressionList(stream, data_);
}

HuxResult QRxBrepSketchDrivenPattern::Clone(QRxBrepSketchDrivenPattern* target,
                                            ObeCloneCommander* commander) const {
    HUX_RETURN_UNLESS_OK(commander->CloneBase());
    target->data_.OccurrenceTransforms(data_.OccurrenceTransforms());
    for (const std::uint32_t index : data_.OccurrenceSuppressions())
        target->data_.OccurrenceSuppression(index);
    target->data_.SetIndexConversionMap(data_.GetIndexConversionMap());
    return {};
}
