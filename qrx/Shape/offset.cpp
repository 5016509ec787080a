/*
 * Offsets either a whole sheet or groups of faces, each group with its own distance. The
 * constructor chooses the mode through wholeSheet_, and compute passes the stored settings to the
 * matching library function. Where there is a tag manager, compute also switches annotations on
 * before the offset and off after it, and processes them in between if the offset succeeded.
 */
#include "qrx/Shape/offset.h"

QRxOffset::QRxOffset(double distance, const qrx::OffsetFaceGroups& faceGroups, bool attached,
                     bool positiveSense, double tolerance, qrx::ApproxOffType approxType,
                     qrx::OffsetCompType compType, bool lopFlag, bool& usedThicken, QRxTagManager* tagManager,
                     bool useBox)
    : QRxOffset(distance, attached, positiveSense, /*retainLoops=*/false, tolerance, approxType, compType,
                lopFlag, usedThicken, tagManager, useBox) {
    // The delegated constructor has already set up a whole sheet offset; these two lines run after
    // it and switch the object to face groups. Its retainLoops value has no effect here, as
    // offset_faces does not take one.
    faceGroups_ = faceGroups;
    wholeSheet_ = false;
}

QRxOffset::QRxOffset(double distance, bool attached, bool positiveSense, bool retainLoops, double tolerance,
                     qrx::ApproxOffType approxType, qrx::OffsetCompType compType, bool lopFlag,
                     bool& usedThicken, QRxTagManager* tagManager, bool useBox)
    : QRxShape(tagManager),
      attached_(attached),
      positiveSense_(positiveSense),
      lopFlag_(lopFlag),
      usedThicken_(usedThicken),
      distance_(distance),
      retainLoops_(retainLoops),
      wholeSheet_(true),
      tolerance_(tolerance),
      approxType_(approxType),
      compType_(compType),
      useBox_(useBox) {
    if (UsesInterface(QRxTagManager::kAnnotationAgent)) SetAnnoAgent(nullptr, kOffsetAgent);
}

QRxOffset::QRxOffset(QRxTagManager* tagManager) : QRxShape(tagManager) {
    if (UsesInterface(QRxTagManager::kAnnotationAgent)) SetAnnoAgent(nullptr, kOffsetAgent);
}

QRxOffset::~QRxOffset() = default;

HuxResult QRxOffset::compute(const QRxBODY& sheet, QRxBODY& body, QRxBODY& result) {
    QRxTagManager* const tagManager = GetTagManager();
    if (tagManager) tagManager->AnnotationsOn(0);
    // Only one of the two inputs is offset: sheet in whole sheet mode, body otherwise. Both calls
    // fill the same deviation members.
    const HuxResult done = wholeSheet_
                               ? qrx::offset_sheet(sheet, distance_, attached_, positiveSense_, retainLoops_,
                                                   tolerance_, approxType_, compType_, lopFlag_, result,
                                                   usedThicken_, &maxDeviation_, &minDeviation_, useBox_)
                               : qrx::offset_faces(body, faceGroups_, attached_, positiveSense_, tolerance_,
                                                   approxType_, compType_, lopFlag_, result, usedThicken_,
                                                   &maxDeviation_, &minDeviation_, useBox_);
    if (!tagManager) return done;

    if (done.IsOk()) processAnnotations(result);
    // Reached after a failed offset too, so that AnnotationsOn is always paired with
    // AnnotationsOff. The result goes in unchecked, the body only if it is not null.
    ObeVector<QRxBODY> bodies{result};
    if (body.IsNotNULL()) bodies.push_back(body);
    tagManager->AnnotationsOff(bodies);
    return done;
}

void QRxOffset::processAnnotations(const QRxBODY& result) const {
    ObeVector<QRxENTITY> annotations;
    GetTagManager()->GetAnnotations(annotations);
    ObeVector<QRxFACE> faces;
    // Flattens the groups in order: {A, B} at 2 and {C} at 3 become A, B, C. With no groups the
    // list stays empty.
    for (const auto& [group, distance] : faceGroups_) faces.insert(faces.end(), group.begin(), group.end());
    GetTagManager()->ProcessAnnotations(annotations, distance_, result, faces, usedThicken_);
}
