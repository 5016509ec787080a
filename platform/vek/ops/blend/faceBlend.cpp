/*
 * Blends faces that need not share an edge by rolling a ball between them step by step. `Roller`
 * seats the ball near a hint, rolls it both ways until it leaves its faces or comes back to its
 * start, and lays a spline through the centres; this spline guides a `Track` as an edge would.
 * `roll_between` tries one side of the faces and then the other, adds tracks for given faces that
 * the first did not touch, and hands all of them to `apply_wedges`. Two supports come with a
 * radius, three with zero in its place.
 */
#include "platform/vek/ops/blend/faceBlend.h"

#include <algorithm>
#include <cmath>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomAPI_Interpolate.hxx>

#include "platform/vek/engine/guard.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/ops/blend/blendErrors.h"
#include "platform/vek/ops/blend/detail/remodel.h"
#include "platform/vek/ops/blend/detail/wedge.h"

namespace VEK::ops {
namespace {

using namespace blend;

// In radians, the most that the heading may turn from one pose to the next.
constexpr double kLargestTurn = 0.1;
constexpr double kStepsAcrossBody = 50;
// Bounds the whole path, as the second half is added to the poses of the first.
constexpr std::size_t kMostSteps = 4000;

/// One position of the ball.
struct Pose {
    Section section;
    gp_Dir heading;
    std::size_t held;  ///< How many of its contacts lie on their faces.

    // A ball with one of two contacts on its face is neither seated nor off; `roll` goes on until
    // none is held.
    bool is_seated() const { return held == section.contacts.size(); }
};

/// The direction in which a ball with these contacts can roll, if there is just one.
std::optional<gp_Dir> rolling_direction(const std::vector<Foot>& contacts) {
    // With two contacts the centre moves square to both normals. With three, the differences from
    // the third normal are used, which lets the distance to all three faces change alike. Normals
    // +y, -y and x give z, where +y and -y alone would give nothing. The sign is arbitrary, and
    // `pose` settles it.
    const gp_Vec base = contacts.size() > 2 ? gp_Vec(contacts[2].normal) : gp_Vec();
    const gp_Vec direction = (gp_Vec(contacts[0].normal) - base).Crossed(gp_Vec(contacts[1].normal) - base);
    return direction.Magnitude() > resfit ? std::optional(gp_Dir(direction)) : std::nullopt;
}

/// Of `faces`, the one that holds the nearest foot of `point`, or null.
const Surface* under(const Terrain& terrain, const gp_Pnt& point, const std::vector<TopoDS_Face>& faces,
                     double within) {
    const Surface* best = nullptr;
    for (const TopoDS_Face& face : faces) {
        const Surface& surface = terrain.surface(face);
        const Foot foot = surface.foot(point);
        // The foot must lie on the face itself, not just on its surface; `within` shrinks to the
        // best distance so far.
        if (foot.point.Distance(point) < within && surface.holds(foot)) {
            within = foot.point.Distance(point);
            best = &surface;
        }
    }
    return best;
}

const Surface& surface_at_hint(const Terrain& terrain, const BallSupport& support) {
    const Surface* surface = under(terrain, support.hint, support.faces, Precision::Infinite());
    // A hint that has its foot on none of the faces falls back to the first, so a support must not
    // be empty.
    return surface ? *surface : terrain.surface(support.faces[0]);
}

/// Finds the path of the ball's centre, which is the guide of a blend that has no edge.
class Roller {
public:
    Roller(const Terrain& terrain, std::span<const BallSupport> supports, const SectionRule& rule,
           bool roll_on)
        : m_terrain(terrain), m_supports(supports), m_rule(rule), m_roll_on(roll_on) {
        // The box is taken from the geometry, not from a triangulation.
        BRepBndLib::Add(terrain.shape(), m_bounds, false);
        m_longest_step = std::sqrt(m_bounds.SquareExtent()) / kStepsAcrossBody;
        // The centre may run outside the body by the size of the ball, and a step more; beyond
        // that `roll` stops.
        m_bounds.Enlarge(rule.sizes[0] + m_longest_step);
    }

    /// None if the ball touches all its supports nowhere near their hints.
    std::optional<Track> track() {
        // Starts at the hint of the last support, which of three is the middle one. A hint from
        // which the ball finds no seat, or no more than one, gives way to the next.
        for (auto support = m_supports.rbegin(); support != m_supports.rend(); ++support) {
            const std::optional<Pose> start = first_pose(support->hint);
            if (!start) continue;
            m_closed = false;
            m_path = {*start};
            roll();
            if (!m_closed) {
                // The path now ends at its first pose, whose heading is turned so that the second
                // call rolls the other way from there.
                std::ranges::reverse(m_path);
                m_path.back().heading.Reverse();
                roll();
            }
            if (std::ranges::count_if(m_path, &Pose::is_seated) > 1) return track_along_path();
        }
        return {};
    }

private:
    std::optional<Pose> first_pose(const gp_Pnt& near) const {
        Supports supports;
        std::vector<Foot> feet;
        for (const BallSupport& support : m_supports) {
            supports.push_back({&surface_at_hint(m_terrain, support)});
            feet.push_back(supports.back().surface->foot(near));
        }
        // The ball has no contacts yet, so the feet of the hint stand in for them to give a first
        // heading.
        const std::optional<gp_Dir> heading = rolling_direction(feet);
        return heading ? pose(supports, {near, *heading}) : std::nullopt;
    }

    std::optional<Pose> pose(Supports supports, const gp_Ax1& frame) const {
        std::optional<Section> section = solve_section(supports, m_rule, frame);
        if (!section) return {};
        for (std::size_t side = 0; side < supports.size(); ++side) {
            const Surface& surface = *supports[side].surface;
            // A contact off its face may have passed to a tangent neighbour. That one takes over
            // as support if it holds a foot of the contact within reach of the ball; otherwise the
            // old surface stays and the contact counts as not held.
            if (surface.holds(section->contacts[side])) continue;
            std::vector<TopoDS_Face> next = surface.tangent_faces(m_terrain);
            // Without rolling on, the ball may change just to faces that were given.
            std::erase_if(next,
                          [&](const TopoDS_Face& face) { return !m_roll_on && !given().contains(face); });
            const gp_Pnt& contact = section->contacts[side].point;
            if (const Surface* other = under(m_terrain, contact, next, section->reach()))
                supports[side].surface = other;
        }
        // Solved again, since a changed support moves the contacts.
        section = solve_section(supports, m_rule, frame);
        const std::optional<gp_Dir> heading = section ? rolling_direction(section->contacts) : std::nullopt;
        if (!heading) return {};
        // Of the two ways to roll, the one that goes on along the frame is taken, or the ball
        // would turn back.
        Pose pose{*section, heading->Dot(frame.Direction()) > 0 ? *heading : -*heading, 0};
        for (std::size_t side = 0; side < supports.size(); ++side) {
            pose.held += supports[side].surface->holds(section->contacts[side]);
        }
        return pose;
    }

    /// The next pose, close enough to follow a bend and to show where the ball comes off its faces.
    std::optional<Pose> step_from(const Pose& from) const {
        // A change between seated and not seated is accepted for steps below half the reach, which
        // places it closely on the path. With a reach of 4 and a longest step of 5, steps of 5 and
        // 2.5 are refused for such a change and 1.25 will do.
        const double fine = from.section.reach() / 2;
        for (double step = m_longest_step; step > resfit * std::min(fine, m_longest_step); step /= 2) {
            const gp_Ax1 ahead(from.section.hub.Translated(gp_Vec(from.heading) * step), from.heading);
            // Begins with the supports of the last pose, so a change of face carries over to later
            // steps.
            std::optional<Pose> next = pose(from.section.supports, ahead);
            if (next && next->heading.IsEqual(from.heading, kLargestTurn) &&
                (next->is_seated() == from.is_seated() || step < fine)) {
                return next;
            }
        }
        return {};
    }

    /// Rolls on from the end of the path, until the ball has left its faces or is back at the start.
    void roll() {
        // The start may be unseated; the ball then rolls on until it has been seated, and stops
        // once no contact is held after that.
        bool was_seated = m_path.back().is_seated();
        while (m_path.size() < kMostSteps && !m_bounds.IsOut(m_path.back().section.hub)) {
            const std::optional<Pose> next = step_from(m_path.back());
            if (!next) return;
            const gp_Pnt& start = m_path.front().section.hub;
            const gp_Pnt& here = m_path.back().section.hub;
            const gp_Vec to_start(here, start);
            // Closed if the start lies ahead and within one and a half steps: with a step of 2, at
            // less than 3. Just after setting out the start lies behind and does not count. The
            // pose that would pass the start is not added.
            m_closed = m_path.size() > 2 && to_start.Magnitude() < 1.5 * here.Distance(next->section.hub) &&
                       to_start.Dot(m_path.back().heading) > 0;
            if (m_closed) return;
            m_path.push_back(*next);
            was_seated |= next->is_seated();
            if (was_seated && next->held == 0) return;
        }
    }

    engine::ShapeSet given() const {
        engine::ShapeSet faces;
        for (const BallSupport& support : m_supports)
            faces.insert(support.faces.begin(), support.faces.end());
        return faces;
    }

    Track track_along_path() const {
        const Handle(TColgp_HArray1OfPnt) centres = new TColgp_HArray1OfPnt(1, int(m_path.size()));
        // The OCCT array counts from 1, the path from 0.
        for (int i = 1; i <= centres->Length(); ++i) centres->SetValue(i, m_path[i - 1].section.hub);
        // For a closed path the curve is periodic and joins the last centre to the first by
        // itself, so the first must not be repeated.
        GeomAPI_Interpolate spine(centres, m_closed, Precision::Confusion());
        spine.Perform();
        Guide guide({BRepBuilderAPI_MakeEdge(spine.Curve()).Edge()});

        // `from` begins at the far end so that the minimum below finds the first seated pose.
        TrackPlan plan{
            .sizes = {m_rule.sizes[0], m_rule.sizes[1]}, .convex = m_rule.convex, .from = guide.length()};
        if (!m_roll_on) plan.confined_to = given();
        double distance = 0.0;
        for (const Pose& pose : m_path) {
            distance = guide.abreast_of(pose.section.hub, distance);
            TrackPlan::Seat& seat = plan.seats.emplace_back(distance);
            for (const Support& support : pose.section.supports)
                seat.faces.push_back(support.surface->face());
            // The blend spans from the first seated pose to the last; the seats of the others
            // still go into the plan.
            if (pose.is_seated()) {
                plan.from = std::min(plan.from, distance);
                plan.to = distance;
            }
        }
        if (m_closed) {
            plan.from = 0.0;
            plan.to = guide.length();
        }
        Track track(m_terrain, std::move(guide), std::move(plan));
        // A ring has no ends to run out.
        if (!m_closed) {
            track.run_out(true);
            track.run_out(false);
        }
        return track;
    }

    const Terrain& m_terrain;
    std::span<const BallSupport> m_supports;
    SectionRule m_rule;
    bool m_roll_on;
    Bnd_Box m_bounds;
    double m_longest_step;
    // In order of rolling; `roll` goes on from the back and tests for closure against the front.
    std::vector<Pose> m_path;
    bool m_closed = false;
};

/// Puts that one of three supports last, abreast of which the other two face away from each other most.
void put_middle_last(const Terrain& terrain, std::vector<BallSupport>& supports) {
    // Compares the normals of the other two supports at the hint of `middle`. For the walls and
    // the top of a slab the top gives -1 and a wall gives 0, so the top goes last, where
    // `rolling_direction` takes its base and `track` its first hint.
    const auto agreement = [&](std::size_t middle) {
        const auto normal = [&](std::size_t i) {
            const BallSupport& side = supports[(middle + i) % supports.size()];
            return surface_at_hint(terrain, side).foot(supports[middle].hint).normal;
        };
        return normal(1).Dot(normal(2));
    };
    std::swap(supports[std::ranges::min({2, 1, 0}, {}, agreement)], supports.back());
}

/// A support whose faces meet at corners takes a ball of its own beyond each: adds the tracks on the faces
/// that none of those so far has touched.
void add_further_tracks(const Terrain& terrain, const std::vector<BallSupport>& supports,
                        const SectionRule& rule, bool roll_on, std::vector<Track>& tracks) {
    for (const BallSupport& support : supports) {
        for (const TopoDS_Face& face : support.faces) {
            const auto touches = [&](const Track& track) {
                return std::ranges::count(track.faces(), terrain.oriented(face)) > 0;
            };
            // `tracks` grows in the loop, so a face touched by a track just added gets none of its
            // own.
            if (std::ranges::any_of(tracks, touches)) continue;
            std::vector<BallSupport> from_face = supports;
            // All hints move to a point in the untouched face, so that the ball starts near it.
            for (BallSupport& moved : from_face) moved.hint = point_in(face);
            std::optional<Track> track = Roller(terrain, from_face, rule, roll_on).track();
            // A ball that ends up on other faces is dropped.
            if (track && touches(*track)) tracks.push_back(std::move(*track));
        }
    }
}

// Marks as swallowed the vertices on the faces of the tracks that more than one track covers. All
// tracks here come from one rule, so it does not matter which of them writes the convexity.
Wedges mitred(std::vector<Track> tracks) {
    Wedges wedges{std::move(tracks)};
    for (const Track& track : wedges.tracks) {
        for (const TopoDS_Vertex& vertex : engine::vertices_in(engine::compound_of(track.faces()))) {
            const auto covers = [&](const Track& other) { return other.covers(BRep_Tool::Pnt(vertex)); };
            if (std::ranges::count_if(wedges.tracks, covers) > 1)
                wedges.swallowed[vertex] = track.plan().convex;
        }
    }
    return wedges;
}

BlendResult roll_between(const TopoDS_Shape& shape, std::vector<BallSupport> supports, double radius,
                         const FaceBlendOptions& options) {
    const Terrain terrain(shape);
    for (const BallSupport& support : supports) {
        require(!support.faces.empty());
        // A null face here is one that the shape does not have.
        for (const TopoDS_Face& face : support.faces) require(!terrain.oriented(face).IsNull());
    }
    const auto blend = [&] {
        if (supports.size() > 2) put_middle_last(terrain, supports);
        // The side not preferred is tried if the ball finds no track on the first. Once a track is
        // found, a failure in `apply_wedges` ends the call.
        for (const bool outside : {options.prefer_outside, !options.prefer_outside}) {
            const SectionRule rule{BlendProfile::Round, !outside, {radius, radius}};
            if (auto track = Roller(terrain, supports, rule, options.roll_on_tangent_faces).track()) {
                std::vector<Track> tracks{std::move(*track)};
                add_further_tracks(terrain, supports, rule, options.roll_on_tangent_faces, tracks);
                return apply_wedges(terrain, mitred(std::move(tracks)), options);
            }
        }
        fail(error::kNoRollingBall);
    };
    return engine::guarded(blend, error::kNoRollingBall);
}

}  // namespace

BlendResult blend_faces(const TopoDS_Shape& shape, const BallSupport& first, const BallSupport& second,
                        double radius, const FaceBlendOptions& options) {
    require(SizeLaw(radius).is_positive(), error::kBadBlendSize);
    return roll_between(shape, {first, second}, radius, options);
}

BlendResult full_round(const TopoDS_Shape& shape, const BallSupport& first, const BallSupport& second,
                       const BallSupport& third, const FaceBlendOptions& options) {
    // Zero takes the place of a radius, so the check in `blend_faces` does not apply;
    // `roll_between` tells this case by its three supports.
    return roll_between(shape, {first, second, third}, 0.0, options);
}

}  // namespace VEK::ops
