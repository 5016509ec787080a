/*
 * Sweeps planar profiles straight along a vector while offsetting their links, so that each link
 * leaves a sloping wall. Constructing a `Fence` settles the layout first: it rises from level 0 to
 * 1, stops wherever walls shrink to nothing, ends those and joins the neighbours left standing.
 * The fences are then checked against each other, and only after that are edges, walls and caps
 * built from the recorded levels and vertices. The walls point into the profile's links, so the
 * profile must outlive them.
 */
#include "platform/vek/ops/sweep/draftedPrism.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include <ElSLib.hxx>
#include <TopoDS.hxx>

#include "platform/vek/math/bisection.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/ops/patchFace.h"
#include "platform/vek/ops/planarCover.h"
#include "platform/vek/ops/sweep/crossing.h"
#include "platform/vek/ops/sweep/draft.h"
#include "platform/vek/ops/sweep/errors.h"
#include "platform/vek/ops/sweep/section.h"

namespace VEK::ops::sweep {
namespace {

// Marks a wall that does not vanish before the far end, or a hip that has not ended yet.
constexpr double kNever = std::numeric_limits<double>::infinity();

/// The sweep's progress. A level runs from 0 at the profile to 1 at the far end.
struct Rise {
    gp_Vec by;
    // The offset reached at level 1. With a shift 10 long and a draft of 1, level 0.5 lies 5 along
    // the shift and is offset by 0.5.
    double draft;

    gp_Pnt point(const OffsetLink& link, double u, double level) const {
        return link.point(u, draft * level).Translated(by * level);
    }
};

/// The edge between two walls, or at the free end of one, from the level at which they come to meet.
struct Hip {
    // Says where the hip lies at any level: X on the wall before it, Y on the wall after it.
    OffsetCorner corner;
    bool free = false;
    /// Between two links of the profile: the vertex that sweeps it.
    TopoDS_Vertex origin;
    // A hip starts at a vertex of the base, or at the head of the hips that ended where it begins.
    TopoDS_Vertex foot;
    double bottom = 0;
    double top = kNever;
    TopoDS_Vertex head;
    TopoDS_Edge edge;
};

/// What one link sweeps.
struct Wall {
    // The walls on both sides share a hip by pointer, and only the last one in each list can still
    // be rising. A list grows when a neighbour vanishes and the wall meets the next one.
    OffsetLink link;
    /// Those at its start and at its end, from the bottom up.
    std::vector<Hip*> left;
    std::vector<Hip*> right;
    /// The level at which it would narrow to nothing, and later that at which it does end.
    double top = kNever;
    /// Null where it ends in a point.
    TopoDS_Edge top_edge;
};

/// The walls of one chain.
class Fence {
public:
    Fence(const EdgeChain& chain, const gp_Dir& normal, const Rise& rise, Section& base)
        : rise_(rise), closed_(chain.closed()) {
        // The walls are kept in a deque, so the pointers taken here stay good as more are added.
        for (const ChainLink& link : chain.links)
            standing_.push_back(&walls_.emplace_back(Wall{{&link, normal}}));
        for (std::size_t i = 0; i < walls_.size(); ++i) {
            // The first wall of a closed chain follows the last one. In a closed chain of one
            // link, the wall is its own neighbour.
            Wall* before = i > 0 ? &walls_[i - 1] : closed_ ? &walls_.back() : nullptr;
            add_first_hip(before, &walls_[i], chain.links[i].start(), base);
        }
        if (!closed_) add_first_hip(&walls_.back(), nullptr, chain.links.back().end(), base);
        // This has to wait until all hips are in place, because a wall's life depends on the hips
        // at both of its ends.
        for (Wall& wall : walls_) wall.top = vanishing_level(wall, 0);
        while (!standing_.empty()) rise_to_next_event();
    }

    /// The loop at the far end; none where the chain has closed up on the way.
    const std::optional<EdgeChain>& rim() const { return rim_; }

    /// Seen along the normal; empty above the end of the walls.
    Polyline polyline(double level, const gp_Pln& plane) const {
        Polyline points;
        // Without a rim the chain has closed up, and from the level where its last walls ended
        // there is nothing to draw.
        if (!rim_ &&
            std::none_of(walls_.begin(), walls_.end(), [&](auto& wall) { return wall.top > level; })) {
            return points;
        }
        for (const Wall& wall : walls_) {
            if (wall.top < level) continue;
            // A wall spans from the Y of its left hip to the X of its right one, each taken from
            // the hip that reaches this level.
            const double from = places(hip_at(wall.left, level), level).Y();
            const double to = places(hip_at(wall.right, level), level).X();
            const int steps = wall.link.link->steps(128);
            for (int i = 0; i <= steps; ++i) {
                double x, y;
                // The shift is left out. It is the same for all fences at one level, so it cannot
                // change whether they cross.
                ElSLib::Parameters(
                    plane, wall.link.point(std::lerp(from, to, 1.0 * i / steps), rise_.draft * level), x, y);
                points.emplace_back(x, y);
            }
        }
        return points;
    }
    bool closed() const { return closed_; }

    void build(Section& base, Skin& skin, engine::Provenance& provenance) {
        // Hips come first, since the walls below are bounded by their edges. Each edge is made
        // once and used by the walls on both sides, which joins them.
        for (Hip& hip : hips_) {
            const auto track = [&](double at) { return point(hip, std::lerp(hip.bottom, hip.top, at)); };
            hip.edge = edge_along(fit_curve(track), hip.foot, hip.head);
            // Hips that began on the way up come from no vertex of the profile, so they have no
            // origin to record.
            if (hip.origin.IsNull()) continue;
            provenance.add_generated(hip.origin, hip.edge, Role::Side);
            provenance.add_generated(hip.origin, hip.head, Role::EndCap);
        }
        for (const Wall& wall : walls_) {
            skin.add_side(face_of(wall, base), *wall.link.link);
            if (!wall.top_edge.IsNull())
                provenance.add_generated(wall.link.link->edge(), wall.top_edge, Role::EndCap);
        }
    }

private:
    void add_first_hip(Wall* before, Wall* after, const TopoDS_Vertex& vertex, Section& base) {
        // At a free end the one wall stands in for both, so that X and Y are places on the same
        // link.
        Hip& hip = hips_.emplace_back(
            Hip{.corner = {(before ? before : after)->link, (after ? after : before)->link},
                .free = !before || !after,
                .origin = vertex,
                .foot = base.vertex(vertex)});
        // The default X of 1 is the end of the wall before. With none before, the hip lies at the
        // start of the wall after it, at place 0.
        if (!before) hip.corner.known.SetX(0);
        if (before) before->right.push_back(&hip);
        if (after) after->left.push_back(&hip);
    }

    static const Hip& hip_at(const std::vector<Hip*>& hips, double level) {
        // The search stops short of the last hip, so that one is the answer when no earlier hip
        // reaches the level. The list must not be empty.
        return **std::find_if(hips.begin(), hips.end() - 1,
                              [&](const Hip* hip) { return hip->top >= level; });
    }
    std::optional<gp_XY> try_places(const Hip& hip, double level) const {
        return hip.free ? hip.corner.known : hip.corner.at(rise_.draft * level);
    }
    // For callers that need a meeting. Where the offsets have lost each other the sweep fails,
    // while `stands` uses `try_places` to learn the same without failing.
    gp_XY places(const Hip& hip, double level) const {
        const std::optional<gp_XY> found = try_places(hip, level);
        require(found.has_value(), error::kSelfIntersectingSweep);
        return *found;
    }
    gp_Pnt point(const Hip& hip, double level) const {
        return rise_.point(hip.corner.before, places(hip, level).X(), level);
    }
    // Uses the topmost hips, so it holds only for levels at the rising front, not for those below
    // an earlier join.
    gp_Pnt point(const Wall& wall, double fraction, double level) const {
        const double from = places(*wall.left.back(), level).Y();
        return rise_.point(wall.link, std::lerp(from, places(*wall.right.back(), level).X(), fraction),
                           level);
    }

    // A wall stands while both its corners can be found, its ends have not passed each other and
    // its offset has not turned inside out between them.
    bool stands(const Wall& wall, double level) const {
        const std::optional<gp_XY> from = try_places(*wall.left.back(), level);
        const std::optional<gp_XY> to = try_places(*wall.right.back(), level);
        return from && to && wall.link.life(from->Y(), to->X(), rise_.draft * level) > 0;
    }

    // Steps up in eighths of the remaining way, then halves the first step that fails. From level
    // 0, a wall that vanishes at 0.4 stands at 0.375 and fails at 0.5, so the search narrows
    // between those two. The level on the standing side is returned, because `places` fails where
    // corners no longer meet.
    double vanishing_level(const Wall& wall, double from) const {
        constexpr int kScans = 8;
        constexpr int kHalvings = 48;
        for (int scan = 1; scan <= kScans; ++scan) {
            const double high = std::lerp(from, 1.0, 1.0 * scan / kScans);
            if (stands(wall, high)) continue;
            const double low = std::lerp(from, 1.0, (scan - 1.0) / kScans);
            return bisect({low, high}, kHalvings, [&](double level) { return stands(wall, level); }).holding;
        }
        return kNever;
    }

    // The middle is needed as well as the ends: a wall from a full circle of radius 3 starts and
    // ends at one point, yet its middle is 6 away.
    bool is_point(const Wall& wall, double level) const {
        const gp_Pnt start = point(wall, 0, level);
        return start.Distance(point(wall, 0.5, level)) < resabs &&
               start.Distance(point(wall, 1, level)) < 2 * resabs;
    }

    /// Ends the walls that vanish first, and all of them at the far end or in a ridge.
    void rise_to_next_event() {
        double level = 1;
        for (const Wall* wall : standing_) level = std::min(level, wall->top);
        // When the rest of the way moves nothing by as much as half the tolerance, the event is
        // taken to happen at the far end, so no sliver walls arise above it.
        if ((1 - level) * std::max(rise_.by.Magnitude(), std::abs(rise_.draft)) < resabs / 2) level = 1;

        const auto vanishes = [&](const Wall* wall) { return is_point(*wall, level); };
        // With a wall that stays at the front, no run of vanishing ones wraps round the end of the list.
        const auto first_to_stay = std::find_if_not(standing_.begin(), standing_.end(), vanishes);
        // Only a closed chain may be turned like this; the order of an open one carries its two
        // free ends.
        if (closed_) std::rotate(standing_.begin(), first_to_stay, standing_.end());
        const std::size_t before = standing_.size();
        // The predicate also ends the wall it removes, giving its hips their common head before
        // the wall leaves the list.
        std::erase_if(standing_,
                      [&](Wall* wall) { return vanishes(wall) && (end_in_point(*wall, level), true); });
        // A wall may vanish into a point only in a closed chain. If none became a point below the
        // far end, a wall has failed in some other way, such as by turning inside out, and the
        // sweep cannot go on.
        require(standing_.size() < before ? closed_ : level == 1, error::kSelfIntersectingSweep);

        const auto straight = [](const Wall* wall) { return wall->link.link->kind() == GeomAbs_Line; };
        // Two straight walls that meet at both ends lie on one line. A rectangle of 10 by 4
        // narrowed by 2 loses its short sides, and its long ones come together in a ridge 6 long.
        const bool ridge =
            closed_ && standing_.size() == 2 && straight(standing_[0]) && straight(standing_[1]);
        if (ridge || level == 1) {
            end_in_edges(level, ridge);
        } else {
            join_new_neighbours(level);
        }
    }

    void end_hip(Hip& hip, double level, const TopoDS_Vertex& head = {}) const {
        // Two walls share the hip, so the second request finds it ended and must keep the vertex
        // that the first one set.
        if (!hip.head.IsNull()) return;
        hip.top = level;
        hip.head = head.IsNull() ? vertex_at(point(hip, level)) : head;
    }

    // The left head is handed on to the right hip, which is the left hip of the next wall. A run
    // of vanishing walls taken in order therefore ends in one vertex.
    void end_in_point(Wall& wall, double level) const {
        wall.top = level;
        end_hip(*wall.left.back(), level);
        end_hip(*wall.right.back(), level, wall.left.back()->head);
    }

    void end_in_edges(double level, bool ridge) {
        EdgeChain rim;
        for (Wall* wall : standing_) {
            wall->top = level;
            end_hip(*wall->left.back(), level);
            end_hip(*wall->right.back(), level);
            if (ridge && !rim.links.empty()) {
                // The second wall of a ridge takes the first one's edge the other way round, so
                // the two are joined along it.
                wall->top_edge = TopoDS::Edge(rim.links[0].edge().Reversed());
                continue;
            }
            const double from = places(*wall->left.back(), level).Y();
            const double to = places(*wall->right.back(), level).X();
            // The offset follows the tangent, so at a break it is one derivative less smooth than
            // the link.
            Breaks breaks = differentiated(wall->link.link->breaks());
            // Breaks move from places on the link to fractions of the edge: between 0.1 and 0.6, a
            // break at 0.3 becomes 0.4.
            for (Break& at : breaks) at.at = (at.at - from) / (to - from);
            const auto offset = [&](double at) {
                return rise_.point(wall->link, std::lerp(from, to, at), level);
            };
            wall->top_edge =
                edge_along(fit_curve(offset, breaks), wall->left.back()->head, wall->right.back()->head);
            rim.links.emplace_back(wall->top_edge);
        }
        // A ridge encloses nothing, so it leaves no rim to cap.
        if (!ridge && !rim.links.empty()) rim_ = std::move(rim);
        standing_.clear();
    }

    void join_new_neighbours(double level) {
        std::vector<Wall*> changed;
        for (std::size_t i = 0; i < standing_.size(); ++i) {
            Wall& before = *standing_[i];
            Wall& after = *standing_[(i + 1) % standing_.size()];
            // A right hip without a head is still rising, so its two walls have not lost each
            // other.
            if (before.right.back()->head.IsNull()) continue;
            // The walls meet here already, each at the place where its ended hip left it. The new
            // corner is followed from this place and offset instead of from the profile's corner.
            const gp_XY known(places(*before.right.back(), level).X(), places(*after.left.back(), level).Y());
            Hip& hip = hips_.emplace_back(Hip{.corner = {before.link, after.link, known, rise_.draft * level},
                                              .foot = before.right.back()->head,
                                              .bottom = level});
            before.right.push_back(&hip);
            after.left.push_back(&hip);
            changed.insert(changed.end(), {&before, &after});
        }
        // Done after the loop because a wall can gain new hips on both sides. Walls that kept both
        // neighbours keep their levels.
        for (Wall* wall : changed) wall->top = vanishing_level(*wall, level);
    }

    /// Up a hip at the wall's end, or down one at its start.
    PatchSide side_along(const Hip& hip, bool up) const {
        return {up ? hip.edge : TopoDS::Edge(hip.edge.Reversed()), [this, &hip, up](double at) {
                    const double level = std::lerp(hip.bottom, hip.top, up ? at : 1 - at);
                    // In the wall's parameters, place by level: a right hip is read by its X and a
                    // left hip by its Y, as in `polyline`.
                    return gp_Pnt2d(places(hip, level).Coord(up ? 1 : 2), level);
                }};
    }

    TopoDS_Face face_of(const Wall& wall, Section& base) const {
        // The boundary runs round the wall in one direction: along the base, up the right hips,
        // back across the top and down the left hips.
        std::vector<PatchSide> boundary{
            {base.edge(wall.link.link->edge()), [](double u) { return gp_Pnt2d(u, 0); }}};
        for (const Hip* hip : wall.right) boundary.push_back(side_along(*hip, /*up=*/true));
        const double from = places(*wall.right.back(), wall.top).X();
        const double to = places(*wall.left.back(), wall.top).Y();
        const auto across = [&](double at) { return gp_Pnt2d(std::lerp(from, to, at), wall.top); };
        if (!wall.top_edge.IsNull()) {
            boundary.push_back({TopoDS::Edge(wall.top_edge.Reversed()), across});
        } else if (from - to > resabs) {
            // The top is one point in space but still spans a range of places, as when an arc
            // shrinks to its centre. A pole closes the gap in parameters; a straight wall's ends
            // meet there and need none.
            boundary.push_back({.trace = across, .pole = wall.right.back()->head});
        }
        for (auto hip = wall.left.rbegin(); hip != wall.left.rend(); ++hip) {
            boundary.push_back(side_along(**hip, /*up=*/false));
        }

        PatchSurface surface{[&](double u, double level) { return rise_.point(wall.link, u, level); },
                             {0, 1, differentiated(wall.link.link->breaks())},
                             {0, wall.top}};
        for (const PatchSide& side : boundary) {
            // A widening wall runs past its link's ends, for instance to 1.1, so the surface has
            // to reach that far. Place 0 of a side is not sampled, since the side before it ends
            // there.
            for (double at : {0.25, 0.5, 0.75, 1.0}) {
                surface.u.first = std::min(surface.u.first, side.trace(at).X());
                surface.u.last = std::max(surface.u.last, side.trace(at).X());
            }
        }
        return patch_face(surface, boundary);
    }

    Rise rise_;
    bool closed_;
    std::deque<Wall> walls_;
    // Walls hold pointers to these hips while new ones are added, which a deque allows at its end
    // without moving the others.
    std::deque<Hip> hips_;
    /// The walls that have not ended yet, in the order of the chain.
    std::vector<Wall*> standing_;
    std::optional<EdgeChain> rim_;
};

/// Fails where fences cross, or where one that was inside another has got out, or the other way round.
void check_fences(const std::vector<const Fence*>& fences, const gp_Pln& plane) {
    constexpr int kLevels = 8;
    std::vector<Polyline> base;
    for (const Fence* fence : fences) base.push_back(fence->polyline(0, plane));
    for (int level = 1; level <= kLevels; ++level) {
        std::vector<Polyline> now;
        for (const Fence* fence : fences) now.push_back(fence->polyline(1.0 * level / kLevels, plane));
        require(!polylines_cross(now), error::kSelfIntersectingSweep);
        // Nesting is compared only at the far end. It catches a fence that passed another between
        // two sampled levels, and an outer fence that closed up while an inner one remained, as an
        // empty polygon encloses nothing.
        if (level < kLevels) continue;
        for (std::size_t outer = 0; outer < now.size(); ++outer) {
            for (std::size_t inner = 0; fences[outer]->closed() && inner < now.size(); ++inner) {
                // One point can speak for the whole inner fence because the check above has
                // already ruled out crossings at this level.
                require(inner == outer || now[inner].empty() ||
                            encloses(now[outer], now[inner][0]) == encloses(base[outer], base[inner][0]),
                        error::kSelfIntersectingSweep);
            }
        }
    }
}

struct FencedRegion {
    const Region& region;
    // With the identity transform the base lies on the profile itself. It comes before `fences`,
    // whose construction takes vertices from it.
    Section base{gp_Trsf()};
    std::deque<Fence> fences;

    FencedRegion(const Region& of, const Rise& rise) : region(of) {
        require(region.plane.has_value(), error::kDraftNeedsPlanarProfile);
        const gp_Dir normal = region.plane->Axis().Direction();
        // The sweep has to leave the plane on the normal's side; one that runs within the plane
        // would give walls without height.
        require(rise.by.Dot(normal) > resabs, error::kProfileAlongPath);
        for (const EdgeChain& chain : region.chains) fences.emplace_back(chain, normal, rise, base);
    }

    void build(const Rise& rise, engine::Result& result) {
        Skin skin(region, result.provenance);
        if (region.solid) skin.add_caps(base, Role::StartCap);
        std::vector<TopoDS_Wire> rims;
        for (Fence& fence : fences) {
            fence.build(base, skin, result.provenance);
            if (fence.rim()) rims.push_back(fence.rim()->wire());
        }
        // A region whose fences have all closed up, as in a pyramid, has no rims and gets no end
        // cap.
        if (region.solid && !rims.empty()) {
            skin.add_cap(planar_face(rims, region.plane->Translated(rise.by)), Role::EndCap);
        }
        base.record(result.provenance, Role::Modified);
        skin.finish(result.shape);
    }
};

}  // namespace

engine::Result drafted_prism(Profile profile, const gp_Vec& by, double draft) {
    // Turns the regions to face the sweep before any normal is read, since the side to which a
    // link is offset depends on it.
    profile.face_along([&](const gp_Pnt&) { return by; });
    const Rise rise{by, draft};
    std::deque<FencedRegion> regions;
    std::vector<const Fence*> fences;
    for (const Region& region : profile.regions) {
        const FencedRegion& fenced = regions.emplace_back(region, rise);
        // Regions without a common plane cannot be compared in one, so each is checked by itself.
        // With one plane the list grows over all regions and is checked once at the end.
        if (!profile.plane) fences.clear();
        for (const Fence& fence : fenced.fences) fences.push_back(&fence);
        if (!profile.plane) check_fences(fences, *region.plane);
    }
    if (profile.plane) check_fences(fences, *profile.plane);

    engine::Result result{engine::empty_compound()};
    // By now each fence has its levels and has passed the checks, so a crossing found there fails
    // before any wall is built.
    for (FencedRegion& region : regions) region.build(rise, result);
    return result;
}

}  // namespace VEK::ops::sweep
