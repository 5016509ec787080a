/*
 * Builds the face that a blend's cross-sections sweep out along one stretch of a track. make_sheet
 * samples the sections and tries an extrusion, then a revolution, and accepts either only if one
 * motion carries the first section onto each of the others. Failing both, it interpolates a spline
 * surface through ever more sections until its edges lie close enough to the supports. The face is
 * finally turned so that its normal points to the air. A full round also gets a ridge, the line of
 * its middle contact.
 */
#include "platform/vek/ops/blend/detail/sheet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRep_Builder.hxx>
#include <BSplCLib.hxx>
#include <ElCLib.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Precision.hxx>
#include <TopoDS.hxx>
#include <gce_MakeCirc.hxx>
#include <gp_Circ.hxx>
#include <gp_Lin.hxx>
#include <gp_Torus.hxx>

#include "platform/vek/math/constants.h"
#include "platform/vek/ops/blend/blendErrors.h"

namespace VEK::ops::blend {
namespace {

// Doubling from 12 reaches 384 after five rounds, so at most six surfaces are fitted.
constexpr int kFewestSpans = 12;
constexpr int kMostSpans = 384;
constexpr int kDegreeAlong = 5;
/// Sections that a motion maps onto each other this closely make an analytic surface.
constexpr double kCongruent = 1e-7;
/// How far the edges of a fitted sheet should lie from their supports at most, and how far they may.
constexpr double kWantedGap = 2e-7;
// Between the wanted gap and this one a sheet is accepted with larger tolerances; beyond it the
// blend fails.
constexpr double kLargestGap = 2e-4;
constexpr double kWantedShapeError = 1e-4;
constexpr double kFullTurn = 2 * std::numbers::pi;

// Gives spans + 1 sections, and `overhang` more at either end, where the parameter runs outside
// the stretch. 12 spans with an overhang of 5 make 23 sections, and the stretch starts at index 5.
std::vector<Section> sections_of(const Track& track, const Track::Stretch& stretch, int spans,
                                 int overhang = 0) {
    std::vector<Section> sections;
    for (int i = -overhang; i <= spans + overhang; ++i) {
        sections.push_back(track.section(stretch, std::lerp(stretch.from, stretch.to, double(i) / spans)));
    }
    return sections;
}

// Compares the poles pairwise in order; different numbers of poles never match.
bool maps_onto(const gp_Trsf& motion, const Section& from, const Section& to) {
    return std::ranges::equal(
        from.profile().poles, to.profile().poles,
        [&](const gp_Pnt& a, const gp_Pnt& b) { return a.Transformed(motion).IsEqual(b, kCongruent); });
}

// Runs the same sweep over the profile and, for a full round, over its crest: an edge sweeps a
// face and a vertex sweeps an edge.
template <class Sweep>
Sheet swept(const Section& first, Sweep sweep) {
    Sheet sheet{TopoDS::Face(sweep(BRepBuilderAPI_MakeEdge(first.curve()).Shape()))};
    if (first.contacts.size() > 2)
        sheet.ridge = TopoDS::Edge(sweep(BRepBuilderAPI_MakeVertex(first.crest()).Shape()));
    return sheet;
}

std::optional<Sheet> extruded(const std::vector<Section>& sections) {
    const Section& first = sections.front();
    const gp_Vec way(first.crest(), sections.back().crest());
    // On a closed track the ends coincide and there is no direction to extrude in.
    if (way.Magnitude() < resabs) return {};
    for (const Section& section : sections) {
        gp_Trsf slide;
        // Projects each crest on the way, so the sections need not be evenly spaced: a crest 2.5
        // along a way of 10 slides by 25/100 of it. A crest beside the line then fails the
        // comparison of poles.
        slide.SetTranslation(way * (gp_Vec(first.crest(), section.crest()).Dot(way) / way.SquareMagnitude()));
        if (!maps_onto(slide, first, section)) return {};
    }
    return swept(first, [&](const TopoDS_Shape& shape) { return BRepPrimAPI_MakePrism(shape, way).Shape(); });
}

/// The engine's revolution only sees a torus in an arc that starts on its outer equator.
std::optional<TopoDS_Face> torus_face(const Section& section, const gp_Ax1& axis, double angle) {
    const GeomAdaptor_Curve arc(section.curve());
    // Only a circle whose plane contains the axis sweeps a torus.
    if (arc.GetType() != GeomAbs_Circle || !arc.Circle().Position().IsCoplanar(axis, kCongruent, kCongruent))
        return {};
    const gp_Pnt centre = ElCLib::Value(ElCLib::Parameter(gp_Lin(axis), section.hub), gp_Lin(axis));
    const gp_Vec spoke(centre, section.hub);
    // The hub must be further from the axis than the ball's radius, or the torus would meet
    // itself: 5 with a radius of 2 passes, 1 does not. This also refuses a hub on the axis, where
    // the spoke has no direction.
    if (spoke.Magnitude() < arc.Circle().Radius() + resfit) return {};

    // The angle round the tube as gp_Torus counts it: 0 on the outer equator, growing towards the
    // axis direction.
    const auto latitude = [&](const gp_Pnt& point) {
        const gp_Vec from_hub(section.hub, point);
        return std::atan2(from_hub.Dot(axis.Direction()), from_hub.Dot(spoke.Normalized()));
    };
    const double middle = latitude(section.crest());
    // Takes both ends relative to the crest, so that an arc across the jump at 180 degrees stays
    // whole. With the crest at 170, an end at -120 differs by -290, which becomes 70, and the
    // range ends at 240.
    const auto [low, high] =
        std::minmax({middle + std::remainder(latitude(section.contacts[0].point) - middle, kFullTurn),
                     middle + std::remainder(latitude(section.contacts[1].point) - middle, kFullTurn)});
    // Moves a range that starts below zero up by a full turn: -30 to 60 degrees becomes 330 to
    // 420.
    const double shift = low < -kCongruent ? kFullTurn : 0.0;
    // The spoke is the zero direction, so the face starts at the first section and turns by
    // `angle`, as the sweep does.
    const gp_Torus torus(gp_Ax3(centre, axis.Direction(), spoke), spoke.Magnitude(), arc.Circle().Radius());
    return BRepBuilderAPI_MakeFace(torus, 0.0, angle, low + shift, high + shift).Face();
}

std::optional<Sheet> revolved(const std::vector<Section>& sections) {
    const Section& first = sections.front();
    // The crests at 0, 4 and 8 of 13 sections define the circle. The last one is avoided because
    // on a closed track it coincides with the first.
    const std::size_t third = sections.size() / 3;
    const gce_MakeCirc circle(first.crest(), sections[third].crest(), sections[2 * third].crest());
    if (!circle.IsDone() || circle.Value().Radius() < resabs) return {};
    const gp_Ax1 axis = circle.Value().Axis();
    double angle = 0.0;
    for (std::size_t i = 1; i < sections.size(); ++i) {
        // Adds up the turns between neighbours, since a single measured angle cannot exceed half a
        // turn. Twelve turns of 30 degrees give the full 360.
        angle += gp_Vec(axis.Location(), sections[i - 1].crest())
                     .AngleWithRef(gp_Vec(axis.Location(), sections[i].crest()), axis.Direction());
        gp_Trsf turn;
        turn.SetRotation(axis, angle);
        if (!maps_onto(turn, first, sections[i])) return {};
    }
    // A turn that is full but for rounding is made exactly full, so that the sheet closes.
    if (angle > kFullTurn - kCongruent) angle = kFullTurn;
    Sheet sheet = swept(
        first, [&](const TopoDS_Shape& shape) { return BRepPrimAPI_MakeRevol(shape, axis, angle).Shape(); });
    // Replaces only the face; the ridge of the sweep stays.
    sheet.face = torus_face(first, axis, angle).value_or(sheet.face);
    return sheet;
}

/// The surface through the sections, with u across and section `i` at v = i.
Handle(Geom_BSplineSurface) skin(const std::vector<Section>& sections) {
    // The first section fixes the number of poles, the degree and the spans for all.
    const Profile model = sections.front().profile();
    const int across = int(model.poles.size());
    const int along = int(sections.size());
    std::vector<double> coordinates;
    TColStd_Array1OfReal parameters(1, along);
    for (int i = 0; i < along; ++i) {
        parameters(i + 1) = i;
        const Profile profile = sections[i].profile();
        for (int k = 0; k < across; ++k) {
            // Interpolates in homogeneous coordinates, four numbers for each pole, so that the
            // weights vary along the sheet together with the poles.
            const gp_XYZ weighted = profile.poles[k].XYZ() * profile.weights[k];
            coordinates.insert(coordinates.end(),
                               {weighted.X(), weighted.Y(), weighted.Z(), profile.weights[k]});
        }
    }

    // The sections next to either end are no knots, which leaves as many poles as there are sections.
    constexpr int kSkipped = kDegreeAlong / 2;
    // With 13 sections the knots are 0, 3, 4 to 9, and 12. The end knots count six times: 6 + 7 +
    // 6 = 19 = 13 + 5 + 1, as 13 poles of degree 5 require.
    TColStd_Array1OfReal v_knots(1, along - 2 * kSkipped);
    TColStd_Array1OfInteger v_counts(1, v_knots.Length());
    for (int i = 1; i <= v_knots.Length(); ++i) v_knots(i) = i - 1 + kSkipped;
    v_knots.ChangeFirst() = 0;
    v_knots.ChangeLast() = along - 1;
    v_counts.Init(1);
    v_counts.ChangeFirst() = v_counts.ChangeLast() = kDegreeAlong + 1;
    TColStd_Array1OfReal flat_knots(1, along + kDegreeAlong + 1);
    BSplCLib::KnotSequence(v_knots, v_counts, flat_knots);
    TColStd_Array1OfInteger derivatives(1, along);
    // Order 0 throughout: every row is a position, none a derivative.
    derivatives.Init(0);
    int problem = 0;
    // Treats a whole section as one point of 4 * across coordinates and overwrites the samples
    // with the poles.
    BSplCLib::Interpolate(kDegreeAlong, flat_knots, parameters, derivatives, 4 * across, coordinates[0],
                          problem);
    require(problem == 0, error::kNoRollingBall);

    TColgp_Array2OfPnt poles(1, across, 1, along);
    TColStd_Array2OfReal weights(1, across, 1, along);
    for (int i = 0; i < along; ++i) {
        for (int k = 0; k < across; ++k) {
            // Dividing by the weight leads back from homogeneous coordinates to points.
            const double* pole = &coordinates[4 * (i * across + k)];
            weights(k + 1, i + 1) = pole[3];
            poles(k + 1, i + 1) = gp_XYZ(pole[0], pole[1], pole[2]) / pole[3];
        }
    }
    TColStd_Array1OfReal u_knots(1, model.spans() + 1);
    TColStd_Array1OfInteger u_counts(1, u_knots.Length());
    for (int i = 1; i <= u_knots.Length(); ++i) u_knots(i) = i - 1;
    // Inner knots are repeated as often as the degree, so that each arc keeps its own poles. A
    // full round has the knots 0, 1, 2 with counts 3, 2, 3, and its ridge lies at u = 1.
    u_counts.Init(model.degree);
    u_counts.ChangeFirst() = u_counts.ChangeLast() = model.degree + 1;
    return new Geom_BSplineSurface(poles, weights, u_knots, v_knots, u_counts, v_counts, model.degree,
                                   kDegreeAlong);
}

struct FitError {
    double gap = 0.0;    ///< Between the edges and the supports.
    double shape = 0.0;  ///< Between the edges and the true contacts.
};

FitError error_of(const Geom_BSplineSurface& surface, const Section& truth, double v) {
    const double last = truth.profile().spans();
    // In the order of the contacts: left, right, middle. The last is used only by a full round,
    // where two spans put it at 1.
    const double u_of_side[] = {0.0, last, last / 2};
    FitError error;
    for (std::size_t side = 0; side < truth.contacts.size(); ++side) {
        const gp_Pnt fitted = surface.Value(u_of_side[side], v);
        const Support& support = truth.supports[side];
        const gp_Pnt foot = support.brink.IsNull()
                                ? support.surface->foot(fitted, truth.contacts[side].uv).point
                                : foot_on_curve(support.brink, fitted);
        // An edge that has slid along its support has no gap but still a shape error, so both are
        // measured.
        error.gap = std::max(error.gap, fitted.Distance(foot));
        error.shape = std::max(error.shape, fitted.Distance(truth.contacts[side].point));
    }
    return error;
}

void close_along(Geom_BSplineSurface& surface, double from, double to) {
    // After the cut the first and last rows of poles are the border curves themselves, and copying
    // one onto the other closes the ring exactly.
    surface.Segment(surface.UKnot(1), surface.UKnot(surface.NbUKnots()), from, to);
    for (int k = 1; k <= surface.NbUPoles(); ++k) {
        surface.SetPole(k, surface.NbVPoles(), surface.Pole(k, 1), surface.Weight(k, 1));
    }
}

Sheet fitted(const Track& track, const Track::Stretch& stretch) {
    const bool ring = track.is_closed() && track.stretches().size() == 1;
    // A ring is fitted past its ends and cut back, so that it closes smoothly; a varying size may have a kink
    // there.
    const int overhang = ring && track.plan().sizes[0].is_constant() ? kDegreeAlong : 0;
    Handle(Geom_BSplineSurface) surface;
    FitError worst;
    int spans = kFewestSpans;
    for (;; spans *= 2) {
        surface = skin(sections_of(track, stretch, spans, overhang));
        worst = {};
        for (int i = 0; i < spans; ++i) {
            // Tested halfway between sections, because at the sections themselves the surface is
            // exact by construction.
            const Section truth =
                track.section(stretch, std::lerp(stretch.from, stretch.to, (i + 0.5) / spans));
            // v counts from the first section of the overhang: with 5 of them the first test is at
            // 5.5.
            const FitError error = error_of(*surface, truth, overhang + i + 0.5);
            worst = {std::max(worst.gap, error.gap), std::max(worst.shape, error.shape)};
        }
        // At the most spans the loop ends whatever the error, and the check below decides.
        if ((worst.gap < kWantedGap && worst.shape < kWantedShapeError) || spans >= kMostSpans) break;
    }
    require(worst.gap < kLargestGap, error::kNoRollingBall);
    if (ring) close_along(*surface, overhang, overhang + spans);

    Sheet sheet{BRepBuilderAPI_MakeFace(surface, Precision::Confusion())};
    // The edges must reach their supports within tolerance. The factor of two allows for gaps
    // larger than those at the tested places.
    loosen(sheet.face, 2 * worst.gap);
    if (stretch.supports.size() > 2) {
        sheet.ridge = BRepBuilderAPI_MakeEdge(surface->UIso(1.0));
        loosen(sheet.ridge, 2 * worst.gap);
    }
    return sheet;
}

}  // namespace

Sheet make_sheet(const Track& track, const Track::Stretch& stretch) {
    // These sections serve both analytic attempts; a fitted sheet samples its own.
    const std::vector<Section> sections = sections_of(track, stretch, kFewestSpans);
    std::optional<Sheet> sheet = extruded(sections);
    if (!sheet) sheet = revolved(sections);
    if (!sheet) sheet = fitted(track, stretch);
    const Section& middle = sections[sections.size() / 2];
    // The sweeps and the fit leave the side open, so it is settled at the crest of the middle
    // section.
    sheet->face = facing(sheet->face, middle.crest(), middle.outward());
    return *sheet;
}

TopoDS_Face facing(const TopoDS_Face& face, const gp_Pnt& point, const gp_Dir& outward) {
    return Surface(face).foot(point).normal.Dot(outward) > 0 ? face : TopoDS::Face(face.Reversed());
}

// Raises tolerances only: the builder keeps a larger one that is already there. Vertices are
// included because theirs must not be smaller than those of their edges.
void loosen(const TopoDS_Shape& shape, double tolerance) {
    for (const TopoDS_Edge& edge : engine::edges_in(shape)) BRep_Builder().UpdateEdge(edge, tolerance);
    for (const TopoDS_Vertex& vertex : engine::vertices_in(shape))
        BRep_Builder().UpdateVertex(vertex, tolerance);
}

}  // namespace VEK::ops::blend
