/*
 * Starts both limit marks with tracking on, and joins the sheet tags of merging faces.
 */
#include "qrx/attributes/faceMarkKinds.h"

bool QRxLimitTrackingFaceFromAttribDef::s_trackingOff = false;
bool QRxLimitTrackingFaceToAttribDef::s_trackingOff = false;

bool QRxTrackSheetAttribDef::merge_owner(const merge_owner_context& context) const {
    const auto [attrib, other] = qrx::find_attrib<QRxTrackSheetAttribDef>(context.other);
    if (context.owner_deleted && other && other->sheetTag != sheetTag) {
        // Tags 1 and 2 leave 3 on the survivor. The base rule then copies only to a survivor
        // without a tag.
        qrx::edit_attrib<QRxTrackSheetAttribDef>(
            attrib, [](QRxTrackSheetAttribDef* survivor) { survivor->sheetTag = kBothSheets; });
    }
    return QRxAttribKind::merge_owner(context);
}
