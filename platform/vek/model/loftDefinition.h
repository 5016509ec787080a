#pragma once

#include <array>
#include <vector>

#include "platform/vek/math/outcome.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

namespace error {
inline constexpr error_code kLoftCrossesItself = 84001;
/// An area that is not positive, or that the loft cannot take on.
inline constexpr error_code kBadLoftArea = 114003;
/// Two things are asked of the area at one place.
inline constexpr error_code kLoftAreaClash = 114004;
/// Open sections are mixed with closed ones, one is no chain, or two coincide.
inline constexpr error_code kBadLoftSections = 114011;
inline constexpr error_code kBadCentreLine = 114022;
/// The sections, or the guides, contradict a condition on the boundary.
inline constexpr error_code kBadLoftBoundary = 114034;
inline constexpr error_code kGuideMissesSection = 114036;
/// A guide has a corner, or meets the sections out of their order.
inline constexpr error_code kBadGuide = 114037;
/// A mapping lies off its sections, or crosses another.
inline constexpr error_code kBadMapping = 114039;
inline constexpr error_code kLoftAreaNotMet = 114079;
}  // namespace error

/// How a surface joins its neighbour.
enum class Continuity { kPosition = 0, kTangent = 1, kCurvature = 2 };

/// How a loft leaves its first or its last section.
struct LoftEnd {
    enum class Kind {
        kFree,
        /// It continues the faces of the section's coedges; if `reversed` it folds back over them.
        kSmooth,
        /// At `angle` to `direction`, outwards where that is positive.
        kTilted,
        /// From a point, square to `direction`.
        kPointTangent,
    };

    /// A weight that holds where the section comes nearest to `point`.
    struct LocalWeight {
        position point;
        double weight;
    };

    Kind kind = Kind::kFree;
    Continuity continuity = Continuity::kTangent;
    /// How far the condition reaches into the loft. 1 is natural, and stands in for what is not positive.
    double weight = 1;
    bool reversed = false;
    double angle = 0;
    /// Zero stands for the normal of the section, or for the way to its neighbour.
    unit_vector direction;
    /// A sheet whose copy closes a solid at this end, in place of a cover.
    const BODY* cap = nullptr;
    /// Where there are any, they take the place of `weight` along a section that is no point: the weight
    /// changes smoothly between them, and beyond the outermost of an open section it stays as there. Each
    /// must be positive.
    std::vector<LocalWeight> local_weights;
};

/// Chains of coedges may run either way. A section whose one edge has no curve is a point.
struct LoftDefinition {
    using Chain = std::vector<COEDGE*>;

    std::vector<Chain> sections;
    std::array<LoftEnd, 2> ends;
    /// Each meets all sections, and comes to lie in the loft.
    std::vector<Chain> guides;
    /// With the faces of the first and of the last guide.
    std::array<Continuity, 2> guide_continuity{};
    /// The sections turn with it. There may be none.
    Chain centre_line;
    /// Each has a point on every section; the loft joins them by an edge.
    std::vector<std::vector<position>> mappings;
    /// The last section leads back to the first.
    bool closed = false;
    /// Only closed sections can give a solid.
    bool solid = false;
    /// Edges that continue one another share a face.
    bool merge_curves = false;
    bool check_intersections = false;
};

}  // namespace VEK
