/*
 * Turns a strand so that it meets the sections of a loft in order, then carries a frame along it.
 * Course settles the direction and the stations first, and Spine frames the links of that finished
 * course, because a later reversal would leave links and pieces out of step. On a closed line the
 * angle between the last rail and the first is spread over the whole length.
 */
#include "platform/vek/ops/loft/spine.h"

#include <algorithm>
#include <cmath>

#include <gp_Ax3.hxx>

#include "platform/vek/math/constants.h"
#include "platform/vek/math/outcome.h"

namespace VEK::ops::loft {

Course::Course(Strand chain, const std::vector<gp_Pnt>& points, bool closed, int error)
    : strand(std::move(chain)) {
    require(!strand.is_point() && strand.corners(/*kinks_only=*/true).empty() && (strand.closed() || !closed),
            error);
    const auto passes_in_order = [&] {
        stations.clear();
        for (const gp_Pnt& point : points) {
            stations.push_back(strand.nearest(point));
            // On a closed strand a station before the first belongs to the next turn: 0.7, 0.9,
            // 0.2 become 0.7, 0.9, 1.2.
            if (strand.closed() && stations.back() < stations.front()) stations.back() += 1;
        }
        if (closed) stations.push_back(stations.front() + 1);
        // Stations closer than `resabs` count as out of order, so two sections at one place fail
        // both ways round.
        return std::ranges::adjacent_find(stations, [](double a, double b) { return b < a + resabs; }) ==
               stations.end();
    };
    if (passes_in_order()) return;
    strand.reverse();
    require(passes_in_order(), error);
}

Spine::Spine(Course course) : course_(std::move(course)) {
    EdgeChain chain;
    for (const StrandPiece& piece : course_.strand.pieces()) chain.links.push_back(piece.link);
    links_ = sweep::framed(chain);
    if (course_.strand.closed())
        twist_ = links_.back().rail(1).AngleWithRef(links_.front().rail(0), chain.links.front().tangent(0));
}

gp_Trsf Spine::frame(double at) const {
    const Place place = stretch().place(at);
    const gp_Ax1 axis(place.point(), place.tangent());
    // The place points into the strand's own vector of pieces, so its offset there is also the
    // index of the framed link.
    const gp_Dir rail = links_[place.piece - course_.strand.pieces().data()].rail(place.at);
    const double turn = twist_ * std::lerp(place.piece->start, place.piece->end, place.at);
    gp_Trsf placement;
    placement.SetDisplacement(gp_Ax3(), gp_Ax3(axis.Location(), axis.Direction(), rail.Rotated(axis, turn)));
    return placement;
}

std::vector<double> Spine::knots() const {
    const Stretch used = stretch();
    std::vector<double> result;
    for (const double station : course_.stations)
        result.push_back((station - used.from) / (used.to - used.from));
    return result;
}

}  // namespace VEK::ops::loft
