#pragma once

#include <vector>

#include "platform/bendkit/unfold.h"

class GqGeCurve3d;

namespace BK {

/// The flanges of one sheet-metal feature, made apart and joined.
class MultiFlange {
public:
    /// Unites all the bodies into the first, which keeps its entities; the others end. `curves` gets new
    /// curves, which the caller deletes, of where each body met what it was united with, and `overlapped`
    /// whether any volumes overlapped rather than only touched. With `keep_faces_apart` faces on one surface
    /// stay apart where the bodies meet. A failure (`kUniteFailed`) changes nothing and hands out no curves.
    static SMRESULT unite_bodies_and_find_intersection_curves(const std::vector<BODY*>& bodies,
                                                              bool& overlapped,
                                                              std::vector<GqGeCurve3d*>& curves,
                                                              bool keep_faces_apart);
};

}  // namespace BK
