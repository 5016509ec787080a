/*
 * Checks moving, turning, offsetting, tapering and replacing faces against volumes worked out by
 * hand. Small helpers find the faces nearest to given points, build the new surface for each and
 * hand both to the operation, which must make the neighbouring faces meet again. The tests go from
 * results that keep their faces, through ones where faces vanish, merge or appear, to inputs that
 * must fail. Each expected size is written as a formula, so a change to a sample shape or to a
 * picking point means working out its formula again.
 */
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <gtest/gtest.h>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/ops/local/localErrors.h"
#include "platform/vek/ops/local/replaceFaces.h"
#include "platform/vek/ops/local/taper.h"
#include "tests/platform/vek/local/shapes.h"

namespace local_test {
namespace {

using namespace VEK;
using namespace VEK::ops::local;
using engine::Result;

// Points on the 40 by 30 by 20 block: one on its top, clear of the hole, and one on the wall of
// the hole, whose axis is x = 20, y = 15 and whose radius is 5.
const gp_Pnt kTop(5, 5, 20), kHoleWall(25, 15, 10);
const double kFive = 5 * kPi / 180, kTanFive = std::tan(kFive);

Result move(const TopoDS_Shape& shape, const std::vector<gp_Pnt>& at, const gp_Vec& by) {
    gp_Trsf motion;
    motion.SetTranslation(by);
    return tweak({shape}, moved(faces_at(shape, at), motion));
}

Result turn(const TopoDS_Shape& shape, const gp_Pnt& at, const gp_Ax1& axis, double angle) {
    gp_Trsf motion;
    motion.SetRotation(axis, angle);
    return tweak({shape}, moved(faces_at(shape, {at}), motion));
}

// An empty list of points offsets the whole shape. A positive distance adds material, so it
// narrows a hole: radius 5 offset by 1 gives 4.
Result offset(const TopoDS_Shape& shape, const std::vector<gp_Pnt>& at, double distance) {
    FitErrors errors;
    const TopoDS_Shape faces = at.empty() ? shape : engine::compound_of(faces_at(shape, at));
    return tweak({shape}, offset_surfaces(uniform_offsets(faces, distance), errors));
}

Result taper(const TopoDS_Shape& shape, double angle) {
    SurfaceChanges changes;
    for (const TopoDS_Face& face : engine::faces_in(shape))
        if (std::abs(engine::any_point(face).normal.Z()) < 0.5)
            changes[face] = taper_about_plane({&face, 1}, {0, 0, 0}, {gp::DZ(), angle});
    return tweak({shape}, changes);
}

TopoDS_Shape chamfered() { return prism({{0, 0}, {40, 0}, {40, 17}, {37, 20}, {0, 20}}, 30); }
TopoDS_Shape top_round() {
    // Of the block's edges only the one along y at x = 40, z = 20 has its middle beyond both
    // limits.
    return rounded(block(), 3, [](const gp_Pnt& p) { return p.X() > 39 && p.Z() > 19; });
}
TopoDS_Shape cross_drilled() {
    return cut(rod({0, 0, 0}, gp::DZ(), 10, 40), rod({0, -20, 20}, gp::DY(), 3, 40));
}

TEST(Tweak, KeepsTopology) {
    expect_results({
        {"top up",
         [] {
             return move(holed_block(), {kTop}, {0, 0, 5});
         },
         25 * (1200 - 25 * kPi), 7},
        {"hole aside",
         [] {
             return move(holed_block(), {kHoleWall}, {12, 7, 3});
         },
         24000 - 500 * kPi, 7},
        {"hole tilted",
         [] {
             // A level section of the tilted hole is an ellipse of area 25 pi / cos(0.3), the same
             // at each height.
             return turn(holed_block(), kHoleWall, {{20, 15, 10}, {1, 1, 0}}, 0.3);
         },
         24000 - 500 * kPi / std::cos(0.3), 7},
        {"top tilted",
         [] {
             // The axis passes over the middle of the block, so what one side gains the other
             // loses.
             return turn(holed_block(), kTop, {{20, 15, 20}, {1, 2, 0}}, 0.2);
         },
         24000 - 500 * kPi, 7},
        {"between rounds",
         [] {
             return move(rounded(block(), 3, is_upright), {kTop}, {0, 0, 5});
         },
         25 * (1200 - 36 * kCorner), 10},
        {"into a round",
         [] {
             // The top sinks to z = 18.5 and cuts the round, whose axis is at x = 37, z = 17. Of
             // the section 40 * 18.5 = 740, the 3 by 1.5 rectangle beside the axis gives way to
             // the area under the arc, the integral of sqrt(9 - z^2) from 0 to 1.5.
             return move(top_round(), {kTop}, {0, 0, -1.5});
         },
         30 * (740 - 4.5 + 0.75 * kPi + 0.75 * std::sqrt(6.75)), 7},
        {"cross hole along",
         [] {
             return move(cross_drilled(), {{3, 0, 20}}, {0, 0, 9});
         },
         engine::volume_of(cross_drilled()), 0, 1e-5},
        {"cross hole over the seam",
         [] {
             // The mouth centred at -pi/2 turns to about -0.07 and is about 0.3 wide to either
             // side, so it straddles the seam at angle 0.
             return turn(cross_drilled(), {3, 0, 20}, gp::OZ(), 1.5);
         },
         engine::volume_of(cross_drilled()), 0, 1e-5},
        {"oval top",
         [] {
             return move(oval(), {{0, 0, 20}}, {0, 0, 4});
         },
         240 * kPi * 24, 3, 1e-6},
        {"dome cut",
         [] {
             // The half ball becomes a cap of height 15 on a radius of 10: pi * 15^2 * (30 - 15) /
             // 3.
             return move(BRepPrimAPI_MakeSphere(10, 0, kPi / 2), {{0, 0, 0}}, {0, 0, -5});
         },
         kPi * 225 * 5, 2},
        {"cone base",
         [] {
             return move(BRepPrimAPI_MakeCone(6, 0, 12), {{0, 0, 0}}, {0, 0, -4});
         },
         kPi * 64 * 16 / 3, 2},
        {"hole narrower", [] { return offset(holed_block(), {kHoleWall}, 1); }, 24000 - 320 * kPi, 7},
        {"cone", [] { return offset(BRepPrimAPI_MakeCone(6, 0, 8), {}, -1); }, 96 * kPi * 8 / 27, 2},
        {"torus", [] { return offset(BRepPrimAPI_MakeTorus(10, 3), {}, 1); }, 2 * kPi * kPi * 160, 1},
        {"most of a torus",
         [] {
             // The flat cut rises from z = -4 to -3. The disc of radius 6 keeps 24 pi + 9 sqrt(3)
             // of its section, which travels 40 pi around the axis.
             return offset(cut(BRepPrimAPI_MakeTorus(20, 6), box({-30, -30, -30}, {30, 30, -4})),
                           {{20, 0, -4}}, -1);
         },
         40 * kPi * (24 * kPi + 9 * std::sqrt(3.0))},
        {"void",
         [] {
             // Offsetting all faces grows the block by 1 on each side while the hollow shrinks
             // from radius 5 to 4.
             return offset(cut(block(), BRepPrimAPI_MakeSphere({20, 15, 10}, 5)), {}, 1);
         },
         42 * 32 * 22 - 256 * kPi / 3, 7},
    });
}

TEST(Tweak, ChangesTopology) {
    const auto blind = [] { return cut(block(), rod({20, 15, 10}, gp::DZ(), 5, 11)); };
    const auto two_lumps = [] {
        return engine::compound_of(std::array{block(), box({45, 5, 5}, {55, 15, 15})});
    };
    expect_results({
        {"chamfer overtaken",
         [] {
             // The top drops to z = 15, below the foot of the chamfer at 17, so the chamfer face
             // has to go; the next case stops exactly at that foot.
             return move(chamfered(), {kTop}, {0, 0, -5});
         },
         18000, 6},
        {"chamfer just gone",
         [] {
             return move(chamfered(), {kTop}, {0, 0, -3});
         },
         20400, 6},
        {"round overtaken",
         [] {
             return move(top_round(), {kTop}, {0, 0, -10});
         },
         12000, 6},
        {"hole breaks out",
         [] {
             // The axis of the hole lands on the wall x = 40, which leaves half a hole in the
             // block.
             return move(holed_block(), {kHoleWall}, {20, 0, 0});
         },
         24000 - 250 * kPi},
        {"hole leaves",
         [] {
             return move(holed_block(), {kHoleWall}, {40, 0, 0});
         },
         24000, 6},
        {"hole closes", [] { return offset(holed_block(), {kHoleWall}, 6); }, 24000, 6},
        {"floor breaks through",
         [&] {
             // The floor goes from z = 10 to -5, below the block, so the blind hole becomes a
             // through hole and loses its floor.
             return move(blind(), {{20, 15, 10}}, {0, 0, -15});
         },
         24000 - 500 * kPi, 7},
        {"apex becomes a ridge",
         [] {
             // The slope moves out by 6, which stretches the apex into a ridge of that length: a
             // triangle of area 100 times 6 is added to the pyramid's 4000 / 3.
             return move(pyramid(), {{5, 0, 5}}, {6, 0, 0});
         },
         4000 / 3.0 + 600, 5},
        {"apex cut back",
         [] {
             // The slopes x + z = 4 and z - x = 10 now meet at z = 7. The rest is a pyramid of
             // base 14 and height 7, split by a prism of section 49 and length 6.
             return move(pyramid(), {{5, 0, 5}}, {-6, 0, 0});
         },
         2744 / 6.0 + 6 * 49, 5},
        {"lumps merge",
         [&] {
             // The small box reaches back to x = 35, inside the block, so only its part from x =
             // 40 to 55 adds volume: 15 * 10 * 10.
             return move(two_lumps(), {{45, 10, 10}}, {-10, 0, 0});
         },
         25500, 11},
        {"riser changes sides",
         [] {
             // The lower step rises from 20 to 28, above the other at 25, so the riser at x = 10
             // must face the other way.
             return move(prism({{0, 0}, {40, 0}, {40, 20}, {10, 20}, {10, 25}, {0, 25}}, 30), {{30, 15, 20}},
                         {0, 0, 8});
         },
         32700, 8},
        {"keyway outgrows its shaft",
         [] {
             // The shaft shrinks to radius 6 while the slot widens to 14, more than the diameter
             // of 12. Its side walls vanish, and its floor at x = 3 cuts a segment off the shaft
             // over a length of 28.
             return offset(cut(rod({0, 0, 0}, gp::DZ(), 10, 40), box({7, -3, 10}, {12, 3, 30})), {}, -4);
         },
         36 * kPi * 32 - 28 * (12 * kPi - 9 * std::sqrt(3.0)), 6},
        {"off a round", [] { return offset(top_round(), {kTop}, 1); }, 24000 - 270 * kCorner + 37 * 30, 8},
        // The end of the groove comes to lie on the end wall, facing it: both go where they meet.
        {"groove end meets a wall",
         [] {
             const TopoDS_Shape grooved = grooved_block();
             std::vector<TopoDS_Face> walls = engine::faces_in(grooved);
             // Leaves the wall y = 30 in place, so the depth shrinks from 30 to 28, not to 26.
             std::erase(walls, faces_at(grooved, {{20, 30, 10}}).front());
             FitErrors errors;
             return tweak({grooved},
                          offset_surfaces(uniform_offsets(engine::compound_of(walls), -2), errors));
         },
         36 * 28 * 16 - 36 * (16 * kPi / 3 - 4 * std::sqrt(3.0)), 8},
    });
}

TEST(Tweak, FailsWhereNothingFits) {
    EXPECT_EQ(error_of([] { move(block(), {kTop}, {0, 0, -25}); }), error::kOffsetCollapses);
    EXPECT_EQ(error_of([] {
                  offset(rod({0, 0, 0}, gp::DZ(), 5, 10), {{5, 0, 5}}, -6);
              }),
              error::kOffsetCollapses);
    // The lifted top no longer meets the round it was tangent to. Moving it fails, whereas
    // offsetting the same face by 1 in the case above builds a step.
    EXPECT_NE(error_of([] { move(top_round(), {kTop}, {0, 0, 2}); }), 0);
    // The top would stand upright, parallel to the walls at x = 0 and x = 40, and could not close
    // the block.
    EXPECT_NE(error_of([] { turn(block(), kTop, {{20, 15, 20}, gp::DY()}, kPi / 2); }), 0);
    // The top is parallel to the plane it should pivot about, so there is no line to turn it on.
    EXPECT_EQ(error_of([] {
                  taper_about_plane(faces_at(block(), {kTop}), {}, {gp::DZ(), 0.1});
              }),
              error::kTaperImpossible);
}

TEST(Taper, FollowsTheSection) {
    // A convex section loses its perimeter times the inset, less what its corners and rounds give back.
    const auto tapered = [](double area, double perimeter, double turning) {
        // Integrates area - perimeter * d + turning * d^2 over the height 20, with d = z * tan(5
        // degrees). For the block (40 - 2d)(30 - 2d) gives a turning of 4; a round section gives
        // pi, and a hole takes its pi away.
        return 20 * area - 200 * perimeter * kTanFive + 8000 * turning * kTanFive * kTanFive / 3;
    };
    const auto lying_rod = [] {
        return fuse(box({-20, 0, -5}, {20, 10, 0}), rod({0, 0, 10}, gp::DY(), 12, 10));
    };
    // The slanted walls touch the rod where its normal leans up by the draft angle. Above that
    // lies a circular segment, below it a trapezoid that widens down to z = 0.
    const double tangent_height = 10 + 12 * std::sin(kFive), half_width = 12 * std::cos(kFive);
    const double cap = 144 * (kPi / 2 - kFive) - half_width * 12 * std::sin(kFive);
    expect_results({
        {"block", [] { return taper(block(), kFive); }, tapered(1200, 140, 4), 6},
        {"holed", [] { return taper(holed_block(), kFive); },
         tapered(1200 - 25 * kPi, 140 + 10 * kPi, 4 - kPi), 7},
        {"rounded", [] { return taper(rounded(block(), 3, is_upright), kFive); },
         tapered(1200 - 36 * kCorner, 116 + 6 * kPi, kPi), 10},
        {"oval", [] { return taper(oval(), kFive); }, tapered(240 * kPi, 102.10799090, kPi), 3, 1e-5},
        {"to a ridge", [] { return taper(block(), kPi / 4); }, 4500 + 2250, 5},
        {"shadow",
         [&] {
             const TopoDS_Shape shape = lying_rod();
             return taper_shadow({shape}, faces_at(shape, {{0, 5, 22}, {12, 5, 10}, {-12, 5, 10}}),
                                 {gp::DZ(), kFive});
         },
         2000 + 10 * (cap + tangent_height * (2 * half_width + tangent_height * kTanFive))},
    });
}

TEST(Replace, TakesSurfacesAndQuilts) {
    const auto replace = [](const TopoDS_Shape& shape, const std::vector<gp_Pnt>& at,
                            const TopoDS_Shape& tool) {
        return replace_faces({shape}, faces_at(shape, at), tool);
    };
    const auto gable = [](double eaves) {
        return prism({{-10, 0}, {50, 0}, {50, eaves}, {20, eaves + 6}, {-10, eaves}}, 30);
    };
    const auto roof = [&](double eaves) {
        return engine::compound_of(faces_at(gable(eaves), {{5, 15, eaves + 3}, {35, 15, eaves + 3}}));
    };
    // Only the plane z = 22 matters here: the patch is 1 by 1 and has to be extended over a roof
    // of 60 by 30.
    const TopoDS_Shape flat = faces_at(box({0, 0, 22}, {1, 1, 30}), {{0.5, 0.5, 22}})[0];
    // The strip is 5 deep where the block is 30, so this cylinder must be extended too.
    const TopoDS_Shape vault = faces_at(rod({20, 0, 0}, gp::DY(), 25, 5), {{20, 2, 25}})[0];
    const TopoDS_Shape ring = cut(rod({20, 15, 26}, -gp::DZ(), 8, 20), rod({20, 15, 27}, -gp::DZ(), 4, 22));
    const auto emboss = [&](double height) {
        const TopoDS_Shape blank = block(),
                           cap = faces_at(box({10, 5, height}, {30, 25, 40}), {{20, 15, height}})[0];
        // The two walls of the ring, at radii 8 and 4, bound the part of the top that moves to the
        // cap. Its area is 48 pi, raised by 6 or sunk by 5.
        return replace_within(blank, faces_at(blank, {kTop}), cap,
                              engine::compound_of(faces_at(ring, {{28, 15, 15}, {24, 15, 15}})), true);
    };
    expect_results({
        {"by a cylinder", [&] { return replace(block(), {kTop}, vault); }, 30 * (300 + 625 * std::asin(0.8)),
         6},
        {"by a spline", [&] { return replace(holed_block(), {kTop}, wave()); }, 25 * (1200 - 25 * kPi), 7,
         1e-5},
        {"two by one",
         [&] {
             return replace(gable(20), {{5, 15, 23}, {35, 15, 23}}, flat);
         },
         60 * 30 * 22, 6},
        {"by a higher quilt", [&] { return replace(block(), {kTop}, roof(22)); }, 1200 * 26, 7},
        {"by a lower quilt", [&] { return replace(block(), {kTop}, roof(8)); }, 1200 * 12, 7},
        {"raised ring", [&] { return emboss(26); }, 24000 + 6 * 48 * kPi, 10},
        {"sunk ring", [&] { return emboss(15); }, 24000 - 5 * 48 * kPi, 10},
    });
}

}  // namespace
}  // namespace local_test
