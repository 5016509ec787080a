/*
 * Pairs a small value record, which answers the host's interface for derived components, with a
 * tree node that stores one such record. The node passes its getters on to the record, so the two
 * cannot disagree. Children, ids and ownership are left to the base feature; the node adds only
 * the record and its persistence.
 */
#pragma once

#include "platform/gqge/plane.h"
#include "platform/host/brepCacheTearOffs.h"
#include "qrx/records/featureTree.h"

/// How a part derived from another is scaled and mirrored.
class QRxDerivedComponentData : public EKxDerivedComponentBrepCacheTearOff {
public:
    // The defaults describe no change at all: scale 1 and no mirroring, so that `Transform` does
    // not consult the plane.
    QRxDerivedComponentData() = default;
    QRxDerivedComponentData(double scale, bool mirrored, const GqGePlane& plane);
    /// Asks `other` through its operations, so that a derived kind answers for itself.
    QRxDerivedComponentData(const QRxDerivedComponentData& other);
    QRxDerivedComponentData& operator=(const QRxDerivedComponentData& other);

    double ScaleFactor() const override { return scale_; }
    bool Mirrored() const override { return mirrored_; }
    GqGePlane MirrorPlane() const override { return plane_; }
    GqGeMatrix3d Transform() const override;

    // The setters check nothing, and a plane set here has no effect on `Transform` until the
    // mirror flag is true.
    void ScaleFactor(double scale) { scale_ = scale; }
    void Mirrored(bool mirrored) { mirrored_ = mirrored; }
    void MirrorPlane(const GqGePlane& plane) { plane_ = plane; }

private:
    double scale_ = 1.0;
    bool mirrored_ = false;
    GqGePlane plane_;
};

/// The node of a derived component in a part's tree.
class QRxBrepDerivedComponent : public QRxBrepFeature {
public:
    explicit QRxBrepDerivedComponent(const ObeStream* stream = nullptr) : QRxBrepFeature(stream) {}
    QRxBrepDerivedComponent(const QRxDerivedComponentData& data, std::uint32_t id, std::uint16_t type);
    // The children become copies; the map and its features stay the caller's.
    QRxBrepDerivedComponent(const QRxDerivedComponentData& data, std::uint32_t id, std::uint16_t type,
                            std::map<std::uint32_t, QRxBrepFeature*>& children);
    QRxBrepDerivedComponent(const QRxDerivedComponentData& data, std::uint32_t id, std::uint16_t type,
                            ObeRef<QRxBrepComponent> component);
    QRxBrepDerivedComponent(const QRxBrepDerivedComponent& other) = default;
    QRxBrepDerivedComponent& operator=(const QRxBrepDerivedComponent& other) = default;

    QRxBrepFeature* MakeCopy(ObeSegment* segment) const override;

    // Returns a copy: changing it leaves the node as it was until it is handed back through the
    // setter below.
    QRxDerivedComponentData Data() const { return data_; }
    void Data(const QRxDerivedComponentData& data) { data_ = data; }
    double ScaleFactor() const { return data_.ScaleFactor(); }
    bool Mirrored() const { return data_.Mirrored(); }
    GqGePlane MirrorPlane() const { return data_.MirrorPlane(); }

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);

    OBE_DECLARE_META(QRxBrepDerivedComponent);

private:
    QRxDerivedComponentData data_;
};
