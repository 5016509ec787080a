#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gqge/point3d.h"
#include "platform/gqge/vector3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;
class QRxFeatureRecognizer;

namespace VEK {
class KAPI_FEATURE_RECOGNIZER;
namespace KAPI_FEATURE_RECOGNITION {
class FEATURE;
class FEATURE_BLEND;
class FEATURE_SWEEP;
class FEATURE_EXTRUSION;
class FEATURE_REVOLUTION;
class FEATURE_RADIAL_HOLE;
class FEATURE_POCKET_PROTRUSION;
class FEATURE_CAM;
class FEATURE_GENERIC;
class FEATURE_TUNNEL;
}  // namespace KAPI_FEATURE_RECOGNITION
}  // namespace VEK

namespace QRxFeatureRecognition {

/// What a feature reports itself as, and the bits of a request. 0x400 and 0x800 only ask: 0x400 changes what
/// 16 asks for, and 0x800 asks for machining features, which report 256.
enum EFeatureType : std::uint32_t {
    kFillet = 1,
    kChamfer = 2,
    kExtrusion = 4,
    kRevolution = 8,
    kPocketProtrusion = 16,
    kSweep = 32,
    kRadialHole = 64,
    kGeneric = 128,
    kCAM = 256,
    kTunnel = 512,
    kProtrusionRequest = 0x400,
    kCAMRequest = 0x800,
};

/// 0 either, 1 the feature adds material, 2 it removes material.
enum EChangeType : std::int32_t { kEitherChange = 0, kAddsMaterial = 1, kRemovesMaterial = 2 };

/// One entry of a validator's filter. The bounds and the remove-all flag are for the host's own test.
class FilterFeatureInfo {
public:
    explicit FilterFeatureInfo(EFeatureType type) : type_(type), removeAll_(true) {}
    FilterFeatureInfo(EFeatureType type, double min, double max) : type_(type), min_(min), max_(max) {}
    FilterFeatureInfo(const FilterFeatureInfo&) = default;
    FilterFeatureInfo& operator=(const FilterFeatureInfo&) = default;
    FilterFeatureInfo& operator=(FilterFeatureInfo&&) = default;

    EFeatureType Type() const { return type_; }
    bool IsRemoveAll() const { return removeAll_; }
    double Min() const { return min_; }
    double Max() const { return max_; }

private:
    EFeatureType type_;
    bool removeAll_ = false;
    double min_ = 0;
    double max_ = 0;
};

/// One recognised feature. It belongs to the recogniser that found it, and its record to the kernel's.
class QRxFeature {
public:
    QRxFeature(const QRxFeature&) = default;
    virtual ~QRxFeature();

    /// Appends the feature's live faces; with a partition, copies of them made there, stopping at the first
    /// copy that fails.
    virtual void GetFeatureFaces(ObeVector<QRxFACE>& faces, ObeRef<QRxPartition> partition) const;
    virtual EChangeType GetChange() const;
    virtual EFeatureType GetType() const;
    virtual bool HasBeenRemoved() const;

protected:
    friend class ::QRxFeatureRecognizer;
    explicit QRxFeature(VEK::KAPI_FEATURE_RECOGNITION::FEATURE* record) : record_(record) {}
    VEK::KAPI_FEATURE_RECOGNITION::FEATURE* Record() const { return record_; }

private:
    VEK::KAPI_FEATURE_RECOGNITION::FEATURE* record_;
};

class QRxBlendFeature : public QRxFeature {
public:
    QRxBlendFeature(const QRxBlendFeature&) = default;
    /// A fillet's least and greatest radius; a chamfer's two setbacks.
    virtual bool GetRadiusRange(double& min, double& max) const;
    virtual bool IsChamfer() const;

private:
    friend class ::QRxFeatureRecognizer;
    explicit QRxBlendFeature(VEK::KAPI_FEATURE_RECOGNITION::FEATURE_BLEND* record);
};

class QRxSweepFeature : public QRxFeature {
public:
    QRxSweepFeature(const QRxSweepFeature&) = default;
    /// New wire bodies in the active partition.
    virtual bool GetProfile(QRxBODY& profile) const;
    virtual bool GetPath(QRxBODY& path) const;
    virtual bool GetProfileArea(double& area) const;

protected:
    friend class ::QRxFeatureRecognizer;
    explicit QRxSweepFeature(VEK::KAPI_FEATURE_RECOGNITION::FEATURE_SWEEP* record);
};

class QRxExtrusionFeature : public QRxSweepFeature {
public:
    QRxExtrusionFeature(const QRxExtrusionFeature&) = default;
    virtual bool GetDirection(GqGeVector3d& direction) const;
    virtual bool GetLength(double& length) const;

private:
    friend class ::QRxFeatureRecognizer;
    explicit QRxExtrusionFeature(VEK::KAPI_FEATURE_RECOGNITION::FEATURE_EXTRUSION* record);
};

class QRxRevolutionFeature : public QRxSweepFeature {
public:
    QRxRevolutionFeature(const QRxRevolutionFeature&) = default;
    virtual bool GetAxis(GqGePoint3d& root, GqGeVector3d& direction) const;

protected:
    friend class ::QRxFeatureRecognizer;
    explicit QRxRevolutionFeature(VEK::KAPI_FEATURE_RECOGNITION::FEATURE_REVOLUTION* record);
};

class QRxRadialHoleFeature : public QRxRevolutionFeature {
public:
    QRxRadialHoleFeature(const QRxRadialHoleFeature&) = default;
    virtual double InnerCylinderRadius() const;
    virtual double InnerCylinderDepth() const;
    virtual double HoleBaseAngle() const;
    virtual double HoleRimRadius() const;
    virtual double HoleRimDepth() const;
    virtual double HoleRimAngle() const;
    virtual GqGePoint3d HoleTopPoint() const;
    virtual GqGeVector3d HoleDirection() const;

private:
    friend class ::QRxFeatureRecognizer;
    explicit QRxRadialHoleFeature(VEK::KAPI_FEATURE_RECOGNITION::FEATURE_RADIAL_HOLE* record);
    VEK::KAPI_FEATURE_RECOGNITION::FEATURE_RADIAL_HOLE* RadialHoleFeature() const;
};

class QRxPocketProtrusionFeature : public QRxFeature {
public:
    QRxPocketProtrusionFeature(const QRxPocketProtrusionFeature&) = default;
    virtual bool GetDepth(double& depth) const;

private:
    friend class ::QRxFeatureRecognizer;
    explicit QRxPocketProtrusionFeature(VEK::KAPI_FEATURE_RECOGNITION::FEATURE_POCKET_PROTRUSION* record);
};

/// A machining feature, measured step by step from its top.
class QRxCAMFeature : public QRxFeature {
public:
    QRxCAMFeature(const QRxCAMFeature&) = default;
    virtual bool GetLocation(GqGePoint3d& location) const;
    virtual bool GetDirection(GqGeVector3d& direction, std::size_t index) const;
    virtual bool GetLength(double& length, std::size_t index) const;
    virtual bool GetWidth(double& width, std::size_t index) const;
    virtual bool GetHeight(double& height, std::size_t index) const;
    virtual bool GetRadius(double& radius, std::size_t index) const;
    virtual bool GetDiameter(double& diameter, std::size_t index) const;
    virtual bool GetAngle(double& angle, std::size_t index) const;

    bool IsHole() const;
    bool IsSlot() const;

private:
    friend class ::QRxFeatureRecognizer;
    explicit QRxCAMFeature(VEK::KAPI_FEATURE_RECOGNITION::FEATURE_CAM* record);
    VEK::KAPI_FEATURE_RECOGNITION::FEATURE_CAM* CAMFeature() const;
};

class QRxGenericFeature : public QRxFeature {
public:
    QRxGenericFeature(const QRxGenericFeature&) = default;

private:
    friend class ::QRxFeatureRecognizer;
    explicit QRxGenericFeature(VEK::KAPI_FEATURE_RECOGNITION::FEATURE_GENERIC* record);
};

class QRxTunnelFeature : public QRxFeature {
public:
    QRxTunnelFeature(const QRxTunnelFeature&) = default;

private:
    friend class ::QRxFeatureRecognizer;
    explicit QRxTunnelFeature(VEK::KAPI_FEATURE_RECOGNITION::FEATURE_TUNNEL* record);
};

}  // namespace QRxFeatureRecognition

/// What the host asks for, and its test of each feature found. Copies share the entries.
class QRxEKxFeatureValidator {
public:
    using EFeatureType = QRxFeatureRecognition::EFeatureType;
    using FilterFeatureInfo = QRxFeatureRecognition::FilterFeatureInfo;

    QRxEKxFeatureValidator() = default;
    QRxEKxFeatureValidator(const QRxEKxFeatureValidator&) = default;
    QRxEKxFeatureValidator& operator=(const QRxEKxFeatureValidator&) = default;
    virtual ~QRxEKxFeatureValidator();

    virtual bool IsValid(QRxFeatureRecognition::QRxFeature* feature) = 0;
    virtual const std::vector<std::shared_ptr<FilterFeatureInfo>>& GetFeatureInfos() const { return infos_; }
    virtual const std::vector<EFeatureType>& GetPreservedFeatureTypes() const { return preserved_; }
    /// The same number of entries of the same types; bounds and flags are not compared.
    virtual bool HasSameFilters(QRxEKxFeatureValidator* other) const;
    /// Drops the entries and the preserved types; the legacy pocket flag stays.
    virtual void Reset();

    /// An entry of a type that has one already stays as it is.
    void SetFeatureInfo(EFeatureType type, double min, double max, bool preserve);
    void SetFeatureInfo(EFeatureType type, bool preserve);
    /// All the types asked for; 0 for none.
    std::uint32_t GetFeatureTypes() const;
    /// Pockets and protrusions asked for as before 0x400 existed: 16 asks for pockets that remove material.
    void SetLegacyPocket(bool legacy) { legacyPocket_ = legacy; }
    bool IsLegacyPocket() const { return legacyPocket_; }

protected:
    FilterFeatureInfo* FindFeatureInfo(EFeatureType type) const;
    bool IsTypeExists(EFeatureType type) const { return FindFeatureInfo(type) != nullptr; }
    bool IsPreservedFeatureTypeExists(EFeatureType type) const;

private:
    std::vector<std::shared_ptr<FilterFeatureInfo>> infos_;
    std::vector<EFeatureType> preserved_;
    bool legacyPocket_ = false;
};

/// Finds the features of one body, keeps those that the validator accepts, and can take them off. Copies
/// share the kernel's recogniser and the features, which live as long as any copy that holds them.
class QRxFeatureRecognizer {
public:
    explicit QRxFeatureRecognizer(const QRxBODY& body);
    QRxFeatureRecognizer(const QRxFeatureRecognizer&);
    QRxFeatureRecognizer& operator=(const QRxFeatureRecognizer&);
    ~QRxFeatureRecognizer();

    /// Searches, and with `remove` takes the valid features off the body and merges what they left split.
    HuxResult Compute(QRxEKxFeatureValidator* validator, bool remove);

    void GetValidFeatures(std::vector<QRxFeatureRecognition::QRxFeature*>& features);
    const std::vector<QRxFeatureRecognition::QRxFeature*>& GetRecognizedFeatures() const { return features_; }

    void AddPreserveFaces(const ObeVector<QRxFACE>& faces);
    const ObeVector<QRxFACE>& GetPreserveFaces() const { return preserveFaces_; }
    /// For the next search only.
    void SetSeedFace(QRxFACE& face) { seed_ = face; }
    QRxFACE GetSeedFace() const { return seed_; }
    void SetArroMode(bool on) { arro_ = on; }
    QRxBODY GetBody() const { return body_; }
    QRxEKxFeatureValidator* GetValidator() const { return validator_; }

private:
    HuxResult FindFeatures();
    void SetRecognizeFilter(std::uint32_t types, bool legacyPocket);
    bool IsFeatureValid(QRxEKxFeatureValidator* validator, QRxFeatureRecognition::QRxFeature* feature);
    HuxResult remove_Features(std::vector<VEK::KAPI_FEATURE_RECOGNITION::FEATURE*>& records);
    void Clear();

    std::shared_ptr<VEK::KAPI_FEATURE_RECOGNIZER> kernel_;
    QRxBODY body_;
    QRxFACE seed_;
    bool arro_ = true;
    std::vector<std::shared_ptr<QRxFeatureRecognition::QRxFeature>> owned_;
    std::vector<QRxFeatureRecognition::QRxFeature*> features_;
    QRxEKxFeatureValidator* validator_ = nullptr;
    ObeVector<QRxFACE> preserveFaces_;
};
