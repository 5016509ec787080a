/*
 * Turns descriptions of spirals and helices into a frame and a list of stations, from which the
 * helix operations build a curve or an edge. A station holds an angle in radians, a radius, a
 * height and a rise per radian. Callers give pitches per turn, so each pitch is divided by `kTurn`
 * on its way into a station.
 */
#include "platform/vek/api/spirals.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/vek/model/apiCall.h"
#include "platform/vek/ops/helix.h"

namespace VEK {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;

/// The frame of a spiral that starts at height 0.
ops::HelixFrame frame_through(const position& axis_point, const vector& axis, const position& start,
                              bool right_handed) {
    // The origin is the foot of the perpendicular from `start` to the axis, and the radial vector
    // keeps its length, which callers use as the starting radius. With an axis along z through (0,
    // 0, 0) and a start at (3, 4, 5), the origin is (0, 0, 5) and the radius 5.
    const unit_vector along(axis);
    const position origin = axis_point + along * dot(start - axis_point, along);
    return {origin, along, start - origin, right_handed};
}

}  // namespace

outcome KAPI_MAKE_CURVE::variable_helix(const position& axis_point, const unit_vector& axis,
                                        const unit_vector& radial, int count, const var_helix_pos* places,
                                        bool right_handed, std::unique_ptr<curve>& helix) {
    return api_call([&] {
        require(places && count > 0);
        std::vector<ops::HelixStation> stations;
        for (const var_helix_pos& place : std::span(places, count)) {
            // Half a revolution with a pitch of 4 becomes an angle of pi and a rise of about 0.637
            // per radian.
            stations.push_back({place.revolution * kTurn, place.radius, place.height, place.pitch / kTurn});
        }
        helix = ops::helix_through({axis_point, axis, radial, right_handed}, stations);
    });
}

outcome KAPI_LEGACY::make_spiral_edge(const position& axis_point, const vector& axis, const position& start,
                                      double pitch, double angle, EDGE*& edge, bool right_handed) {
    return api_call([&] {
        const ops::HelixFrame frame = frame_through(axis_point, axis, start, right_handed);
        const double radius = frame.radial.len();
        // Zero heights and rises keep the spiral flat. From radius 5, a pitch of 2 over an angle
        // of 4 pi, which is two turns, ends at radius 9.
        const ops::HelixStation stations[] = {{0, radius, 0, 0},
                                              {angle, radius + pitch * angle / kTurn, 0, 0}};
        edge = ops::helical_edge(frame, stations);
    });
}

outcome KAPI_LEGACY::make_sectioned_spiral_edge(const position& axis_point, const vector& axis,
                                                const position& start, double taper_angle, bool right_handed,
                                                int count, const double* pitches, const double* angles,
                                                const double* transition_heights,
                                                const double* transition_angles, EDGE*& edge) {
    return api_call([&] {
        // The taper must stay below a right angle, where its tangent has no finite value. The
        // transition arrays are not required here, since either may be null.
        require(pitches && angles && count > 0 && std::abs(taper_angle) < std::numbers::pi / 2);
        const ops::HelixFrame frame = frame_through(axis_point, axis, start, right_handed);
        std::vector<ops::HelixStation> stations{{0, frame.radial.len(), 0, pitches[0] / kTurn}};
        // Adds a station relative to the last one. An angle within `resabs` of zero adds none, and
        // its height and rise are dropped with it; a clearly negative angle fails the call. The
        // radius is repeated unchanged, as the taper is passed separately to `helical_edge`.
        const auto advance = [&](double angle, double height, double rise) {
            require(angle > -resabs);
            const ops::HelixStation last = stations.back();
            if (angle > resabs)
                stations.push_back({last.angle + angle, last.radius, last.height + height, rise});
        };
        for (int i = 0; i < count; ++i) {
            const double rise = pitches[i] / kTurn;
            advance(angles[i], rise * angles[i], rise);
            if (!transition_heights || !transition_angles || transition_angles[i] == 0) continue;
            // After the last section the pitch changes evenly, to whatever gives the height.
            const double next = i + 1 < count ? pitches[i + 1] / kTurn
                                              : 2 * transition_heights[i] / transition_angles[i] - rise;
            // Where the pitch changes evenly, the height is the mean of both rises times the
            // angle, which gives the formula for the last section. With a rise of 1, a height of 6
            // and an angle of 4, the final rise is 2 * 6 / 4 - 1 = 2, and the mean of 1.5 over 4
            // gives 6 again.
            advance(transition_angles[i], transition_heights[i], next);
        }
        edge = ops::helical_edge(frame, stations, std::tan(taper_angle));
    });
}

}  // namespace VEK
