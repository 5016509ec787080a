/*
 * Closes the hole that is left where several blends run into one vertex. The ends of their tracks
 * are put in cyclic order, and a piece of one sphere is tried between them first; that route gives
 * up only before it has trimmed a track, so the general patch starts from tracks as they were
 * passed in. The patch trims each track behind its crossings with its neighbours, then spans the
 * trimmed ends and the links between them. Trimming alters the caller's tracks, and later steps
 * read the new limits. Separate routes give the curve in which two mirrored blends cross and a
 * plane face across a section.
 */
#include "platform/vek/ops/blend/detail/corner.h"

#include <algorithm>
#include <cmath>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepLib.hxx>
#include <BRepOffsetAPI_MakeFilling.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2dAPI_Interpolate.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_BezierCurve.hxx>
#include <Geom_SphericalSurface.hxx>
#include <ProjLib.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include "platform/vek/math/constants.h"
#include "platform/vek/ops/blend/blendErrors.h"
#include "platform/vek/ops/blend/detail/sheet.h"

namespace VEK::ops::blend {
namespace {

/// A patch between rounds starts this much further back than where they cross, to have room to turn.
constexpr double kPatchRoom = 1.3;
/// An arc on a sphere is traced through this many points, and so to within this share of the radius.
constexpr int kTracePoints = 129;
constexpr double kTraceError = 2e-8;

/// Seen from outside, with the track leaving the vertex: its contact on the left, or on the right.
std::size_t side_of(const TrackEnd& end, bool left) { return end.start == left ? 0 : 1; }

// `depth` counts from the vertex, whichever way the track runs: on a guide of length 10, depth 2
// is distance 2 for a start and distance 8 for an end.
Section section_at(const TrackEnd& end, double depth) { return end.track->section(end.inside(depth)); }

/// Orders the ends so that the face on the left of each is on the right of the next.
std::vector<TrackEnd> in_turn(std::span<const TrackEnd> ends) {
    // Faces are stored as seen along the guide, so a track that ends at the vertex is seen
    // backwards and its sides swap: its left face has index 1, that of a track that starts there
    // index 0.
    const auto face = [](const TrackEnd& end, bool left) {
        const auto& seats = end.track->plan().seats;
        return (end.start ? seats.front() : seats.back()).faces[side_of(end, left)];
    };
    std::vector<TrackEnd> ring(ends.begin(), ends.end());
    // Grows the ring in place: what lies up to `end` is settled, and a fitting successor is
    // swapped in from the rest. Needs at least one end, since the loop looks at `end + 1` straight
    // away.
    for (auto end = ring.begin(); end + 1 != ring.end(); ++end) {
        const auto next = std::find_if(end + 1, ring.end(), [&](const TrackEnd& other) {
            return share_surface(face(*end, true), face(other, false));
        });
        require(next != ring.end(), error::kBlendCornerFailed);
        std::iter_swap(end + 1, next);
    }
    return ring;
}

// The edges must come in an order in which each touches those before it, or the wire is not done
// and its conversion throws. The first edge sets the direction of the wire.
TopoDS_Wire wire_of(const std::vector<TopoDS_Edge>& edges) {
    BRepBuilderAPI_MakeWire wire;
    for (const TopoDS_Edge& edge : edges) wire.Add(edge);
    return wire;
}

/// The parameter curve of an arc that keeps clear of the seam and the poles. The engine's projection may put
/// a meridian on the far side of a pole.
Handle(Geom2d_BSplineCurve) trace_on(const gp_Sphere& sphere, const TopoDS_Edge& arc) {
    const BRepAdaptor_Curve curve(arc);
    const Handle(TColgp_HArray1OfPnt2d) points = new TColgp_HArray1OfPnt2d(1, kTracePoints);
    const Handle(TColStd_HArray1OfReal) parameters = new TColStd_HArray1OfReal(1, kTracePoints);
    // Evenly spaced over the range of the arc: point 1 lies at fraction 0, point 65 at 0.5 and
    // point 129 at 1. Interpolating at the arc's own parameters keeps the trace in step with the
    // space curve, as an edge needs of its two curves.
    for (int i = 1; i <= kTracePoints; ++i) {
        const double t =
            std::lerp(curve.FirstParameter(), curve.LastParameter(), (i - 1.0) / (kTracePoints - 1));
        parameters->SetValue(i, t);
        points->SetValue(i, ProjLib::Project(sphere, curve.Value(t)));
    }
    Geom2dAPI_Interpolate trace(points, parameters, false, Precision::PConfusion());
    trace.Perform();
    return trace.Curve();
}

// The corner as a piece of one sphere, or nothing unless every blend is a round of the same
// constant radius that asks for a rolling ball and no setback, and a ball is found that rests on
// the faces between them.
std::optional<TopoDS_Face> ball_corner(const std::vector<TrackEnd>& ring, const gp_Pnt& vertex) {
    const TrackPlan& model = ring[0].track->plan();
    const double radius = model.sizes[0].at(0.0);
    std::vector<const Surface*> surfaces;
    for (const TrackEnd& end : ring) {
        const TrackPlan& plan = end.track->plan();
        const auto is_radius = [&](const SizeLaw& law) {
            return law.is_constant() && std::abs(law.at(0.0) - radius) < resabs;
        };
        if (plan.profile != BlendProfile::Round || !std::ranges::all_of(plan.sizes, is_radius) ||
            end.wish.corner != BlendCorner::RollingBall || end.wish.setback > resabs) {
            return {};
        }
        // The left face of each end is enough: in the ring it is also the right face of the next,
        // so each face between two blends is taken once.
        surfaces.push_back(section_at(end, 0.0).supports[side_of(end, true)].surface);
    }
    const auto centre = nested_ball(surfaces, radius, model.convex, vertex);
    if (!centre) return {};

    std::vector<TopoDS_Edge> arcs;
    gp_Vec middle;
    for (const TrackEnd& end : ring) {
        // Each blend is cut where its guide passes the centre of the ball, so that its last
        // section is an arc of the sphere and can bound the patch.
        const double distance = end.track->guide().abreast_of(*centre, end.inside(radius));
        end.track->trim(end.start, distance);
        const Section section = end.track->section(distance);
        arcs.push_back(BRepBuilderAPI_MakeEdge(section.curve()));
        // Unit vectors give each blend the same weight, and their sum points from the centre into
        // the patch.
        middle += gp_Vec(*centre, section.crest()).Normalized();
    }
    // The patch lies on the equator, opposite the seam.
    const gp_Ax3 axes(*centre, gp_Ax2(*centre, middle).XDirection(), -gp_Dir(middle));
    // The main axis is square to `middle` and the X axis runs against it, so the middle of the
    // patch falls at u = pi, v = 0, a quarter turn from either pole.
    const Handle(Geom_SphericalSurface) sphere = new Geom_SphericalSurface(axes, radius);
    const gp_Vec from(*centre, frame_on(arcs[0], 0.0).Location());
    // Makes the first arc run counterclockwise about `middle`; the wire follows it. The face is
    // made without a check of which side is inside, so this direction alone decides whether it is
    // the small patch or the rest of the sphere.
    if (middle.DotCross(from, gp_Vec(*centre, frame_on(arcs[0], 1.0).Location())) < 0) arcs[0].Reverse();
    const TopoDS_Face patch = BRepBuilderAPI_MakeFace(sphere, wire_of(arcs), false);
    for (const TopoDS_Edge& edge : engine::edges_in(patch)) {
        BRep_Builder().UpdateEdge(edge, trace_on(sphere->Sphere(), edge), patch, Precision::Confusion());
    }
    // The allowance grows with the ball: 2e-7 for a radius of 10.
    loosen(patch, radius * kTraceError);
    // The normals of the sphere point away from its centre, which is out of the material at a
    // convex corner and into it at a concave one.
    return engine::reversed_if(!model.convex, patch);
}

/// Where the left edge of one blend crosses the right edge of the next, on the face between them.
struct Crossing {
    double depth = 0.0;
    double next_depth = 0.0;
    Foot foot;
};

// Newton's method on two curves in space, from depth 0 on both. Fails if the curves run nearly
// parallel or have not met within the steps allowed. A depth may come out negative.
Crossing crossing_of(const TrackEnd& end, const TrackEnd& next) {
    constexpr int kMaxSteps = 20;
    constexpr double kProbe = 1e-4;
    const auto left = [&](double depth) { return section_at(end, depth).contacts[side_of(end, true)]; };
    const auto right = [&](double depth) { return section_at(next, depth).contacts[side_of(next, false)]; };
    Crossing crossing;
    for (int i = 0; i < kMaxSteps; ++i) {
        crossing.foot = left(crossing.depth);
        const gp_Pnt other = right(crossing.next_depth).point;
        const gp_Vec gap(crossing.foot.point, other);
        if (gap.Magnitude() < resabs / 100) return crossing;
        const gp_Vec a = gp_Vec(crossing.foot.point, left(crossing.depth + kProbe).point) / kProbe;
        const gp_Vec b = gp_Vec(other, right(crossing.next_depth + kProbe).point) / kProbe;
        const gp_Vec normal = a.Crossed(b);
        if (normal.Magnitude() < kSmoothAngle) break;
        // Solves a * s - b * t = gap in the plane of the two tangents; crossing with b or with a
        // removes one unknown. With a = (1, 0, 0), b = (0, 1, 0) and gap = (3, -2, 0) the steps
        // are 3 and 2, which brings straight edges together at once.
        crossing.depth += gap.Crossed(b).Dot(normal) / normal.SquareMagnitude();
        crossing.next_depth += gap.Crossed(a).Dot(normal) / normal.SquareMagnitude();
    }
    fail(error::kBlendCornerFailed);
}

/// An edge on `surface` through or towards the given points.
TopoDS_Edge link_on(const Surface& surface, const Foot& near, const std::vector<gp_Pnt>& points) {
    TColgp_Array1OfPnt2d poles(1, int(points.size()));
    // The poles lie in the parameters of the surface, so the curve stays on it. Two points give a
    // line there; with three, the curve starts and ends at the outer ones and is only drawn
    // towards the middle one.
    for (int i = 1; i <= poles.Length(); ++i) poles(i) = surface.foot(points[i - 1], near.uv).uv;
    const Handle(Geom2d_Curve) curve = new Geom2d_BezierCurve(poles);
    const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(curve, BRep_Tool::Surface(surface.face()));
    // An edge made from a parameter curve has no space curve yet, and `spanned` reads one.
    BRepLib::BuildCurve3d(edge, Precision::Confusion());
    return edge;
}

/// One side of a patch, with the face that the patch should be tangent to there.
struct PatchSide {
    TopoDS_Edge edge;
    // Null where the patch need only meet the edge, without tangency.
    TopoDS_Face tangent_to;
};

/// The edge in which the trimmed blend ends.
PatchSide end_side(const TrackEnd& end) {
    const Track& track = *end.track;
    const TopoDS_Face sheet =
        make_sheet(track, end.start ? track.stretches().front() : track.stretches().back()).face;
    const Section section = track.section(track.limit(end.start));
    std::vector<TopoDS_Edge> edges = engine::edges_in(sheet);
    // A degenerated edge has no curve in space to measure a distance to.
    std::erase_if(edges, [](const TopoDS_Edge& edge) { return BRep_Tool::Degenerated(edge); });
    return {std::ranges::min(edges, {},
                             [&](const TopoDS_Edge& edge) { return distance_to(edge, section.crest()); }),
            section.rule.profile == BlendProfile::Chamfer ? TopoDS_Face() : sheet};
}

TopoDS_Face filled(const std::vector<PatchSide>& sides) {
    constexpr int kDegree = 3;
    constexpr int kPointsOnSide = 20;
    constexpr int kIterations = 3;
    constexpr double kGap = 2e-5;
    constexpr double kAngle = kSmoothAngle / 2;
    constexpr int kFitDegree = 8;
    constexpr int kFitSpans = 40;
    BRepOffsetAPI_MakeFilling filling(kDegree, kPointsOnSide, kIterations, false, kGap / 10, kGap, kAngle,
                                      0.1, kFitDegree, kFitSpans);
    for (const PatchSide& side : sides) {
        // A side without a face is held in position only; the others are held in tangency too.
        side.tangent_to.IsNull() ? filling.Add(side.edge, GeomAbs_C0)
                                 : filling.Add(side.edge, side.tangent_to, GeomAbs_G1);
    }
    filling.Build();
    require(filling.IsDone(), error::kBlendCornerFailed);
    return TopoDS::Face(filling.Shape());
}

TopoDS_Face spanned(const std::vector<PatchSide>& sides) {
    if (std::ranges::all_of(sides, [](const PatchSide& side) { return side.tangent_to.IsNull(); })) {
        std::vector<TopoDS_Edge> edges;
        for (const PatchSide& side : sides) {
            double first = 0.0;
            double last = 0.0;
            const Handle(Geom_Curve) curve = BRep_Tool::Curve(side.edge, first, last);
            // New edges from the bare space curves leave the parameter curves on the sheets
            // behind. The orientation is dropped too, but the wire turns its edges to fit.
            edges.push_back(BRepBuilderAPI_MakeEdge(curve, first, last));
        }
        // Only a plane is accepted here; if the sides do not lie in one, the filling takes the
        // original edges.
        BRepBuilderAPI_MakeFace plane(wire_of(edges), true);
        if (plane.IsDone()) return plane;
    }
    return filled(sides);
}

TopoDS_Face patch_corner(const std::vector<TrackEnd>& ring) {
    const std::size_t count = ring.size();
    // One chamfer is enough to make the links straight and leave out the extra room, though the
    // ends of other profiles keep their tangency.
    const bool smooth = std::ranges::none_of(
        ring, [](const TrackEnd& end) { return end.track->plan().profile == BlendProfile::Chamfer; });
    std::vector<Crossing> crossings;
    for (std::size_t i = 0; i < count; ++i) crossings.push_back(crossing_of(ring[i], ring[(i + 1) % count]));

    std::vector<Section> sections;
    for (std::size_t i = 0; i < count; ++i) {
        // Each blend has two crossings, with the next on its left and the previous on its right,
        // and must end behind both. For depths 2 and 3 `least` is 3: without a setback the blend
        // ends at 3.9 if smooth and at 3 otherwise, while a setback of 5 is taken as it is.
        const double least =
            std::max({crossings[i].depth, crossings[(i + count - 1) % count].next_depth, 0.0});
        const double wish = ring[i].wish.setback;
        const double depth = wish > least + resfit ? wish : least * (smooth ? kPatchRoom : 1.0);
        ring[i].track->trim(ring[i].start, ring[i].inside(depth));
        sections.push_back(section_at(ring[i], depth));
    }

    std::vector<PatchSide> sides;
    gp_Vec outward;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t next = (i + 1) % count;
        const std::size_t left = side_of(ring[i], true);
        const Foot& from = sections[i].contacts[left];
        const gp_Pnt& to = sections[next].contacts[side_of(ring[next], false)].point;
        const Surface& surface = *sections[i].supports[left].surface;
        sides.push_back(end_side(ring[i]));
        outward += from.normal;
        // Where both blends end right at their crossing, their end edges already meet and a link
        // would have no length. Three equal chamfers at the corner of a cube so leave a triangle.
        if (from.point.IsEqual(to, resabs)) continue;
        if (smooth) {
            // The crossing serves as the middle pole, so the link bends towards it without
            // reaching it.
            const TopoDS_Edge link = link_on(surface, from, {from.point, crossings[i].foot.point, to});
            sides.push_back(
                {link, BRepBuilderAPI_MakeFace(BRep_Tool::Surface(surface.face()), Precision::Confusion())});
        } else {
            sides.push_back({link_on(surface, from, {from.point, to}), {}});
        }
    }
    // Neither a plane nor a filling comes with a dependable side, so the summed contact normals
    // say which way is out.
    return facing(spanned(sides), sections[0].crest(), outward);
}

}  // namespace

TopoDS_Face make_corner(std::span<const TrackEnd> ends, const gp_Pnt& vertex) {
    const std::vector<TrackEnd> ring = in_turn(ends);
    const std::optional<TopoDS_Face> ball = ball_corner(ring, vertex);
    return ball ? *ball : patch_corner(ring);
}

std::optional<TopoDS_Edge> make_mitre(const TrackEnd& first, const TrackEnd& second) {
    // Unit direction away from the vertex along the track, turned round for a track that ends
    // there.
    const auto inwards = [](const TrackEnd& end) {
        return gp_Vec(end.track->guide().at(end.inside(0.0)).Direction()) * (end.start ? 1.0 : -1.0);
    };
    const gp_Pnt vertex = first.track->guide().at(first.inside(0.0)).Location();
    // The difference of two unit directions is square to the plane that mirrors one into the
    // other.
    const gp_Vec normal = inwards(first) - inwards(second);
    const auto on_mirror = [&](const TrackEnd& end, double depth) {
        Profile profile = section_at(end, depth).profile();
        // Slides each pole along its blend into the mirror plane. With the vertex at the origin
        // and directions (1, 0, 0) and (0, 1, 0), the pole (0, 2, 0) of the first moves by 2 to
        // (2, 2, 0).
        for (gp_Pnt& pole : profile.poles)
            pole.Translate(inwards(end) * (gp_Vec(pole, vertex).Dot(normal) / inwards(end).Dot(normal)));
        // The two ends may list their poles in opposite orders; one common direction lets them be
        // compared pole by pole.
        if (gp_Vec(profile.poles.back(), profile.poles.front()).Dot(inwards(first) ^ inwards(second)) < 0) {
            std::ranges::reverse(profile.poles);
        }
        return profile;
    };
    const Profile mitre = on_mirror(first, 0.0);
    const auto is_mitre = [&](const Profile& other) {
        return std::ranges::equal(mitre.poles, other.poles, [](const gp_Pnt& a, const gp_Pnt& b) {
            return a.IsEqual(b, Precision::Confusion());
        });
    };
    // Sections at two depths must slide onto the same poles, which a blend that bends or changes
    // size between them does not do. Both tracks are probed at the reach of the first.
    const double depth = first.track->reach();
    if (!is_mitre(on_mirror(first, depth)) || !is_mitre(on_mirror(second, 0.0)) ||
        !is_mitre(on_mirror(second, depth)))
        return {};
    return BRepBuilderAPI_MakeEdge(mitre.bezier()).Edge();
}

TopoDS_Face make_stop(const Section& section) {
    // The square is centred on the crest: for a reach of 2 it extends 3.14 each way.
    const double half = 1.57 * section.reach();
    return BRepBuilderAPI_MakeFace(gp_Pln(section.crest(), section.plane_normal()), -half, half, -half, half);
}

}  // namespace VEK::ops::blend
