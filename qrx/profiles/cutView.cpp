/*
 * Keeps the counts and marks of section-view cutting as attributes on the bodies, faces and edges
 * themselves, so the class holds no state. The instance count and its id sit together in a
 * QRxCutBodyIDAttribDef, while the use count, the interior-cut marks and the foreign mark are
 * generic integers found by name. The Set and Reset calls for a count move the same stored number
 * in opposite directions: read it, shift it by one, write it back.
 */
#include "qrx/profiles/cutView.h"

#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/displayKinds.h"
#include "qrx/attributes/genericAttribs.h"
#include "qrx/queries/collection.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/partitionLookup.h"

using qrx::entity_of;

namespace {

// The string is the key by which a mark is written, found and stripped, so a changed name leaves
// marks already on a body unseen.
constexpr const char* kUseCount = "AttribBodyUseCount";
constexpr const char* kInteriorCutFace = "InteriorCutFace";
constexpr const char* kInteriorCutEdge = "InteriorCutEdge";
constexpr const char* kForeignEntity = "ForeignEntity";

// The actions of the generic attributes: split, merge, transform, copy.
constexpr int kLose = 0;
constexpr int kSplitCopies = 2, kMergeKeepsAll = 4, kTransformIgnored = 1, kCopyCopies = 2;

bool has_generic(const QRxENTITY& entity, const char* name) {
    int value = 0;
    // The stored number is ignored, so a mark of value 0 counts as present, which the foreign and
    // edge marks rely on.
    return qrx::GetGenericIntAttributeValue(entity, name, value);
}

/// The value of the generic mark, 0 where there is none.
int generic_value(const QRxENTITY& entity, const char* name) {
    int value = 0;
    qrx::GetGenericIntAttributeValue(entity, name, value);
    return value;
}

/// Replaces every mark of the name by one of `value`.
void put_generic(const QRxENTITY& entity, const char* name, int value) {
    // Stripping comes first because creating alone could leave an older value beside the new one
    // under the same name.
    if (has_generic(entity, name)) qrx::stripGenericAttributesOnEntByName(entity, name);
    qrx::CreateGenericIntAttribute(entity, name, value);
}

}  // namespace

namespace qrx {

void StripCutBodyIDAttribs(QRxBODY& body) {
    if (body.IsNULL()) return;
    const QRxSetActivePartition scope(body);
    strip_attribs_recurse<QRxCutBodyIDAttribDef>(entity_of(body));
}

}  // namespace qrx

void QRxCutViewUtil::SetCutInstanceBody(const QRxBODY& body, int& count, HuxGUID& id) {
    if (body.IsNULL()) return;
    const QRxSetActivePartition scope(body);
    const auto [attrib, def] = qrx::find_attrib<QRxCutBodyIDAttribDef>(entity_of(body));
    if (def) {
        // With a stored count of 1 the caller gets 2, and the caller's own id is overwritten by
        // the one on the body.
        count = def->bodyId + 1;
        id = def->identity;
        const int stored = count;
        qrx::edit_attrib<QRxCutBodyIDAttribDef>(
            attrib, [stored](QRxCutBodyIDAttribDef* edited) { edited->bodyId = stored; });
        return;
    }
    count = 1;
    if (id.IsNil()) id.Randomize();
    qrx::add_attrib<QRxCutBodyIDAttribDef>(entity_of(body), count, id);
}

bool QRxCutViewUtil::ResetCutInstanceBody(const QRxBODY& body, int& count) {
    if (body.IsNULL()) return false;
    const QRxSetActivePartition scope(body);
    const auto [attrib, def] = qrx::find_attrib<QRxCutBodyIDAttribDef>(entity_of(body));
    if (!def) return false;
    count = def->bodyId - 1;
    // A stored 1 becomes 0 and the mark stays, so the id survives for the next SetCutInstanceBody,
    // which then counts 1 again; a further reset at 0 gives -1 and returns before the edit.
    if (count < 0) return false;
    const int stored = count;
    qrx::edit_attrib<QRxCutBodyIDAttribDef>(
        attrib, [stored](QRxCutBodyIDAttribDef* edited) { edited->bodyId = stored; });
    return true;
}

bool QRxCutViewUtil::FindCutBodyAttribData(const QRxBODY& body, int& count, HuxGUID& id) {
    const QRxCutBodyIDAttribDef* def = qrx::find_attrib_def<QRxCutBodyIDAttribDef>(body);
    if (!def) return false;
    count = def->bodyId;
    id = def->identity;
    return true;
}

void QRxCutViewUtil::StripCutBodyIDAttributes(ENTITY* entity) {
    qrx::strip_attribs<QRxCutBodyIDAttribDef>(entity);
}

void QRxCutViewUtil::SetUseCountBody(const QRxBODY& body) {
    if (body.IsNULL()) return;
    const int value = generic_value(body, kUseCount);
    qrx::stripGenericAttributesOnEntByName(body, kUseCount);
    // The four kLose actions let the count go when the body is split, merged, transformed or
    // copied, so a copy does not inherit the count of its source.
    qrx::CreateGenericIntAttributeWithActions(body, kUseCount, value + 1, kLose, kLose, kLose, kLose,
                                              qrx::PartitionOf(body));
}

int QRxCutViewUtil::ResetUseCountBody(const QRxBODY& body) {
    if (body.IsNULL()) return -1;
    // An unmarked body reads as 0 and yields -1, the same answer as a null body; a count of 1
    // yields 0 and loses its mark.
    const int value = generic_value(body, kUseCount) - 1;
    qrx::stripGenericAttributesOnEntByName(body, kUseCount);
    if (value >= 1) {
        qrx::CreateGenericIntAttributeWithActions(body, kUseCount, value, kLose, kLose, kLose, kLose,
                                                  qrx::PartitionOf(body));
    }
    return value;
}

void QRxCutViewUtil::ApplyInteriorCutFaceAttribute(QRxFACE& face, qrx::ECutAttributeValueEnum value) {
    if (face.IsNotNULL()) put_generic(face, kInteriorCutFace, value);
}

void QRxCutViewUtil::ApplyInteriorCutEdgeAttribute(QRxEDGE& edge) {
    if (edge.IsNotNULL()) put_generic(edge, kInteriorCutEdge, 0);
}

bool QRxCutViewUtil::IsInteriorCutFace(const QRxFACE& face, qrx::ECutAttributeValueEnum& value) {
    if (face.IsNULL()) return false;
    int stored = 0;
    const bool marked = qrx::GetGenericIntAttributeValue(face, kInteriorCutFace, stored);
    // A stored negative value is handed out as it is, though the answer is false; a null face
    // returns earlier and leaves `value` untouched.
    value = static_cast<qrx::ECutAttributeValueEnum>(marked ? stored : qrx::kNotInteriorCut);
    return marked && stored >= 0;
}

bool QRxCutViewUtil::IsInteriorCutEdge(const QRxEDGE& edge) {
    int value = -1;
    return edge.IsNotNULL() && qrx::GetGenericIntAttributeValue(edge, kInteriorCutEdge, value) && value == 0;
}

void QRxCutViewUtil::StripInteriorCutFaceAttribute(const QRxFACE& face) {
    if (face.IsNotNULL() && has_generic(face, kInteriorCutFace)) {
        qrx::stripGenericAttributesOnEntByName(face, kInteriorCutFace);
    }
}

void QRxCutViewUtil::StripInteriorCutEdgeAttribute(const QRxEDGE& edge) {
    if (edge.IsNotNULL() && has_generic(edge, kInteriorCutEdge)) {
        qrx::stripGenericAttributesOnEntByName(edge, kInteriorCutEdge);
    }
}

void QRxCutViewUtil::StripInteriorCutAttributes(QRxBODY& body) {
    if (body.IsNULL()) return;
    for (const QRxFACE& face : qrx::faces_of(body)) StripInteriorCutFaceAttribute(face);
    ObeVector<QRxEDGE> edges;
    qrx::get_all_edges(body, edges);
    for (const QRxEDGE& edge : edges) StripInteriorCutEdgeAttribute(edge);
}

void QRxCutViewUtil::ApplyForeignAttributes(const std::vector<QRxFACE>& faces) {
    ObeVector<QRxENTITY> unmarked;
    for (const QRxFACE& face : faces) {
        if (face.IsNotNULL() && !has_generic(face, kForeignEntity)) unmarked.push_back(face);
    }
    if (unmarked.empty()) return;
    // The partition is taken from the first unmarked face and serves the whole batch, which is why
    // an empty list must return before front() is called.
    const QRxSetActivePartition scope(unmarked.front());
    qrx::CreateGenericIntAttributeOnEntities(unmarked, kForeignEntity, 0, kSplitCopies, kMergeKeepsAll,
                                             kTransformIgnored, kCopyCopies);
}
