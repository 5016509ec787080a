#pragma once

#include "qrx/attributes/attribKind.h"

namespace qrx {

/// A set of bits.
enum ExtentEntityFlag : std::int32_t {
    GenericExtentEntity = 0,
    FrontExtentEntity = 1,
    BackExtentEntity = 2,
    FromExtentFace = 4,
    ToExtentFace = 8,
};

/// A set of bits.
enum ExtentBodyFlag : std::int32_t { NeitherBody = 0, FromBody = 1, ToBody = 2, SplitBody = 4 };

constexpr ExtentEntityFlag operator|(ExtentEntityFlag a, ExtentEntityFlag b) {
    return static_cast<ExtentEntityFlag>(std::int32_t{a} | b);
}
constexpr ExtentBodyFlag operator|(ExtentBodyFlag a, ExtentBodyFlag b) {
    return static_cast<ExtentBodyFlag>(std::int32_t{a} | b);
}

enum FaceOrientation : std::int32_t { OrientBackward = -1, OrientUnknown = 0, OrientForward = 1 };

}  // namespace qrx

/// On an entity that takes part in ending an extrusion or a revolution. A merge unites the flags of both
/// sides.
class QRxExtentEntityAttribDef final : public QRxAttribKind<QRxExtentEntityAttribDef, QRxQTAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopy, .merge = kCopy, .derive = kCopy};

    explicit QRxExtentEntityAttribDef(qrx::ExtentEntityFlag extentFlags = qrx::GenericExtentEntity,
                                      qrx::ExtentBodyFlag bodyFlags = qrx::NeitherBody,
                                      bool surfaceExtrusion = false,
                                      qrx::FaceOrientation orientation = qrx::OrientUnknown)
        : extentFlags(extentFlags),
          bodyFlags(bodyFlags),
          surfaceExtrusion(surfaceExtrusion),
          orientation(orientation) {}

    bool merge_owner(const merge_owner_context& context) const override;
    void Dump_Attributes(ObeDumpAttrs& attributes) override;

    qrx::ExtentEntityFlag extentFlags;
    qrx::ExtentBodyFlag bodyFlags;
    bool surfaceExtrusion;
    qrx::FaceOrientation orientation;
};

/// Carries an id through a taper. Only a face or an edge inherits it in a merge.
class QRxFaceTaperTrackingAttribDef final
    : public QRxAttribKind<QRxFaceTaperTrackingAttribDef, QRxQTAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopy, .merge = kMoveIfAbsent};

    explicit QRxFaceTaperTrackingAttribDef(std::int32_t taperId = 0) : taperId(taperId) {}

    bool merge_owner(const merge_owner_context& context) const override;

    std::int32_t taperId;
};

/// Carries the side of the parting line through a taper. Only a face inherits it in a merge.
class QRxPartingLineTaperTrackingAttribDef final
    : public QRxAttribKind<QRxPartingLineTaperTrackingAttribDef, QRxQTAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopy, .merge = kMoveIfAbsent};

    explicit QRxPartingLineTaperTrackingAttribDef(std::int32_t side = 0) : side(side) {}

    bool merge_owner(const merge_owner_context& context) const override;
    void Dump_Attributes(ObeDumpAttrs& attributes) override;

    /// 0 none, 1 positive, 2 negative.
    std::int32_t side;
};

/// On a face that the body had before it was shelled.
class QRxShellOperationOriginalFaceAttribDef final
    : public QRxAttribKind<QRxShellOperationOriginalFaceAttribDef, QRxQTAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopy, .copyable = false, .moveable = false};
};

/// On the entity that stands for a sheet-metal corner.
class QRxMBxCornerTrackerAttribDef final
    : public QRxAttribKind<QRxMBxCornerTrackerAttribDef, QRxQTAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopy, .merge = kMoveIfAbsent, .derive = kCopy};

    explicit QRxMBxCornerTrackerAttribDef(const void* corner = nullptr,
                                          std::uint64_t cornerId = ~std::uint64_t{0})
        : corner(corner), cornerId(cornerId) {}

    const void* corner;
    std::uint64_t cornerId;
};

namespace qrx {

/// Each call adds one more mark.
void CreateExtentAttrib(const QRxENTITY& entity, const ExtentEntityFlag& flags, bool surface,
                        ExtentBodyFlag body, FaceOrientation orientation);
void CreateExtentAttrib(const QRxENTITY& entity, const ExtentEntityFlag& flags);
void CreateExtentAttrib(const QRxENTITY& entity, bool back);
/// Gives a plain mark to each unmarked vertex of the entity, and to the unmarked edges of those vertices.
void CreateExtentAttribForAdjacentEntities(const QRxENTITY& entity);
/// `flags`, if given, receives those of the oldest mark.
bool HasExtentAttrib(QRxENTITY entity, ExtentEntityFlag* flags = nullptr);
/// The oldest mark and its definition; both null for none.
std::pair<ATTRIB_CUSTOM*, QRxExtentEntityAttribDef*> get_extent_entity_attrib(const ENTITY* entity);
void StripAllExtentAttribs(QRxBODY body);

/// Notes the sense of each face, and makes the body a double-sided sheet.
void put_face_orientation_info_on_surface_body(const QRxBODY& body);
/// Makes the faces single-sided again, and reverses the body if its first marked face has changed its sense.
void validate_face_orientation_info_on_surface_body(const QRxBODY& body);

/// Marks every face of the body.
void AttachShellOperationOriginalFaceAttrib(const QRxBODY& body);
/// Null for an unmarked face, and for anything but a face.
QRxATTRIB FindShellOperationOriginalFaceAttrib(const QRxENTITY& entity);

}  // namespace qrx

/// The taper's marks. `QRxTaper` derives from this class, and hosts call these as its members.
class QRxTaperTracking {
public:
    /// Marks every face of the body with the id -1.
    static void AttachFaceTaperTrackingAttrib(const QRxBODY& body);
    static void CreateFaceTaperTrackingAttrib(const QRxENTITY& entity, int id);
    static void CreatePartingLineTaperTrackingAttrib(const QRxENTITY& entity, int side);
    /// `id` may be null.
    static bool FindFaceTaperTrackingAttrib(const QRxENTITY& entity, int* id);
    /// `side` is -1 for an unmarked entity.
    static bool FindPartingLineTaperTrackingAttribSide(const QRxENTITY& entity, int& side);
};
