/*
 * Tilts faces to an angle against a pull direction by turning them about a hinge, the curve that
 * stays where it is. The sine of the taper's angle is what the outward normal of the new face has
 * in the direction of the pull. Planes, and cylinders or cones about the pull, get an analytic
 * replacement when the hinge is level; otherwise a straight line is swept along the hinge to make
 * a ruled surface. These functions return the new surface for the caller to apply. Taper of
 * shadowed regions goes further: it splits the body along the shadow outlines, changes the pieces
 * that fall short of the angle and applies the changes together.
 */
#include "platform/vek/ops/local/taper.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/edgeLength.h"
#include "platform/vek/engine/fuse.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/split.h"
#include "platform/vek/ops/edgeChain.h"
#include "platform/vek/ops/local/detail/enclosure.h"
#include "platform/vek/ops/local/detail/trimmedFace.h"
#include "platform/vek/ops/local/localErrors.h"

namespace VEK::ops::local {
namespace {

constexpr double kParallel = 1e-9;
// Serves both for lengths along the pull and for differences between sines.
constexpr double kLevelTolerance = 1e-6;
/// What a ruled spline can stray by.
constexpr double kRuledError = 1e-6;
/// Links whose tangents differ by more have a corner between them.
constexpr double kCornerAngle = 1e-3;

UvRange heights_of(const std::vector<gp_Pnt>& points, const gp_Dir& pull) {
    // Starts inverted, so that the first point sets both ends. Without points it stays inverted,
    // which common_level rules out and ruled_change avoids by adding a point.
    UvRange range{Precision::Infinite(), -Precision::Infinite()};
    for (const gp_Pnt& point : points)
        range = {std::min(range.low, point.XYZ().Dot(pull.XYZ())),
                 std::max(range.high, point.XYZ().Dot(pull.XYZ()))};
    return range;
}

/// The point of a chain at a share of its length.
class ChainWalk {
public:
    explicit ChainWalk(EdgeChain chain) : m_chain(std::move(chain)) {
        // Holds the length at the start of each link, and the total at the end: links of length 3
        // and 1 give {0, 3, 4}.
        for (const ChainLink& link : m_chain.links)
            m_lengths.push_back(m_lengths.back() + engine::length_of(link.edge()));
    }

    engine::EdgePoint at(double share) const {
        const double length = share * m_lengths.back();
        // With {0, 3, 4}, a share of 0.875 is a length of 3.5, halfway along link 1. A length
        // exactly at a joint belongs to the link before it, and the bound on i keeps rounding at
        // share 1 within the last link.
        std::size_t i = 0;
        while (i + 1 < m_chain.links.size() && m_lengths[i + 1] < length) ++i;
        const double fraction = (length - m_lengths[i]) / (m_lengths[i + 1] - m_lengths[i]);
        return {m_chain.links[i].point(fraction), m_chain.links[i].tangent(fraction)};
    }

private:
    EdgeChain m_chain;
    std::vector<double> m_lengths{0};
};

EdgeChain smooth_chain(std::span<const TopoDS_Edge> edges, const TopoDS_Face& face) {
    // One ruled surface follows the whole hinge, so it has to be a single chain without corners,
    // at which the rulings would jump.
    const std::vector<EdgeChain> chains = chains_of(edges, EdgeSense::Free);
    if (chains.size() != 1) fail_at(error::kTaperWithoutHinge, face);
    const auto has_corner = [](const ChainLink& a, const ChainLink& b) {
        return a.tangent(1).Angle(b.tangent(0)) > kCornerAngle;
    };
    if (std::ranges::adjacent_find(chains[0].links, has_corner) != chains[0].links.end())
        fail_at(error::kTaperWithoutHinge, face);
    return chains[0];
}

/// The normal across `tangent` that has the taper's angle and is nearest to `old`.
gp_Dir tapered_normal(const gp_Vec& tangent, const gp_Dir& old, const Taper& taper, const TopoDS_Face& face) {
    // The part of the pull square to the hinge limits how far the normal can lean. On a hinge that
    // climbs at 60 degrees its length is 0.5, so the angle must stay below 30 degrees.
    const gp_Vec rise = gp_Vec(taper.pull) - tangent.Dot(taper.pull) * tangent;
    if (rise.Magnitude() <= std::abs(std::sin(taper.angle)) + kParallel)
        fail_at(error::kTaperEdgeTooSteep, face);
    const gp_Vec up = rise.Normalized(), out = tangent.Crossed(up);
    // With the old normal along `up`, the two possible normals are equally near and neither can be
    // chosen.
    if (std::abs(out.Dot(old)) < kParallel) fail_at(error::kTaperImpossible, face);
    // Makes the normal's part along the pull equal to sin(angle): `out` adds nothing to it and
    // `up` adds the length of `rise`. For a level hinge and 30 degrees this gives 0.5 up and 0.866
    // out. The sign of `out` follows the old normal.
    const double share = std::sin(taper.angle) / rise.Magnitude();
    return share * up + std::copysign(std::sqrt(1 - share * share), out.Dot(old)) * out;
}

/// The ruled surface over the whole height of the face, looking the way that it does.
SurfaceChange ruled_change(std::span<const TopoDS_Face> pieces, const ChainWalk& hinge, const gp_Dir& pull,
                           const std::function<gp_Dir(const engine::EdgePoint&)>& direction) {
    const auto ruling = [&](double share) {
        const engine::EdgePoint at = hinge.at(share);
        return Ruling{at.point, direction(at)};
    };
    const Ruling middle = ruling(0.5);
    std::vector<gp_Pnt> outline = outline_of(engine::compound_of(pieces));
    // The hinge can lie off the face, so its middle counts towards the height too.
    outline.push_back(middle.point);
    // Turns a height along the pull into a length along a slanted ruling, with a quarter to spare.
    // A height of 40 and a cosine of 0.8 give 62.5 to either side of the hinge.
    const double height = 1.25 * heights_of(outline, pull).length() / std::abs(middle.direction.Dot(pull));
    const OrientedSurface surface = ruled_through(ruling, height);
    // The side that ruled_through picks depends on which way the chain runs, which says nothing
    // about the face. The old normal at the hinge's middle settles it.
    const gp_Dir old = SurfaceField(surface_of(pieces.front())).foot(middle.point).normal;
    const SurfaceField field(surface);
    return {.surface = field.foot(middle.point).normal.Dot(old) < 0 ? surface.flipped() : surface,
            .fit_error = field.frame() ? 0 : kRuledError};
}

SurfaceChange taper_about_chain(std::span<const TopoDS_Face> pieces, const EdgeChain& hinge,
                                const Taper& taper) {
    const SurfaceField old(surface_of(pieces.front()));
    return ruled_change(pieces, ChainWalk(hinge), taper.pull, [&](const engine::EdgePoint& at) {
        const gp_Dir normal = tapered_normal(at.tangent, old.foot(at.point).normal, taper, pieces.front());
        // Takes the normal's part out of the pull. As the normal has sin(angle) along the pull,
        // the rest is square to it and lies in the tapered surface, along its steepest climb.
        return gp_Dir(gp_Vec(taper.pull) - std::sin(taper.angle) * gp_Vec(normal));
    });
}

SurfaceChange taper_plane(const SurfaceField& plane, const TopoDS_Face& face, const gp_Pnt& point,
                          const Taper& taper) {
    const gp_Pnt origin = engine::any_point(face).point;
    const gp_Dir old = plane.foot(origin).normal;
    // A plane square to the pull is level throughout and has no single line to turn about.
    if (old.IsParallel(taper.pull, kParallel)) fail_at(error::kTaperImpossible, face);
    const gp_Dir hinge = taper.pull.Crossed(old);
    // The steepest line in the plane leads from the face to the level of `point`. In an upright
    // plane, going from height 2 to height 10 moves the origin by 8. The hinge there is level, so
    // the place along it does not matter.
    const gp_Vec slope = old.Crossed(hinge);
    const gp_Pnt on_hinge =
        origin.Translated(gp_Vec(origin, point).Dot(taper.pull) / slope.Dot(taper.pull) * slope);
    return {{new Geom_Plane(gp_Ax3(on_hinge, tapered_normal(hinge, old, taper, face), hinge))}};
}

/// For a cylinder or cone about the pull.
SurfaceChange taper_round(const SurfaceField& round, const TopoDS_Face& face, const gp_Pnt& point,
                          const Taper& taper) {
    const GeomAdaptor_Surface surface(round.surface().geometry);
    gp_Ax3 frame = *round.frame();
    const double rise = gp_Vec(frame.Location(), point).Dot(frame.Direction());
    // The radius at the level of `point` is the one that the taper keeps. A cone with radius 10
    // and a half angle of 45 degrees has 13 at a rise of 3. At the apex or past it there is no
    // circle to hinge on.
    const double radius = round.type() == GeomAbs_Cylinder
                              ? surface.Cylinder().Radius()
                              : surface.Cone().RefRadius() + rise * std::tan(surface.Cone().SemiAngle());
    if (radius < kLevelTolerance) fail_at(error::kTaperWithoutHinge, face);
    // A cone has its reference radius at the origin of its frame, so the origin moves to the level
    // of the hinge.
    frame.Translate(rise * gp_Vec(frame.Direction()));

    // The natural normal points away from the axis in a right-handed frame and towards it in a
    // left-handed one. Equal flags therefore mean a face that looks to the axis, as in a hole.
    const bool hollow = round.surface().reversed == frame.Direct();
    // A positive angle leans the normal towards the pull, so a hole widens along the pull and a
    // boss narrows. An axis that runs against the pull swaps the two.
    const bool widens = hollow == (frame.Direction().Dot(taper.pull) > 0);
    // A conical surface cannot have a half angle of zero, so an upright wall becomes a cylinder.
    if (std::abs(taper.angle) < kParallel)
        return {{new Geom_CylindricalSurface(frame, radius), round.surface().reversed}};
    return {{new Geom_ConicalSurface(frame, widens ? taper.angle : -taper.angle, radius),
             round.surface().reversed}};
}

/// The section of the face's surface with the plane, nearest to the face.
EdgeChain section_of(std::span<const TopoDS_Face> pieces, const gp_Pln& plane) {
    const TopoDS_Face& face = pieces.front();
    const std::vector<gp_Pnt> outline = outline_of(engine::compound_of(pieces));
    double nearest = Precision::Infinite();
    for (const gp_Pnt& point : outline) nearest = std::min(nearest, plane.Distance(point));
    // The plane may miss the face, so the patch is made to stretch to it. At a distance of 10 and
    // with a diagonal of 40 the reach is 15 + 2 = 17; the second part still leaves a margin where
    // the distance is zero.
    const double reach = 1.5 * nearest + std::sqrt(engine::loose_bounds(face).SquareExtent()) / 20;
    const TopoDS_Face patch =
        patch_around(SurfaceField(extended(surface_of(face), reach)), outline, reach, {});

    TopoDS_Shape section;
    const bool met = engine::attempt([&] {
        const TopoDS_Face level = BRepBuilderAPI_MakeFace(new Geom_Plane(plane), Precision::Confusion());
        section = engine::section(patch, level, std::nullopt, {.approximate = true});
    });
    const std::vector<EdgeChain> chains =
        met ? chains_of(engine::edges_in(section), EdgeSense::Free) : std::vector<EdgeChain>();
    if (chains.empty()) fail_at(error::kTaperWithoutHinge, face);
    const gp_Pnt inside = points_inside(face, 1).front();
    // A curved surface can meet the plane in several places. The middle of each chain's first link
    // stands for the chain when distances are compared.
    return *std::ranges::min_element(
        chains, {}, [&](const EdgeChain& chain) { return chain.links.front().point(0.5).Distance(inside); });
}

/// The curves along which the normal of a face has the taper's angle.
std::vector<Handle(Geom_Curve)> shadow_curves(const TopoDS_Face& face, const Taper& taper) {
    const SurfaceField field(surface_of(face));
    const GeomAdaptor_Surface surface(field.surface().geometry);
    if (!field.frame()) fail_at(error::kUnsupported, face);
    const gp_Ax3& frame = *field.frame();
    // A face that looks to the inside has the opposite of the outward normal used in the formulas
    // below, so the sine changes sign for it.
    const double sine = (field.surface().reversed == frame.Direct() ? -1 : 1) * std::sin(taper.angle),
                 cosine = std::cos(taper.angle);
    const double axial = taper.pull.Dot(frame.Direction());

    std::vector<Handle(Geom_Curve)> curves;
    if (field.type() == GeomAbs_Sphere) {
        const double radius = surface.Sphere().Radius();
        // On a sphere the normal follows the radius, so its sine against the pull is height over
        // radius. Radius 10 and 30 degrees give a circle 5 up with a radius of 8.66.
        curves.push_back(new Geom_Circle(
            gp_Ax2(frame.Location().Translated(radius * sine * gp_Vec(taper.pull)), taper.pull),
            radius * cosine));
    } else if (field.type() == GeomAbs_Torus) {
        if (!taper.pull.IsParallel(frame.Direction(), kParallel)) fail_at(error::kUnsupported, face);
        // The normal of a torus climbs along the axis by sin(v), which is the same at v and at pi
        // - v: one circle on the outer half of the tube and one on the inner.
        const double latitude = std::asin(sine * std::copysign(1.0, axial));
        for (double v : {latitude, std::numbers::pi - latitude})
            curves.push_back(field.surface().geometry->VIso(v));
    } else if (field.type() != GeomAbs_Plane) {
        const double slant = field.type() == GeomAbs_Cone ? surface.Cone().SemiAngle() : 0;
        const double x = taper.pull.Dot(frame.XDirection()), y = taper.pull.Dot(frame.YDirection());
        // Along the pull the normal has most x cos(d) - axial x sin(slant), where d is the turn
        // away from the pull's own direction round the axis. Solving for d gives acos(wanted /
        // most) to either side: 60 degrees for a cylinder pulled square to its axis at 30 degrees.
        // Beyond `most` the angle does not occur at all.
        const double wanted = sine + axial * std::sin(slant), most = std::hypot(x, y) * std::cos(slant);
        if (std::abs(wanted) < most - kParallel)
            for (double side : {-1, 1})
                curves.push_back(
                    field.surface().geometry->UIso(std::atan2(y, x) + side * std::acos(wanted / most)));
    }
    return curves;
}

/// The pieces of `edge` that lie in `face`.
std::vector<TopoDS_Edge> stretches_in(const TopoDS_Edge& edge, const TopoDS_Face& face) {
    // Cuts edge and face by each other. A stretch of the edge lies in the face if it also bounds
    // one of the face's pieces.
    const engine::Fuse fuse(std::array<TopoDS_Shape, 2>{edge, face});
    engine::ShapeSet in_face;
    for (const TopoDS_Face& piece : fuse.pieces(face))
        for (const TopoDS_Edge& side : engine::edges_in(piece)) in_face.insert(side);
    std::vector<TopoDS_Edge> stretches = fuse.pieces(edge);
    std::erase_if(stretches, [&](const TopoDS_Edge& stretch) { return !in_face.contains(stretch); });
    return stretches;
}

/// The stretches of the shadow curves that lie in `face`.
std::vector<TopoDS_Edge> shadow_edges(const TopoDS_Face& face, const Taper& taper) {
    std::vector<TopoDS_Edge> edges;
    double u0, u1, v0, v1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    for (const Handle(Geom_Curve) & curve : shadow_curves(face, taper)) {
        // The straight lines of cylinders and cones have no ends and v as their parameter, so the
        // face's v range bounds them. Circles are taken whole.
        const TopoDS_Edge whole = curve->IsClosed() ? BRepBuilderAPI_MakeEdge(curve).Edge()
                                                    : BRepBuilderAPI_MakeEdge(curve, v0, v1).Edge();
        std::ranges::copy(stretches_in(whole, face), std::back_inserter(edges));
    }
    return edges;
}

/// The edges from which a face in shadow hangs: those on the outline of the shadow, or else its highest.
std::vector<TopoDS_Edge> shadow_hinge(const TopoDS_Face& face, const Taper& taper) {
    std::vector<TopoDS_Edge> outline, highest;
    double top = -Precision::Infinite();
    for (const TopoDS_Edge& edge : engine::edges_in(face)) {
        // Degenerated edges have no length, and a seam runs through the face instead of round it.
        if (BRep_Tool::Degenerated(edge) || BRep_Tool::IsClosed(edge, face)) continue;
        const auto has_taper = [&](double fraction) {
            return std::abs(engine::point_along(face, edge, fraction).normal.Dot(taper.pull) -
                            std::sin(taper.angle)) < kLevelTolerance;
        };
        // Two points are tested, so that an edge which merely crosses the shadow's outline at one
        // of them does not count.
        if (has_taper(0.3) && has_taper(0.7)) outline.push_back(edge);
        const double height = engine::point_along(edge, 0.5).point.XYZ().Dot(taper.pull.XYZ());
        // Edges level with the highest are kept together: heights of 5, 9 and 9 leave the two at
        // 9.
        if (height > top + kLevelTolerance) highest.clear();
        if (height > top - kLevelTolerance) highest.push_back(edge);
        top = std::max(top, height);
    }
    return outline.empty() ? highest : outline;
}

}  // namespace

std::optional<gp_Pnt> common_level(std::span<const TopoDS_Edge> edges, const gp_Dir& pull) {
    const std::vector<gp_Pnt> points = outline_of(engine::compound_of(edges));
    // Edges that are not level give no point, and neither does an empty list.
    if (points.empty() || heights_of(points, pull).length() > kLevelTolerance) return {};
    return points.front();
}

SurfaceChange taper_about_plane(std::span<const TopoDS_Face> pieces, const gp_Pnt& point,
                                const Taper& taper) {
    const TopoDS_Face& face = pieces.front();
    const SurfaceField field(surface_of(face));
    if (field.type() == GeomAbs_Plane) return taper_plane(field, face, point, taper);
    const bool ruled_round = field.type() == GeomAbs_Cylinder || field.type() == GeomAbs_Cone;
    // About its own axis a cylinder or cone stays round when tapered. Tilted ones and other
    // surfaces are first cut by the plane to find their hinge.
    if (ruled_round && field.frame()->Direction().IsParallel(taper.pull, kParallel))
        return taper_round(field, face, point, taper);
    return taper_about_chain(pieces, section_of(pieces, gp_Pln(point, taper.pull)), taper);
}

SurfaceChange taper_about_edges(std::span<const TopoDS_Face> pieces, std::span<const TopoDS_Edge> hinge,
                                const Taper& taper) {
    const SurfaceField field(surface_of(pieces.front()));
    // For these surfaces a level hinge is fully described by its height, so one point stands for
    // it and the result stays analytic. A sloping hinge, or another kind of surface, has to be
    // followed edge by edge.
    const bool upright = field.type() == GeomAbs_Plane ||
                         ((field.type() == GeomAbs_Cylinder || field.type() == GeomAbs_Cone) &&
                          field.frame()->Direction().IsParallel(taper.pull, kParallel));
    if (const auto level = common_level(hinge, taper.pull); upright && level)
        return taper_about_plane(pieces, *level, taper);
    return taper_about_chain(pieces, smooth_chain(hinge, pieces.front()), taper);
}

SurfaceChange taper_to_meet(std::span<const TopoDS_Face> pieces, std::span<const TopoDS_Edge> hinge,
                            std::span<const TopoDS_Edge> parting, const SurfaceChange& opposite,
                            const gp_Dir& pull) {
    const SurfaceField beyond(opposite.surface);
    const TopoDS_Shape line = engine::compound_of(parting);
    return ruled_change(
        pieces, ChainWalk(smooth_chain(hinge, pieces.front())), pull, [&](const engine::EdgePoint& at) {
            // The parting line gives the height at which each ruling should end, and a start for
            // the search.
            const gp_Pnt nearest =
                BRepExtrema_DistShapeShape(BRepBuilderAPI_MakeVertex(at.point), line).PointOnShape2(1);
            const SurfaceField level({new Geom_Plane(nearest, pull)});
            // Aims the ruling at the point where the opposite surface passes that height, so the
            // two tapers meet there. The angle follows from this and can vary along the hinge.
            return gp_Dir(gp_Vec(at.point, meet({&beyond, &level}, nearest).point));
        });
}

engine::Result taper_shadow(const Subject& subject, std::span<const TopoDS_Face> faces, const Taper& taper) {
    std::vector<TopoDS_Shape> outline;
    for (const TopoDS_Face& face : faces)
        for (const TopoDS_Edge& edge : shadow_edges(face, taper)) outline.push_back(edge);
    // Without any shadow curve the body goes on unsplit, and whole faces are tested below.
    engine::Result split{subject.shape, {}};
    if (!outline.empty()) {
        const engine::Split splitter(std::array{subject.shape}, outline, error::kTaperImpossible);
        split = {splitter.shape(), splitter.provenance()};
    }

    engine::ShapeSet chosen;
    // The split replaces faces by pieces, so the chosen ones are traced through its history.
    for (const TopoDS_Face& face : faces)
        for (const TopoDS_Shape& piece : split.provenance.images(face)) chosen.insert(piece);
    SurfaceChanges changes;
    for (const TopoDS_Face& piece : engine::faces_in(split.shape)) {
        const auto inside = chosen.contains(piece) ? engine::inner_point(piece) : std::nullopt;
        // The split parts a face where its normal has the taper's angle, so one inner point speaks
        // for the whole piece. For 5 degrees, pieces below a sine of 0.0872 are changed; the
        // tolerance passes over those that already have the angle.
        if (inside && inside->normal.Dot(taper.pull) < std::sin(taper.angle) - kLevelTolerance)
            changes[piece] = taper_about_edges({&piece, 1}, shadow_hinge(piece, taper), taper);
    }
    // The pieces are changed in one call, against the subject as it is after the split, because
    // the keys of `changes` are faces of the split body.
    const engine::Result filled = tweak(subject.after(split), changes);
    return {filled.shape, split.provenance.then(filled.provenance)};
}

}  // namespace VEK::ops::local
