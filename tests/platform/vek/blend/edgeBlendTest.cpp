#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Curve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec2d.hxx>
#include <gtest/gtest.h>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/model/interrupt.h"
#include "platform/vek/ops/blend/blendErrors.h"
#include "platform/vek/ops/blend/detail/caps.h"
#include "platform/vek/ops/blend/detail/edgeRoads.h"
#include "tests/platform/vek/blend/blendShapes.h"

namespace blend_test {
namespace {

using namespace VEK;
using namespace VEK::ops;
using enum BlendProfile;

constexpr double k = kSpandrel;
constexpr double c = kSpandrelCentre;
const gp_Pnt kFrontTop{20, 0, 20};
const gp_Pnt kLeftTop{0, 15, 20};
const gp_Pnt kFrontLeft{0, 0, 10};

/// What two rounds of radius 1 on edges that meet at a right angle take twice.
constexpr double kMitre = 5.0 / 3 - kPi / 2;

/// The volume between a round of radius 5 and the plane z = 20, over a disc of radius 2 centred on its edge.
double over_disc() {
    constexpr int kSteps = 4000;
    double sum = 0;
    for (int i = 0; i < kSteps; ++i) {
        const double angle = (i + 0.5) * kPi / 2 / kSteps;
        const double y = 2 * std::sin(angle);
        sum += (5 - std::sqrt(25 - y * y)) * 8 * std::cos(angle) * std::cos(angle) * kPi / 2 / kSteps;
    }
    return sum;
}

/// The area that a round of radius `r` takes off the tip of a knife edge, where a groove of radius `big` runs
/// tangent into a plane side: the triangle of the tip and the two contacts, less the segments of the groove
/// and the round.
double knife_tip(double big, double r) {
    const gp_Pnt2d tip(0, 0);
    const gp_Pnt2d groove(big, 0);
    const gp_Pnt2d ball(r, -std::sqrt(4 * big * r));
    const gp_Pnt2d on_side(0, ball.Y());
    const gp_Pnt2d on_groove = groove.Translated(gp_Vec2d(groove, ball).Normalized() * big);
    const double triangle = std::abs(gp_Vec2d(on_side, tip).Crossed(gp_Vec2d(on_side, on_groove))) / 2;
    const auto segment = [](const gp_Pnt2d& centre, const gp_Pnt2d& a, const gp_Pnt2d& b, double radius) {
        const double angle = std::abs(gp_Vec2d(centre, a).Angle(gp_Vec2d(centre, b)));
        return radius * radius * (angle - std::sin(angle)) / 2;
    };
    return triangle - segment(groove, tip, on_groove, big) - segment(ball, on_side, on_groove, r);
}

struct Case {
    const char* name;
    std::function<TopoDS_Shape()> shape;
    std::vector<gp_Pnt> edges;
    EdgeBlend blend;
    double gain;  ///< Of volume.
    std::size_t faces;
    double tolerance = 1e-6;
};

void PrintTo(const Case& given, std::ostream* out) { *out << given.name; }

TopoDS_Shape box() { return block(); }
TopoDS_Shape drum() { return rod({0, 0, 0}, 10, 20); }
/// Its side leaves the base at atan(2) to it.
TopoDS_Shape frustum() { return BRepPrimAPI_MakeCone(gp_Ax2(gp::Origin(), gp::DZ()), 10, 4, 12).Shape(); }
TopoDS_Shape tee() { return rod({-30, 0, 0}, 10, 60, {1, 0, 0}) + rod({0, 0, 0}, 5, 25); }
TopoDS_Shape ell() { return block() - block({20, 10, -1}, {41, 31, 21}); }
TopoDS_Shape pad() { return block() + block({10, 10, 20}, {30, 20, 30}); }
/// A groove along the top, tangent to the side x = 0: a knife edge, whose faces leave it the same way.
TopoDS_Shape knife() { return block() - rod({5, -1, 20}, 5, 32, {0, 1, 0}); }

// clang-format off
const Case kCases[] = {
    {"Edge", box, {kFrontTop}, {.size = 5}, -1000 * k, 7},
    {"AllEdges", box, middles_of_edges(box()), {.size = 3}, 34 * 24 * 14 + 6 * 1628 + 684 * kPi - 24000, 26},
    {"Mitre", box, {kFrontTop, kLeftTop}, {.size = 3}, -630 * k + 27 * kMitre, 8},
    {"ReflexMitre", ell, {{30, 10, 20}, {20, 20, 20}}, {.size = 3}, -360 * k - 27 * kMitre, 10},
    {"Rim", drum, {{10, 0, 20}}, {.size = 2}, -8 * kPi * k * (10 - 2 * c), 4},
    {"WideRim", drum, {{10, 0, 20}}, {.size = 7}, -98 * kPi * k * (10 - 7 * c), 4, 1e-5},
    {"Dome", drum, {{10, 0, 20}}, {.size = 10}, -1000 * kPi / 3, 3},
    {"RimChamfer", drum, {{10, 0, 20}}, {.profile = Chamfer, .size = 2}, -4 * kPi * 28 / 3, 4},
    {"UnevenChamfer", box, {kFrontTop}, {.profile = Chamfer, .size = 2, .right_size = 4}, -160, 7},
    // The engine's flat there strays 0.19 off the line between the distances, though it faces the right way.
    {"UnevenChamferOfConesBase", frustum, {{10, 0, 0}}, {.profile = Chamfer, .size = 2.5, .right_size = 1},
     -2 * kPi * (29 - 2.5 / std::sqrt(5)) / 3 * 2.5 / std::sqrt(5), 4},
    {"ChamferedCorner", box, {kFrontTop, kLeftTop, kFrontLeft}, {.profile = Chamfer, .size = 3}, -4.5 * 81 - 22.5, 10},
    {"Inverted", box, {kFrontTop}, {.profile = Inverted, .size = 5}, -250 * kPi, 7},
    {"Stops", box, {kFrontTop}, {.size = 5, .start = {.stop = 5}, .end = {.stop = 10}}, -625 * k, 9},
    {"StopsOnRim", drum, {{10, 0, 20}}, {.size = 2, .start = {.stop = 5 * kPi}, .end = {.stop = 5 * kPi}},
     -4 * kPi * k * (10 - 2 * c), 6},
    {"Varying", box, {kFrontTop}, {.size = {{{0, 2}, {1, 4}}, SizeLaw::Transition::Linear}}, -k * 40 * 28 / 3, 7, 1e-2},
    {"Kinked", box, {kFrontTop}, {.size = {{{0, 2}, {0.5, 4}, {1, 2}}, SizeLaw::Transition::Linear}}, -k * 40 * 28 / 3, 8, 3e-2},
    {"Eased", box, {kFrontTop}, {.size = {{{0, 2}, {1, 4}}, SizeLaw::Transition::Eased}}, -k * 40 * 9.4857, 7, 1e-2},
    {"CurvatureContinuous", box, {kFrontTop}, {.profile = CurvatureContinuous, .size = 5}, -1000 * k, 7, 0.5},
    {"AcrossHole", [] { return box() - rod({20, 5, -1}, 2, 22); }, {kFrontTop}, {.size = 5}, -1000 * k + over_disc(), 8},
    {"AlongBoss", [] { return box() + rod({20, 5, 20}, 2, 5); }, {kFrontTop}, {.size = 5}, -1000 * k + over_disc(), 9},
    {"SwallowsBoss", [] { return box() + rod({20, 2, 20}, 1, 5); }, {kFrontTop}, {.size = 5}, -1000 * k - 5 * kPi, 7},
    {"ConsumesFace", box, {kFrontTop}, {.size = 20}, -16000 * k, 6},
    {"RunsOffFace", box, {kFrontTop}, {.size = 25},
     -40 * (625 * k - (125 - 2.5 * std::sqrt(600) - 312.5 * std::asin(0.2))), 6},
    {"RollsOnEdge", box, {kFrontTop}, {.size = 25, .roll_on_edges = true},
     -40 * (10 * std::sqrt(600) - 312.5 * (std::acos(0.2) - std::sqrt(0.96))), 6},
    {"RoundsMeet", [] { return block({0, 0, 0}, {40, 10, 20}); }, {kFrontTop, {20, 10, 20}}, {.size = 5}, -2000 * k, 7},
    {"RoundsCross", [] { return block({0, 0, 0}, {40, 8, 20}); }, {kFrontTop, {20, 8, 20}}, {.size = 5},
     -80 * (25 * k - (5 - 0.5 * std::sqrt(24) - 12.5 * std::asin(0.2))), 7},
    {"Concave", bracket, {{10, 15, 10}}, {.size = 4}, 480 * k, 9},
    {"ConcaveAcrossHole", [] { return bracket() - rod({15, 15, -1}, 2, 22); }, {{10, 15, 10}}, {.size = 5}, 750 * k - over_disc(), 10},
    {"KnifeEdge", knife, {{0, 15, 20}}, {.size = 5}, -30 * knife_tip(5, 5), 8},
    {"NarrowKnifeEdge", knife, {{0, 15, 20}}, {.size = 2}, -30 * knife_tip(5, 2), 8},
    {"EndsOnWall", bracket, {{25, 0, 10}}, {.size = 4}, -480 * k, 9},
    {"OneProngOfFork", [] { return box() - block({18, -1, -1}, {22, 20, 21}); }, {{9, 0, 20}}, {.size = 5}, -450 * k, 11},
    {"FootOfPad", pad, {{20, 10, 20}, {20, 20, 20}, {10, 15, 20}, {30, 15, 20}}, {.size = 2}, 240 * k + 32 * kMitre, 15},
    {"FootOfBoss", [] { return box() + rod({20, 15, 20}, 5, 8); }, {{25, 15, 20}}, {.size = 2}, 8 * kPi * k * (5 + 2 * c), 9},
    {"TangentChain", [] { return rounded(box(), {kFrontLeft}, 8); }, {kFrontTop}, {.size = 2},
     -4 * k * (54 + kPi / 2 * (8 - 2 * c)), 10},
    {"TighterCorner", [] { return rounded(box(), {kFrontLeft}, 4); }, {kFrontTop}, {.size = 6}, -2520 * k + 216 * kMitre + 16, 9, 0.01},
    {"TighterPocketCorner", [] { return rounded(ell() + block({0, 0, 0}, {40, 30, 10}), {{20, 10, 15}}, 4); }, {{30, 10, 10}}, {.size = 6},
     1440 * k - 216 * kMitre - 16, 12, 0.02},
    {"Capsule", [] { return block({0, 0, 0}, {40, 10, 10}); }, middles_of_edges(block({0, 0, 0}, {40, 10, 10})), {.size = 5},
     750 * kPi + 500 * kPi / 3 - 4000, 12},
    {"CurvatureContinuousMitre", box, {kFrontTop, kLeftTop}, {.profile = CurvatureContinuous, .size = 3}, -630 * k, 8, 0.5},
    {"OneOfTwoLumps", [] { return engine::compound_of(std::array{box(), rod({60, 0, 0}, 5, 5)}); }, {kFrontTop}, {.size = 5}, -1000 * k, 10},
    {"Splines", [] { return BRepBuilderAPI_NurbsConvert(box()).Shape(); }, {kFrontTop}, {.size = 5}, -1000 * k, 7},
    {"SplineBracket", [] { return BRepBuilderAPI_NurbsConvert(bracket()).Shape(); }, {{10, 15, 10}}, {.size = 4}, 480 * k, 11},
    {"SplineRim", [] { return BRepBuilderAPI_NurbsConvert(drum()).Shape(); }, {{10, 0, 20}}, {.size = 2}, -8 * kPi * k * (10 - 2 * c), 4, 1e-3},
    {"Tee", tee, {{5, 0, 10}}, {.size = 2}, 15.7, 6, 0.01},
    {"TeeChamfer", tee, {{5, 0, 10}}, {.profile = Chamfer, .size = 1}, 15.0, 6, 0.1},
    {"PiercedBall", [] { return BRepPrimAPI_MakeSphere(10).Shape() - rod({3, 0, -20}, 3, 40); }, {{0, 0, 10}}, {.size = 1}, -14.0, 3, 0.01},
    {"SetBackCorner", box, {kFrontTop, kLeftTop, kFrontLeft}, {.size = 3, .start = {.corner = BlendCorner::Patch}, .end = {.corner = BlendCorner::Patch}},
     -729 * k - 27 * (1 - kPi / 6), 10, 0.05},
};
// clang-format on

class BlendByWedges : public testing::TestWithParam<Case> {};

TEST_P(BlendByWedges, GivesTheTrueSolid) {
    const Case& given = GetParam();
    const TopoDS_Shape shape = given.shape();
    const double before = volume(shape);
    const BlendResult result =
        blend::blend_by_wedges(blend::Terrain(shape), blends_at(shape, given.edges, given.blend), {});
    EXPECT_TRUE(BRepCheck_Analyzer(result.shape).IsValid());
    EXPECT_NEAR(volume(result.shape) - before, given.gain, given.tolerance * std::abs(given.gain));
    EXPECT_EQ(engine::faces_in(result.shape).size(), given.faces);
    EXPECT_DOUBLE_EQ(volume(shape), before);
}

INSTANTIATE_TEST_SUITE_P(, BlendByWedges, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// The same blends by whichever road takes them: where the engine's fillet goes first, its result must be the
// true solid too, or be refused for the wedges to make it.
class BlendByAnyRoad : public testing::TestWithParam<Case> {};

TEST_P(BlendByAnyRoad, GivesTheTrueSolid) {
    const Case& given = GetParam();
    const TopoDS_Shape shape = given.shape();
    const BlendResult result = blend_edges(shape, blends_at(shape, given.edges, given.blend));
    EXPECT_TRUE(BRepCheck_Analyzer(result.shape).IsValid());
    EXPECT_NEAR(volume(result.shape) - volume(shape), given.gain, given.tolerance * std::abs(given.gain));
    // The engine may need fewer faces than the wedges, which split spline faces where they cut them.
    EXPECT_LE(engine::faces_in(result.shape).size(), given.faces);
}

INSTANTIATE_TEST_SUITE_P(, BlendByAnyRoad, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// Chamfers take the engine's road first, which shows its flats where the distances on each face put them, in
// the plane square to the edge: uneven ones the right way round, round a rim too, and the flat at a corner
// between them.
TEST(BlendEdges, ShowsTheEnginesChamfersRight) {
    struct Flat {
        const char* name;
        std::function<TopoDS_Shape()> shape;
        std::vector<gp_Pnt> edges;
        EdgeBlend blend;
        /// The gain of volume where the left face is a plane, and where it is not.
        std::array<double, 2> gains;
    };
    // Pappus: a triangle of legs a along the drum's top and b down its side, turned round the axis.
    const auto rim = [](double a, double b) { return -kPi * a * b * (10 - a / 3); };
    const Flat flats[] = {
        {"uneven", box, {kFrontTop}, {.profile = Chamfer, .size = 2, .right_size = 4}, {-160, -160}},
        {"corner",
         box,
         {kFrontTop, kLeftTop, kFrontLeft},
         {.profile = Chamfer, .size = 3},
         {-4.5 * 81 - 22.5, -4.5 * 81 - 22.5}},
        {"rim", drum, {{10, 0, 20}}, {.profile = Chamfer, .size = 2}, {rim(2, 2), rim(2, 2)}},
        {"uneven rim",
         drum,
         {{10, 0, 20}},
         {.profile = Chamfer, .size = 1, .right_size = 3},
         {rim(1, 3), rim(3, 1)}},
    };
    for (const Flat& flat : flats) {
        SCOPED_TRACE(flat.name);
        const TopoDS_Shape shape = flat.shape();
        const blend::Terrain terrain(shape);
        const std::vector<EdgeBlend> blends = blends_at(shape, flat.edges, flat.blend);
        ASSERT_TRUE(blend::engine_goes_first(terrain, blends, {}));
        const BlendResult result =
            engine::guarded([&] { return blend::blend_by_engine(terrain, blends, true); });
        // The box's chamfers are alike either way; the drum's left face is its top or its side.
        const double gain = flat.gains[engine::is_plane(terrain.sides(blends[0].chain[0])->left) ? 0 : 1];
        EXPECT_NEAR(volume(result.shape) - volume(shape), gain, 1e-6 * std::abs(gain));
    }
    // Where two cylinders meet, the engine's flat strays 2e-5 off the line between the distances: the proof
    // refuses it, and the wedges make that chamfer.
    const TopoDS_Shape crossing = tee();
    const blend::Terrain terrain(crossing);
    const std::vector<EdgeBlend> blends = blends_at(crossing, {{5, 0, 10}}, {.profile = Chamfer, .size = 1});
    ASSERT_TRUE(blend::engine_goes_first(terrain, blends, {}));
    try {
        engine::guarded([&] { return blend::blend_by_engine(terrain, blends, true); });
        ADD_FAILURE() << "the engine's chamfer of the tee was taken";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.error_number(), error::kBlendNotAttached);
    }
}

// The engine's own chamfer, kept where no other road makes one, still has its flats where the distances put
// them. Of an uneven chamfer round the base of a spline cone, 3 up its side and 0.5 along its base, the
// engine's flat strays 0.06 off that line, and the wedges make none: the chamfer fails, or comes out true.
TEST(BlendEdges, TakesNoChamferOfTheEnginesOffItsLines) {
    const TopoDS_Shape shape =
        BRepBuilderAPI_NurbsConvert(BRepPrimAPI_MakeCone(gp_Ax2(gp::Origin(), gp::DZ()), 10, 0, 12).Shape())
            .Shape();
    const std::vector<EdgeBlend> blends =
        blends_at(shape, {{10, 0, 0}}, {.profile = Chamfer, .size = 3, .right_size = 0.5});
    const blend::Terrain terrain(shape);
    try {
        engine::guarded([&] { return blend::blend_by_engine(terrain, blends, false); });
        ADD_FAILURE() << "the engine's chamfer of the cone was taken";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.error_number(), error::kBlendNotAttached);
    }
    // Pappus: the triangle of those legs, at the angle whose sine is 12 / slant, turned round the axis.
    const double slant = std::sqrt(244.0);
    const double gain = -2 * kPi * (29.5 - 30 / slant) / 3 * (0.75 * 12 / slant);
    try {
        const BlendResult result = blend_edges(shape, blends);
        EXPECT_NEAR(volume(result.shape) - volume(shape), gain, 1e-4 * std::abs(gain));
    } catch (const Failure&) {
    }
}

/// A round on the arc where a cylinder of axis x meets the face x = 10 of a cube, from the cube's top down to
/// where the arc runs into a third body. The cylinder and that body stand out of the cube, or are cut into
/// it.
struct Approach {
    const char* name;
    std::function<TopoDS_Shape()> third;
    double radius;
    /// How far round the cylinder's axis from the top the blend reaches: to the vertex where the third body
    /// covers only a part of its end, as it then ends flat; else to where it lies inside that body.
    double angle;
    std::size_t faces;
    bool cut = false;
};

void PrintTo(const Approach& given, std::ostream* out) { *out << given.name; }

TopoDS_Shape ball(double height, double across = 7.5) {
    return BRepPrimAPI_MakeSphere(gp_Pnt(across, 5, height), 3.75).Shape();
}

/// What a round of `radius` on the arc of `shape` adds, or takes away, as far as `angle` round the axis from
/// the top: a model of the blend built from solids of revolution.
double change_of(const TopoDS_Shape& shape, const Approach& given) {
    const double radius = given.radius;
    const double side = given.cut ? -1 : 1;
    const gp_Ax1 axis({0, 0, 10}, {-1, 0, 0});
    const auto swept = [&](const TopoDS_Face& section) {
        return BRepPrimAPI_MakeRevol(section, axis, given.angle).Shape();
    };
    const gp_Ax3 section({std::min(10.0, 10 + side * radius), 5, 10}, {0, 0, 1}, {1, 0, 0});
    const TopoDS_Shape square = swept(BRepBuilderAPI_MakeFace(gp_Pln(section), 0, radius, 0, radius));
    const gp_Circ rim(gp_Ax2({10 + side * radius, 5 + radius, 10}, {0, 0, 1}), radius);
    const TopoDS_Shape wedge =
        square - swept(BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(rim))));
    return given.cut ? -volume(BRepAlgoAPI_Common(wedge, shape)) : volume(wedge - shape);
}

// clang-format off
const Approach kApproaches[] = {
    {"BesideABall", [] { return ball(5); }, 0.8333, 0.46839781829939, 12},
    {"BesideALowerBall", [] { return ball(4.5); }, 0.8333, 0.60682154493669, 12},
    {"BesideABlock", [] { return block({7, 2, 2}, {10.5, 7, 7.5}); }, 0.8333, kPi / 6, 16},
    {"LargerBesideABall", [] { return ball(5); }, 1.5, 0.46839781829939, 12},
    {"IntoABall", [] { return ball(5, 8.5); }, 0.8333, 0.8, 11},
    {"BesideADent", [] { return ball(5, 12.5); }, 0.8333, 0.46839781829939, 11, true},
};
// clang-format on

class BlendIntoAThirdBody : public testing::TestWithParam<Approach> {};

TEST_P(BlendIntoAThirdBody, EndsWhereTheBodyCoversIt) {
    const Approach& given = GetParam();
    const TopoDS_Shape cube = block({0, 0, 0}, {10, 10, 10});
    const TopoDS_Shape boss = rod({5, 0, 10}, 5, 7.5, {1, 0, 0});
    const TopoDS_Shape shape = given.cut ? cube - boss - given.third() : cube + boss + given.third();
    const BlendResult result = blend_edges(shape, blends_at(shape, {{10, 4.8, 8.6}}, {.size = given.radius}));
    EXPECT_TRUE(BRepCheck_Analyzer(result.shape).IsValid());
    EXPECT_NEAR(volume(result.shape) - volume(shape), change_of(shape, given), 1e-6);
    EXPECT_EQ(engine::faces_in(result.shape).size(), given.faces);
}

INSTANTIATE_TEST_SUITE_P(, BlendIntoAThirdBody, testing::ValuesIn(kApproaches),
                         [](const auto& info) { return info.param.name; });

TEST(BlendEdges, KeepsAnEnclosedBossWhenAsked) {
    const TopoDS_Shape shape = box() + rod({20, 2, 20}, 1, 5);
    const auto blends = blends_at(shape, {kFrontTop}, {.size = 5});
    const TopoDS_Shape result = blend_edges(shape, blends, {.preserve_features = true}).shape;
    EXPECT_EQ(engine::faces_in(result).size(), 9u);
    EXPECT_GT(volume(result), volume(shape) - 1000 * k);
}

TEST(BlendEdges, EndsFlatInsideATangentChain) {
    const TopoDS_Shape shape = rounded(box(), {kFrontLeft}, 8);
    std::vector<EdgeBlend> blends = blends_at(shape, {kFrontTop}, {.size = 2});
    std::erase_if(blends[0].chain,
                  [](const TopoDS_Edge& edge) { return blend::distance_to(edge, kFrontTop) > 1; });
    EXPECT_NEAR(volume(shape) - volume(blend_edges(shape, blends).shape), 128 * k, 1e-6);
}

// On the rim of a drum cut at a slant, the contacts lie off the normal plane of the rim, and so does the end
// of a blend that covers only a part of it. The parts of the rim, blended one at a time, take what the whole
// does.
TEST(BlendEdges, EndsFlatInsideATangentChainOnASlantedRim) {
    const auto turned = [](const TopoDS_Shape& shape, const gp_Ax1& axis, double degrees) {
        gp_Trsf turn;
        turn.SetRotation(axis, degrees * kPi / 180);
        return BRepBuilderAPI_Transform(shape, turn).Shape();
    };
    const TopoDS_Shape drum =
        rod({0, 0, -20}, 10, 60) - turned(block({-50, -50, 20}, {50, 50, 80}), {{0, 0, 20}, {0, 1, 0}}, 20);
    const auto half = [&](double low) {
        return BRepAlgoAPI_Common(
                   drum, turned(block({-20, low, -30}, {20, low + 20, 60}), {{0, 0, 0}, {0, 0, 1}}, 45))
            .Shape();
    };
    const TopoDS_Shape shape = BRepAlgoAPI_Fuse(half(0), half(-20)).Shape();
    const EdgeBlend whole =
        blends_at(shape, {{-7.0710678, 7.0710678, 20 + 7.0710678 * std::tan(kPi / 9)}}, {.size = 3})[0];
    const auto loss = [&](bool left) {
        EdgeBlend part = whole;
        std::erase_if(part.chain, [&](const TopoDS_Edge& edge) {
            const gp_Pnt middle = blend::frame_on(edge, 0.5).Location();
            return left != (middle.Y() > middle.X());
        });
        const TopoDS_Shape result = blend_edges(shape, {&part, 1}).shape;
        EXPECT_TRUE(BRepCheck_Analyzer(result).IsValid());
        return volume(shape) - volume(result);
    };
    const double all = volume(shape) - volume(blend_edges(shape, {&whole, 1}).shape);
    // By the rolling ball's sweep, integrated on a grid.
    EXPECT_NEAR(all, 134.0, 0.1);
    EXPECT_NEAR(loss(true) + loss(false), all, 1e-6);
}

TEST(BlendEdges, RollsOverTheOddEdgeOfAMixedCorner) {
    const TopoDS_Shape shape = ell();
    const TopoDS_Shape result = rounded(shape, {{30, 10, 20}, {20, 20, 20}, {20, 10, 10}}, 3);
    EXPECT_NEAR(volume(result) - volume(shape), 9 * k * (20 - 34 - kPi / 2 * (3 + 3 * c)), 1e-5);
}

TEST(BlendEdges, RoundsBothEdgesOfAStepThatIsLowerThanTheRadius) {
    const TopoDS_Shape step = box() - block({20, -1, 18}, {41, 31, 21});
    const TopoDS_Shape result = rounded(step, {{20, 15, 18}, {20, 15, 20}}, 3);
    EXPECT_EQ(engine::faces_in(result).size(), 9u);
    EXPECT_EQ(blend::Adjacency(result).smooth_neighbours(face_at(result, {20.5, 15, 19})).size(), 2u);
}

TEST(BlendEdges, JoinsRoundsOfDifferentRadii) {
    const TopoDS_Shape shape = box();
    std::vector<EdgeBlend> blends = blends_at(shape, {kFrontTop, kLeftTop, kFrontLeft}, {.size = 2});
    blends[1].size = 3;
    blends[2].size = 4;
    const BlendResult result = blend_edges(shape, blends);
    EXPECT_EQ(result.corners.size(), 1u);
    EXPECT_NEAR(24000 - volume(result.shape), k * (160 + 270 + 320), 10);
}

TEST(BlendEdges, FallsBackOnTheEngineForASheetWhereItsRoundsKeepTheirBalls) {
    const TopoDS_Shape solid = box();
    TopoDS_Shell sheet;
    BRep_Builder().MakeShell(sheet);
    for (const gp_Pnt& point : {gp_Pnt(20, 15, 20), gp_Pnt(20, 0, 10)})
        engine::add_to(sheet, face_at(solid, point));
    EXPECT_EQ(engine::faces_in(rounded(sheet, {kFrontTop}, 5)).size(), 3u);

    // The shells of solids, as sheets: the wedges take no sheet. The engine's rounds between cylinders, or a
    // cone and a cylinder, stray off their balls (by 0.011 at radius 3 on the tee) and are refused.
    const TopoDS_Shape cone_tee =
        BRepPrimAPI_MakeCone(gp_Ax2({-30, 0, 0}, {1, 0, 0}), 10, 6, 60).Shape() + rod({0, 0, 0}, 4, 25);
    const struct {
        const char* name;
        TopoDS_Shape solid;
        gp_Pnt edge;
        double radius;
        double area;  ///< Zero where the round is refused.
    } cases[] = {
        {"drum", drum(), {10, 0, 20}, 1, 563 * kPi + 9 * kPi * kPi},
        {"drum, wider", drum(), {10, 0, 20}, 3, 507 * kPi + 21 * kPi * kPi},
        {"tee", tee(), {0, 5, std::sqrt(75.0)}, 3, 0},
        {"cone on a rod", cone_tee, {0, 4, 0}, 2, 0},
    };
    const auto area_of = [](const TopoDS_Shape& shape) {
        GProp_GProps properties;
        BRepGProp::SurfaceProperties(shape, properties, 1e-9);
        return properties.Mass();
    };
    const auto shell_of = [](const TopoDS_Shape& solid) {
        return TopExp_Explorer(solid, TopAbs_SHELL).Current();
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        try {
            EXPECT_NEAR(area_of(rounded(shell_of(given.solid), {given.edge}, given.radius)), given.area,
                        1e-6 * given.area);
        } catch (const Failure& failure) {
            EXPECT_EQ(given.area, 0);
            EXPECT_EQ(failure.error_number(), error::kBlendNotAttached);
        }
    }
    // Fitted closely, the engine's round between a sphere and a rod lies on its ball, and on the solid's.
    const TopoDS_Shape knob = BRepPrimAPI_MakeSphere(gp::Origin(), 10).Shape() + rod({0, 0, 0}, 4, 25);
    const gp_Pnt rim(4, 0, std::sqrt(84.0));
    const double whole = area_of(rounded(knob, {rim}, 1));
    EXPECT_NEAR(area_of(rounded(shell_of(knob), {rim}, 1)), whole, 1e-9 * whole);
}

TEST(BlendEdges, KeepsTheEngineFromABallThatRunsAlongAnEdge) {
    // A quarter ring on the top, with its seam inside it. Its flat end meets the top in the line in which a
    // round of radius 2.5 on the front edge does, and a chamfer of that size: there the engine's fillet and
    // chamfer fault, and wedges take neither size.
    const TopoDS_Shape torus = BRepPrimAPI_MakeTorus(gp_Ax2({0, 2.5, 10}, {0, 0, 1}, {1, 1, 0}), 5, 1.25);
    const TopoDS_Shape ring = torus - (block({-10, -10, 5}, {20, 20, 15}) - block({0, 2.5, 5}, {10, 10, 15}));
    const TopoDS_Shape shape = block({0, 0, 0}, {10, 10, 10}) + ring;
    static int faults = 0;
    install_signal_callback([](int) { ++faults; });

    // The share of the square on the size that the blend takes from the right angle.
    for (const auto& [profile, share] : {std::pair(Round, k), std::pair(Chamfer, 0.5)}) {
        for (const double size : {2.4, 2.5}) {
            SCOPED_TRACE(testing::Message() << (profile == Round ? "round " : "chamfer ") << size);
            try {
                const BlendResult result =
                    blend_edges(shape, blends_at(shape, {{5, 0, 10}}, {.profile = profile, .size = size}));
                EXPECT_NEAR(volume(result.shape), volume(shape) - 10 * size * size * share, 1e-6);
            } catch (const Failure& failure) {
                EXPECT_EQ(size, 2.5);
                EXPECT_EQ(failure.error_number(), error::kBlendNotAttached);
            }
        }
    }
    install_signal_callback(nullptr);
    EXPECT_EQ(faults, 0);
}

TEST(BlendEdges, KeepsTheEdgesAlongWhichOtherFacesTouchAFace) {
    // A pocket open at x = 10, with a half drum in it that touches its walls in that face. The round on the
    // top edge cuts that face again, and it still holds the lines of contact.
    const TopoDS_Shape pocket = block({1.25, 1.25, 1.25}, {11, 8.75, 8.75}) - rod({10, 5, 1.25}, 3.75, 2.5);
    const TopoDS_Shape shape = block({0, 0, 0}, {10, 10, 10}) - pocket;
    const double radius = 2.5 / 3;
    const BlendResult result =
        blend::blend_by_wedges(blend::Terrain(shape), blends_at(shape, {{5, 10, 10}}, {.size = radius}), {});
    EXPECT_TRUE(engine::is_sound(result.shape, {.input = shape, .no_self_intersection = true}));
    EXPECT_NEAR(volume(result.shape), volume(shape) - 10 * radius * radius * k, 1e-6);
    EXPECT_EQ(engine::faces_in(result.shape).size(), engine::faces_in(shape).size() + 1);
}

TEST(BlendEdges, KeepsTheEngineFromAChainThatForks) {
    // A drum stands beside a block and touches it along a line, at a corner of the block's top. The rim of
    // the drum's top goes on there both round the drum and, backwards, along the block's edge. The engine
    // follows the chain by itself, tangency either way: here it faults, and in a larger part of the same kind
    // it ran round the rim for ever.
    const TopoDS_Shape shape = block({2.5, 0, 10}, {7.5, 5, 12.5}) + rod({2.5, 7.5, 10}, 2.5, 2.5);
    const std::vector<EdgeBlend> blends = blends_at(shape, {{0, 7.5, 12.5}}, {.size = 2.5 / 3});
    ASSERT_FALSE(blend::suits_engine(blend::Terrain(shape), blends));
    try {
        const BlendResult result = blend_edges(shape, blends);
        EXPECT_TRUE(engine::is_sound(result.shape, {.input = shape}));
        EXPECT_LT(volume(result.shape), volume(shape));
    } catch (const Failure& failure) {
        EXPECT_NE(failure.error_number(), 0);
    }
}

TEST(BlendEdges, KeepsTheEngineFromARimThatMeetsALineOfContact) {
    // A drum beside a taller block touches it along one of the block's upright edges, which thus bounds four
    // faces. The rim of the drum's top has a vertex on that line: there the engine never stops adding to the
    // chain. The wedges round the rim.
    const TopoDS_Shape shape = block({0, 0, 0}, {5, 10, 10}) + rod({7.5, 10, 0}, 2.5, 7.5);
    const std::vector<EdgeBlend> blends = blends_at(shape, {{7.5, 12.5, 7.5}}, {.size = 1.25});
    ASSERT_FALSE(blend::suits_engine(blend::Terrain(shape), blends));
    const BlendResult result = blend_edges(shape, blends);
    EXPECT_TRUE(engine::is_sound(result.shape, {.input = shape}));
    EXPECT_NEAR(engine::volume_of(result.shape),
                500 + kPi * 6.25 * 7.5 - 2 * kPi * 1.25 * 1.25 * k * (2.5 - 1.25 * c), 1e-9);
}

TEST(BlendEdges, KeepsTheEngineFromARoundThatRunsIntoAGroove) {
    // A cutter taken out across an upright corner of a pocket. Along the corner, the ball leaves a side of it
    // for the groove before the corner ends there: the round ends flat at the end of the corner, and what it
    // adds is its spandrel along the corner, less the cutter. The engine's fillet fails above the ring, and
    // in a larger part of the same kind it never ended; below it, its round ran on across the ring and along
    // the corner above, 0.38 over; at the ball, it ran on past the end of the corner, 0.0031 over, and the
    // wedges make none there.
    const TopoDS_Shape ring = BRepPrimAPI_MakeTorus(gp_Ax2({5, 0, 7.5}, {0, 0, 1}), 5, 0.625);
    const struct {
        const char* name;
        double wall;
        TopoDS_Shape cutter;
        gp_Pnt corner;  ///< Of the pocket, at the height of the edge to round.
        double sx, sy;  ///< Which way the pocket lies from it.
        bool made;
    } cases[] = {
        {"above a ring", 0.625, ring, {0.625, 0.625, 9}, 1, 1, true},
        {"below a ring", 0.625, ring, {0.625, 0.625, 3}, 1, 1, true},
        {"below a ball",
         2.5 / 3,
         BRepPrimAPI_MakeSphere(gp_Pnt(10, 2.5, 10), 5).Shape(),
         {10 - 2.5 / 3, 2.5 / 3, 3},
         -1,
         1,
         false},
    };
    constexpr double radius = 2.5 / 3;
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        const double wall = given.wall;
        const TopoDS_Shape pocket = block({wall, wall, wall}, {10 - wall, 10 - wall, 11});
        const TopoDS_Shape shape = block({0, 0, 0}, {10, 10, 10}) - pocket - given.cutter;
        const gp_Pnt corner = given.corner;
        const std::vector<EdgeBlend> blends =
            blends_at(shape, {corner.Translated({0.1 * given.sx, 0.1 * given.sy, 0})}, {.size = radius});
        ASSERT_EQ(blends.at(0).chain.size(), 1u);
        EXPECT_FALSE(blend::suits_engine(blend::Terrain(shape), blends));
        double low = 10, high = 0;
        for (const TopoDS_Vertex& vertex : engine::vertices_in(blends[0].chain[0])) {
            low = std::min(low, BRep_Tool::Pnt(vertex).Z());
            high = std::max(high, BRep_Tool::Pnt(vertex).Z());
        }
        const gp_Pnt across = corner.Translated({radius * given.sx, radius * given.sy, 0});
        const TopoDS_Shape square =
            block({std::min(corner.X(), across.X()), std::min(corner.Y(), across.Y()), low},
                  {std::max(corner.X(), across.X()), std::max(corner.Y(), across.Y()), high});
        const TopoDS_Shape spandrel = square - rod({across.X(), across.Y(), low}, radius, high - low);
        try {
            const BlendResult result = blend_edges(shape, blends);
            EXPECT_TRUE(given.made);
            EXPECT_TRUE(engine::is_sound(result.shape, {.input = shape}));
            EXPECT_NEAR(volume(result.shape) - volume(shape), volume(spandrel - given.cutter), 1e-6);
        } catch (const Failure& failure) {
            EXPECT_FALSE(given.made);
            EXPECT_EQ(failure.error_number(), error::kBlendNotAttached);
        }
    }
}

TEST(BlendEdges, LeavesTheCornerBeyondABoreSharp) {
    // A bore across an upright corner of a pocket, which goes on below it. The engine's round of the corner
    // above the bore ran on across it and rounded the corner below as well, 1.0 over.
    constexpr double wall = 0.625, radius = 2.5 / 3;
    const TopoDS_Shape bore = rod({-1, 0.3, 7.5}, wall, 12, {1, 0, 0});
    const TopoDS_Shape shape =
        block({0, 0, 0}, {10, 10, 10}) - block({wall, wall, wall}, {10 - wall, 10 - wall, 11}) - bore;
    const std::vector<EdgeBlend> blends = blends_at(shape, {{wall, wall, 9}}, {.size = radius});
    ASSERT_EQ(blends.at(0).chain.size(), 1u);
    const BlendResult result = blend_edges(shape, blends);
    EXPECT_TRUE(engine::is_sound(result.shape, {.input = shape}));
    const double low = 7.5 + std::sqrt(wall * wall - (wall - 0.3) * (wall - 0.3));
    const TopoDS_Shape spandrel = block({wall, wall, low}, {wall + radius, wall + radius, 10}) -
                                  rod({wall + radius, wall + radius, low}, radius, 10 - low);
    EXPECT_NEAR(volume(result.shape) - volume(shape), volume(spandrel), 1e-6);
}

TEST(BlendEdges, LeavesTheCornerBeyondABallOrRingNarrowerThanTheRoundSharp) {
    // A ball or a ring narrower than the round, taken out of an upright corner of a pocket or standing in it,
    // which goes on above: the ball of the round rolls on past it on both sides of the corner. The wedges'
    // round of the corner below ran out past it and rounded the corner above as well, up to the rim, 0.8
    // over. It ends flat at the end of the corner instead, and what it adds is its spandrel along the corner,
    // less the cutter or the boss.
    constexpr double wall = 2, radius = 1.25;
    const struct {
        const char* name;
        TopoDS_Shape body;
        bool added;
    } cases[] = {
        {"ball taken out", BRepPrimAPI_MakeSphere(gp_Pnt(2.5, 2.5, 7), 0.75).Shape(), false},
        {"ball standing in it", BRepPrimAPI_MakeSphere(gp_Pnt(2.3, 2.3, 7), 0.6).Shape(), true},
        {"ring", BRepPrimAPI_MakeTorus(gp_Ax2({5, 0, 7}, {0, 0, 1}), std::hypot(3.0, 2.0), 0.75).Shape(),
         false},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        const TopoDS_Shape pocket =
            block({0, 0, 0}, {10, 10, 10}) - block({wall, wall, wall}, {10 - wall, 10 - wall, 11});
        const TopoDS_Shape shape = given.added ? pocket + given.body : pocket - given.body;
        const std::vector<EdgeBlend> blends = blends_at(shape, {{wall, wall, 3}}, {.size = radius});
        ASSERT_EQ(blends.at(0).chain.size(), 1u);
        double high = 0;
        for (const TopoDS_Vertex& vertex : engine::vertices_in(blends[0].chain[0]))
            high = std::max(high, BRep_Tool::Pnt(vertex).Z());
        const TopoDS_Shape spandrel = block({wall, wall, wall}, {wall + radius, wall + radius, high}) -
                                      rod({wall + radius, wall + radius, wall}, radius, high - wall);
        const BlendResult result = blend_edges(shape, blends);
        EXPECT_TRUE(engine::is_sound(result.shape, {.input = shape}));
        EXPECT_NEAR(volume(result.shape) - volume(shape), volume(spandrel - given.body), 1e-6);
    }
    // So at a convex edge of a cube across which a ring groove runs narrower than the round: the round of the
    // edge on one side took off the edge on the other side too, 5.13 over.
    const TopoDS_Shape ring = BRepPrimAPI_MakeTorus(gp_Ax2({7.5, 5, 5}, {0, 1, 0}), 5, 1.25).Shape();
    const TopoDS_Shape shape = block({0, 0, 0}, {10, 10, 10}) - ring;
    constexpr double size = 2.5;
    const std::vector<EdgeBlend> blends = blends_at(shape, {{10, 9, 0}}, {.size = size});
    ASSERT_EQ(blends.at(0).chain.size(), 1u);
    double low = 10;
    for (const TopoDS_Vertex& vertex : engine::vertices_in(blends[0].chain[0]))
        low = std::min(low, BRep_Tool::Pnt(vertex).Y());
    const TopoDS_Shape spandrel =
        block({10 - size, low, 0}, {10, 10, size}) - rod({10 - size, low, size}, size, 10 - low, {0, 1, 0});
    const BlendResult result = blend_edges(shape, blends);
    EXPECT_TRUE(engine::is_sound(result.shape, {.input = shape}));
    EXPECT_NEAR(volume(shape) - volume(result.shape), volume(spandrel - ring), 1e-6);
}

TEST(BlendCaps, GoRoundOnceWhereTheFaceDoes) {
    // The side of a drum whose curves lie a hair outside one turn, as a boolean leaves them: a cap across its
    // seam is the whole turn. Made from the face's range as it stood, it came out a sliver 1e-8 wide, and
    // the fuse of that sliver with the body never ended.
    const TopoDS_Shape shape = rod({0, 0, 0}, 2.5, 10);
    const TopoDS_Face side = face_at(shape, {2.5, 0, 5});
    TopoDS_Edge seam;
    for (const TopoDS_Edge& edge : engine::edges_in(side)) {
        if (BRep_Tool::IsClosed(edge, side)) seam = edge;
    }
    double first = 0, last = 0;
    const Handle(Geom2d_Curve) forward = BRep_Tool::CurveOnSurface(seam, side, first, last);
    const Handle(Geom2d_Curve) backward =
        BRep_Tool::CurveOnSurface(TopoDS::Edge(seam.Reversed()), side, first, last);
    const bool forward_is_low = forward->Value(first).X() < backward->Value(first).X();
    const Handle(Geom2d_Curve) low =
        Handle(Geom2d_Curve)::DownCast((forward_is_low ? forward : backward)->Copy());
    low->Translate(gp_Vec2d(-1e-8, 0));
    BRep_Builder().UpdateEdge(seam, forward_is_low ? low : forward, forward_is_low ? backward : low, side,
                              BRep_Tool::Tolerance(seam));
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    BRepTools::UVBounds(side, u0, u1, v0, v1);
    ASSERT_GT(u1 - u0, 2 * kPi);

    const blend::CapAnchor anchor{side, {u0 + 0.1, 5}, 4};
    const std::vector<blend::Cap> caps = blend::caps_at(blend::Terrain(shape), {&anchor, 1});
    ASSERT_EQ(caps.size(), 1u);
    BRepTools::UVBounds(caps[0].face, u0, u1, v0, v1);
    EXPECT_NEAR(u1 - u0, 2 * kPi, 1e-12);
}

TEST(BlendEdges, RefusesWhatDoesNotFit) {
    const auto error_of = [](const TopoDS_Shape& shape, const std::vector<gp_Pnt>& edges,
                             const EdgeBlend& blend) {
        try {
            blend_edges(shape, blends_at(shape, edges, blend));
            return 0;
        } catch (const Failure& failure) {
            return failure.error_number();
        }
    };
    EXPECT_EQ(error_of(box(), {kFrontTop}, {.size = 50}), error::kBlendTooLarge);
    EXPECT_EQ(error_of(box(), {kFrontTop}, {.profile = Chamfer, .size = 50}), error::kBlendTooLarge);
    EXPECT_EQ(error_of(box(), middles_of_edges(box()), {.size = 12}), error::kBlendTooLarge);
    EXPECT_EQ(error_of(drum(), {{10, 0, 20}}, {.size = 12}), error::kBlendTooLarge);
    const TopoDS_Shape cube = block({0, 0, 0}, {10, 10, 10});
    EXPECT_NE(error_of(cube, middles_of_edges(cube), {.size = 5}), 0);
    EXPECT_EQ(error_of(box(), {kFrontTop}, {.size = 0}), error::kBadBlendSize);
    EXPECT_EQ(error_of(box(), {kFrontTop}, {.size = 1, .start = {.stop = 30}, .end = {.stop = 30}}),
              error::kBadBlendSize);
}

}  // namespace
}  // namespace blend_test
