#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gtest/gtest.h>

#include "platform/vek/engine/check.h"
#include "platform/vek/ops/local/detail/trimmedFace.h"
#include "platform/vek/ops/local/localErrors.h"
#include "platform/vek/ops/local/midSurface.h"
#include "platform/vek/ops/local/orientedSurface.h"
#include "tests/platform/vek/local/shapes.h"

namespace local_test {
namespace {

using namespace VEK;
using namespace VEK::ops::local;
using engine::Result;

const gp_Pnt kTop(8, 8, 20);

Result shell(const TopoDS_Shape& shape, const std::vector<gp_Pnt>& open, double inward, double outward = 0) {
    std::vector<TopoDS_Face> faces = engine::faces_in(shape);
    for (const TopoDS_Face& face : faces_at(shape, open)) std::erase(faces, face);
    const TopoDS_Shape walls = engine::compound_of(faces);
    FitErrors errors;
    return hollow({shape}, uniform_offsets(walls, -inward), uniform_offsets(walls, outward), errors);
}

Result thick(const TopoDS_Shape& sheet, double front, double back = 0) {
    FitErrors errors;
    return thicken({sheet}, offset_surfaces(uniform_offsets(sheet, front), errors),
                   offset_surfaces(uniform_offsets(sheet, back), errors));
}

TopoDS_Shape sheet_of(const TopoDS_Shape& shape, const std::vector<gp_Pnt>& at) {
    return engine::compound_of(faces_at(shape, at));
}
TopoDS_Shape tube() { return sheet_of(rod({0, 0, 0}, gp::DZ(), 10, 20), {{10, 0, 10}}); }
TopoDS_Shape all_round(double radius) {
    return rounded(block(), radius, [](const gp_Pnt&) { return true; });
}
TopoDS_Shape bent_sheet() {
    return sheet_of(rounded(block(), 3, is_upright), {{20, 0, 10}, {40, 0, 10}, {40, 15, 10}});
}

/// The volume of a box whose edges are all rounded.
double pillow(double a, double b, double c, double r) {
    a -= 2 * r, b -= 2 * r, c -= 2 * r;
    return a * b * c + 2 * r * (a * b + b * c + a * c) + kPi * r * r * (a + b + c) + 4 * kPi * r * r * r / 3;
}

TEST(Hollow, LeavesWalls) {
    const double upright = 20 * (1200 - 36 * kCorner);
    const auto ribbed = [] { return fuse(block(), box({19, 5, 20}, {21, 25, 30})); };
    const auto cup = [] {
        return rounded(rod({0, 0, 0}, gp::DZ(), 10, 20), 3, [](const gp_Pnt& p) { return p.Z() < 1; });
    };
    const auto cup_volume = [](double radius, double height, double r) {
        return kPi * radius * radius * height - 2 * kPi * (radius - 0.22336794 * r) * r * r * kCorner;
    };
    const auto tee = [](double shrink) {
        return fuse(rod({0, 0, 0}, gp::DZ(), 10 - shrink, 40), rod({0, 0, 20}, gp::DY(), 6 - shrink, 25));
    };
    // A quarter ring stands on an edge of a cube, its circle of centres tangent to the side x = 10 there.
    // Offset, the side and the ring no longer meet at that vertex.
    const auto ring = [](double minor, double from, double sweep) {
        const gp_Ax2 axes({5, 10, 2.5}, gp::DZ(), gp_Dir(std::cos(from), std::sin(from), 0));
        return BRepPrimAPI_MakeTorus(axes, 5, minor, sweep).Shape();
    };
    const TopoDS_Shape ring_on_edge =
        cut(fuse(box({0, 0, 0}, {10, 10, 10}), ring(1.25, 0, kPi / 2)), box({5, 10, 2.5}, {7.5, 15, 10}));
    // Its cavity, from the solids whose walls the faces are: the cube and the ring shrink, and the notch
    // grows. The thinner ring, carried on past its end, crosses the cube's inner wall on either side of the
    // point where it touches it; what lies behind that wall and between the moved ends is cavity too.
    const auto ring_cavity = [&](double wall) {
        const TopoDS_Shape ends = cut(cut(ring(1.25 - wall, 0, kPi / 2), box({0, 9, 0}, {11, 10 + wall, 5})),
                                      box({4, 13, 0}, {5 + wall, 17, 5}));
        const TopoDS_Shape corner = box({0, 10 - wall, 0}, {10 - wall, 10 + wall, 5});
        const TopoDS_Shape crossing = cut(corner, cut(corner, ring(1.25 - wall, -0.5, 1)));
        const TopoDS_Shape inner = box({wall, -1, wall}, {10 - wall, 10 - wall, 10 - wall});
        return cut(fuse(fuse(inner, ends), crossing),
                   box({5 - wall, 10 - wall, 2.5 - wall}, {7.5 + wall, 15 + wall, 10 + wall}));
    };
    // Material that touches itself along a line comes apart there: a hole tangent to a wall, two blocks
    // that share an edge.
    const auto cube = [] { return box({0, 0, 0}, {10, 10, 10}); };
    const auto tangent_hole = [&] { return cut(cube(), rod({7.5, 5, -1}, gp::DZ(), 2.5, 12)); };
    const auto on_edge = [&] { return fuse(cube(), box({10, 10, 0}, {20, 20, 10})); };
    const auto corner_round = [] {
        return rounded(block(), 3, [](const gp_Pnt& middle) { return middle.IsEqual({0, 30, 10}, 1e-6); });
    };
    // A rod lies on a floor, touching it along a line, and runs into a wall: the wall comes round the vertex
    // where that line meets it twice, on either side of the rod.
    const auto rod_on_floor = [] {
        return fuse(fuse(box({0, 0, 0}, {10, 10, 5}), box({0, 0, 0}, {10, 2.5, 10})),
                    rod({5, 2.5, 6.25}, gp::DY(), 1.25, 5));
    };
    const auto rod_on_floor_cavity = [](double wall) {
        return fuse(fuse(box({wall, wall, wall}, {10 - wall, 10 - wall, 5 - wall}),
                         box({wall, wall, wall}, {10 - wall, 2.5 - wall, 10 - wall})),
                    rod({5, 1, 6.25}, gp::DY(), 1.25 - wall, 6.5 - wall));
    };
    expect_results({
        {"rod on a floor runs into a wall", [&] { return shell(rod_on_floor(), {}, 0.5); },
         engine::volume_of(cut(rod_on_floor(), rod_on_floor_cavity(0.5))), 0, 1e-6},
        {"rod on a floor vanishes",
         [&] {
             return shell(rod_on_floor(), {{5, 10, 2}}, 1.5);
         },
         engine::volume_of(rod_on_floor()) - 7 * 8.5 * 2, 0, 1e-6},
        {"hole tangent to a wall",
         [&] {
             return shell(tangent_hole(), {{2, 2, 10}}, 0.5);
         },
         engine::volume_of(tangent_hole()) - engine::volume_of(cut(box({0.5, 0.5, 0.5}, {9.5, 9.5, 10}),
                                                                   rod({7.5, 5, -1}, gp::DZ(), 3, 12)))},
        {"blocks on an edge",
         [&] {
             return shell(on_edge(), {{2, 2, 10}, {12, 12, 10}}, 1);
         },
         2 * (1000 - 8 * 8 * 9)},
        {"round beside the opening just vanishes",
         [&] {
             return shell(corner_round(), {{20, 30, 10}}, 3);
         },
         24000 - 9 * 20 * kCorner - 34 * 27 * 14},
        {"round beside the opening vanishes",
         [&] {
             return shell(corner_round(), {{20, 30, 10}}, 4);
         },
         24000 - 9 * 20 * kCorner - 32 * 26 * 12},
        {"open box", [] { return shell(block(), {kTop}, 2); }, 7152, 11},
        {"outward", [] { return shell(block(), {kTop}, 0, 2); }, 8912, 11},
        {"both ways", [] { return shell(block(), {kTop}, 2, 2); }, 7152 + 8912, 11},
        {"closed", [] { return shell(block(), {}, 2); }, 9024, 12},
        {"two open",
         [] {
             return shell(block(), {kTop, {40, 15, 10}}, 2);
         },
         24000 - 38 * 26 * 18},
        {"holed", [] { return shell(holed_block(), {kTop}, 2); }, 7152 - 500 * kPi + 18 * 49 * kPi},
        {"groove ends over a wall",
         [] {
             return shell(grooved_block(), {{20, 30, 10}}, 2);
         },
         24000 - 72 * kPi - 36 * 28 * 16 + 36 * (16 * kPi / 3 - 4 * std::sqrt(3.0)), 15},
        {"hole meets the walls", [] { return shell(holed_block(), {kTop}, 6); },
         24000 - 500 * kPi - 14 * (28 * 18 - 2 * (9 * std::sqrt(40.0) + 121 * std::asin(9 / 11.0)))},
        {"rounds shrink", [] { return shell(rounded(block(), 3, is_upright), {kTop}, 2); },
         upright - 18 * (936 - 4 * kCorner), 19},
        {"rounds just vanish", [] { return shell(rounded(block(), 3, is_upright), {kTop}, 3); },
         upright - 34 * 24 * 17, 15},
        {"rounds vanish", [] { return shell(rounded(block(), 3, is_upright), {kTop}, 4); },
         upright - 32 * 22 * 16, 15},
        {"corners shrink", [] { return shell(all_round(3), {}, 1); },
         pillow(40, 30, 20, 3) - pillow(38, 28, 18, 2), 52},
        {"corners vanish", [] { return shell(all_round(3), {}, 4); }, pillow(40, 30, 20, 3) - 32 * 22 * 12,
         32},
        {"open between rounds", [] { return shell(all_round(3), {kTop}, 1); },
         pillow(40, 30, 20, 3) - pillow(38, 28, 18, 2) - 34 * 24},
        {"cup",
         [&] {
             return shell(cup(), {{0, 0, 20}}, 1);
         },
         cup_volume(10, 20, 3) - cup_volume(9, 19, 2), 7},
        {"thick cup",
         [&] {
             return shell(cup(), {{0, 0, 20}}, 4);
         },
         cup_volume(10, 20, 3) - 36 * 16 * kPi, 6},
        {"thin rib stays solid",
         [&] {
             return shell(ribbed(), {{20, 15, 0}}, 2);
         },
         7152 + 400},
        {"dome",
         [] {
             return shell(BRepPrimAPI_MakeSphere(10, 0, kPi / 2), {{0, 0, 0}}, 2);
         },
         2 * kPi * 488 / 3, 3},
        {"pyramid",
         [] {
             return shell(pyramid(), {{0, 0, 0}}, std::sqrt(2.0));
         },
         4 * 488 / 3.0, 9},
        {"pipe tee",
         [&] {
             return shell(tee(0), {{0, 0, 0}, {0, 0, 40}, {0, 25, 20}}, 1);
         },
         engine::volume_of(tee(0)) - engine::volume_of(tee(1)), 0, 1e-4},
        {"oval",
         [] {
             return shell(oval(), {{0, 0, 20}}, 2);
         },
         4800 * kPi - 18 * (244 * kPi - 2 * 102.10799090), 5, 1e-5},
        {"ring on an edge",
         [&] {
             return shell(ring_on_edge, {{8, 0, 5}}, 0.625);
         },
         engine::volume_of(cut(ring_on_edge, ring_cavity(0.625))), 0, 1e-6},
    });
    // The wall above a hole is twice as thick as the shell: the offsets of the hole and the top touch along a
    // line, where the faces of the cavity would meet without an edge.
    const auto hole_under_top = [&] { return cut(cube(), rod({5, -1, 7.5}, gp::DY(), 1.25, 6)); };
    EXPECT_EQ(error_of([&] { shell(hole_under_top(), {{5, 5, 0}}, 0.625); }), error::kFacesCross);
    expect_results({{"hole under a top",
                     [&] {
                         return shell(hole_under_top(), {{5, 5, 0}}, 0.5);
                     },
                     engine::volume_of(hole_under_top()) -
                         engine::volume_of(cut(box({0.5, 0.5, 0}, {9.5, 9.5, 9.5}),
                                               rod({5, -1, 7.5}, gp::DY(), 1.75, 6.5))),
                     0, 1e-6}});
    EXPECT_EQ(error_of([] { shell(block(), {kTop}, 16); }), error::kOffsetCollapses);
    EXPECT_EQ(error_of([] { shell(block(), {}, 25); }), error::kOffsetCollapses);
    EXPECT_EQ(error_of([] { shell(oval(), {}, 8); }), error::kOffsetCollapses);
    // Shelled again, walls of 0.5 leave nothing between offsets of 0.5 from both sides, even where the
    // offsets fail to meet.
    const auto cut_cup = [] {
        const TopoDS_Shape cup = shell(box({0, 0, 0}, {10, 10, 10}), {{10, 5, 5}}, 0.5).shape;
        return cut(cut(cup, rod({7.5, -1, 12}, gp::DY(), 2.5, 12)),
                   BRepPrimAPI_MakeCone(gp_Ax2({2.5, 5, 2.5}, gp::DY()), 5, 0, 5).Shape());
    };
    EXPECT_EQ(error_of([&] { shell(cut_cup(), {{0, 5, 5}}, 0.5); }), error::kOffsetCollapses);
}

// A cavity whose wall stands off its face by other than the thickness, as where an offset went astray, is
// refused: each offset wall must bound it wherever no other face comes near enough to overtake it.
TEST(Hollow, RefusesACavityWhoseWallsAreNotAtTheirThickness) {
    const TopoDS_Shape open_block = block(), drilled = holed_block();
    std::vector<TopoDS_Face> walls = engine::faces_in(open_block);
    std::erase(walls, faces_at(open_block, {kTop}).front());
    const FaceOffsets open_top = uniform_offsets(engine::compound_of(walls), -2);
    const FaceOffsets all_round = uniform_offsets(drilled, -2);
    const auto holed_cavity = [](double radius) {
        return cut(box({2, 2, 2}, {38, 28, 18}), rod({20, 15, 0}, gp::DZ(), radius, 20));
    };
    struct Case {
        const char* name;
        const TopoDS_Shape& solid;
        const FaceOffsets& offsets;
        TopoDS_Shape cavity;
        bool right;
    };
    const Case cases[] = {
        {"every wall 2 thick", open_block, open_top, box({2, 2, 2}, {38, 28, 20}), true},
        {"a side 0.5 thick", open_block, open_top, box({0.5, 2, 2}, {38, 28, 20}), false},
        {"a side 3.5 thick", open_block, open_top, box({2, 2, 2}, {36.5, 28, 20}), false},
        {"the floor 4 thick", open_block, open_top, box({2, 2, 4}, {38, 28, 20}), false},
        // The floor round the post lies where its offset should, and so does its plane under the post.
        {"the floor 4 thick under a post", open_block, open_top,
         cut(box({2, 2, 2}, {38, 28, 20}), rod({20, 15, 0}, gp::DZ(), 1.5, 4)), false},
        {"round a hole, 2 thick", drilled, all_round, holed_cavity(7), true},
        {"round a hole, 0.5 thick", drilled, all_round, holed_cavity(5.5), false},
        {"round a hole, 3.5 thick", drilled, all_round, holed_cavity(8.5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(error_of([&] { require_offset_walls(c.solid, c.offsets, c.cavity); }),
                  c.right ? 0 : error::kFacesCross);
    }
}

TEST(Thicken, FollowsTheNormals) {
    const auto corner = [] { return sheet_of(block(), {kTop, {40, 15, 10}, {20, 0, 10}}); };
    const auto skew = [] {
        return sheet_of(prism({{0, 0}, {40, 0}, {30, 20}, {0, 20}}, 30), {{10, 0, 10}, {10, 15, 0}});
    };
    expect_results({
        {"tube out", [] { return thick(tube(), 2); }, 880 * kPi, 4},
        {"tube in", [] { return thick(tube(), 0, -2); }, 720 * kPi, 4},
        {"tube both", [] { return thick(tube(), 1, -1); }, 800 * kPi, 4},
        {"holed plate", [] { return thick(sheet_of(holed_block(), {kTop}), 2); }, 2400 - 50 * kPi, 7},
        {"ball", [] { return thick(sheet_of(BRepPrimAPI_MakeSphere(10), {{}}), 2); }, 4 * kPi * 728 / 3, 2},
        {"corner out", [&] { return thick(corner(), 2); }, 42 * 32 * 22 - 24000},
        {"corner in", [&] { return thick(corner(), 0, -2); }, 24000 - 38 * 28 * 18},
        {"skew border", [&] { return thick(skew(), 2); }, 2 * 700 + 2 * 1200 + 4 * 40, 0, 1e-3},
        {"overhang at a concave corner",
         [] {
             const TopoDS_Shape shaft =
                 cut(rod({0, 0, 0}, gp::DZ(), 10, 40), box({6, -30, 20}, {12, 30, 50}));
             return thick(sheet_of(shaft, {{6, 0, 30}, {8, 0, 20}}), 2);
         },
         2 * 16 * 18 + 2 * (100 * std::acos(0.6) - 48)},
        {"bend", [] { return thick(bent_sheet(), 0, -2); }, 20 * (2 * 58 + 2 * kPi)},
        {"bend vanishes", [] { return thick(bent_sheet(), 0, -4); }, 20 * (37 * 27 - 33 * 23 - 9 * kCorner)},
        {"spline", [] { return thick(wave(), 0.5, -0.5); }, engine::area_of(wave()), 6, 1e-4},
    });
    EXPECT_EQ(error_of([] { thick(tube(), 0, -12); }), error::kOffsetCollapses);
}

TEST(OffsetSheet, TrimsWhatCrosses) {
    const auto offset = [](const TopoDS_Shape& sheet, double distance) {
        FitErrors errors;
        return offset_sheet({sheet}, uniform_offsets(sheet, distance), errors).result;
    };
    expect_results({
        {"tube", [&] { return offset(tube(), 2); }, 480 * kPi, 1},
        {"bend", [&] { return offset(bent_sheet(), 1); }, 20 * (58 + 2 * kPi), 3},
        {"bend vanishes", [&] { return offset(bent_sheet(), -4); }, 20 * (33 + 23), 2},
    });
}

/// A quarter of a ring as the engine's fillets come: of degree 5 along it, with many simple knots.
TopoDS_Face ring_as_a_fillet() {
    const Handle(Geom_BSplineSurface) ring =
        GeomConvert::SurfaceToBSplineSurface(new Geom_RectangularTrimmedSurface(
            new Geom_ToroidalSurface(gp::XOY(), 20, 5), 0, kPi / 2, 0, kPi / 2));
    ring->IncreaseDegree(5, ring->VDegree());
    constexpr int kKnots = 40;
    for (int i = 1; i < kKnots; ++i) ring->InsertUKnot(kPi / 2 * i / kKnots, 1, 0);
    return BRepBuilderAPI_MakeFace(ring, 1e-7).Face();
}

TEST(OffsetSurfaces, FitsAFilletWithoutTakingItsKnotsOver) {
    const TopoDS_Face round = ring_as_a_fillet();
    const auto source = Handle(Geom_BSplineSurface)::DownCast(surface_of(round).geometry);
    for (const double distance : {1.5, -2.0}) {
        SCOPED_TRACE(distance);
        FitErrors errors;
        const SurfaceChange change = offset_surfaces(uniform_offsets(round, distance), errors).at(round);
        const auto fit = Handle(Geom_BSplineSurface)::DownCast(change.surface.geometry);
        ASSERT_FALSE(fit.IsNull());
        // Taking each knot four times over gave 164 poles along the ring.
        EXPECT_LT(fit->NbUPoles(), source->NbUPoles());
        EXPECT_LT(fit->NbUKnots(), source->NbUKnots() / 2);

        // The offset of the ring is the ring with a thicker or thinner tube.
        double worst = 0;
        constexpr int kSteps = 50;
        for (int i = 0; i <= kSteps; ++i) {
            for (int j = 0; j <= kSteps; ++j) {
                const gp_Pnt point = fit->Value(kPi / 2 * i / kSteps, kPi / 2 * j / kSteps);
                const double from_axis = std::hypot(point.X(), point.Y());
                worst = std::max(worst, std::abs(std::hypot(from_axis - 20, point.Z()) - 5 - distance));
            }
        }
        EXPECT_LT(worst, 1e-7);
        EXPECT_LT(change.fit_error, 1e-7);
    }
}

TEST(OffsetSurfaces, KeepsTheKnotsOfASplineThatJumpsAtThem) {
    // Every third pole of the ring raised a little leaves its offset a jump in the fourth derivative at every
    // knot, which the refinement alone chases with more knots than the ring has.
    const TopoDS_Face ring = ring_as_a_fillet();
    const auto source = Handle(Geom_BSplineSurface)::DownCast(surface_of(ring).geometry);
    for (int i = 3; i < source->NbUPoles(); i += 3) {
        for (int j = 1; j <= source->NbVPoles(); ++j)
            source->SetPole(i, j, source->Pole(i, j).Translated({0, 0, 0.002}), source->Weight(i, j));
    }
    const TopoDS_Face bumpy = BRepBuilderAPI_MakeFace(source, 1e-7).Face();
    FitErrors errors;
    const SurfaceChange change = offset_surfaces(uniform_offsets(bumpy, 1), errors).at(bumpy);
    const auto fit = Handle(Geom_BSplineSurface)::DownCast(change.surface.geometry);
    ASSERT_FALSE(fit.IsNull());
    EXPECT_LE(fit->NbUKnots(), source->NbUKnots());
    EXPECT_LT(change.fit_error, 1e-7);
}

TEST(ExtendedPatches, LoseTheStripsThatRunOnAlongANeighbour) {
    // The ring is a round between the plane z = 5 and the cylinder r = 25; offset by 1.5, between z = 6.5 and
    // r = 26.5. Carried on blindly, it goes on in the plane beyond its top edge and down the cylinder beyond
    // its outer one, but round the axis it leaves both.
    FitErrors errors;
    const TopoDS_Face round = ring_as_a_fillet();
    const OrientedSurface fit = offset_surfaces(uniform_offsets(round, 1.5), errors).at(round).surface;
    UvBox bounds;
    fit.geometry->Bounds(bounds[0].low, bounds[0].high, bounds[1].low, bounds[1].high);
    const Handle(Geom_Surface) carried_on = extended(fit, 3).geometry;
    UvBox reach;
    carried_on->Bounds(reach[0].low, reach[0].high, reach[1].low, reach[1].high);
    ASSERT_LT(reach[1].low, bounds[1].low - 0.1);
    ASSERT_GT(reach[1].high, bounds[1].high + 0.1);
    const TopoDS_Face patch =
        BRepBuilderAPI_MakeFace(carried_on, reach[0].low, reach[0].high, reach[1].low, reach[1].high, 1e-6);
    const auto plane = [](double z) { return SurfaceField({new Geom_Plane(gp_Pnt(0, 0, z), gp::DZ())}); };
    const SurfaceField cylinder({new Geom_CylindricalSurface(gp::XOY(), 26.5)});
    const SurfaceField top = plane(6.5), above = plane(6.51);

    struct Case {
        const char* name;
        std::vector<const SurfaceField*> others;
        bool cut_at_top, cut_at_side;
    };
    for (const auto& [name, others, cut_at_top, cut_at_side] : std::vector<Case>{
             {"the plane and the cylinder", {&cylinder, &top}, true, true},
             {"the plane", {&top}, true, false},
             {"a plane a hundredth away", {&above}, false, false},
         }) {
        SCOPED_TRACE(name);
        UvBox left;
        BRepTools::UVBounds(without_flaps(patch, bounds, others), left[0].low, left[0].high, left[1].low,
                            left[1].high);
        EXPECT_NEAR(left[1].high, cut_at_top ? bounds[1].high : reach[1].high, 1e-9);
        EXPECT_NEAR(left[1].low, cut_at_side ? bounds[1].low : reach[1].low, 1e-9);
        EXPECT_NEAR(left[0].low, reach[0].low, 1e-9);
        EXPECT_NEAR(left[0].high, reach[0].high, 1e-9);
    }
}

TEST(MidSurface, JoinsWalls) {
    const auto mid = [](const TopoDS_Shape& solid) { return mid_surface({solid}, 3, 0).sheet; };
    const auto tee = [] {
        return prism({{0, 0}, {40, 0}, {40, 2}, {21, 2}, {21, 20}, {19, 20}, {19, 2}, {0, 2}}, 30);
    };
    expect_results({
        {"tube", [&] { return mid(thick(tube(), 2).shape); }, 440 * kPi, 1},
        {"tee", [&] { return mid(tee()); }, 30 * (40 + 19), 3},
        {"tray", [&] { return mid(shell(block(), {kTop}, 2).shape); }, 38 * 28 + 132 * 19, 5},
        {"bend", [&] { return mid(thick(bent_sheet(), 0, -2).shape); }, 20 * (58 + kPi), 3},
    });
    EXPECT_EQ(error_of([&] { mid(block()); }), error::kWallWithoutPartner);
    EXPECT_EQ(error_of([&] {
                  mid(prism({{0, 0}, {40, 0}, {40, 2.5}, {0, 1}}, 30));
              }),
              error::kWallWithoutPartner);
}

}  // namespace
}  // namespace local_test
