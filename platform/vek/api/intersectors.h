#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/vek/api/tolerance.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/fwd.h"

// What intersects curves, surfaces, edges and rays without changing them. Outputs are appended to, on
// success.
namespace VEK {

/// Intersects two surfaces, which must outlive it. Lines and ellipses come out exact.
class KAPI_ISS {
public:
    KAPI_ISS(const surface* first, const surface* second) : first_(first), second_(second) {}

    /// Of the curves that have to be fitted.
    void set_tolerance(double tolerance) { tolerance_ = tolerance; }
    /// Where the caller is interested. Nothing is clipped by it.
    void set_region(const box& region) { region_ = region; }

    outcome compute();
    const std::vector<std::unique_ptr<curve>>& curves() const { return curves_; }
    /// Where the surfaces only touch.
    const std::vector<position>& points() const { return points_; }

private:
    const surface* first_;
    const surface* second_;
    double tolerance_ = resabs;
    box region_;
    std::vector<std::unique_ptr<curve>> curves_;
    std::vector<position> points_;
};

/// Compares two curves, which must outlive it.
class KAPI_ICC {
public:
    KAPI_ICC(const curve* first, const curve* second) : first_(first), second_(second) {}

    void set_tolerance(double tolerance) { tolerance_ = tolerance; }
    /// Whether the curves have the same points, whichever way they run.
    outcome same_curve(bool& same) const;

private:
    const curve* first_;
    const curve* second_;
    double tolerance_ = resabs;
};

/// Pairs the faces, and edges, of two bodies that have the same points.
class KAPI_MATCH_FACES {
public:
    KAPI_MATCH_FACES(const BODY* first, const BODY* second, double tolerance)
        : first_(first), second_(second), tolerance_(tolerance) {}

    /// Compare the bodies where their transforms put them.
    void set_transform_match(bool placed) { placed_ = placed; }
    outcome compute_matches(std::vector<std::pair<FACE*, FACE*>>& faces,
                            std::vector<std::pair<EDGE*, EDGE*>>* edges) const;

private:
    const BODY* first_;
    const BODY* second_;
    double tolerance_;
    bool placed_ = false;
};

namespace KAPI_INTERSECT_TEST {

/// The nearest `max_hits` faces, edges and vertices that a ray meets, or all for 0, with their distances.
/// There is one for each crossing: a vertex within `radius` stands for its edges, and an edge for its faces.
outcome ray_test(const position& start, const unit_vector& direction, double radius, int max_hits,
                 std::span<ENTITY* const> targets, std::vector<ENTITY*>& hits,
                 std::vector<double>& distances);

}  // namespace KAPI_INTERSECT_TEST

namespace KAPI_LEGACY {

/// Where two edges cross or touch, in order along the first, with the parameters of the edges. With
/// `overlap_ends` a stretch that they share gives its two ends, and otherwise nothing. Edges that come within
/// `reach` touch: by default the absolute tolerance in force (`auto_resabs`).
outcome intersect_edge_curves(const EDGE* first, const EDGE* second, bool overlap_ends,
                              std::vector<position>& points, std::vector<double>& first_params,
                              std::vector<double>& second_params, double reach = working_resabs());

/// The isolated points that three surfaces share.
outcome intersect_three_surfaces(const surface* first, const surface* second, const surface* third,
                                 std::vector<position>& points);

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_INTERSECT_TEST = VEK::KAPI_INTERSECT_TEST;
namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
using VEK::KAPI_ICC;
using VEK::KAPI_ISS;
using VEK::KAPI_MATCH_FACES;
