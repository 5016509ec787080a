/*
 * Settles what the declared rules of the display kinds leave open: whether a cut-body mark follows
 * a merge, whether a split adds a second copy of a decal, and in which order a style's fields
 * enter its record.
 */
#include "qrx/attributes/displayKinds.h"

namespace {

// Serves points and vectors alike, as both have `x` and `y`. Vectors are compared by length too,
// so (1, 0) and (2, 0) differ.
template <class Pair>
bool is_same(const Pair& a, const Pair& b) {
    return std::hypot(a.x - b.x, a.y - b.y) <= VEK::resnor;
}

}  // namespace

bool QRxCutBodyIDAttribDef::merge_owner(const merge_owner_context& context) const {
    const auto* other = qrx::find_attrib<QRxCutBodyIDAttribDef>(context.other).second;
    const bool isOfAnotherBody = other && other->bodyId != 0 && other->identity != identity;
    // Without the move the mark would go with its deleted owner. A survivor that has no mark, or
    // whose first mark has body 0, gets nothing.
    if (context.owner_deleted && isOfAnotherBody) move_vek_attrib(context.get_attrib(), context.other);
    return true;
}

void QRxAltrepStyleAttribDef::Transfer(QRxAttribRecord& record) {
    // The order of these calls is the order of the fields in the record, so a field put in between
    // shifts those after it.
    record.Fields(flags, color[0], color[1], color[2], color[3]);
    record.Fields(lineStyle.lineType, lineStyle.weight, lineStyle.weightType, lineStyle.patternId,
                  lineStyle.patternFlags, lineStyle.dashes, lineStyle.patternLength, lineStyle.patternScale,
                  lineStyle.patternOffset);
    record.Logical(lineStyle.scaleByWeight);
    record.Fields(lineStyle.capStyle);
}

bool QRxDecalAttribDef::split_owner(const split_owner_context& context) const {
    const auto* first = qrx::find_attrib<QRxDecalAttribDef>(context.piece).second;
    const bool hasIt = first && first->decalId == decalId && is_same(first->firstPoint, firstPoint) &&
                       is_same(first->secondPoint, secondPoint) && is_same(first->direction, direction);
    return hasIt || QRxAttribKind::split_owner(context);
}
