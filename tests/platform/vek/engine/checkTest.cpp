#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Poly_Polygon3D.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>
#include <gp_Torus.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/detail/faceContacts.h"
#include "platform/vek/engine/excerpt.h"
#include "platform/vek/engine/faceIntegral.h"
#include "platform/vek/engine/fuse.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/shapeMaps.h"
#include "platform/vek/engine/validity.h"
#include "platform/vek/ops/boolean.h"
#include "platform/vek/ops/sweep.h"
#include "tests/platform/vek/engine/bodies.h"

namespace VEK::test {
namespace {

using Check = KernelTest;

/// A bicubic patch over [0, 9] x [0, 9] with a bump in the middle, and a face on it whose left side lies
/// `overhang` beyond the patch's bounds, where the engine extends the surface.
TopoDS_Face overhanging_patch(double overhang) {
    TColgp_Array2OfPnt poles(1, 4, 1, 4);
    for (int i = 1; i <= 4; ++i) {
        for (int j = 1; j <= 4; ++j) {
            const bool inner = (i == 2 || i == 3) && (j == 2 || j == 3);
            poles(i, j) = gp_Pnt(3 * (i - 1), 3 * (j - 1), inner ? 2 : 0);
        }
    }
    TColStd_Array1OfReal knots(1, 2);
    knots(1) = 0;
    knots(2) = 1;
    TColStd_Array1OfInteger multiplicities(1, 2);
    multiplicities.Init(4);
    const Handle(Geom_Surface) patch =
        new Geom_BSplineSurface(poles, knots, knots, multiplicities, multiplicities, 3, 3);
    const double left = -overhang / 9;
    const gp_Pnt2d corners[] = {{left, 0}, {1, 0}, {1, 1}, {left, 1}};
    BRepBuilderAPI_MakeWire wire;
    for (int i = 0; i < 4; ++i) {
        const Handle(Geom2d_TrimmedCurve) side = GCE2d_MakeSegment(corners[i], corners[(i + 1) % 4]).Value();
        wire.Add(BRepBuilderAPI_MakeEdge(side, patch).Edge());
    }
    BRepLib::BuildCurves3d(wire.Wire());
    return BRepBuilderAPI_MakeFace(patch, wire.Wire()).Face();
}

double largest_edge_tolerance(const TopoDS_Shape& shape) {
    double largest = 0;
    for (const TopoDS_Edge& edge : engine::edges_in(shape))
        largest = std::max(largest, BRep_Tool::Tolerance(edge));
    return largest;
}

TEST_F(Check, GivesAnEdgeThatOverhangsItsSurfaceTheToleranceOfTheGap) {
    struct Case {
        double overhang;
        double given;  ///< The tolerance that the engine gave the edges.
        bool sound;
    };
    const Case cases[] = {
        {0, 0, true},     {2e-5, 0, true},
        {6e-5, 0, true},  {6e-5, 1e-4, true},  // Lowered to the gap, and no further.
        {1e-2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.overhang << " given " << c.given);
        const TopoDS_Face face = overhanging_patch(c.overhang);
        for (const TopoDS_Edge& edge : engine::edges_in(face)) BRep_Builder().UpdateEdge(edge, c.given);
        ASSERT_TRUE(BRepCheck_Analyzer(face).IsValid());  // The engine's own checker sees no fault.
        ASSERT_EQ(engine::is_sound(face), c.sound);
        if (!c.sound) continue;
        EXPECT_GE(largest_edge_tolerance(face), c.overhang);
        EXPECT_LE(largest_edge_tolerance(face), std::max(2 * c.overhang, 1e-7));
        EXPECT_TRUE(is_sound(engine::make_body(face)));
    }
}

// The engine's fits of one curve can part within a span and meet again: a square whose bottom edge rises off
// the plane by `kBump` within a span of its spline, between two of the checker's even samples.
TEST_F(Check, LowersAnEdgesToleranceNoFurtherThanItsGapWithinASpan) {
    constexpr double kBump = 5e-5, kGiven = 1e-4;
    TColStd_Array1OfReal knots(1, 7);
    TColStd_Array1OfInteger multiplicities(1, 7);
    const double inner[] = {0, 0.502, 0.504, 0.506, 0.508, 0.510, 1};
    for (int i = 1; i <= 7; ++i) {
        knots(i) = inner[i - 1];
        multiplicities(i) = i == 1 || i == 7 ? 4 : 1;
    }
    // Poles at the Greville abscissae run along x as the parameter does; the fifth alone has the span's bump,
    // whose peak is two thirds of its height.
    const double flat[] = {0, 0, 0, 0, 0.502, 0.504, 0.506, 0.508, 0.510, 1, 1, 1, 1};
    TColgp_Array1OfPnt poles(1, 9);
    for (int i = 1; i <= 9; ++i) {
        const double x = 9 * (flat[i] + flat[i + 1] + flat[i + 2]) / 3;
        poles(i) = gp_Pnt(x, 0, i == 5 ? 1.5 * kBump : 0);
    }
    const Handle(Geom_BSplineCurve) bottom = new Geom_BSplineCurve(poles, knots, multiplicities, 3);
    TColgp_Array1OfPnt2d ends(1, 2);
    ends(1) = gp_Pnt2d(0, 0);
    ends(2) = gp_Pnt2d(9, 0);
    TColStd_Array1OfReal end_knots(1, 2);
    end_knots(1) = 0;
    end_knots(2) = 1;
    TColStd_Array1OfInteger end_multiplicities(1, 2);
    end_multiplicities.Init(2);
    const Handle(Geom2d_BSplineCurve) trace = new Geom2d_BSplineCurve(ends, end_knots, end_multiplicities, 1);

    BRep_Builder builder;
    TopoDS_Face face;
    builder.MakeFace(face, new Geom_Plane(gp_Pln()), Precision::Confusion());
    const gp_Pnt corners[] = {{0, 0, 0}, {9, 0, 0}, {9, 9, 0}, {0, 9, 0}};
    std::vector<TopoDS_Vertex> vertices;
    for (const gp_Pnt& corner : corners) vertices.push_back(BRepBuilderAPI_MakeVertex(corner).Vertex());
    for (const int i : {0, 1}) builder.UpdateVertex(vertices[i], kGiven);
    TopoDS_Edge edge;
    builder.MakeEdge(edge, bottom, kGiven);
    builder.Add(edge, vertices[0].Oriented(TopAbs_FORWARD));
    builder.Add(edge, vertices[1].Oriented(TopAbs_REVERSED));
    builder.UpdateEdge(edge, trace, face, kGiven);
    builder.Range(edge, 0, 1);
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    builder.Add(wire, edge);
    for (int i = 1; i < 4; ++i)
        builder.Add(wire, BRepBuilderAPI_MakeEdge(vertices[i], vertices[(i + 1) % 4]).Edge());
    builder.Add(face, wire);
    ASSERT_TRUE(BRepCheck_Analyzer(face).IsValid());

    ASSERT_TRUE(engine::is_sound(face));
    EXPECT_GE(BRep_Tool::Tolerance(edge), kBump);
    EXPECT_LT(BRep_Tool::Tolerance(edge), kGiven);
}

BODY* combined_drilled() {
    BODY* blank = cube();
    ops::boolean(blank, cylinder({5, 5, -1}, 2, 12), ops::BooleanKind::Subtract);
    return blank;
}

BODY* combined_pocket() {
    BODY* blank = cube();
    ops::boolean(blank, sphere({5, 3, 0}, 2.5), ops::BooleanKind::Subtract);
    return blank;
}

// Faces that only share edges do not cross, a ball sunk into a block does, and a check that takes "could not
// tell" for an answer still refuses what it can tell crosses.
TEST_F(Check, TellsFacesThatCrossFromFacesThatShareEdges) {
    const TopoDS_Shape drilled = engine::shape_of(combined_pocket());
    const std::optional<std::vector<engine::ShapePair>> apart = engine::crossings(drilled);
    ASSERT_TRUE(apart.has_value());
    EXPECT_TRUE(apart->empty());

    const TopoDS_Shape box = engine::shape_of(cube()), ball = engine::shape_of(sphere({5, 5, 10}, 2));
    const TopoDS_Shape both = engine::compound_of(std::array{box, ball});
    // The search runs on the shape itself, and leaves its tolerances and its edges' curves as they were.
    const auto state_of = [&] {
        std::vector<std::pair<double, int>> state;
        for (const TopoDS_Edge& edge : engine::edges_in(both))
            state.emplace_back(BRep_Tool::Tolerance(edge),
                               static_cast<const BRep_TEdge&>(*edge.TShape()).Curves().Extent());
        for (const TopoDS_Vertex& vertex : engine::vertices_in(both))
            state.emplace_back(BRep_Tool::Tolerance(vertex), 0);
        return state;
    };
    const auto before = state_of();
    const std::optional<std::vector<engine::ShapePair>> crossing = engine::crossings(both);
    EXPECT_EQ(state_of(), before);
    ASSERT_TRUE(crossing.has_value());
    ASSERT_FALSE(crossing->empty());
    const engine::ShapeSet parts = [&] {
        const std::vector<TopoDS_Shape> all = engine::parts_in(both);
        return engine::ShapeSet(all.begin(), all.end());
    }();
    for (const auto& [first, second] : *crossing) {
        EXPECT_TRUE(parts.contains(first) && parts.contains(second));
    }

    EXPECT_TRUE(engine::is_sound(both));
    EXPECT_FALSE(engine::is_sound(both, {.no_self_intersection = true}));
    EXPECT_FALSE(engine::is_sound(both, {.no_self_intersection = true, .crossings_may_be_unknown = true}));
    EXPECT_TRUE(engine::is_sound(drilled, {.no_self_intersection = true}));
}

// Walls, cones and balls that end on a plane or touch it, where their surfaces alone tell whether the faces
// meet only in what they share: a contact that is no shared edge or vertex is still a crossing.
TEST_F(Check, TellsWallsThatEndOnAFaceFromWallsThatTouchIt) {
    const auto side_of = [](BODY* body) {
        for (const TopoDS_Face& face : engine::faces_in(engine::shape_of(body)))
            if (!engine::is_plane(face)) return TopoDS_Shape(face);
        return TopoDS_Shape();
    };
    const auto with_box = [](const TopoDS_Shape& other) {
        return engine::compound_of(std::array{engine::shape_of(cube()), other});
    };
    const auto drilled = [](BODY* tool) {
        BODY* blank = cube();
        ops::boolean(blank, tool, ops::BooleanKind::Subtract);
        return engine::shape_of(blank);
    };
    // A cube with a hole of radius 2 through it, and a shape in or over the hole.
    const auto in_hole = [&](const TopoDS_Shape& other) {
        return engine::compound_of(std::array{drilled(cylinder({5, 5, -1}, 2, 12)), other});
    };
    const auto disc = [](const gp_Pnt& centre, double radius) {
        const TopoDS_Edge rim = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(centre, gp::DZ()), radius)).Edge();
        return TopoDS_Shape(BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(rim).Wire()).Face());
    };
    // All edges of a block rounded: rounds meet their faces along edges, their corner balls and each other
    // at vertices.
    const auto rounded_block = [] {
        const TopoDS_Shape block = BRepPrimAPI_MakeBox(40, 30, 20).Shape();
        BRepFilletAPI_MakeFillet rounds(block);
        for (const TopoDS_Edge& edge : engine::edges_in(block)) rounds.Add(3, edge);
        return rounds.Shape();
    };
    // The rounds of two edges of a corner, on their own: they touch where each has a vertex of its own.
    const auto corner_rounds = [] {
        const auto side = [](const gp_Ax2& axes, double length) {
            for (const TopoDS_Face& face :
                 engine::faces_in(BRepPrimAPI_MakeCylinder(axes, 3, length, kPi / 2).Shape()))
                if (!engine::is_plane(face)) return TopoDS_Shape(face);
            return TopoDS_Shape();
        };
        return engine::compound_of(std::array{side(gp_Ax2({3, 3, 3}, gp::DZ(), -gp::DX()), 14),
                                              side(gp_Ax2({3, 3, 3}, gp::DY(), -gp::DZ()), 24)});
    };
    // A rod along y beside a slanted plate, the plane x + z = 15, its axis 3 from the plane.
    const auto by_slant = [&](double radius) {
        const gp_Dir up(1, 0, 1);
        const TopoDS_Shape plate =
            BRepBuilderAPI_MakeFace(gp_Pln(gp_Ax3({7.5, 0, 7.5}, up, gp::DY())), -5, 5, 0, 10).Face();
        const gp_Pnt axis = gp_Pnt(7.5, -1, 7.5).Translated(gp_Vec(up) * 3);
        return engine::compound_of(std::array{plate, side_of(cylinder(axis, radius, 12, 0, gp::DY()))});
    };
    struct Case {
        const char* name;
        TopoDS_Shape shape;
        bool crosses;
    };
    const Case cases[] = {
        {"a hole through", drilled(cylinder({5, 5, -1}, 2, 12)), false},
        {"a blind hole", drilled(cylinder({5, 5, 4}, 2, 7)), false},
        {"a countersink", drilled(cone({5, 5, 4}, 3, 7)), false},
        {"a wall standing on the top", with_box(side_of(cylinder({5, 5, 10}, 2, 3))), true},
        {"a cone standing on the top", with_box(side_of(cone({5, 5, 10}, 2, 3))), true},
        {"a wall through the top", with_box(side_of(cylinder({5, 5, 8}, 2, 4))), true},
        {"a ball on the top", with_box(engine::shape_of(sphere({5, 5, 12}, 2))), true},
        {"a ball against a side", with_box(engine::shape_of(sphere({-2, 5, 5}, 2))), true},
        {"a wall standing in a hole", in_hole(side_of(cylinder({5, 5, 5}, 1, 10))), false},
        {"a wall round a hole", in_hole(side_of(cylinder({5, 5, 5}, 2.5, 10))), true},
        {"a wall over the rim of a hole", in_hole(side_of(cylinder({6.5, 5, 9}, 1, 10))), true},
        {"a disc in the mouth of a hole", in_hole(disc({5, 5, 10}, 1)), false},
        {"a disc on the top", with_box(disc({5, 5, 10}, 1)), true},
        {"a disc over the rim of a hole", in_hole(disc({6.5, 5, 10}, 1)), true},
        {"a quarter rod lying on the top",
         with_box(side_of(engine::make_body(
             BRepPrimAPI_MakeCylinder(gp_Ax2({1, 5, 12}, gp::DX(), -gp::DZ()), 2, 8, kPi / 2).Shape()))),
         true},
        {"a rounded block", rounded_block(), false},
        {"two rounds meeting at a corner apart from it", corner_rounds(), true},
        {"a rod beside a slanted plate", by_slant(2), false},
        {"a rod through a slanted plate", by_slant(3.5), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::vector<engine::ShapePair>> found = engine::crossings(c.shape);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(!found->empty(), c.crosses);
        // Where one pair will do, the search still finds one wherever there is one, and only pairs of the
        // whole search.
        const std::optional<std::vector<engine::ShapePair>> first = engine::first_crossings(c.shape);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(!first->empty(), c.crosses);
        for (const auto& [one, other] : *first)
            EXPECT_TRUE(std::ranges::any_of(*found, [&](const engine::ShapePair& pair) {
                return pair.first.IsSame(one) && pair.second.IsSame(other);
            }));
    }
}

// Faces on planes that cross meet only in what they share where one of them keeps to one side of the line in
// which the planes cross, and comes to it only along the other's edges and from its vertices. A plate that
// stands on a block, leans on an edge of it or touches a corner, with no edge or vertex shared, still crosses
// it, and so does one through it.
TEST_F(Check, TellsPlatesThatMeetAlongSharedEdgesFromPlatesThatTouch) {
    const auto with_box = [](const TopoDS_Shape& plate) {
        return engine::compound_of(std::array{engine::shape_of(cube()), plate});
    };
    // Over [u0, u1] x [v0, v1] of the plane through `origin`, whose axes are `across` and normal x across.
    const auto plate = [](const gp_Pnt& origin, const gp_Dir& normal, const gp_Dir& across, double u0,
                          double u1, double v0, double v1) {
        return TopoDS_Shape(
            BRepBuilderAPI_MakeFace(gp_Pln(gp_Ax3(origin, normal, across)), u0, u1, v0, v1).Face());
    };
    // A step: its faces meet along convex and concave edges that they share, and one of its sides is an L.
    const auto step = [] {
        BODY* blank = cube();
        ops::boolean(blank, block({0, 0, 0}, {20, 10, 5}), ops::BooleanKind::Unite);
        return engine::shape_of(blank);
    };
    // A disc square to the top, its rim touching the top at a point or running through it: a curved edge in
    // the band where the planes meet, which no rule of straight edges may clear.
    const auto disc = [](const gp_Pnt& centre, double radius) {
        const TopoDS_Edge rim = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(centre, gp::DX()), radius)).Edge();
        return TopoDS_Shape(
            BRepBuilderAPI_MakeFace(gp_Pln(centre, gp::DX()), BRepBuilderAPI_MakeWire(rim).Wire()));
    };
    const gp_Dir slant(1, 0, -1), off_edge(1, 0, 1);
    struct Case {
        const char* name;
        TopoDS_Shape shape;
        bool crosses;
    };
    const Case cases[] = {
        {"a step", step(), false},
        {"a disc standing on the top", with_box(disc({5, 5, 12}, 2)), true},
        {"a disc through the top", with_box(disc({5, 5, 11.5}, 2)), true},
        {"a disc above the top", with_box(disc({5, 5, 12.5}, 2)), false},
        {"a plate standing on the top", with_box(plate({5, 5, 10}, gp::DX(), gp::DY(), -3, 3, 0, 3)), true},
        {"a plate through the top", with_box(plate({5, 5, 10}, gp::DX(), gp::DY(), -3, 3, -1, 3)), true},
        {"a plate leaning on an edge", with_box(plate({10, 5, 10}, slant, gp::DY(), -3, 3, 0, 4)), true},
        {"a plate touching a corner", with_box(plate({10, 10, 10}, {1, 1, 1}, {1, -1, 0}, -2, 2, -2, 2)),
         true},
        {"a plate beside an edge", with_box(plate({10.5, 5, 10.5}, off_edge, gp::DY(), -3, 3, -3, 3)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::vector<engine::ShapePair>> found = engine::crossings(c.shape);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(!found->empty(), c.crosses);
        // Where every face is found valid first, the rules alone may spare the search.
        EXPECT_EQ(engine::is_sound(c.shape, {.no_self_intersection = true}), !c.crosses);
    }
}

// Three quarters of a ring and a small plate square to x at the ring's farthest point along x, or along -x,
// `gap` beyond it: the plate misses the ring or cuts into its tube. The ring starts off the cells in which
// its parameters are looked at, so that its farthest points lie inside them, and is not symmetric about them.
TEST_F(Check, TellsAPlateBesideARingFromOneThatCutsIntoIt) {
    constexpr double kMajor = 5, kMinor = 1;
    for (const gp_Dir& axis : {gp_Dir(0, 0, 1), gp_Dir(1, 1, 0), gp_Dir(1, 2, 3), gp_Dir(1, 0, 0)}) {
        gp_Vec out = gp_Vec(gp::DX()) - gp_Vec(axis) * axis.X();
        out = out.Magnitude() > 1e-9 ? out.Normalized() : gp_Vec(gp_Ax2({0, 0, 0}, axis).XDirection());
        // The farthest points lie a quarter turn less 0.2 and three quarters less 0.2 from the start.
        const gp_Ax2 start =
            gp_Ax2({0, 0, 0}, axis, gp_Dir(out)).Rotated(gp_Ax1({0, 0, 0}, axis), 0.2 - kPi / 2);
        const TopoDS_Shape ring = BRepPrimAPI_MakeTorus(start, kMajor, kMinor, 1.5 * kPi).Shape();
        for (const double side : {1.0, -1.0}) {
            for (const double gap : {0.05, -0.05}) {
                SCOPED_TRACE(testing::Message() << "axis (" << axis.X() << ", " << axis.Y() << ", "
                                                << axis.Z() << "), side " << side << ", gap " << gap);
                const gp_Pnt farthest =
                    gp_Pnt(0, 0, 0).Translated(side * (out * kMajor + gp_Vec(gp::DX()) * kMinor));
                const gp_Pnt centre = farthest.Translated(gp_Vec(gp::DX()) * (side * gap));
                const TopoDS_Shape plate =
                    BRepBuilderAPI_MakeFace(gp_Pln(centre, gp::DX()), -0.5, 0.5, -0.5, 0.5).Face();
                const std::optional<std::vector<engine::ShapePair>> found =
                    engine::crossings(engine::compound_of(std::array{ring, plate}));
                ASSERT_TRUE(found.has_value());
                EXPECT_EQ(!found->empty(), gap < 0);
            }
        }
    }
}

// A ring with a dent cut into the outside of its tube by a plane, so that its parameters' cells reach across
// the dent, and a plate square to x in the dent, beyond the tube's face, or cutting into the tube. The cells
// that hold no part of the face count for nothing: the search need not intersect the plate in the dent with
// the ring. That is what kept the engine's intersector off a round that touches the same torus in another
// face, where it walked along the contact for ever.
TEST_F(Check, KeepsARingApartFromAPlateWhereItsFaceIsCutAway) {
    const TopoDS_Shape ring = BRepPrimAPI_MakeTorus(gp_Ax2({0, 0, 0}, gp::DY(), gp::DX()), 5, 1.25).Shape();
    const TopoDS_Shape dented =
        BRepAlgoAPI_Common(ring, BRepPrimAPI_MakeBox(gp_Pnt(-7, -2, -7), gp_Pnt(4, 2, 7)).Shape()).Shape();
    TopoDS_Face tube;
    for (const TopoDS_Face& face : engine::faces_in(dented)) {
        if (BRepAdaptor_Surface(face).GetType() == GeomAbs_Torus) tube = face;
    }
    ASSERT_FALSE(tube.IsNull());
    for (const auto& [x, apart] : {std::pair(6.0, true), std::pair(5.5, true), std::pair(3.9, false)}) {
        SCOPED_TRACE(testing::Message() << "plate at x = " << x);
        const TopoDS_Face plate = BRepBuilderAPI_MakeFace(gp_Pln({x, 0, 0}, gp::DX()), -1, 1, -1, 1).Face();
        const std::vector<TopoDS_Face> faces{tube, plate};
        engine::EdgeFaces users;
        for (const TopoDS_Face& face : faces) {
            for (const TopoDS_Edge& edge : engine::edges_in(face)) users[edge].push_back(face);
        }
        engine::FaceContacts contacts(users);
        EXPECT_EQ(contacts.meet_only_where_shared(tube, plate), apart);
        EXPECT_EQ(contacts.meet_only_where_shared(plate, tube), apart);
        const std::optional<std::vector<engine::ShapePair>> found =
            engine::crossings(engine::compound_of(std::array{TopoDS_Shape(tube), TopoDS_Shape(plate)}));
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->empty(), apart);
    }
}

// A fitted patch that runs on along a ring's tube beyond the ring's face, as a round rolled against it does,
// lies apart from the face by a fifth of a turn of the tube; a patch across the tube cuts into it.
TEST_F(Check, TellsAPatchThatRunsOnAlongARingFromOneThatCutsIntoIt) {
    constexpr double kMajor = 5, kMinor = 1.25;
    const gp_Torus torus(gp_Ax3(gp::XOY()), kMajor, kMinor);
    TopoDS_Face ring;
    for (const TopoDS_Face& face :
         engine::faces_in(BRepPrimAPI_MakeTorus(kMajor, kMinor, 0, kPi / 2, kPi / 2).Shape())) {
        if (BRepAdaptor_Surface(face).GetType() == GeomAbs_Torus) ring = face;
    }
    ASSERT_FALSE(ring.IsNull());
    const auto fitted = [](const std::function<gp_Pnt(double, double)>& at) {
        constexpr int kSide = 25;
        TColgp_Array2OfPnt points(1, kSide, 1, kSide);
        for (int i = 1; i <= kSide; ++i) {
            for (int j = 1; j <= kSide; ++j)
                points(i, j) = at((i - 1.0) / (kSide - 1), (j - 1.0) / (kSide - 1));
        }
        return BRepBuilderAPI_MakeFace(
                   GeomAPI_PointsToBSplineSurface(points, 3, 8, GeomAbs_C2, 1e-6).Surface(),
                   Precision::Confusion())
            .Face();
    };
    // Round the tube from a fifth of a turn beyond the face's rim to the inside of the ring.
    const TopoDS_Face along = fitted([&](double s, double t) {
        return ElSLib::Value(kPi / 2 * s, std::lerp(kPi / 2 + 0.4, kPi, t), torus);
    });
    // Flat, at the height of the tube's points an eighth of a turn round it.
    const double height = kMinor * std::sin(kPi / 4);
    const TopoDS_Face across =
        fitted([&](double s, double t) { return gp_Pnt(std::lerp(-1, 7, s), std::lerp(-1, 7, t), height); });
    for (const auto& [patch, crosses] : {std::pair{along, false}, std::pair{across, true}}) {
        SCOPED_TRACE(crosses);
        const TopoDS_Shape both = engine::compound_of(std::array{ring, patch});
        const std::optional<std::vector<engine::ShapePair>> found = engine::crossings(both, {ring, patch});
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(!found->empty(), crosses);
    }
}

/// A sheet that waves along x as 0.5 sin x does, on a cubic spline of 200 spans over x in [0, 40] and y in
/// [0, 4], with a hole over x in [24, 28] and y in [1, 3]. Its poles lie over the spans' Greville points, so
/// that u is 5 x and v is y / 4.
TopoDS_Face wavy_sheet() {
    constexpr int kSpans = 200;
    TColgp_Array2OfPnt poles(1, kSpans + 3, 1, 2);
    for (int i = 1; i <= kSpans + 3; ++i) {
        // The mean of the knots that pole i spans, of 0, 0, 0, 0, 1, ..., 199, 200, 200, 200, 200.
        double greville = 0;
        for (int k = i; k < i + 3; ++k) greville += std::clamp(k - 3, 0, kSpans);
        const double x = 40.0 / kSpans * greville / 3;
        for (int j = 1; j <= 2; ++j) poles(i, j) = gp_Pnt(x, 4 * (j - 1), 0.5 * std::sin(x));
    }
    TColStd_Array1OfReal us(1, kSpans + 1), vs(1, 2);
    TColStd_Array1OfInteger u_counts(1, kSpans + 1), v_counts(1, 2);
    for (int i = 1; i <= kSpans + 1; ++i) {
        us(i) = i - 1;
        u_counts(i) = i == 1 || i == kSpans + 1 ? 4 : 1;
    }
    vs(1) = 0, vs(2) = 1;
    v_counts.Init(2);
    const Handle(Geom_Surface) sheet = new Geom_BSplineSurface(poles, us, vs, u_counts, v_counts, 3, 1);
    // Round the hole the other way from the outline.
    const gp_Pnt2d corners[] = {{120, 0.25}, {120, 0.75}, {140, 0.75}, {140, 0.25}};
    BRepBuilderAPI_MakeWire hole;
    for (int i = 0; i < 4; ++i) {
        const Handle(Geom2d_TrimmedCurve) side = GCE2d_MakeSegment(corners[i], corners[(i + 1) % 4]).Value();
        hole.Add(BRepBuilderAPI_MakeEdge(side, sheet).Edge());
    }
    BRepLib::BuildCurves3d(hole.Wire());
    BRepBuilderAPI_MakeFace face(BRepBuilderAPI_MakeFace(sheet, Precision::Confusion()).Face());
    face.Add(hole.Wire());
    return face.Face();
}

// Straight edges near a wavy sheet of 200 spans, over which the engine's intersector spends a second or more
// each, and minutes on the fitted rounds of a part: those that keep off it are shown apart by the hulls of
// the pieces of its spans, halved where they come near, and are left out of the search for crossings and of
// the fuse; those that pierce it are found.
TEST_F(Check, TellsStraightEdgesThatKeepOffASplineOfManySpansFromEdgesThatPierceIt) {
    const TopoDS_Face sheet = wavy_sheet();
    ASSERT_TRUE(BRepCheck_Analyzer(sheet).IsValid());
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(sheet);
    const auto height = [&](double x) { return surface->Value(5 * x, 0).Z(); };
    double crest = -1;
    for (int i = 0; i <= 40000; ++i) crest = std::max(crest, height(i / 1000.0));
    const double trough = 3 * kPi / 2 + 4 * kPi;
    const struct {
        const char* name;
        gp_Pnt from, to;
        bool meets;
    } cases[] = {
        {"along the sheet just over its crests, below their poles",
         {1, 2, crest + 2e-3},
         {39, 2, crest + 2e-3},
         false},
        {"across a trough just over it",
         {trough, 0.5, height(trough) + 0.01},
         {trough, 3.5, height(trough) + 0.01},
         false},
        {"across a trough, tilted through it",
         {trough, 0.5, height(trough) - 0.05},
         {trough, 3.5, height(trough) + 0.05},
         true},
        {"upright through the hole", {26, 2, -1}, {26, 2, 1}, false},
        {"upright beside the hole", {23, 2, -1}, {23, 2, 1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(c.from, c.to).Edge();
        engine::EdgeFaces users;
        for (const TopoDS_Edge& own : engine::edges_in(sheet)) users[own].push_back(sheet);
        EXPECT_EQ(engine::FaceContacts(users).keeps_off(edge, sheet), !c.meets);
        const std::optional<std::vector<engine::ShapePair>> found =
            engine::crossings(engine::compound_of(std::array<TopoDS_Shape, 2>{sheet, edge}), {sheet});
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(!found->empty(), c.meets);
        ASSERT_TRUE(engine::attempt([&] {
            const engine::Fuse fuse(std::array<TopoDS_Shape, 2>{edge, sheet});
            EXPECT_EQ(fuse.pieces(edge).size(), c.meets ? 2u : 1u);
        }));
    }
}

// The edges of one face are left out of the search only where the face is known valid: a loop that crosses
// itself is found by the search, and by the validity check before it.
TEST_F(Check, LooksAtTheEdgesOfAFaceNotKnownValid) {
    BRepBuilderAPI_MakeWire bow;
    const gp_Pnt corners[] = {{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}};
    for (int i = 0; i < 4; ++i) bow.Add(BRepBuilderAPI_MakeEdge(corners[i], corners[(i + 1) % 4]).Edge());
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), bow.Wire()).Face();
    const std::optional<std::vector<engine::ShapePair>> found = engine::crossings(face);
    ASSERT_TRUE(found.has_value());
    EXPECT_FALSE(found->empty());
    EXPECT_FALSE(engine::is_sound(face, {.no_self_intersection = true}));
}

/// The pieces of the faces of `operands` that `fuse` made, those for which `keep` holds.
template <class Keep>
std::vector<TopoDS_Face> pieces_of(const engine::Fuse& fuse, std::initializer_list<TopoDS_Shape> operands,
                                   Keep keep) {
    std::vector<TopoDS_Face> kept;
    for (const TopoDS_Shape& operand : operands) {
        for (const TopoDS_Face& face : engine::faces_in(operand)) {
            for (const TopoDS_Face& piece : fuse.pieces(face)) {
                if (keep(piece)) kept.push_back(piece);
            }
        }
    }
    return kept;
}

double centre_x(const TopoDS_Face& face) {
    GProp_GProps properties;
    BRepGProp::SurfaceProperties(face, properties);
    return properties.CentreOfMass().X();
}

// The pieces of two faces that the fuse intersected meet only where it made edges, where the result has all
// those edges; no pair is given for a meeting that left an edge out, nor for faces that lie on one plane.
// Their surfaces are then not intersected again, but the edges still are: an edge that runs across a face is
// still found.
TEST_F(Check, TakesTheFusesMeetingsOnlyWhereTheResultHasTheirEdges) {
    // A rod r 2 along x through a drum r 3 along z: the two walls meet in a loop at each side.
    const TopoDS_Shape rod = BRepPrimAPI_MakeCylinder(gp_Ax2({-10, 0, 0}, gp::DX()), 2, 20).Shape();
    const TopoDS_Shape drum = BRepPrimAPI_MakeCylinder(gp_Ax2({0, 0, -5}, gp::DZ()), 3, 10).Shape();
    ASSERT_TRUE(engine::attempt([&] {
        const engine::Fuse fuse(std::array{rod, drum});
        const auto is_wall = [](const TopoDS_Face& face) { return !engine::is_plane(face); };
        const std::vector<TopoDS_Face> walls = pieces_of(fuse, {rod, drum}, is_wall);
        const std::vector<engine::ShapePair> all = fuse.met_pieces(engine::compound_of(walls));
        // Each piece of the rod's wall with each of the drum's.
        const std::vector<TopoDS_Face> rod_walls = pieces_of(fuse, {rod}, is_wall);
        const std::vector<TopoDS_Face> drum_walls = pieces_of(fuse, {drum}, is_wall);
        EXPECT_EQ(all.size(), rod_walls.size() * drum_walls.size());
        for (const auto& [one, other] : all) {
            const auto is_in = [](const std::vector<TopoDS_Face>& faces, const TopoDS_Shape& face) {
                return std::ranges::any_of(faces, [&](const TopoDS_Face& it) { return it.IsSame(face); });
            };
            EXPECT_TRUE((is_in(rod_walls, one) && is_in(drum_walls, other)) ||
                        (is_in(rod_walls, other) && is_in(drum_walls, one)));
        }
        EXPECT_EQ(rod_walls.size(), 3);
        // Of the left loop only: the right one is in no face given.
        const std::vector<TopoDS_Face> left = pieces_of(
            fuse, {rod, drum}, [&](const TopoDS_Face& face) { return is_wall(face) && centre_x(face) < -1; });
        ASSERT_EQ(left.size(), 2);
        EXPECT_TRUE(fuse.met_pieces(engine::compound_of(left)).empty());
    }));

    // Two blocks that overlap: faces on one plane meet in an area, which is no edge.
    const TopoDS_Shape low = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
    const TopoDS_Shape high = BRepPrimAPI_MakeBox(gp_Pnt(5, 0, 5), 10, 10, 10).Shape();
    ASSERT_TRUE(engine::attempt([&] {
        const engine::Fuse fuse(std::array{low, high});
        const std::vector<TopoDS_Face> faces =
            pieces_of(fuse, {low, high}, [](const TopoDS_Face&) { return true; });
        const std::vector<engine::ShapePair> met = fuse.met_pieces(engine::compound_of(faces));
        EXPECT_FALSE(met.empty());
        for (const auto& [one, other] : met) {
            const gp_Pln a = BRepAdaptor_Surface(TopoDS::Face(one)).Plane(),
                         b = BRepAdaptor_Surface(TopoDS::Face(other)).Plane();
            EXPECT_FALSE(a.Axis().Direction().IsParallel(b.Axis().Direction(), 1e-9));
        }
    }));

    // A ball sunk into the top of a block, neither split: said to meet only in edges, they still cross where
    // the ball's seam runs through the top.
    const TopoDS_Shape box = engine::shape_of(cube()), ball = engine::shape_of(sphere({5, 5, 10}, 2));
    TopoDS_Shape top;
    for (const TopoDS_Face& face : engine::faces_in(box)) {
        if (engine::is_plane(face) && BRepAdaptor_Surface(face).Plane().Distance(gp_Pnt(5, 5, 10)) < 1e-9)
            top = face;
    }
    ASSERT_FALSE(top.IsNull());
    const TopoDS_Shape both = engine::compound_of(std::array{box, ball});
    const std::vector<engine::ShapePair> said{{top, engine::faces_in(ball).front()}};
    const std::optional<std::vector<engine::ShapePair>> found = engine::crossings(both, {}, said);
    ASSERT_TRUE(found.has_value());
    EXPECT_FALSE(found->empty());
    EXPECT_FALSE(engine::is_sound(both, {.no_self_intersection = true, .met_faces = said}));
}

TEST_F(Check, IntersectsTheSurfacesOfFacesOfOneOperandOnlyWhereAskedTo) {
    // A ball r 5 and a plate across it at x = -4, far from the ball's seam: the surfaces meet in a circle
    // of r 3 inside both faces, which the plate's edges keep clear of where it is 8 wide.
    const TopoDS_Shape ball = BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 5).Shape();
    const auto plate = [](double width) {
        const double half = width / 2;
        return BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(-4, 0, 0), gp::DX()), -half, half, -4, 4).Face();
    };
    for (const double width : {8.0, 5.0}) {
        SCOPED_TRACE(width);
        const TopoDS_Face across = plate(width);
        const TopoDS_Shape both = engine::compound_of(std::array{ball, TopoDS_Shape(across)});
        // The ball and the plate's face, as though the plate's edges were new.
        std::vector<std::vector<TopoDS_Shape>> one_family{engine::parts_in(ball)};
        one_family.front().push_back(across);
        const std::optional<std::vector<engine::ShapePair>> found = engine::crossings(both);
        const std::optional<std::vector<engine::ShapePair>> among_kin =
            engine::crossings(both, {}, {}, one_family);
        ASSERT_TRUE(found.has_value() && among_kin.has_value());
        EXPECT_FALSE(found->empty());
        // Where it is 5 wide, two of its edges run through the ball's face, which is still found.
        EXPECT_EQ(among_kin->empty(), width == 8.0);
    }
}

// A boolean that the engine cannot do on faces that go round their surfaces halves them and tries again.
TEST_F(Check, HalvedFacesAreValidAndCheckedAsNew) {
    struct Case {
        const char* name;
        BODY* body;
        std::size_t kept;  ///< The faces that halving leaves as they were.
    };
    const auto cut = [](BODY* blank, BODY* tool) {
        ops::boolean(blank, tool, ops::BooleanKind::Subtract);
        return blank;
    };
    const Case cases[] = {
        {"sphere", sphere({1, 2, 3}, 2.5), 0},
        {"torus", torus(10, 2), 0},
        {"drilled", cut(cube(), cylinder({5, 5, -1}, 2, 12)), 4},
        {"spherical pocket", cut(cube(), sphere({5, 3, 0}, 2.5)), 5},
        {"spherical pocket touching a side", cut(cube(), sphere({5, 2.5, 0}, 2.5)), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Excerpt whole(c.body);
        ASSERT_TRUE(engine::attempt([&] { whole.halve_closed_faces(); }));
        EXPECT_EQ(engine::faces_in(whole.known()).size(), c.kept);
        EXPECT_GT(whole.faces().size(), c.kept);
        EXPECT_TRUE(engine::is_sound(whole.shape(), {.input = whole.known(), .outward = false}));
    }
}

/// A ring swept from a disk has its seam round the tube where the disk's circle starts.
BODY* swept_ring(const gp_Dir& start) {
    const gp_Circ rim(gp_Ax2({0, 10, 7.5}, {0, 0, 1}, start), 1.25);
    BODY* disk = engine::make_body(
        BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(rim).Edge()).Wire()).Face());
    return ops::revolve(disk, {0, 5, 7.5}, {1, 0, 0}, 2 * kPi, 0, {});
}

// A boolean that the engine cannot do tries again with the seams and poles of whole tori and spheres
// elsewhere.
TEST_F(Check, FacesWithSeamsMovedAreWholeValidAndCheckedAsNew) {
    using Seams = engine::Excerpt::Seams;
    struct Case {
        const char* name;
        BODY* body;
        bool moved_to_start;
        bool turned;
    };
    const Case cases[] = {
        {"ring swept from its axis", swept_ring({1, 0, 0}), true, true},
        {"ring swept from below", swept_ring({-1, 1, 0}), true, true},
        {"ring swept from outside", swept_ring({0, 1, 0}), false, true},
        {"sphere", sphere({1, 2, 3}, 2.5, 0.7), false, true},
        {"drilled", combined_drilled(), false, false},
        {"spherical pocket", combined_pocket(), false, false},
    };
    Bnd_Box far;
    far.Update(50, 50, 50, 60, 60, 60);
    for (const Case& c : cases) {
        engine::Excerpt alone(c.body);
        EXPECT_FALSE(engine::guarded([&] { return alone.move_seams(Seams::kTurned, far); }));
        for (const Seams seams : {Seams::kAtStart, Seams::kTurned}) {
            SCOPED_TRACE(testing::Message() << c.name << (seams == Seams::kTurned ? ", turned" : ""));
            const bool expected = seams == Seams::kTurned ? c.turned : c.moved_to_start;
            engine::Excerpt whole(c.body);
            const std::vector<engine::Excerpt::Face> before = whole.faces();
            bool moved = false;
            ASSERT_TRUE(engine::attempt([&] { moved = whole.move_seams(seams, whole.bounds()); }));
            EXPECT_EQ(moved, expected);
            EXPECT_EQ(engine::faces_in(whole.known()).size(), whole.faces().size() - (expected ? 1 : 0));
            EXPECT_TRUE(engine::is_sound(whole.shape(), {.input = whole.known()}));
            for (std::size_t i = 0; i < before.size(); ++i) {
                const TopoDS_Face& face = whole.faces()[i].face;
                const double area = engine::area_of(before[i].face);
                EXPECT_NEAR(engine::area_of(face), area, 1e-9 * area);
                EXPECT_EQ(face.Orientation(), before[i].face.Orientation());
                if (!expected || !BRep_Tool::Surface(face)->IsUPeriodic()) continue;
                double u0 = 0, u1 = 0, v0 = 0, v1 = 0, low_u = 0, high_u = 0, low_v = 0, high_v = 0;
                BRep_Tool::Surface(face)->Bounds(u0, u1, v0, v1);
                BRepTools::UVBounds(face, low_u, high_u, low_v, high_v);
                EXPECT_NEAR(low_u, u0, 1e-12);
                EXPECT_NEAR(low_v, v0, 1e-12);
            }
        }
    }
}

/// A face on the plane z = 0 bounded by the polygon through `corners`, which need not lie on it.
TopoDS_Face polygon_face(std::initializer_list<gp_Pnt> corners) {
    BRepBuilderAPI_MakePolygon polygon;
    for (const gp_Pnt& corner : corners) polygon.Add(corner);
    polygon.Close();
    return BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), polygon.Wire()).Face();
}

/// A free edge along the x axis whose end vertex lies `miss` off the curve's end.
TopoDS_Edge edge_missing_its_end(double miss) {
    const BRep_Builder builder;
    TopoDS_Edge edge;
    builder.MakeEdge(edge, new Geom_Line(gp::OX()), Precision::Confusion());
    builder.Add(edge, BRepBuilderAPI_MakeVertex(gp_Pnt(0, 0, 0)).Vertex().Oriented(TopAbs_FORWARD));
    builder.Add(edge, BRepBuilderAPI_MakeVertex(gp_Pnt(4, miss, 0)).Vertex().Oriented(TopAbs_REVERSED));
    builder.Range(edge, 0, 4);
    return edge;
}

// The new faces and free edges of a result are analysed together, each shared edge once: a fault in any one
// of them still refuses the result, and faces that only share edges are sound.
TEST_F(Check, RefusesEachFaultOfNewFacesEdgesAndSolids) {
    const TopoDS_Face square = polygon_face({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
    const TopoDS_Face beside = polygon_face({{4, 0, 0}, {8, 0, 0}, {8, 4, 0}, {4, 4, 0}});
    const TopoDS_Face raised = polygon_face({{4, 0, 0}, {8, 0, 0}, {8, 4, 0.5}, {4, 4, 0}});
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(4, 4, 4).Shape();
    struct Case {
        const char* name;
        TopoDS_Shape result;
        bool outward;
        bool sound;
    };
    const Case cases[] = {
        {"faces side by side", engine::compound_of(std::array{square, beside}), true, true},
        {"a face off its plane beside a sound one", engine::compound_of(std::array{square, raised}), true,
         false},
        {"a free edge that misses its vertex", edge_missing_its_end(0.1), true, false},
        {"a face and a free edge that meets its end",
         engine::compound_of(std::array<TopoDS_Shape, 2>{square, edge_missing_its_end(0)}), true, true},
        {"a solid", box, true, true},
        {"a solid inside out", box.Reversed(), true, false},
        {"a solid inside out where that is legal", box.Reversed(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::is_sound(c.result, {.outward = c.outward}), c.sound);
    }
}

// A new face stores the traces of its own new edges on its plane, and leaves the edges that it shares with
// the input as they were.
TEST_F(Check, LeavesTheEdgesOfItsInputAsTheyWere) {
    const TopoDS_Face input = polygon_face({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
    TopoDS_Edge shared;
    for (const TopoDS_Edge& edge : engine::edges_in(input)) {
        if (BRep_Tool::Pnt(TopExp::FirstVertex(edge)).X() == 4 &&
            BRep_Tool::Pnt(TopExp::LastVertex(edge)).X() == 4)
            shared = edge;
    }
    ASSERT_FALSE(shared.IsNull());
    BRepBuilderAPI_MakePolygon outline;
    outline.Add(TopExp::LastVertex(shared));
    outline.Add(BRepBuilderAPI_MakeVertex(gp_Pnt(8, 4, 0)));
    outline.Add(BRepBuilderAPI_MakeVertex(gp_Pnt(8, 0, 0)));
    outline.Add(TopExp::FirstVertex(shared));
    BRepBuilderAPI_MakeWire wire(outline.Wire());
    wire.Add(TopoDS::Edge(shared.Reversed()));
    const TopoDS_Face added = BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), wire.Wire()).Face();
    ASSERT_TRUE(engine::is_sound(engine::compound_of(std::array{input, added}), {.input = input}));
    for (const TopoDS_Edge& edge : engine::edges_in(added)) {
        Standard_Boolean stored = false;
        double first = 0, last = 0;
        BRep_Tool::CurveOnSurface(edge, added, first, last, &stored);
        EXPECT_EQ(stored, !edge.IsSame(shared));
    }
}

TEST_F(Check, MeasuresVolumesBoundedBySplines) {
    // A drum of radius 5 and height 2 made a rational spline, on an axis through the origin and far from it.
    const TopoDS_Shape drum = BRepPrimAPI_MakeCylinder(gp_Ax2({0, 0, 18}, gp::DZ()), 5, 2).Shape();
    gp_Trsf away;
    away.SetTranslation({30, -20, 0});
    for (const TopoDS_Shape& placed :
         {drum, BRepBuilderAPI_Transform(drum, away, /*theCopyGeom=*/true).Shape()}) {
        const TopoDS_Shape spline = BRepBuilderAPI_NurbsConvert(placed).Shape();
        EXPECT_NEAR(engine::volume_of(spline), 50 * kPi, 1e-6);  // The engine's own rule is 1.35 over.
    }
}

TEST_F(Check, MeasuresASplineFaceThatFoldsWithinASpan) {
    // A sheet swept along y by the cubic ((u - a)^2, (u - a)^3), which stops and turns back at u = a inside
    // a span: the density of its area has a kink there, which the rule along u took for smooth. On the cubic
    // of one span, 8.3e-5 and 1.1e-4 off areas of about 0.57 (where the kink met a node, as at a half, none);
    // cut into 20 spans, where the strips take the short rule, up to 1.8e-5 off, into 64 up to 1.2e-6. Its
    // area is the cubic's length.
    for (const int spans : {1, 20, 64}) {
        for (const double a : {0.3, 0.47, 0.5, 0.61}) {
            const double x[] = {a * a, a * a - 2 * a / 3, a * a - 4 * a / 3 + 1.0 / 3, (1 - a) * (1 - a)};
            const double z[] = {-a * a * a, a * a - a * a * a, 2 * a * a - a - a * a * a, std::pow(1 - a, 3)};
            TColgp_Array2OfPnt poles(1, 4, 1, 2);
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 2; ++j) poles.SetValue(i + 1, j + 1, gp_Pnt(x[i], j, z[i]));
            TColStd_Array1OfReal knots(1, 2);
            knots.SetValue(1, 0), knots.SetValue(2, 1);
            TColStd_Array1OfInteger cubic(1, 2), linear(1, 2);
            cubic.Init(4), linear.Init(2);
            const Handle(Geom_BSplineSurface) sheet =
                new Geom_BSplineSurface(poles, knots, knots, cubic, linear, 3, 1);
            for (int k = 1; k < spans; ++k) sheet->InsertUKnot(1.0 * k / spans, 1, 1e-15);
            ASSERT_EQ(sheet->NbUKnots(), spans + 1);
            const TopoDS_Face face = BRepBuilderAPI_MakeFace(sheet, 1e-9).Face();
            // The length of (s^2, s^3) from 0 to t is ((4 + 9 t^2)^(3/2) - 8) / 27.
            const auto length = [](double t) { return (std::pow(4 + 9 * t * t, 1.5) - 8) / 27; };
            EXPECT_NEAR(engine::area_moments(face, {0, 0, 0}, 1e-9).size, length(a) + length(1 - a), 1e-9)
                << spans << " spans, a = " << a;
        }
    }
}

// The check tells a face inside out by the sign of its area, and a solid by its volume. On planes and the
// surfaces of revolution the area and the cone to the face come in closed form from the boundary alone, and
// must be the surface integral's; elsewhere, and where the boundary does not close, the surface is
// integrated.
TEST_F(Check, TellsAFaceInsideOutOnEveryKindOfSurface) {
    struct Patch {
        const char* name;
        Handle(Geom_Surface) surface;
        std::array<double, 4> bounds;
        bool closed_form;
        /// A seam's two curves change places as its wire turns, so that the turned face is no face.
        bool turns = true;
    };
    const gp_Ax3 tilted(gp_Pnt(3, -2, 7), gp_Dir(1, 1, 2));
    const Handle(Geom_Surface) cylinder = new Geom_CylindricalSurface(tilted, 5);
    const Patch patches[] = {
        {"plane", new Geom_Plane(tilted), {-1, 3, 2, 4}, true},
        {"cylinder", cylinder, {0.5, 2, -1, 3}, true},
        {"whole band of a cylinder", cylinder, {0, 2 * kPi, -1, 3}, true, false},
        {"cone", new Geom_ConicalSurface(tilted, 0.4, 3), {1, 4, -2, 5}, true},
        {"sphere up to its pole", new Geom_SphericalSurface(tilted, 4), {0.3, 2, -0.5, kPi / 2}, true},
        {"sphere across its middle",
         new Geom_SphericalSurface(tilted, 4),
         {0, 2 * kPi, -1, 0.7},
         true,
         false},
        {"torus", new Geom_ToroidalSurface(tilted, 6, 2), {0.2, 1.5, -2, 3}, true},
        {"spline",
         GeomConvert::SurfaceToBSplineSurface(
             new Geom_RectangularTrimmedSurface(cylinder, 0.5, 2.0, -1.0, 3.0)),
         {0.2, 0.8, 0.1, 0.9},
         false},
    };
    for (const Patch& patch : patches) {
        SCOPED_TRACE(patch.name);
        const auto [u0, u1, v0, v1] = patch.bounds;
        const TopoDS_Face face = BRepBuilderAPI_MakeFace(patch.surface, u0, u1, v0, v1, 1e-7).Face();
        TopoDS_Face turned = TopoDS::Face(face.EmptyCopied());
        for (TopoDS_Iterator wire(face); wire.More(); wire.Next())
            BRep_Builder().Add(turned, wire.Value().Reversed());
        GProp_GProps integral;
        BRepGProp::SurfaceProperties(face, integral);
        ASSERT_GT(integral.Mass(), 0.1);
        std::vector<TopoDS_Face> given_faces{face, TopoDS::Face(face.Reversed())};
        if (patch.turns) given_faces.push_back(turned);
        for (const TopoDS_Face& given : given_faces) {
            const bool inside_out = given.TShape() == turned.TShape();
            EXPECT_EQ(engine::guarded([&] { return engine::is_inside_out(given); }), inside_out);
            const std::optional<double> area =
                engine::guarded([&] { return engine::area_in_closed_form(given); });
            ASSERT_EQ(area.has_value(), patch.closed_form);
            if (area) {
                EXPECT_NEAR(*area, inside_out ? -integral.Mass() : integral.Mass(), 1e-6 * integral.Mass());
            }
            // The cone to the face from a point off its axis, which the volume of a solid sums, is the
            // surface integral's too.
            const position apex(-4, 9, 1);
            const std::optional<double> cone =
                engine::guarded([&] { return engine::cone_volume_in_closed_form(given, apex); });
            ASSERT_EQ(cone.has_value(), patch.closed_form);
            if (cone) {
                const double surface =
                    engine::guarded([&] { return engine::cone_moments(given, apex, 1e-10); }).size;
                EXPECT_GT(std::abs(surface), 1);
                EXPECT_NEAR(*cone, surface, 1e-8 * std::abs(surface));
            }
        }
    }
    // A side whose parameter curve lies some turns further round leaves the boundary open.
    const TopoDS_Face strip = BRepBuilderAPI_MakeFace(cylinder, 0, 1, 0, 2, Precision::Confusion()).Face();
    for (const TopoDS_Edge& edge : engine::edges_in(strip)) {
        double first = 0, last = 0;
        const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, strip, first, last);
        if (curve->Value(first).X() < 0.5 || curve->Value(last).X() < 0.5) continue;
        BRep_Builder().UpdateEdge(edge,
                                  Handle(Geom2d_Curve)::DownCast(curve->Translated(gp_Vec2d(2 * kPi, 0))),
                                  strip, BRep_Tool::Tolerance(edge));
    }
    EXPECT_FALSE(engine::guarded([&] { return engine::area_in_closed_form(strip); }).has_value());
}

TEST_F(Check, RefusesToMeasureAFaceWhoseCurvesWanderRoundItsAxis) {
    // A strip of a cylinder, one of its sides given a parameter curve some turns further round, as the
    // engine's failed fillets leave them a million turns away. Measured, it gained a whole band each turn.
    const Handle(Geom_Surface) cylinder = new Geom_CylindricalSurface(gp::XOY(), 5);
    for (const int turns : {0, 1000}) {
        SCOPED_TRACE(turns);
        const TopoDS_Face face = BRepBuilderAPI_MakeFace(cylinder, 0, 1, 0, 2, Precision::Confusion()).Face();
        for (const TopoDS_Edge& edge : engine::edges_in(face)) {
            double first = 0, last = 0;
            const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, first, last);
            if (curve->Value(first).X() < 0.5 || curve->Value(last).X() < 0.5) continue;
            const Handle(Geom2d_Curve) moved =
                Handle(Geom2d_Curve)::DownCast(curve->Translated(gp_Vec2d(2 * kPi * turns, 0)));
            BRep_Builder().UpdateEdge(edge, moved, face, BRep_Tool::Tolerance(edge));
        }
        double area = 0;
        EXPECT_EQ(engine::attempt([&] {
                      area = engine::area_moments(face, {0, 0, 0}, 1e-9).size;
                  }),
                  turns == 0);
        if (turns == 0) {
            EXPECT_NEAR(area, 10, 1e-9);
        }
    }
}

// Walks that were the engine's explorer must meet the same parts, in the same order, oriented and placed
// alike.
TEST_F(Check, WalksPartsAsTheEngineExplorerDoes) {
    TopoDS_Shape turned = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(1, 2, 3), gp::DY()), 2, 5).Shape();
    turned.Move(TopLoc_Location(gp_Trsf().Inverted()));
    gp_Trsf shift;
    shift.SetTranslation(gp_Vec(3, 0, 1));
    turned = turned.Moved(TopLoc_Location(shift)).Reversed();
    TopoDS_Face slit = BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), -5, 5, -5, 5).Face();
    TopoDS_Wire inside;
    BRep_Builder().MakeWire(inside);
    BRep_Builder().Add(
        inside, BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 1, 0)).Edge().Oriented(TopAbs_INTERNAL));
    BRep_Builder().Add(slit, inside);
    BRep_Builder().Add(slit, BRepBuilderAPI_MakeVertex(gp_Pnt(2, 2, 0)).Vertex().Oriented(TopAbs_INTERNAL));
    const TopoDS_Shape both = engine::compound_of(std::array{turned, TopoDS_Shape(slit)});
    const struct {
        TopAbs_ShapeEnum kind, avoid;
    } walks[] = {{TopAbs_FACE, TopAbs_SHAPE}, {TopAbs_EDGE, TopAbs_SHAPE},  {TopAbs_VERTEX, TopAbs_SHAPE},
                 {TopAbs_EDGE, TopAbs_FACE},  {TopAbs_VERTEX, TopAbs_EDGE}, {TopAbs_WIRE, TopAbs_SOLID},
                 {TopAbs_SOLID, TopAbs_SHAPE}};
    for (const TopoDS_Shape& shape : {both, turned, TopoDS_Shape(slit)}) {
        for (const auto [kind, avoid] : walks) {
            SCOPED_TRACE(testing::Message()
                         << "shape " << shape.ShapeType() << " kind " << kind << " avoid " << avoid);
            std::vector<TopoDS_Shape> expected, walked;
            for (TopExp_Explorer it(shape, kind, avoid); it.More(); it.Next())
                expected.push_back(it.Current());
            engine::for_each_part(
                shape, kind, [&](const TopoDS_Shape& part) { walked.push_back(part); }, avoid);
            ASSERT_EQ(walked.size(), expected.size());
            for (std::size_t i = 0; i < walked.size(); ++i) EXPECT_TRUE(walked[i].IsEqual(expected[i])) << i;
        }
    }
}

// Boxes are saved with the shapes, so the quick road for straight edges and planes must give the engine's own
// box to the last bit, and leave every other shape to the engine.
TEST_F(Check, BoundsStraightShapesExactlyAsTheEngineDoes) {
    const TopoDS_Shape moved = BRepBuilderAPI_Transform(
        BRepPrimAPI_MakeBox(gp_Pnt(0.1, 0.2, 0.3), 4, 5, 6).Shape(), gp_Trsf().Multiplied([] {
            gp_Trsf turn;
            turn.SetRotation(gp_Ax1(gp_Pnt(1, 2, 3), gp_Dir(1, 1, 1)), 0.7);
            return turn;
        }()),
        /*Copy=*/false);
    TopoDS_Face holed =
        BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0),
                                                           gp_Pnt(10, 10, 0), gp_Pnt(0, 10, 0),
                                                           /*Close=*/true)
                                    .Wire())
            .Face();
    BRep_Builder().Add(holed, BRepBuilderAPI_MakePolygon(gp_Pnt(2, 2, 0), gp_Pnt(2, 4, 0), gp_Pnt(4, 4, 0),
                                                         /*Close=*/true)
                                  .Wire());
    TopoDS_Face endless = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 1), gp::DZ())).Face();
    endless.Infinite(true);
    BRep_Builder().Add(endless, BRepBuilderAPI_MakePolygon(gp_Pnt(2, 2, 1), gp_Pnt(2, 4, 1), gp_Pnt(4, 4, 1),
                                                           /*Close=*/true)
                                    .Wire());
    const TopoDS_Edge loose = BRepBuilderAPI_MakeEdge(gp_Pnt(1, 2, 3), gp_Pnt(-4, 5, 9));
    BRep_Builder().UpdateEdge(loose, 0.01);
    const TopoDS_Edge meshed = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(3, 0, 0));
    TColgp_Array1OfPnt nodes(1, 2);
    nodes(1) = gp_Pnt(0, 0, 0);
    nodes(2) = gp_Pnt(3, 1, 0);
    BRep_Builder().UpdateEdge(meshed, new Poly_Polygon3D(nodes));

    std::vector<std::pair<std::string, TopoDS_Shape>> shapes{
        {"a holed square", holed},
        {"an endless plane with a hole", endless},
        {"a line with a loose tolerance", loose},
        {"an edge with a polygon", meshed},
        {"a circle", BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(1, 1, 1), gp::DZ()), 2))},
        {"a cylinder's side",
         engine::faces_in(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(1, 1, 1), gp::DX()), 2, 3).Shape()).front()},
    };
    for (const TopoDS_Face& face : engine::faces_in(moved)) shapes.push_back({"a turned box's face", face});
    for (const TopoDS_Edge& edge : engine::edges_in(moved)) shapes.push_back({"a turned box's edge", edge});
    for (const auto& [name, shape] : shapes) {
        SCOPED_TRACE(name);
        Bnd_Box expected;
        BRepBndLib::Add(shape, expected, /*useTriangulation=*/false);
        if (shape.ShapeType() == TopAbs_FACE && shape.Infinite()) expected.SetWhole();
        const Bnd_Box box = engine::loose_bounds(shape);
        ASSERT_EQ(box.IsWhole(), expected.IsWhole());
        if (expected.IsWhole()) continue;
        EXPECT_EQ(box.GetGap(), expected.GetGap());
        for (const auto corner : {&Bnd_Box::CornerMin, &Bnd_Box::CornerMax}) {
            EXPECT_EQ((box.*corner)().X(), (expected.*corner)().X());
            EXPECT_EQ((box.*corner)().Y(), (expected.*corner)().Y());
            EXPECT_EQ((box.*corner)().Z(), (expected.*corner)().Z());
        }
    }
}

}  // namespace
}  // namespace VEK::test
