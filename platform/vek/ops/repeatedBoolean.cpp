/*
 * Applies each tool to the blank at once, except for the two intersecting kinds, whose tools are
 * united first and meet the blank only in the closing call.
 */
#include "platform/vek/ops/repeatedBoolean.h"

#include <utility>

namespace VEK::ops {

bool RepeatedBoolean::add(BODY* tool) {
    if (kind_ != BooleanKind::Intersect && kind_ != BooleanKind::NonRegularIntersect) {
        const bool changed = boolean(blank_, tool, kind_, options_);
        changed_ = changed_ || changed;
        return changed;
    }
    if (gathered_) {
        boolean(gathered_, tool, BooleanKind::Unite, options_);
    } else {
        // The first tool itself becomes the union that later tools are added to.
        gathered_ = tool;
    }
    return true;
}

bool RepeatedBoolean::finish() {
    // Emptying the pointer keeps a second call from using the spent tool again.
    if (gathered_) changed_ = boolean(blank_, std::exchange(gathered_, nullptr), kind_, options_);
    return changed_;
}

}  // namespace VEK::ops
