#include "platform/vek/ops/blend/detail/caps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Bnd_Box2d.hxx>
#include <GeomLProp_SLProps.hxx>
#include <GeomLib.hxx>
#include <Geom_BoundedSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/edgeLength.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/ops/blend/blendErrors.h"

namespace VEK::ops::blend {
namespace {

/// In reaches of the blend. Not a round number, so that a cap's rim does not fall on an edge of the body.
constexpr double kGrowth = 1.93;

struct Extension {
    TopoDS_Face face;
    Bnd_Box2d range;
    double length = 0.0;
};

Bnd_Box strip_bounds(const Track& track) {
    constexpr int kSteps = 32;
    const double from = track.stretches().front().from;
    const double to = track.stretches().back().to;
    Bnd_Box bounds;
    for (int i = 0; i <= kSteps; ++i)
        bounds.Add(track.section(std::lerp(from, to, double(i) / kSteps)).crest());
    bounds.Enlarge(2 * track.reach() + (to - from) / kSteps);
    return bounds;
}

class IntrusionSearch {
public:
    IntrusionSearch(const Terrain& terrain, const Track& track, const engine::ShapeSet& blended)
        : m_terrain(terrain), m_track(track), m_blended(blended), m_bounds(strip_bounds(track)) {}

    /// Adds the intrusions along one loop of a support, and answers whether all of the loop is in the strip.
    bool along(const TopoDS_Shape& loop, const TopoDS_Face& support, std::vector<CapAnchor>& found) const {
        bool enclosed = true;
        for (const TopoDS_Edge& edge : engine::edges_in(loop)) enclosed &= along(edge, support, found);
        return enclosed;
    }

private:
    bool along(const TopoDS_Edge& edge, const TopoDS_Face& support, std::vector<CapAnchor>& found) const {
        const Convexity opposite = m_track.plan().convex ? Convexity::Concave : Convexity::Convex;
        if (m_blended.contains(edge) || m_terrain.convexity(edge) != opposite) return false;
        if (engine::loose_bounds(edge).IsOut(m_bounds)) return false;

        const TopoDS_Face other = m_terrain.across(edge, support);
        const double length = engine::length_of(edge);
        const int steps = int(std::clamp(8 * length / m_track.reach(), 8.0, 256.0));
        bool enclosed = true;
        for (int i = 0; i <= steps; ++i) {
            const double fraction = double(i) / steps;
            const gp_Pnt point = frame_on(edge, fraction).Location();
            const bool covered = !m_bounds.IsOut(point) && m_track.covers(point);
            if (covered)
                found.push_back({other, parameters_on(other, edge, fraction), kGrowth * m_track.reach()});
            enclosed &= covered;
        }
        return enclosed;
    }

    const Terrain& m_terrain;
    const Track& m_track;
    const engine::ShapeSet& m_blended;
    Bnd_Box m_bounds;
};

void grow(std::vector<Extension>& extensions, const CapAnchor& anchor) {
    const double length = anchor.length;
    auto extension = std::ranges::find_if(
        extensions, [&](const Extension& e) { return share_surface(e.face, anchor.face); });
    if (extension == extensions.end()) extension = extensions.insert(extension, {anchor.face});
    gp_Pnt point;
    gp_Vec du;
    gp_Vec dv;
    BRepAdaptor_Surface(anchor.face, false).D1(anchor.uv.X(), anchor.uv.Y(), point, du, dv);
    const gp_Vec2d margin(length / std::max(du.Magnitude(), resfit),
                          length / std::max(dv.Magnitude(), resfit));
    extension->range.Add(anchor.uv.Translated(margin));
    extension->range.Add(anchor.uv.Translated(-margin));
    extension->length = std::max(extension->length, length);
}

struct Range {
    double low;
    double high;

    void keep_within(const Range& other) { *this = {std::max(low, other.low), std::min(high, other.high)}; }
    bool exceeds(double period) const { return high - low > period - resfit; }
    /// A cap has its seam where the faces on its surface have theirs. A cap all round is exactly one turn
    /// wide: the face's own range may be a little wider or narrower, as its curves lie, and a face made a
    /// hair more than a turn wide is taken round again to a sliver, one a hair less has a gap.
    void fit_period(const Range& turn, const Range& face, bool face_is_piece) {
        const double period = turn.high - turn.low;
        const bool has_seam = face.exceeds(period);
        if (has_seam || face_is_piece) {
            const Range& whole = has_seam ? face : turn;
            if (low < whole.low || high > whole.high) *this = whole;
        } else if (exceeds(period)) {
            low = (face.low + face.high - period) / 2;
        }
        if (exceeds(period)) high = low + period;
    }
};

/// Whether the side of the surface at `at` in one parameter lies tangent on a face of the body that the
/// engine intersects by walking, over the range that the cap takes in the other: the contact of a round with
/// the ring that it rolled on. Grown across that side, the cap runs on along the face, and the engine's
/// walker follows that contact for ever.
bool lies_tangent_on_the_body(const Terrain& terrain, const TopoDS_Face& own,
                              const Handle(Geom_Surface) & surface, const TopLoc_Location& place, bool in_u,
                              double at, const Range& across) {
    constexpr int kSamples = 16;
    std::vector<std::pair<const Surface*, Bnd_Box>> others;
    for (const TopoDS_Face& face : engine::faces_in(terrain.shape())) {
        if (!share_surface(face, own) && engine::is_walked(face))
            others.emplace_back(&terrain.surface(face), engine::loose_bounds(face));
    }
    int touching = 0;
    for (int i = 0; i <= kSamples && touching < 2; ++i) {
        const double along = std::lerp(across.low, across.high, double(i) / kSamples);
        GeomLProp_SLProps props(surface, in_u ? at : along, in_u ? along : at, 1, resabs);
        if (!props.IsNormalDefined()) continue;
        const gp_Pnt point = props.Value().Transformed(place.Transformation());
        const gp_Dir normal = props.Normal().Transformed(place.Transformation());
        const bool touches = std::ranges::any_of(others, [&](const auto& other) {
            if (other.second.IsOut(point)) return false;
            const Foot foot = other.first->foot(point);
            return foot.point.Distance(point) < resabs && foot.normal.IsParallel(normal, kSmoothAngle) &&
                   other.first->holds(foot);
        });
        if (touches) ++touching;
    }
    return touching >= 2;
}

/// A spline is extended where the cap reaches beyond it. It keeps its parameters. Fails where the cap would
/// run on along a face of the body that it lies tangent on.
Handle(Geom_Surface) reaching(const Terrain& terrain, const TopoDS_Face& own, Handle(Geom_Surface) surface,
                              const TopLoc_Location& place, const Range& u, const Range& v, double length) {
    if (const auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(surface))
        surface = trimmed->BasisSurface();
    if (!surface->IsKind(STANDARD_TYPE(Geom_BoundedSurface))) return surface;
    double u0, u1, v0, v1;
    surface->Bounds(u0, u1, v0, v1);
    const bool open_u = !surface->IsUClosed();
    const bool open_v = !surface->IsVClosed();
    const struct {
        bool needed, in_u, after;
        double at;
        Range across;
    } sides[] = {{open_u && u.low < u0, true, false, u0, v},
                 {open_u && u.high > u1, true, true, u1, v},
                 {open_v && v.low < v0, false, false, v0, u},
                 {open_v && v.high > v1, false, true, v1, u}};
    const Handle(Geom_Surface) original = surface;
    for (auto side : sides) {
        if (!side.needed) continue;
        side.across.keep_within(side.in_u ? Range{v0, v1} : Range{u0, u1});
        require(!lies_tangent_on_the_body(terrain, own, original, place, side.in_u, side.at, side.across),
                error::kBlendNotAttached);
        auto extended = Handle(Geom_BoundedSurface)::DownCast(surface->Copy());
        GeomLib::ExtendSurfByLength(extended, length, 1, side.in_u, side.after);
        surface = extended;
    }
    return surface;
}

TopoDS_Face extended_face(const Terrain& terrain, const Extension& extension, bool face_is_piece) {
    Range u{};
    Range v{};
    extension.range.Get(u.low, v.low, u.high, v.high);
    TopLoc_Location place;
    const Handle(Geom_Surface) surface = reaching(
        terrain, extension.face, BRep_Tool::Surface(extension.face, place), place, u, v, extension.length);

    Range face_u{};
    Range face_v{};
    BRepTools::UVBounds(extension.face, face_u.low, face_u.high, face_v.low, face_v.high);
    Range all_u{};
    Range all_v{};
    surface->Bounds(all_u.low, all_u.high, all_v.low, all_v.high);
    if (const auto cone = Handle(Geom_ConicalSurface)::DownCast(surface)) {
        const double apex = -cone->RefRadius() / std::sin(cone->SemiAngle());
        (face_v.low + face_v.high > 2 * apex ? all_v.low : all_v.high) = apex;
    }
    surface->IsUPeriodic() ? u.fit_period(all_u, face_u, face_is_piece) : u.keep_within(all_u);
    surface->IsVPeriodic() ? v.fit_period(all_v, face_v, face_is_piece) : v.keep_within(all_v);

    const TopoDS_Face face =
        BRepBuilderAPI_MakeFace(surface, u.low, u.high, v.low, v.high, Precision::Confusion());
    return TopoDS::Face(face.Located(place).Oriented(extension.face.Orientation()));
}

}  // namespace

std::vector<Cap> caps_at(const Terrain& terrain, std::span<const CapAnchor> anchors) {
    std::vector<Extension> extensions;
    for (const CapAnchor& anchor : anchors) grow(extensions, anchor);
    std::vector<Cap> caps;
    for (const Extension& extension : extensions) {
        const bool is_piece = std::ranges::any_of(
            terrain.smooth_neighbours(extension.face),
            [&](const TopoDS_Face& other) { return share_surface(other, extension.face); });
        caps.push_back({extended_face(terrain, extension, is_piece), extension.face});
    }
    return caps;
}

std::vector<Cap> caps_for(const Terrain& terrain, std::span<const Track> tracks, bool enclosed_too) {
    engine::ShapeSet blended;
    for (const Track& track : tracks) blended.insert(track.plan().edges.begin(), track.plan().edges.end());

    std::vector<CapAnchor> anchors;
    for (const Track& track : tracks) {
        const IntrusionSearch search(terrain, track, blended);
        for (const TopoDS_Face& support : track.faces()) {
            for (TopExp_Explorer loop(support, TopAbs_WIRE); loop.More(); loop.Next()) {
                const std::size_t before = anchors.size();
                if (search.along(loop.Current(), support, anchors) && !enclosed_too) anchors.resize(before);
            }
        }
    }
    return caps_at(terrain, anchors);
}

}  // namespace VEK::ops::blend
