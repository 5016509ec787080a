#pragma once

#include "qrx/records/featureTree.h"
#include "qrx/records/patternData.h"

class ObeCloneCommander;

namespace qrx::detail {

/// What the four nodes of patterns share: a feature and its pattern's data, which it answers through.
template <class PatternData>
class QRxPatternFeature : public QRxBrepFeature {
public:
    explicit QRxPatternFeature(const ObeStream* stream) : QRxBrepFeature(stream) {}
    QRxPatternFeature(const PatternData& data, std::uint32_t id, std::uint16_t type)
        : QRxBrepFeature(id, type), data_(data) {}
    QRxPatternFeature(const PatternData& data, std::uint32_t id, std::uint16_t type,
                      std::map<std::uint32_t, QRxBrepFeature*>& children)
        : QRxBrepFeature(id, type, children), data_(data) {}
    QRxPatternFeature(const QRxPatternFeature& other) = default;
    QRxPatternFeature& operator=(const QRxPatternFeature& other) = default;

    /// A copy.
    PatternData Data() const { return data_; }
    void Data(const PatternData& data) { data_ = data; }

protected:
    PatternData data_;
};

}  // namespace qrx::detail

class QRxBrepMirrorPattern : public qrx::detail::QRxPatternFeature<QRxMirrorPatternData> {
public:
    using QRxPatternFeature::QRxPatternFeature;
    explicit QRxBrepMirrorPattern(const ObeStream* stream = nullptr) : QRxPatternFeature(stream) {}

    QRxBrepFeature* MakeCopy(ObeSegment* segment) const override;
    /// Spelled as stored documents' hosts call it.
    GqGePlane MirrorPalne() const { return data_.MirrorPlane(); }

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void LoadMigrate(ObeStream& stream);

    OBE_DECLARE_META(QRxBrepMirrorPattern);
};

class QRxBrepPolarPattern : public qrx::detail::QRxPatternFeature<QRxPolarPatternData> {
public:
    using QRxPatternFeature::QRxPatternFeature;
    explicit QRxBrepPolarPattern(const ObeStream* stream = nullptr) : QRxPatternFeature(stream) {}

    QRxBrepFeature* MakeCopy(ObeSegment* segment) const override;
    GqGeVector3d Axis() const { return data_.Axis(); }
    GqGePoint3d RootPosition() const { return data_.RootPosition(); }
    std::uint32_t Count() const { return data_.NumOccurrences(); }
    double Angle() const { return data_.Angle(); }
    bool IsMidPlane() const { return data_.IsMidPlane(); }

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void LoadMigrate(ObeStream& stream);

    OBE_DECLARE_META(QRxBrepPolarPattern);
};

class QRxBrepRectangularPattern : public qrx::detail::QRxPatternFeature<QRxRectangularPatternData> {
public:
    using QRxPatternFeature::QRxPatternFeature;
    explicit QRxBrepRectangularPattern(const ObeStream* stream = nullptr) : QRxPatternFeature(stream) {}

    QRxBrepFeature* MakeCopy(ObeSegment* segment) const override;
    bool HasDir(const std::uint8_t& direction) const { return data_.HasDir(direction); }
    GqGeVector3d DirectionVector(const std::uint8_t& direction) const {
        return data_.DirectionVector(direction);
    }
    std::uint32_t Count(const std::uint8_t& direction) const { return data_.Count(direction); }
    double Spacing(const std::uint8_t& direction) const { return data_.Spacing(direction); }
    bool IsMidPlane(const std::uint8_t& direction) const { return data_.IsMidPlane(direction); }

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void LoadMigrate(ObeStream& stream);

    OBE_DECLARE_META(QRxBrepRectangularPattern);
};

class QRxBrepSketchDrivenPattern : public qrx::detail::QRxPatternFeature<QRxSketchDrivenPatternData> {
public:
    using QRxPatternFeature::QRxPatternFeature;
    explicit QRxBrepSketchDrivenPattern(const ObeStream* stream = nullptr) : QRxPatternFeature(stream) {}

    QRxBrepFeature* MakeCopy(ObeSegment* segment) const override;

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void LoadMigrate(ObeStream& stream);
    /// The base feature's clone, then the transforms, the suppressions and the index map.
    HuxResult Clone(QRxBrepSketchDrivenPattern* target, ObeCloneCommander* commander) const;

    OBE_DECLARE_META(QRxBrepSketchDrivenPattern);
};
