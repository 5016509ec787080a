/*
 * Turns a path and an attitude into a `Motion` whose pose at the home leaves the profile where it
 * is. `path_motion` cuts the path where the attitude changes its law, finds the home, directs the
 * path and only then builds the least-rotation frames. An overload of `laws_of` for each attitude
 * gives one frame law per link, and each leg's pose compares the frame at a place with the one at
 * the home. The laws share the framed links or hold copies of what they need, so the motion
 * outlives the `Track`.
 */
#include "platform/vek/ops/sweep/pathMotion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Tool.hxx>
#include <GeomLProp_SLProps.hxx>
#include <ShapeAnalysis_Surface.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/sweep/errors.h"
#include "platform/vek/ops/sweep/pathFrames.h"

namespace VEK::ops::sweep {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;
/// The sine of the least angle at which two directions fix a frame.
constexpr double kLeastSine = 1e-4;

/// The axes that the profile moves with: x along `rail`, z along `heading`.
struct Frame {
    gp_Dir heading;
    gp_Dir rail;
    double scale_x = 1;
    double scale_y = 1;

    gp_Mat axes() const {
        // These are the columns of the matrix. The y axis is z cross x, which keeps the axes
        // right-handed.
        return {rail.XYZ() * scale_x, heading.Crossed(rail).XYZ() * scale_y, heading.XYZ()};
    }
};

/// The frames along one link, and where they are less smooth than its tangent.
struct FrameLaw {
    std::function<Frame(double)> frame;
    Breaks breaks;
};
using FrameLaws = std::vector<FrameLaw>;

/// A path with its frames of least rotation.
struct Track {
    EdgeChain path;
    // Unset until `path_motion` has settled the direction of `path`; `length` and the index
    // operator need it. The pose functions share ownership.
    std::shared_ptr<const std::vector<FramedLink>> links;
    bool closed;

    const FramedLink& operator[](std::size_t leg) const { return (*links)[leg]; }
    double length() const { return links->back().distance(1); }
};

gp_Dir square_part(const gp_Vec& of, const gp_Dir& to) {
    const gp_Vec part = of - gp_Vec(to) * of.Dot(to);
    // What is left after taking away the part along `to` must be long enough to give a direction:
    // for a vector of length 10, more than 0.001, unless `resabs` is larger.
    require(part.Magnitude() > std::max(resabs, kLeastSine * of.Magnitude()), error::kSweepGuideLost);
    return part;
}

Frame frame_about(const gp_Dir& normal, const gp_Dir& tangent) {
    // The rail is the normal itself, and the heading is the tangent flattened into the plane
    // square to it. This fails where the path runs along the normal.
    return {square_part(tangent, normal), normal};
}

/// The turn about the tangent that brings the rail round a closed path back to where it started.
double closing_twist(const Track& track) {
    const FramedLink& last = track.links->back();
    const gp_Dir tangent = track.path.links[0].tangent(0);
    // The path's last corner is the one back to its first link, so the rail is taken round it
    // before the two are compared.
    const gp_Dir arriving = turned_at_corner(last.rail(1), last.link().tangent(1), tangent);
    const double angle = arriving.AngleWithRef(track[0].rail(0), tangent);
    return std::abs(angle) < resnor * 100 ? 0 : angle;
}

/// Twist angles by distance along the path.
using TwistTable = std::map<double, double>;

TwistTable keyframe_twists(const Track& track, const std::vector<attitude::Keyframe>& keyframes) {
    TwistTable table;
    for (const attitude::Keyframe& keyframe : keyframes) {
        const auto [leg, at] = nearest_station(track.path, engine::to_engine(keyframe.where));
        const gp_Dir tangent = track[leg].link().tangent(at);
        const gp_Dir wanted = square_part(engine::to_engine(keyframe.direction), tangent);
        // The angle from the untwisted rail to the wanted direction, positive about the tangent.
        // Of two keyframes at the same distance, the first is kept.
        table.emplace(track[leg].distance(at), track[leg].rail(at).AngleWithRef(wanted, tangent));
    }
    double last = 0;
    // Moves each angle by whole turns to within half a turn of the one before, so that the twist
    // takes the shorter way. After 170 degrees, -170 becomes 190.
    for (auto& [distance, angle] : table) last = angle = last + std::remainder(angle - last, kTurn);
    if (table.empty()) table[0] = 0;
    if (track.closed) {
        const auto [start, first] = *table.begin();
        const double end = table.rbegin()->first;
        // The twist gained over a full lap: from the first keyframe to the last, then the shorter
        // way on to the first again, allowing for the closing twist. With angles of 0 and 190
        // degrees and no closing twist it is 190 + 170 = 360.
        const double lap = last - first + std::remainder(first + closing_twist(track) - last, kTurn);
        // Repeats the first keyframe one lap later and the last one lap earlier, so that the
        // places before the first and after the last are interpolated across the seam. With no
        // keyframes, this spreads the closing twist evenly over the path.
        table.insert({{start + track.length(), first + lap}, {end - track.length(), last - lap}});
    }
    return table;
}

double twist_at(const TwistTable& table, double distance) {
    const auto after = table.lower_bound(distance);
    // Outside the table the nearest entry holds, so on an open path the twist is constant before
    // the first keyframe and after the last.
    if (after == table.begin()) return after->second;
    const auto before = std::prev(after);
    if (after == table.end()) return before->second;
    return std::lerp(before->second, after->second,
                     (distance - before->first) / (after->first - before->first));
}

FrameLaws laws_of(const attitude::Perpendicular& wanted, const Track& track) {
    // On a closed path the profile must arrive as it left, so only whole turns of added twist are
    // accepted.
    require(std::isfinite(wanted.twist));
    require(!track.closed || std::abs(std::remainder(wanted.twist, kTurn)) < resabs,
            error::kSweepDoesNotClose);
    const TwistTable table = keyframe_twists(track, wanted.keyframes);
    const auto twist = [&](double distance) {
        return twist_at(table, distance) + wanted.twist * distance / track.length();
    };
    FrameLaws laws;
    for (std::size_t leg = 0; leg < track.links->size(); ++leg) {
        const double start = track[leg].distance(0);
        const double end = track[leg].distance(1);
        // The twist is read only at the two ends of the link. That is enough because `path_motion`
        // has cut the path at the keyframes, so the table has no bend inside a link.
        laws.push_back(
            {[links = track.links, leg, start, end, from = twist(start), to = twist(end)](double at) {
                const FramedLink& link = (*links)[leg];
                const gp_Dir tangent = link.link().tangent(at);
                // Linear in distance, not in the parameter: on a link from distance 10 to 30 that
                // twists from 0 to 90 degrees, the place at distance 15 has 22.5.
                const double angle =
                    from == to ? from : std::lerp(from, to, (link.distance(at) - start) / (end - start));
                return Frame{tangent, link.rail(at).Rotated({{}, tangent}, angle)};
            }});
    }
    return laws;
}

FrameLaws laws_of(const attitude::Rigid&, const Track& track) {
    // The same frame everywhere cancels against its inverse at the home, so the poses only
    // translate.
    return {track.links->size(), {[](double) { return Frame{gp::DZ(), gp::DX()}; }}};
}

FrameLaws laws_of(const attitude::PlaneNormal& wanted, const Track& track) {
    require(wanted.normal.is_finite() && !wanted.normal.is_zero(resnor));
    FrameLaws laws;
    for (const ChainLink& link : track.path.links) {
        laws.push_back({[link, normal = engine::to_direction(wanted.normal)](double at) {
            return frame_about(normal, link.tangent(at));
        }});
    }
    return laws;
}

/// The normals of the faces that lie nearest to one link.
class NearNormals {
public:
    NearNormals(const ChainLink& link, const std::vector<TopoDS_Face>& faces) {
        constexpr int kSamples = 9;
        engine::ShapeSet chosen;
        // Samples the middles of nine equal parts, so that a face which only touches the link's
        // end is not picked for that alone. Later queries look at the chosen faces alone, which
        // spares a distance search over all of them.
        for (int i = 0; i < kSamples; ++i) {
            const TopoDS_Face face = nearest_face(link.point((i + 0.5) / kSamples), faces);
            if (!chosen.insert(face).second) continue;
            near_.push_back({face, new ShapeAnalysis_Surface(BRep_Tool::Surface(face)),
                             std::make_shared<BRepTopAdaptor_FClass2d>(face, resabs)});
        }
    }

    /// That of a face which holds the foot of `point`, else that of the nearest surface.
    gp_Dir operator()(const gp_Pnt& point) const {
        std::pair best(true, std::numeric_limits<double>::infinity());
        gp_Dir normal;
        for (const Near& near : near_) {
            const gp_Pnt2d uv = near.surface->ValueOfUV(point, resnor);
            // Pairs compare by their first member, so a foot inside its face at gap 0.5 beats one
            // outside at 0.1. A lone face needs no such test. `Gap` belongs to the projection just
            // made by `ValueOfUV`, which must come first.
            const std::pair rank(near_.size() > 1 && near.inside->Perform(uv) == TopAbs_OUT,
                                 near.surface->Gap());
            if (rank >= best) continue;
            GeomLProp_SLProps at(near.surface->Surface(), uv.X(), uv.Y(), 1, resnor);
            require(at.IsNormalDefined(), error::kSweepGuideLost);
            // The surface's own normal takes no account of the face's orientation, so it is
            // flipped on a reversed face.
            normal = near.face.Orientation() == TopAbs_REVERSED ? at.Normal().Reversed() : at.Normal();
            best = rank;
        }
        return normal;
    }

private:
    struct Near {
        TopoDS_Face face;
        Handle(ShapeAnalysis_Surface) surface;
        std::shared_ptr<BRepTopAdaptor_FClass2d> inside;
    };

    static TopoDS_Face nearest_face(const gp_Pnt& point, const std::vector<TopoDS_Face>& faces) {
        if (faces.size() == 1) return faces[0];
        const TopoDS_Shape vertex = BRepBuilderAPI_MakeVertex(point);
        std::vector<double> distances;
        // Measures to the trimmed face, not to its surface, which may run on far beyond it.
        for (const TopoDS_Face& face : faces)
            distances.push_back(BRepExtrema_DistShapeShape(vertex, face).Value());
        return faces[std::min_element(distances.begin(), distances.end()) - distances.begin()];
    }

    std::vector<Near> near_;
};

FrameLaws laws_of(const attitude::SurfaceNormal& wanted, const Track& track) {
    require(!wanted.faces.empty());
    std::vector<TopoDS_Face> faces;
    for (const FACE* face : wanted.faces) {
        require_alive(face);
        for (const TopoDS_Face& piece : engine::faces_in(engine::placed_shape_of(face)))
            faces.push_back(piece);
    }
    FrameLaws laws;
    for (const ChainLink& link : track.path.links) {
        laws.push_back({[link, normals = NearNormals(link, faces)](double at) {
            return frame_about(normals(link.point(at)), link.tangent(at));
        }});
    }
    return laws;
}

/// Follows the point of one rail link that lies square to a link of the path.
class RailFollower {
public:
    RailFollower(const ChainLink& link, const EdgeChain& rail) : link_(link), rail_(rail.links[0]) {
        const gp_Pnt middle = link.point(0.5);
        double least = std::numeric_limits<double>::infinity();
        for (const ChainLink& candidate : rail.links) {
            // Zero where the rail passes through the plane square to the path at the link's
            // middle. The nearest such place decides which rail link is followed along the whole
            // of this one.
            const auto ahead = [&](double on) {
                return gp_Vec(middle, candidate.point(on)).Dot(link.tangent(0.5));
            };
            for (double on : zeros_along(candidate, ahead)) {
                if (candidate.point(on).Distance(middle) >= least) continue;
                least = candidate.point(on).Distance(middle);
                rail_ = candidate;
                places_[kSteps / 2] = on;
            }
        }
        require(std::isfinite(least), error::kSweepGuideLost);
        // Works outwards from the middle, with each solution as the first guess for the next. This
        // keeps the solver on the same stretch of a rail that meets the plane more than once.
        for (int i = kSteps / 2 + 1; i <= kSteps; ++i) places_[i] = solve(1.0 * i / kSteps, places_[i - 1]);
        for (int i = kSteps / 2 - 1; i >= 0; --i) places_[i] = solve(1.0 * i / kSteps, places_[i + 1]);
    }

    gp_Vec reach(double at) const {
        // The nearest tabulated place starts the solver: 0.3 gives 38.4 and so entry 38. Places
        // just beyond the ends use the end entries.
        const double guess = places_[std::lround(std::clamp(at, 0.0, 1.0) * kSteps)];
        return {link_.point(at), rail_.point(solve(at, guess))};
    }

    /// Those of the rail, where the path comes level with them.
    Breaks breaks() const {
        Breaks breaks;
        for (const Break& knot : rail_.breaks()) {
            const gp_Pnt point = rail_.point(knot.at);
            // The link is looked up as a path of its own, so the station's parameter already
            // refers to it.
            const Station level = nearest_station({{link_}}, point);
            breaks.push_back({level.at, knot.continuity});
        }
        return breaks;
    }

private:
    static constexpr int kSteps = 128;

    double solve(double at, double on) const {
        constexpr int kMostSteps = 30;
        const gp_Pnt origin = link_.point(at);
        const gp_Dir tangent = link_.tangent(at);
        for (int step = 0; step < kMostSteps; ++step) {
            // Newton's method on the distance by which the rail point lies ahead of the plane
            // square to the path.
            const double ahead = gp_Vec(origin, rail_.point(on)).Dot(tangent);
            if (std::abs(ahead) < resnor) return on;
            const double rate = rail_.derivative(on).Dot(tangent);
            // The rail runs nearly along the plane here, so a step would be huge or undefined.
            // This ends in the same failure as running out of steps.
            if (std::abs(rate) < resabs) break;
            on -= ahead / rate;
        }
        fail(error::kSweepGuideLost);
    }

    ChainLink link_;
    ChainLink rail_;
    std::array<double, kSteps + 1> places_{};
};

FrameLaws laws_of(const attitude::TwoRail& wanted, const Track& track) {
    const EdgeChain rail = path_of(wanted.rail);
    FrameLaws laws;
    for (const ChainLink& link : track.path.links) {
        const RailFollower follower(link, rail);
        const auto frame = [link, follower, wanted](double at) {
            const gp_Vec reach = follower.reach(at);
            const gp_Dir tangent = link.tangent(at);
            // The scales are whole lengths, not ratios; the inverse of the home's frame makes them
            // relative. A reach of 2 at the home and 3 here enlarges the profile 1.5 times.
            return Frame{tangent, square_part(reach, tangent), wanted.scale_x ? reach.Magnitude() : 1,
                         wanted.scale_y ? reach.Magnitude() : 1};
        };
        laws.push_back({frame, follower.breaks()});
    }
    return laws;
}

/// The points at which the attitude changes its law in the middle of a link.
std::vector<gp_Pnt> law_changes(const Attitude& attitude, const EdgeChain& path) {
    std::vector<gp_Pnt> points;
    if (const auto* perpendicular = std::get_if<attitude::Perpendicular>(&attitude)) {
        for (const attitude::Keyframe& keyframe : perpendicular->keyframes) {
            require(keyframe.where.is_finite() && keyframe.direction.is_finite());
            points.push_back(engine::to_engine(keyframe.where));
        }
    } else if (const auto* two_rail = std::get_if<attitude::TwoRail>(&attitude)) {
        // A rail with as many links as the path has its corners where the path does, mitres apart.
        const EdgeChain rail = path_of(two_rail->rail);
        // An open rail has no corner at its first point, so it starts from the second link. If the
        // numbers of links agree, the loop adds nothing.
        for (std::size_t i = rail.closed() ? 0 : 1;
             i < rail.links.size() && rail.links.size() != path.links.size(); ++i) {
            points.push_back(rail.links[i].point(0));
        }
    }
    return points;
}

}  // namespace

Motion path_motion(const EdgeChain& whole, const HomeFinder& find_home, const Attitude& attitude,
                   double draft_slope) {
    // Cutting comes first, because the home's index and the laws both count the links of the cut
    // path.
    Track track{cut_near(whole, law_changes(attitude, whole)), {}, returns_to_start(whole)};
    require(!track.closed || draft_slope == 0, error::kSweepDoesNotClose);
    Motion motion{.closed = track.closed, .home = find_home(track.path)};
    // An open path whose home is its far end is turned round, so that the sweep starts at the
    // profile. This must precede `framed`, whose rails and distances follow the path's direction.
    if (!track.closed && motion.home.leg + 1 == track.path.links.size() && motion.home.at == 1) {
        track.path = track.path.reversed();
        motion.home = {};
    }
    track.links = std::make_shared<const std::vector<FramedLink>>(framed(track.path));
    const FrameLaws laws = std::visit([&](const auto& wanted) { return laws_of(wanted, track); }, attitude);

    const FramedLink& home = track[motion.home.leg];
    // At the home, the axes times this inverse give the identity and the shift below is zero, so
    // the profile stays in its own place.
    const gp_Mat from_home = laws[motion.home.leg].frame(motion.home.at).axes().Inverted();
    const gp_XYZ origin = home.link().point(motion.home.at).XYZ();
    const double start = home.distance(motion.home.at);
    const double length = track.length();
    for (std::size_t leg = 0; leg < laws.size(); ++leg) {
        const auto pose = [=, links = track.links, law = laws[leg].frame](double at) {
            const FramedLink& link = (*links)[leg];
            const Frame frame = law(at);
            const gp_Mat linear = frame.axes() * from_home;
            // Signed length from the home: places before it are negative, and so is their draft if
            // the slope is positive.
            const double way = link.distance(at) - start;
            return Pose{linear, link.link().point(at).XYZ() - linear * origin, draft_slope * way,
                        frame.heading, way / length};
        };
        const ChainLink& link = track[leg].link();
        // Frames that follow the tangent are one degree less smooth than the curve, whereas a
        // rigid profile depends only on its points.
        Breaks breaks =
            std::holds_alternative<attitude::Rigid>(attitude) ? link.breaks() : differentiated(link.breaks());
        breaks.insert(breaks.end(), laws[leg].breaks.begin(), laws[leg].breaks.end());
        motion.legs.push_back({pose, breaks, link.edge()});
    }
    return motion;
}

}  // namespace VEK::ops::sweep
