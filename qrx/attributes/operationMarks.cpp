/*
 * Puts marks on entities during extrude, shell and taper operations, and finds or strips them
 * later. The `merge_owner` overrides decide what becomes of a mark when its owner merges with
 * another entity, and the dumps turn stored numbers into names. The free functions unwrap the
 * caller's handle with `entity_of` and leave the attaching and searching to the shared attribute
 * templates.
 */
#include "qrx/attributes/operationMarks.h"

#include "platform/vek/model/topology.h"

namespace {

using Extent = QRxExtentEntityAttribDef;

// Stored on a face that is tracked before it has an id of its own.
constexpr int kUnknownTaperId = -1;
// Reported by a lookup that finds no mark. It lies outside the named sides 0 to 2.
constexpr int kNoSide = -1;

/// Bit 0 has `names[1]`, and so on; `names[0]` is for a value of 0.
void dump_bits(ObeDumpAttrs& attributes, const wchar_t* name, std::int32_t bits,
               const std::vector<const wchar_t*>& names) {
    // `names` must not be empty, as its first entry is read unchecked.
    if (bits == 0) attributes.AddAttr(name, names[0]);
    // One attribute is added per set bit, under the same name. Body flags of 5 have bits 0 and 2
    // set and give `FromBody` and `SplitBody`. Bits beyond the list are passed over.
    for (std::size_t bit = 0; bit + 1 < names.size(); ++bit) {
        if ((bits >> bit) & 1) attributes.AddAttr(name, names[bit + 1]);
    }
}

}  // namespace

// The merged entity plays the part of both, so flags are united: 1 and 2 become 3, front and back.
// Orientations cannot be united; the own one stays unless it is unknown. The base class then
// applies the kind's general rule.
bool QRxExtentEntityAttribDef::merge_owner(const merge_owner_context& context) const {
    if (const Extent* other = qrx::find_attrib<Extent>(context.other).second) {
        auto* own = static_cast<Extent*>(context.get_def_for_update());
        own->extentFlags = extentFlags | other->extentFlags;
        own->bodyFlags = bodyFlags | other->bodyFlags;
        own->surfaceExtrusion = surfaceExtrusion || other->surfaceExtrusion;
        if (orientation == qrx::OrientUnknown) own->orientation = other->orientation;
    }
    return QRxAttribKind::merge_owner(context);
}

void QRxExtentEntityAttribDef::Dump_Attributes(ObeDumpAttrs& attributes) {
    QRxAttribKind::Dump_Attributes(attributes);
    dump_bits(attributes, L"ExtentEntityFlag", extentFlags,
              {L"GenericExtentEntity", L"FrontExtentEntity", L"BackExtentEntity", L"FromExtentFace",
               L"ToExtentFace"});
    dump_bits(attributes, L"ExtentBodyFlag", bodyFlags,
              {L"NeitherBody", L"FromBody", L"ToBody", L"SplitBody"});
    attributes.AddAttr(L"IsSurfaceExtrusion", surfaceExtrusion);
    attributes.AddAttr(L"FaceOrientation", orientation == qrx::OrientForward    ? L"OrientForward"
                                           : orientation == qrx::OrientBackward ? L"OrientBackward"
                                                                                : L"Unknown");
}

// The general rule runs only if the other entity is a face or an edge. For others the mark is left
// alone and the merge still reports success.
bool QRxFaceTaperTrackingAttribDef::merge_owner(const merge_owner_context& context) const {
    const bool inherits = VEK::entity_cast<FACE>(context.other) || VEK::entity_cast<EDGE>(context.other);
    return !inherits || QRxAttribKind::merge_owner(context);
}

bool QRxPartingLineTaperTrackingAttribDef::merge_owner(const merge_owner_context& context) const {
    return !VEK::entity_cast<FACE>(context.other) || QRxAttribKind::merge_owner(context);
}

void QRxPartingLineTaperTrackingAttribDef::Dump_Attributes(ObeDumpAttrs& attributes) {
    constexpr std::array kSides{L"None", L"Positive", L"Negative"};
    QRxAttribKind::Dump_Attributes(attributes);
    // `side` can hold any integer, so a value without a name is left out of the dump.
    if (side >= 0 && side < std::ssize(kSides)) attributes.AddAttr(L"Side", kSides[side]);
}

namespace qrx {

void CreateExtentAttrib(const QRxENTITY& entity, const ExtentEntityFlag& flags, bool surface,
                        ExtentBodyFlag body, FaceOrientation orientation) {
    // The mark takes the body flag before the surface flag, the reverse of this function's
    // parameters.
    add_attrib<Extent>(entity_of(entity), flags, body, surface, orientation);
}

void CreateExtentAttrib(const QRxENTITY& entity, const ExtentEntityFlag& flags) {
    add_attrib<Extent>(entity_of(entity), flags);
}

void CreateExtentAttrib(const QRxENTITY& entity, bool back) {
    CreateExtentAttrib(entity, back ? BackExtentEntity : GenericExtentEntity);
}

// A vertex that already has a mark is skipped together with its edges. An edge between two
// unmarked vertices is reached from both, which is why edges use `ensure_attrib` and not
// `add_attrib`.
void CreateExtentAttribForAdjacentEntities(const QRxENTITY& entity) {
    for (VERTEX* vertex : VEK::vertices_of(entity_of(entity))) {
        if (find_attrib<Extent>(vertex).first) continue;
        add_attrib<Extent>(vertex);
        for (EDGE* edge : vertex->edges()) ensure_attrib<Extent>(edge);
    }
}

// `flags` may be null, and is left unchanged if there is no mark.
bool HasExtentAttrib(QRxENTITY entity, ExtentEntityFlag* flags) {
    const Extent* mark = find_attrib_def<Extent>(entity);
    if (mark && flags) *flags = mark->extentFlags;
    return mark != nullptr;
}

AttribPair<QRxExtentEntityAttribDef> get_extent_entity_attrib(const ENTITY* entity) {
    return find_attrib<QRxExtentEntityAttribDef>(entity);
}

void StripAllExtentAttribs(QRxBODY body) { strip_attribs_recurse<Extent>(entity_of(body)); }

void AttachShellOperationOriginalFaceAttrib(const QRxBODY& body) {
    for (FACE* face : VEK::faces_of(entity_of(body)))
        add_attrib<QRxShellOperationOriginalFaceAttribDef>(face);
}

QRxATTRIB FindShellOperationOriginalFaceAttrib(const QRxENTITY& entity) {
    // The cast limits the lookup to faces, the entities that get this mark above.
    return xqrx::MakeCurrency(
        find_attrib<QRxShellOperationOriginalFaceAttribDef>(VEK::entity_cast<FACE>(entity_of(entity))).first);
}

}  // namespace qrx

// Afterwards `FindFaceTaperTrackingAttrib` returns true for these faces with an id of -1, so a
// caller that needs a real id must check the value too.
void QRxTaperTracking::AttachFaceTaperTrackingAttrib(const QRxBODY& body) {
    for (FACE* face : VEK::faces_of(qrx::entity_of(body)))
        qrx::add_attrib<QRxFaceTaperTrackingAttribDef>(face, kUnknownTaperId);
}

void QRxTaperTracking::CreateFaceTaperTrackingAttrib(const QRxENTITY& entity, int id) {
    qrx::add_attrib<QRxFaceTaperTrackingAttribDef>(qrx::entity_of(entity), id);
}

void QRxTaperTracking::CreatePartingLineTaperTrackingAttrib(const QRxENTITY& entity, int side) {
    qrx::add_attrib<QRxPartingLineTaperTrackingAttribDef>(qrx::entity_of(entity), side);
}

// Without a mark `id` keeps the caller's value, so the return value must be tested first.
bool QRxTaperTracking::FindFaceTaperTrackingAttrib(const QRxENTITY& entity, int* id) {
    const auto* mark = qrx::find_attrib_def<QRxFaceTaperTrackingAttribDef>(entity);
    if (mark && id) *id = mark->taperId;
    return mark != nullptr;
}

// Unlike the face lookup, this one always writes its output: -1 if there is no mark.
bool QRxTaperTracking::FindPartingLineTaperTrackingAttribSide(const QRxENTITY& entity, int& side) {
    const auto* mark = qrx::find_attrib_def<QRxPartingLineTaperTrackingAttribDef>(entity);
    side = mark ? mark->side : kNoSide;
    return mark != nullptr;
}
