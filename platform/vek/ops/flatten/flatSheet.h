#pragma once

#include <utility>

#include "platform/vek/ops/flatten/pattern.h"

namespace VEK::ops::flatten {

/// Whether the outline of the pattern crosses itself.
bool overlaps(const Pattern& pattern);

struct FlatSheet {
    BODY* body = nullptr;
    /// Each vertex of the faces with one of its images.
    std::vector<std::pair<VERTEX*, VERTEX*>> vertices;
};

/// A new double-sided sheet in the xy plane, of one face or of one for each of the pattern's. With
/// `unchecked` it is made even where it overlaps.
/// Fails with `error::kFlatSheetOverlaps` or `error::kInvalidResult`.
FlatSheet flat_sheet(const Pattern& pattern, bool single_face, bool unchecked);

}  // namespace VEK::ops::flatten
