#include "platform/vek/ops/sweep/tube.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <numbers>
#include <span>
#include <unordered_map>

#include <BRep_Tool.hxx>
#include <Geom_Line.hxx>
#include <Precision.hxx>
#include <TopoDS.hxx>

#include "platform/vek/math/constants.h"
#include "platform/vek/ops/patchFace.h"
#include "platform/vek/ops/planarCover.h"
#include "platform/vek/ops/sweep/crossing.h"
#include "platform/vek/ops/sweep/draft.h"
#include "platform/vek/ops/sweep/errors.h"
#include "platform/vek/ops/sweep/section.h"

namespace VEK::ops::sweep {
namespace {

/// Legs that meet at a smaller angle than this are not mitred.
constexpr double kLeastCorner = 1e-5;
/// Sections that lie closer than this are one.
constexpr double kFlush = 5 * kFitTarget;
constexpr int kSamplesPerTurn = 32;

/// `motion` with legs that remember their poses, of which every strand asks for the same.
Motion remembering(Motion motion) {
    for (Leg& leg : motion.legs) {
        leg.pose = [pose = leg.pose, known = std::unordered_map<double, Pose>()](double at) mutable {
            const auto found = known.find(at);
            return found != known.end() ? found->second : known[at] = pose(at);
        };
    }
    return motion;
}

/// How the end of one leg meets the start of the next.
struct Joint {
    /// Both put the profile in one place.
    bool flush = true;
    /// The axis about which the profile turns at a corner.
    std::optional<gp_Dir> hinge;
    /// The part of a gap that the earlier leg closes.
    double share = 0.5;
};

/// 2 where `point` moves along a line, 1 along an arc, else 0.
int regularity(const Leg& leg, const gp_Pnt& point) {
    const auto track = uniform_conic([&](double at) { return leg.pose(at)(point); });
    return !track ? 0 : track->curve->IsKind(STANDARD_TYPE(Geom_Line)) ? 2 : 1;
}

Joint joint_between(const Leg& earlier, const Leg& later, const Profile& profile) {
    const Pose leaving = earlier.pose(1);
    const Pose entering = later.pose(0);
    const auto stays = [&](const gp_Pnt& point) { return leaving(point).Distance(entering(point)) < kFlush; };
    if (std::all_of(profile.outline.begin(), profile.outline.end(), stays)) return {};

    Joint joint{.flush = false};
    const double angle = leaving.heading.Angle(entering.heading);
    require(angle < std::numbers::pi - kLeastCorner, error::kBadSweepPath);
    if (angle > kLeastCorner) joint.hinge = leaving.heading.Crossed(entering.heading);
    const int before = regularity(earlier, profile.outline[0]);
    const int after = regularity(later, profile.outline[0]);
    if (before > 0 || after > 0) joint.share = before < after ? 1 : 0;
    return joint;
}

/// Where `motion` only carries the profile from its own place along one line, neither turning nor drafting
/// it: how far.
std::optional<gp_Vec> straight_shift(const Motion& motion) {
    if (!motion.elementary || motion.closed || motion.legs.size() != 1) return std::nullopt;
    const Pose start = motion.legs[0].pose(0);
    const std::optional<gp_Trsf> from = start.rigid(), to = motion.legs[0].pose(1).rigid();
    if (!from || !to || from->Form() != gp_Translation || to->Form() != gp_Translation ||
        start.shift.Modulus() != 0)
        return std::nullopt;
    return to->TranslationPart();
}

/// The motion with its joints. Joint `i` lies at the start of leg `i`; an open motion has flush ones at its
/// ends.
struct Course {
    Motion motion;
    std::vector<Joint> joints;
    bool drafted = false;
    std::optional<gp_Vec> shift;

    Course(const Motion& from, const Profile& profile)
        : motion(remembering(from)), joints(legs() + 1), shift(straight_shift(from)) {
        for (std::size_t i = motion.closed ? 0 : 1; i < legs(); ++i) {
            joints[i] = joint_between(motion.legs[before(i)], motion.legs[i], profile);
        }
        joints.back() = joints.front();
        drafted = motion.legs.front().pose(0).draft != 0 || motion.legs.back().pose(1).draft != 0;
    }
    std::size_t legs() const { return motion.legs.size(); }
    std::size_t before(std::size_t joint) const { return (joint + legs() - 1) % legs(); }
    Pose pose(std::size_t leg, double at) const { return motion.legs[leg].pose(at); }
};

/// One edge of the profile, followed through the whole motion. `u` runs along the edge.
class Strand {
public:
    Strand(const Course& course, const Region& region, const EdgeChain& chain, std::size_t index)
        : course_(course), offset_{&chain.links[index]} {
        if (!course.drafted) return;
        require(region.plane.has_value(), error::kDraftNeedsPlanarProfile);
        offset_.normal = region.plane->Axis().Direction();
        const std::size_t count = chain.links.size();
        const auto neighbour = [&](std::size_t step) {
            return OffsetLink{&chain.links[(index + step) % count], offset_.normal};
        };
        if (chain.closed() || index > 0) start_ = OffsetCorner{neighbour(count - 1), offset_};
        if (chain.closed() || index + 1 < count) end_ = OffsetCorner{offset_, neighbour(1)};
    }

    const ChainLink& link() const { return *offset_.link; }
    Breaks breaks() const { return course_.drafted ? differentiated(link().breaks()) : link().breaks(); }

    /// Where on `leg` the point `u` starts and ends.
    double entry(std::size_t leg, double u) const { return meeting(leg, u).entering; }
    double exit(std::size_t leg, double u) const { return meeting(leg + 1, u).leaving; }

    gp_Pnt point(std::size_t leg, double u, double at) const {
        const Meeting start = meeting(leg, u);
        const Meeting end = meeting(leg + 1, u);
        require(start.entering < end.leaving, error::kSelfIntersectingSweep);
        const double weight = (at - start.entering) / (end.leaving - start.entering);
        return track(leg, u, at)
            .Translated(end.gap * (weight * course_.joints[leg + 1].share) -
                        start.gap * ((1 - weight) * (1 - course_.joints[leg].share)));
    }
    /// The same at a fraction of the way from the point's entry to its exit.
    gp_Pnt point_between(std::size_t leg, double u, double fraction) const {
        return point(leg, u, std::lerp(entry(leg, u), exit(leg, u), fraction));
    }

    /// Whether the point lies on an axis, where nothing moves.
    bool rests(double u) const {
        const gp_Pnt start = track(0, u, 0);
        return start.Distance(track(0, u, 0.5)) < 2 * resabs && start.Distance(track(0, u, 1)) < 2 * resabs;
    }
    bool rests() const { return rests(0) && rests(0.5) && rests(1); }

private:
    struct Meeting {
        double leaving = 1;
        double entering = 0;
        /// From the earlier track to the later.
        gp_Vec gap;
    };

    gp_Pnt track(std::size_t leg, double u, double at) const {
        const Pose pose = course_.pose(leg, at);
        if (pose.draft == 0) return pose(link().point(u));
        const auto [from, to] = offset_range(pose.draft);
        return pose(offset_.point(std::lerp(from, to, u), pose.draft));
    }

    std::pair<double, double> offset_range(double draft) const {
        if (const auto found = ranges_.find(draft); found != ranges_.end()) return found->second;
        const std::optional<gp_XY> from = start_ ? start_->at(draft) : gp_XY(1, 0);
        const std::optional<gp_XY> to = end_ ? end_->at(draft) : gp_XY(1, 0);
        require(from && to && offset_.life(from->Y(), to->X(), draft) > 0, error::kSelfIntersectingSweep);
        return ranges_[draft] = {from->Y(), to->X()};
    }

    Meeting meeting(std::size_t joint, double u) const {
        if (course_.joints[joint].flush) return {};
        const std::pair key(joint % course_.legs(), u);
        const auto found = meetings_.find(key);
        return found != meetings_.end() ? found->second : meetings_[key] = meet(key.first, u);
    }

    /// Newton's method on the two tracks, as they are seen along the hinge.
    Meeting meet(std::size_t joint, double u) const {
        constexpr int kMostSteps = 20;
        constexpr double kStep = 1e-5;
        const std::size_t earlier = course_.before(joint);
        const auto velocity = [&](std::size_t leg, double at) {
            return gp_Vec(track(leg, u, at - kStep), track(leg, u, at + kStep)) / (2 * kStep);
        };
        Meeting found;
        for (int step = 0; step < kMostSteps; ++step) {
            found.gap = {track(earlier, u, found.leaving), track(joint, u, found.entering)};
            if (!course_.joints[joint].hinge) return found;
            const gp_Vec hinge(*course_.joints[joint].hinge);
            if (found.gap.Crossed(hinge).Magnitude() < resnor) return found;
            const gp_Vec a = velocity(earlier, found.leaving);
            const gp_Vec b = velocity(joint, found.entering);
            const double determinant = hinge.DotCross(a, b);
            if (std::abs(determinant) < resmch) break;
            found.leaving += hinge.DotCross(found.gap, b) / determinant;
            found.entering += hinge.DotCross(found.gap, a) / determinant;
        }
        fail(error::kSelfIntersectingSweep);
    }

    const Course& course_;
    OffsetLink offset_;
    std::optional<OffsetCorner> start_;
    std::optional<OffsetCorner> end_;
    mutable std::unordered_map<double, std::pair<double, double>> ranges_;
    mutable std::map<std::pair<std::size_t, double>, Meeting> meetings_;
};

using Strands = std::deque<Strand>;

Strands strands_of(const Course& course, const Region& region) {
    Strands strands;
    for (const EdgeChain& chain : region.chains) {
        for (std::size_t i = 0; i < chain.links.size(); ++i) strands.emplace_back(course, region, chain, i);
    }
    return strands;
}

/// How many strips follow a leg closely.
int strips_along(const Leg& leg, const gp_Pnt& centre) {
    constexpr double kTurnPerStrip = 0.15;
    const int samples = 31 + 4 * static_cast<int>(leg.breaks.size());
    double turning = 0;
    gp_Vec previous;
    for (int i = 0; i < samples; ++i) {
        const Pose from = leg.pose(1.0 * i / samples);
        const Pose to = leg.pose((i + 1.0) / samples);
        const gp_Mat change = to.linear - from.linear;
        double turn =
            std::max({change.Column(1).Modulus(), change.Column(2).Modulus(), change.Column(3).Modulus()});
        const gp_Vec chord(from(centre), to(centre));
        if (std::min(chord.Magnitude(), previous.Magnitude()) > resabs)
            turn = std::max(turn, chord.Angle(previous));
        turning += turn;
        previous = chord;
    }
    return 1 + static_cast<int>(turning / kTurnPerStrip);
}

Ribbon ribbon_of(const Strand& strand, std::size_t leg, double from, double to) {
    const int steps = std::max(4, strand.link().steps(kSamplesPerTurn));
    Ribbon ribbon;
    for (int i = 0; i <= steps; ++i) {
        ribbon.from.push_back(strand.point_between(leg, 1.0 * i / steps, from));
        ribbon.to.push_back(strand.point_between(leg, 1.0 * i / steps, to));
    }
    return ribbon;
}

bool advances(const Ribbon& ribbon, const gp_Dir& normal) {
    for (std::size_t i = 0; i < ribbon.from.size(); ++i) {
        if (gp_Vec(ribbon.from[i], ribbon.to[i]).Dot(normal) < -resabs) return false;
    }
    return true;
}

bool has_area(const Ribbon& ribbon) {
    for (std::size_t i = 1; i < ribbon.from.size(); ++i) {
        const gp_Vec across(ribbon.from[i - 1], ribbon.from[i]);
        const gp_Vec along(ribbon.from[i], ribbon.to[i]);
        if (across.Crossed(along).Magnitude() > resnor * across.Magnitude()) return true;
    }
    return false;
}

void check_sweep(const Profile& profile, const Course& course, const std::vector<Strands>& strands) {
    std::vector<Strip> strips;
    for (std::size_t leg = 0; leg < course.legs(); ++leg) {
        // An elementary motion is the same all along, so that its first stretch tells all; a straight shift
        // turns nothing, and is one strip.
        const int count = course.shift ? 1 : strips_along(course.motion.legs[leg], profile.centre);
        for (int i = 0; i < (course.motion.elementary ? 1 : count); ++i) {
            Strip& strip = strips.emplace_back();
            const Pose middle = course.pose(leg, (i + 0.5) / count);
            for (std::size_t r = 0; r < strands.size(); ++r) {
                const Region& region = profile.regions[r];
                for (const Strand& strand : strands[r]) {
                    if (strand.rests()) continue;
                    const Ribbon& ribbon =
                        strip.emplace_back(ribbon_of(strand, leg, 1.0 * i / count, (i + 1.0) / count));
                    require(has_area(ribbon), error::kProfileAlongPath);
                    require(region.solid && region.plane
                                ? advances(ribbon, middle.map_plane(region.plane->Axis()).Direction())
                                : !folds(ribbon),
                            error::kSelfIntersectingSweep);
                }
            }
        }
    }
    require(course.motion.elementary || !strips_cross(strips, course.motion.closed),
            error::kSelfIntersectingSweep);
}

/// The track of a point that a straight shift carries: the line from where it starts to where it ends, run
/// uniformly, which is what the fit finds after sampling it. A shift too short for the line goes to the fit.
FittedCurve straight_track(const CurveFunction& track, const Breaks& breaks) {
    const gp_Pnt start = track(0);
    const gp_Vec chord(start, track(1));
    if (chord.Magnitude() <= kFitTarget) return fit_curve(track, breaks);
    return {new Geom_Line(start, chord), 0, chord.Magnitude()};
}

/// Builds what one region sweeps.
class TubeBuilder {
public:
    TubeBuilder(const Course& course, const Region& region, const Strands& strands,
                engine::Provenance& provenance)
        : course_(course),
          region_(region),
          strands_(strands),
          provenance_(provenance),
          skin_(region, provenance) {}

    void build(TopoDS_Shape& compound, std::vector<TopoDS_Face>* proven) {
        const bool closed = course_.motion.closed;
        for (std::size_t i = 0; i < course_.legs() + (closed ? 0 : 1); ++i) add_section(i);
        const bool capped = region_.solid && !closed;
        if (capped) add_cap(sections_.front(), course_.pose(0, 0), Role::StartCap);
        for (std::size_t leg = 0; leg < course_.legs(); ++leg) {
            laterals_.clear();
            for (const Strand& strand : strands_) {
                if (!strand.rests()) add_side(strand, leg, proven);
            }
        }
        if (capped) add_cap(sections_.back(), course_.pose(course_.legs() - 1, 1), Role::EndCap);
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            const bool inner = closed || (i > 0 && i < course_.legs());
            sections_[i].record(provenance_, inner    ? Role::Generated
                                             : i == 0 ? Role::Modified
                                                      : Role::EndCap);
        }
        skin_.finish(compound);
        if (proven) std::ranges::copy(skin_.copied_caps(), std::back_inserter(*proven));
    }

private:
    void add_section(std::size_t joint) {
        const std::size_t leg = std::min(joint, course_.legs() - 1);
        const double end = joint == leg ? 0 : 1;
        Section& section = sections_.emplace_back(course_.joints[joint].flush ? course_.pose(leg, end).rigid()
                                                                              : std::nullopt);
        if (joint > 0) share_what_rests(section);
        if (section.is_rigid()) return;

        for (const Strand& strand : strands_) {
            const ChainLink& link = strand.link();
            if (section.has(link.edge())) continue;
            section.set(link.start(), vertex_at(strand.point_between(leg, 0, end)));
            section.set(link.end(), vertex_at(strand.point_between(leg, 1, end)));
            const bool forward = link.edge().Orientation() != TopAbs_REVERSED;
            Breaks breaks = strand.breaks();
            for (Break& at : breaks) at.at = forward ? at.at : 1 - at.at;
            const FittedCurve curve = fit_curve(
                [&](double at) { return strand.point_between(leg, forward ? at : 1 - at, end); }, breaks);
            section.set(link.edge(), edge_along(curve, section.vertex(forward ? link.start() : link.end()),
                                                section.vertex(forward ? link.end() : link.start())));
        }
    }

    void share_what_rests(Section& section) {
        Section& first = sections_.front();
        for (const Strand& strand : strands_) {
            const ChainLink& link = strand.link();
            if (strand.rests(0)) section.set(link.start(), first.vertex(link.start()));
            if (strand.rests(1)) section.set(link.end(), first.vertex(link.end()));
            if (strand.rests()) section.set(link.edge(), first.edge(link.edge()));
        }
    }

    void add_cap(Section& section, const Pose& pose, Role role) {
        if (section.is_rigid()) return skin_.add_caps(section, role);
        require(region_.plane.has_value(), error::kDraftNeedsPlanarProfile);
        std::vector<TopoDS_Wire> wires;
        for (const EdgeChain& chain : region_.chains) {
            EdgeChain image;
            for (const ChainLink& link : chain.links) image.links.emplace_back(section.edge(link.edge()));
            wires.push_back(image.wire());
        }
        const gp_Ax1 normal = pose.map_plane(region_.plane->Axis());
        skin_.add_cap(planar_face(wires, {normal.Location(), normal.Direction()}), role);
    }

    Section& section(std::size_t joint) { return sections_[joint % sections_.size()]; }

    /// The track of the strand's start (`u` 0) or end (`u` 1), forwards or backwards.
    PatchSide lateral(const Strand& strand, std::size_t leg, double u, bool forward) {
        const TopoDS_Vertex vertex = u == 0 ? strand.link().start() : strand.link().end();
        const double entry = strand.entry(leg, u);
        const double exit = strand.exit(leg, u);
        PatchSide side{
            .trace = [=](double at) { return gp_Pnt2d(u, std::lerp(entry, exit, forward ? at : 1 - at)); }};
        if (strand.rests(u)) {
            side.pole = section(leg).vertex(vertex);
            return side;
        }
        TopoDS_Edge& edge = laterals_[vertex];
        if (edge.IsNull()) {
            Breaks breaks = course_.motion.legs[leg].breaks;
            for (Break& at : breaks) at.at = (at.at - entry) / (exit - entry);
            const CurveFunction track = [&](double at) { return strand.point_between(leg, u, at); };
            edge = edge_along(course_.shift ? straight_track(track, breaks) : fit_curve(track, breaks),
                              section(leg).vertex(vertex), section(leg + 1).vertex(vertex));
            provenance_.add_generated(vertex, edge, Role::Side);
        }
        side.edge = forward ? edge : TopoDS::Edge(edge.Reversed());
        return side;
    }

    /// The part of the leg that the strand covers, mitres included.
    FitRange extent(const Strand& strand, std::size_t leg) const {
        constexpr int kSamples = 64;
        constexpr double kSpare = 0.01;
        FitRange range{strand.entry(leg, 0), strand.exit(leg, 0), course_.motion.legs[leg].breaks};
        for (int i = 1; i <= kSamples; ++i) {
            range.first = std::min(range.first, strand.entry(leg, 1.0 * i / kSamples));
            range.last = std::max(range.last, strand.exit(leg, 1.0 * i / kSamples));
        }
        range.first -= kSpare * std::abs(range.first);
        range.last += kSpare * std::abs(range.last - 1);
        return range;
    }

    /// What a line sweeps along a straight shift: a plane through the line and the shift, bounded by the
    /// line, its rigid image and the tracks of its ends, which are all lines of that plane, and which run
    /// counter-clockwise about its normal, the line's direction crossed with the shift, as the boundary runs
    /// in the function's parameters. None for another edge, or for a parallelogram too narrow either way to
    /// stand clear of the tolerances of its corners: there the line and its image, or the two tracks, could
    /// touch, which only the check can tell.
    std::optional<TopoDS_Face> flat_side(const Strand& strand, std::span<const PatchSide> boundary) const {
        constexpr double kRoom = 100;
        const ChainLink& link = strand.link();
        if (!course_.shift || link.kind() != GeomAbs_Line) return std::nullopt;
        const gp_Dir along = link.tangent(0);
        const gp_Vec across = gp_Vec(along).Crossed(*course_.shift);
        const double reach = std::max({Precision::Confusion(), BRep_Tool::Tolerance(link.edge()),
                                       BRep_Tool::Tolerance(link.start()), BRep_Tool::Tolerance(link.end())});
        // The parallelogram's heights: from the line to its image, and from one track to the other.
        const double between_lines = across.Magnitude();
        const double between_tracks =
            between_lines * link.point(0).Distance(link.point(1)) / course_.shift->Magnitude();
        if (std::min(between_lines, between_tracks) <= kRoom * reach) return std::nullopt;
        return plane_patch_face(gp_Pln(gp_Ax3(link.point(0), gp_Dir(across), along)), boundary);
    }

    void add_side(const Strand& strand, std::size_t leg, std::vector<TopoDS_Face>* proven) {
        const TopoDS_Edge& edge = strand.link().edge();
        const std::array boundary{
            PatchSide{section(leg).edge(edge), [&](double u) { return gp_Pnt2d(u, strand.entry(leg, u)); }},
            lateral(strand, leg, 1, /*forward=*/true),
            PatchSide{TopoDS::Edge(section(leg + 1).edge(edge).Reversed()),
                      [&](double back) { return gp_Pnt2d(1 - back, strand.exit(leg, 1 - back)); }},
            lateral(strand, leg, 0, /*forward=*/false)};
        const PatchSurface surface{[&](double u, double at) { return strand.point(leg, u, at); },
                                   {0, 1, strand.breaks()},
                                   extent(strand, leg)};
        const std::optional<TopoDS_Face> flat = flat_side(strand, boundary);
        const TopoDS_Face face = flat ? *flat : patch_face(surface, boundary);
        if (flat && proven) proven->push_back(face);
        skin_.add_side(face, strand.link());
        if (const TopoDS_Edge& path = course_.motion.legs[leg].source; !path.IsNull()) {
            provenance_.add_generated(path, face);
        }
    }

    const Course& course_;
    const Region& region_;
    const Strands& strands_;
    engine::Provenance& provenance_;
    Skin skin_;
    std::deque<Section> sections_;
    /// The tracks of the profile's vertices along the current leg.
    engine::ShapeMap<TopoDS_Edge> laterals_;
};

}  // namespace

engine::Result tube(Profile profile, const Motion& motion, bool check_crossings,
                    std::vector<TopoDS_Face>* proven) {
    const Course course(motion, profile);
    profile.face_along([&](const gp_Pnt& point) { return course.motion.velocity_at_home(point); });
    std::vector<Strands> strands;
    strands.reserve(profile.regions.size());
    for (const Region& region : profile.regions) strands.push_back(strands_of(course, region));
    if (check_crossings) check_sweep(profile, course, strands);

    engine::Result result{engine::empty_compound()};
    for (std::size_t i = 0; i < strands.size(); ++i) {
        TubeBuilder(course, profile.regions[i], strands[i], result.provenance).build(result.shape, proven);
    }
    require(!engine::faces_in(result.shape).empty(), error::kProfileAlongPath);
    return result;
}

}  // namespace VEK::ops::sweep
