/*
 * Turns a stored scale, mirror flag and mirror plane into one transform, and carries the three
 * values through copying, saving and loading of a tree node. The node adds them to the feature
 * record of its base class, which handles the id, the type and the children. Save and Load must
 * keep the same order of fields: base, scale, flag, plane.
 */
#include "qrx/records/derivedComponent.h"

#include "platform/gqge/data.h"
#include "platform/obe/data.h"
#include "qrx/session/metaTypes.h"

QRX_DEFINE_META(QRxBrepDerivedComponent, QRxBrepFeature, 0, 0x0F08, "07780B6DE1410453F43F80A7EA2A6201")

QRxDerivedComponentData::QRxDerivedComponentData(double scale, bool mirrored, const GqGePlane& plane)
    : scale_(scale), mirrored_(mirrored), plane_(plane) {}

QRxDerivedComponentData::QRxDerivedComponentData(const QRxDerivedComponentData& other)
    : scale_(other.ScaleFactor()), mirrored_(other.Mirrored()), plane_(other.MirrorPlane()) {}

// Takes the stored fields directly, where the copy constructor asks the virtual getters.
QRxDerivedComponentData& QRxDerivedComponentData::operator=(const QRxDerivedComponentData& other) {
    scale_ = other.scale_;
    mirrored_ = other.mirrored_;
    plane_ = other.plane_;
    return *this;
}

// The scaling is about the origin but the plane may lie elsewhere, so the order of the product
// matters. With column vectors the scaling acts first: for scale 2 and the plane x = 5, x = 1 goes
// to 2 and then to 8; the other order would give 18.
GqGeMatrix3d QRxDerivedComponentData::Transform() const {
    const GqGeMatrix3d mirroring =
        Mirrored() ? GqGeMatrix3d::mirroring(MirrorPlane()) : GqGeMatrix3d::kIdentity;
    return mirroring * GqGeMatrix3d::scaling(ScaleFactor(), GqGePoint3d::kOrigin);
}

QRxBrepDerivedComponent::QRxBrepDerivedComponent(const QRxDerivedComponentData& data, std::uint32_t id,
                                                 std::uint16_t type)
    : QRxBrepFeature(id, type), data_(data) {}

QRxBrepDerivedComponent::QRxBrepDerivedComponent(const QRxDerivedComponentData& data, std::uint32_t id,
                                                 std::uint16_t type,
                                                 std::map<std::uint32_t, QRxBrepFeature*>& children)
    : QRxBrepFeature(id, type, children), data_(data) {}

QRxBrepDerivedComponent::QRxBrepDerivedComponent(const QRxDerivedComponentData& data, std::uint32_t id,
                                                 std::uint16_t type, ObeRef<QRxBrepComponent> component)
    : QRxBrepFeature(id, type, component), data_(data) {}

QRxBrepFeature* QRxBrepDerivedComponent::MakeCopy(ObeSegment* segment) const {
    // The copy constructor also copies the children, through the base class.
    return new (ObeMeta<QRxBrepDerivedComponent>::Get(), segment) QRxBrepDerivedComponent(*this);
}

void QRxBrepDerivedComponent::Save(ObeStream& stream) const {
    stream.SaveBase();
    stream << data_.ScaleFactor() << data_.Mirrored() << data_.MirrorPlane();
}

void QRxBrepDerivedComponent::Load(ObeStream& stream) {
    stream.LoadBase();
    double scale = 1.0;
    bool mirrored = false;
    GqGePlane plane;
    stream >> scale >> mirrored >> plane;
    data_ = QRxDerivedComponentData(scale, mirrored, plane);
}
