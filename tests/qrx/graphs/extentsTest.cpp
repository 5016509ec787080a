/*
 * Runs boolean operations whose tool is cut off at limit faces, either along z or around it, and
 * compares volumes, areas and counts of faces and lumps with values worked out by hand from simple
 * shapes. Small helpers build sheets, plates and pins and mark the faces that act as limits or as
 * ends of the tool; the marks must be in place before an operation runs. `Feature` gathers the
 * inputs, hands them to the extruding or revolving operation and picks out the body that holds the
 * result. The last tests call single steps directly, such as the choice on the cell graph or the
 * extension of a cone.
 */
#include <numbers>

#include "qrx/attributes/operationMarks.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/graphs/extent.h"
#include "qrx/graphs/extentBoolean.h"
#include "qrx/graphs/overlayBuild.h"
#include "qrx/profiles/extentSelection.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/recordingTagManager.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using std::numbers::pi;
using enum qrx::ExtentType;
using enum qrx::Extents_BoolType;
using enum qrx::FromToComb;

// Attaches the flag to the face itself and hands the same face back, so that a face can be found,
// marked and passed on in one expression.
QRxFACE marked(const QRxFACE& face, qrx::ExtentEntityFlag flag) {
    qrx::CreateExtentAttrib(face, flag);
    return face;
}

QRxFACE from_face(const QRxBODY& body, const GqGePoint3d& at) {
    return marked(FaceAt(body, at), qrx::FromExtentFace);
}
QRxFACE to_face(const QRxBODY& body, const GqGePoint3d& at) {
    return marked(FaceAt(body, at), qrx::ToExtentFace);
}

/// The sheet z = height + slope * x.
QRxBODY level(double height, double slope = 0, double fromX = -30) {
    // By default the sheet spans -30 to 30 in x and y. With height 30 and slope 0.2 it starts at z
    // = 30 - 6 = 24 and rises by 60 * 0.2 = 12 to 36, passing z = 30 at x = 0.
    return Parallelogram({fromX, -30, height + slope * fromX}, {60, 0, 60 * slope}, {0, 60, 0});
}
QRxFACE from_level(double height) { return from_face(level(height), {1, 0, height}); }
// The point is taken at x = 0, where the sheet has the given height whatever its slope.
QRxFACE to_level(double height, double slope = 0) { return to_face(level(height, slope), {0, 1, height}); }

// The base is 40 by 40, so `plate(20, 25)` has volume 1600 * 5 = 8000. The two plates below make
// one body of two lumps with volume 16000 and a gap from z = 15 to 25.
QRxBODY plate(double low, double high) { return Block({-20, -20, low}, {20, 20, high}); }
QRxBODY two_plates() { return United(plate(10, 15), plate(25, 30)); }

/// A cylinder along z with marked caps.
QRxBODY pin(double radius = 3, double low = 0, double high = 50, double x = 0) {
    // The cap at `low` is the front, where the tool starts, and the one at `high` the back. A
    // plain cylinder without these marks is refused, as one of the `ProcessExtents` failures
    // shows.
    const QRxBODY body = Cylinder({x, 0, low}, {x, 0, high}, radius);
    marked(FaceAt(body, {x, 0, low}), qrx::FrontExtentEntity);
    marked(FaceAt(body, {x, 0, high}), qrx::BackExtentEntity);
    return body;
}

/// The inputs of either operation.
struct Feature {
    // Designated initializers must follow the order of declaration, so moving a member here can
    // break the features written out in the tests.
    QRxBODY blank = {}, tool = {}, alternate = {};
    QRxFACE from = {}, to = {}, near = {};
    qrx::ExtentType type = kFromTo;
    qrx::Extents_BoolType op = kUnite;
    bool option = false, surface = false, toolOnly = false, reverse = false;
    // Not owned: the tag manager has to outlive the run.
    QRxTagManager* tags = nullptr;

    // Without a `from` face the tool starts at its own front end and just the far limit counts.
    qrx::FromToComb limits() const { return from.IsNULL() ? kToOnly : kFromAndTo; }

    /// `body` is whichever holds the result.
    template <class Operation>
    HuxResult run(Operation&& operation, QRxBODY& body) const {
        // The bodies are fetched even if the computation failed, so `body` is overwritten either
        // way; the failure tests rely on that.
        const HuxResult result = operation.ComputeEx();
        QRxBODY first, second;
        operation.GetResultBodies(first, second);
        // If there is no second body, the blank is taken. A failed cut thus shows the untouched
        // blank, and a failed feature that has no blank shows a null body.
        body = toolOnly ? first : second.IsNotNULL() ? second : blank;
        return result;
    }

    HuxResult extrude(QRxBODY& body) const {
        // `near` fills the places for both limits, so one face steers the choice at either end.
        return run(QRxExtentBoolean(blank, tool, alternate, from, to, near, near, type, op, limits(), option,
                                    surface, toolOnly, reverse, false, tags),
                   body);
    }

    HuxResult revolve(const QRxBODY& separator, const GqGeVector3d& towards, QRxBODY& body) const {
        // The axis is the z axis through the origin; `towards` is the direction in which the sweep
        // leaves the separator.
        return run(QRxRevolveExtentBoolean(blank, tool, alternate, separator, from, to, near, near, type, op,
                                           false, limits(), GqGeLine3d({}, GqGeVector3d::kZAxis), towards,
                                           option, surface, toolOnly, reverse, false, tags),
                   body);
    }
};

// `make` is a function so that the bodies are built when their case runs, under the trace that
// names it. `lumps` is left out where the result is in one piece.
struct Case {
    const char* name;
    std::function<Feature()> make;
    double volume;
    int faces;
    int lumps = 1;
};

// The limit is a face of the blank itself. `feature` is a copy, so the caller's value keeps its
// own `blank` and `to`.
Feature ending_on(const QRxBODY& blank, const GqGePoint3d& at, Feature feature) {
    feature.blank = blank;
    feature.to = to_face(blank, at);
    return feature;
}

// From the top of the lower plate to the bottom of the upper one the pin fills a gap of 10, adding
// 9 pi * 10 = 90 pi. The plates have 12 faces and the pin leaves its side, making 13.
Feature between_plates() {
    const QRxBODY blank = two_plates();
    return {.blank = blank,
            .tool = pin(),
            .from = from_face(blank, {0, 0, 15}),
            .to = to_face(blank, {0, 0, 25})};
}

/// Both limits cross the tool twice: at 10 and 30, and at 15 and 35.
Feature nearest_to(double height, qrx::ExtentType type) {
    // Both sheets are marked but a single face is returned, so the operation has to find the other
    // crossing through the body and decide between them by `near`.
    const auto pair_of_levels = [](double low, qrx::ExtentEntityFlag flag) {
        const QRxBODY sheets = United(level(low), level(low + 20));
        for (const QRxFACE& face : qrx::faces_of(sheets)) marked(face, flag);
        return qrx::faces_of(sheets).front();
    };
    return {.tool = pin(),
            .from = pair_of_levels(10, qrx::FromExtentFace),
            .to = pair_of_levels(15, qrx::ToExtentFace),
            .near = qrx::faces_of(Disk({0, 0, height}, {0, 0, 1}, 3)).front(),
            .type = type};
}

using Extents = ModelTest;

TEST_F(Extents, SolidExtrusions) {
    // A pin of radius 3 has a section of 9 pi, so most volumes are that times a length. A sloping
    // limit centred on the pin cuts off as much as it adds: radius 4 from 10 to a sheet around 30
    // gives 16 pi * 20 = 320 pi. A joined pin that bridges both plates adds one face, and one that
    // ends free adds two.
    const Case cases[] = {
        {"new body", [] { return Feature{.tool = pin(4), .from = from_level(10), .to = to_level(30, 0.2)}; },
         320 * pi, 3},
        {"limits swapped", [] { return Feature{.tool = pin(), .from = from_level(30), .to = to_level(10)}; },
         180 * pi, 3},
        {"to a sphere",
         [] {
             // The pin meets the sphere at z = 20 - 4 = 16. Up to there it has 144 pi, less the
             // cap of 14 pi / 3 that bulges into it; with the sphere's 500 pi / 3 that makes 306
             // pi.
             return ending_on(Sphere({0, 0, 20}, 5), {5, 0, 20}, {.tool = pin(3, 0, 40)});
         },
         306 * pi, 3},
        {"to its far side",
         [] {
             // What pin and sphere share is a cylinder of length 8, or 72 pi, and two caps of 14
             // pi / 3 each, together 244 pi / 3.
             return ending_on(Sphere({0, 0, 20}, 5), {5, 0, 20},
                              {.tool = pin(3, 0, 40), .op = kIntersect, .reverse = true});
         },
         244 * pi / 3, 3},
        {"between its own faces", between_plates, 16000 + 90 * pi, 13},
        {"to a work plane",
         [] { return Feature{.blank = plate(0, 10), .tool = pin(), .to = to_level(4), .op = kSubtract}; },
         16000 - 36 * pi, 8},
        {"to next", [] { return Feature{.blank = plate(20, 25), .tool = pin(), .type = kToNext}; },
         8000 + 180 * pi, 8},
        {"to next from its own face",
         [] { return Feature{.blank = two_plates(), .tool = pin(3, 15), .type = kToNext}; }, 16000 + 90 * pi,
         13},
        {"to next, tool only",
         [] { return Feature{.blank = plate(20, 25), .tool = pin(), .type = kToNext, .toolOnly = true}; },
         180 * pi, 3},
        {"to next of another body",
         [] {
             // The next face belongs to `alternate`, at z = 20. That body limits the tool but is
             // not joined to the result, whose volume is that of the blank and the pin.
             return Feature{
                 .blank = plate(-5, 0), .tool = pin(), .alternate = plate(20, 25), .type = kToNext};
         },
         8000 + 180 * pi, 8},
        {"from a solid limit",
         [] {
             // The start follows the sphere, so what is missing from the 20 pi is the integral of
             // sqrt(25 - r^2) over the unit disk.
             return Feature{.tool = pin(1), .from = from_face(Sphere({}, 5), {0, 5, 0}), .to = to_level(20)};
         },
         20 * pi - 2 * pi * (125 - std::pow(24, 1.5)) / 3, 3},
        {"to a face that ends under the profile",
         [] {
             // The target face at z = 20 exists for x < 0; for x > 0 the block comes down to 15.
             // Half the pin is 20 long and half 15, which gives 4.5 pi * 35 = 157.5 pi.
             const QRxBODY step = United(plate(20, 25), Block({0, -20, 15}, {20, 20, 20}));
             return ending_on(step, {-9, 0, 20}, {.tool = pin()});
         },
         12000 + 157.5 * pi, 11},
        {"from the cap's own face",
         [] {
             // The plates are built once and kept, because both limit faces must lie on the very
             // body that is passed as the blank.
             const QRxBODY blank = two_plates();
             return Feature{.blank = blank,
                            .tool = pin(3, 15),
                            .from = from_face(blank, {0, 0, 15}),
                            .to = to_face(blank, {0, 0, 25})};
         },
         16000 + 90 * pi, 13},
        {"to the cap's own level", [] { return Feature{.tool = pin(), .to = to_level(50)}; }, 450 * pi, 3},
        {"a pocket from its own face",
         [] { return Feature{.blank = two_plates(), .tool = pin(3, 10), .type = kToNext, .op = kSubtract}; },
         16000 - 45 * pi, 13, 2},
        {"through all",
         [] { return Feature{.blank = two_plates(), .tool = pin(), .type = kThroughAll, .op = kSubtract}; },
         16000 - 90 * pi, 14, 2},
        {"filling all gaps",
         [] { return Feature{.blank = two_plates(), .tool = pin(), .type = kThroughAll, .option = true}; },
         16000 + 90 * pi, 13},
        {"two profiles",
         [] { return Feature{.tool = United(pin(), pin(2, 0, 50, 10)), .to = to_level(20, 0.5)}; }, 280 * pi,
         6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QRxBODY body;
        EXPECT_OK(c.make().extrude(body));
        EXPECT_TRUE(is_solid_of(body, c.volume));
        EXPECT_EQ(counts(body).faces, c.faces);
        EXPECT_EQ(counts(body).lumps, c.lumps);
    }
}

TEST_F(Extents, MarksOfAnEarlierFeatureDoNoHarm) {
    QRxBODY body = plate(20, 25);
    // The second pin goes into the result of the first, whose faces may still carry marks. Each
    // pin is 20 long and adds 180 pi.
    for (const double x : {0, 10})
        ASSERT_OK((Feature{.blank = body, .tool = pin(3, 0, 50, x), .type = kToNext}.extrude(body)));
    EXPECT_TRUE(is_solid_of(body, 8000 + 360 * pi));
}

TEST_F(Extents, TheLimitFaceChoosesAmongCrossings) {
    for (const auto& [height, type, low] :
         {std::tuple{8.0, kFromTo, 10.0}, {33.0, kFromTo, 30.0}, {5.0, kToFace, 10.0}}) {
        // The distance between the limits is 5 at either crossing, so the volume is 45 pi in every
        // case and the lower bound tells which pair was taken: a face at height 8 picks 10, one at
        // 33 picks 30.
        const Feature feature = nearest_to(height, type);
        QRxBODY body;
        ASSERT_OK(feature.extrude(body)) << height;
        EXPECT_TRUE(is_solid_of(body, 45 * pi)) << height;
        EXPECT_NEAR(bounds(body).low().z(), low, 1e-6) << height;
    }
}

TEST_F(Extents, FailuresAndWarnings) {
    QRxBODY body;
    // The pin ends on the underside of the plate and so removes nothing. That is reported, and the
    // blank keeps its volume and its six faces.
    EXPECT_TRUE(
        FailedWith(ending_on(plate(20, 25), {0, 0, 20}, {.tool = pin(), .op = kSubtract}).extrude(body),
                   0xA0120178, 1203));
    EXPECT_TRUE(is_solid_of(body, 8000));
    EXPECT_EQ(counts(body).faces, 6);

    // In none of these does the limit cut the whole tool: it lies above the pin's end at 50,
    // covers just the half with x > 0, or stops at x = 30 or -30, short of a second pin at 40 or
    // -40. The half sheet is found at x = 1 because x = 0 is its edge.
    const Feature uncut[] = {
        {.tool = pin(), .to = to_level(60)},
        {.tool = pin(), .to = to_face(level(20, 0, 0), {1, 0, 20})},
        {.tool = United(pin(), pin(3, 0, 50, 40)), .to = to_level(20)},
        {.tool = United(pin(), pin(3, 0, 50, -40)), .to = to_level(20)},
    };
    // A failure changes and consumes nothing: tool, blank and limit bodies stay as they were.
    for (const Feature& feature : uncut) {
        const double tool_volume = volume(feature.tool);
        const QRxBODY limit = qrx::get_body(feature.to);
        EXPECT_TRUE(FailedWith(feature.extrude(body), 0xE01200FE, 947));
        EXPECT_TRUE(body.IsNULL());
        EXPECT_TRUE(is_solid_of(feature.tool, tool_volume));
        EXPECT_EQ(counts(limit).faces, 1);
    }

    // The cut runs from z = -1 to 20 and swallows the cube, which would leave nothing. The tool
    // must keep its full length of 51.
    const Feature removing_all{.blank = Cube(1), .tool = pin(3, -1), .to = to_level(20), .op = kSubtract};
    EXPECT_TRUE(FailedWith(removing_all.extrude(body), 0xE0120100, 1190));
    EXPECT_TRUE(is_solid_of(removing_all.blank, 1));
    EXPECT_TRUE(is_solid_of(removing_all.tool, 9 * pi * 51));
}

TEST_F(Extents, SheetExtrusions) {
    const auto tube = [] {
        const QRxBODY sheet = Tube({0, 0, 0}, {0, 0, 50}, 3);
        // A tube is open and has no caps, so the marks go on its end edges instead of on faces.
        qrx::CreateExtentAttrib(EdgeAt(sheet, {0, 3, 0}), qrx::FrontExtentEntity);
        qrx::CreateExtentAttrib(EdgeAt(sheet, {0, 3, 50}), qrx::BackExtentEntity);
        return sheet;
    };
    QRxBODY sheet;
    ASSERT_OK((Feature{.tool = tube(), .to = to_level(25, 0.3), .surface = true}.extrude(sheet)));
    // The circumference is 6 pi and the mean length 25, hence 150 pi; the slope evens out around
    // the tube.
    EXPECT_NEAR(area(sheet), 150 * pi, 1e-4);

    const QRxBODY blank = plate(20, 25);
    ASSERT_OK(ending_on(blank, {0, 0, 25}, {.tool = tube(), .surface = true}).extrude(sheet));
    EXPECT_NEAR(area(sheet), 150 * pi, 1e-4);
    // A sheet is not joined to a solid blank, which has to keep its volume.
    EXPECT_TRUE(is_solid_of(blank, 8000));
}

TEST_F(Extents, TheTagManagerLearnsWhereFacesComeFrom) {
    RecordingTagManager tags(QRxTagManager::kAnnotationAgent);
    const Feature feature{.tool = pin(), .to = to_level(20), .tags = &tags};
    // The side face is looked up before the run, as the operation may use up the tool.
    const QRxFACE side = FaceAt(feature.tool, {0, 3, 5});
    QRxBODY body;
    ASSERT_OK(feature.extrude(body));
    EXPECT_EQ(tags.FacesFrom(side), std::vector{FaceAt(body, {0, 3, 5})});
    EXPECT_EQ(tags.FacesFrom(feature.to), std::vector{FaceAt(body, {0, 0, 20})});
}

/// At an angle about z, in degrees.
GqGeVector3d radial(double degrees) {
    return {std::cos(degrees * pi / 180), std::sin(degrees * pi / 180), 0};
}
// Reaches from the axis to radius 20 and from z = -5 to 8, well past the ring on all sides, so
// that it cuts the ring's section completely.
QRxBODY half_plane(double degrees) { return Parallelogram({0, 0, -5}, radial(degrees) * 20, {0, 0, 13}); }
QRxFACE limit_at(double degrees, qrx::ExtentEntityFlag flag) {
    return marked(qrx::faces_of(half_plane(degrees)).front(), flag);
}
// The section between radius 10 and 14 at height 3 gives 96 pi * 3 = 288 pi for the full turn. The
// inner cylinder sticks out by 1 at both ends so that no caps coincide in the subtraction.
QRxBODY ring() { return Subtracted(Cylinder({}, {0, 0, 3}, 14), Cylinder({0, 0, -1}, {0, 0, 4}, 10)); }

TEST_F(Extents, Revolutions) {
    constexpr double kNone = -1;
    // The separator stands at 0 degrees and is the start where `from` is `kNone`. Towards +y a
    // limit at 90 gives 90 degrees, towards -y the other 270; from 300 to 45 the sweep passes zero
    // and covers 105. With `startsAtLimit` the same limit at 90 yields the remaining 270.
    const struct {
        double from, to, towards, degrees;
        bool startsAtLimit = false;
    } cases[] = {{kNone, 90, 1, 90}, {kNone, 90, -1, 270}, {kNone, 0, 1, 360},       {30, 120, 1, 90},
                 {0, 200, 1, 200},   {300, 45, 1, 105},    {kNone, 90, 1, 270, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        const Feature feature{.tool = ring(),
                              .from = c.from == kNone ? QRxFACE() : limit_at(c.from, qrx::FromExtentFace),
                              .to = limit_at(c.to, qrx::ToExtentFace),
                              .option = c.startsAtLimit};
        QRxBODY body;
        EXPECT_OK(feature.revolve(half_plane(0), {0, c.towards, 0}, body));
        EXPECT_TRUE(is_solid_of(body, 288 * pi * c.degrees / 360));
    }

    // The block's face at x = 0 lies a quarter turn from the separator, so the ring adds 288 pi /
    // 4 = 72 pi to the block's 2000.
    QRxBODY body = Block({-20, 0, -1}, {0, 20, 4});
    ASSERT_OK(
        (Feature{.blank = body, .tool = ring(), .type = kToNext}.revolve(half_plane(0), {0, 1, 0}, body)));
    EXPECT_TRUE(is_solid_of(body, 2000 + 72 * pi));

    const Feature unseparated{.tool = ring(), .to = limit_at(90, qrx::ToExtentFace)};
    EXPECT_TRUE(FailedWith(unseparated.revolve({}, {0, 1, 0}, body), 0xE01200FA, 608));
}

TEST_F(Extents, ARevolutionThatStartsPartlyInThePart) {
    // The separator falls into a piece inside the block and one above it.
    QRxBODY body = United(Block({5, -2, -1}, {20, 2, 1}), Block({-20, -20, -1}, {0, 20, 4}));
    // The limit is the face x = 0 of the larger block, a quarter turn away. As the tool alone is
    // asked for, the full 72 pi is expected, including what overlaps the small block at the start.
    const Feature feature = ending_on(body, {0, 12, 2}, {.tool = ring(), .toolOnly = true});
    EXPECT_OK(feature.revolve(half_plane(0), {0, 1, 0}, body));
    EXPECT_TRUE(is_solid_of(body, 72 * pi));
}

TEST(OverlayGraph, OfSeveralCapEdgesTheOneWithTheShortestDetourStays) {
    QRxOverlayGraph overlay;
    std::vector<QRxOverlayVertex*> chain;
    // The vertices form a chain from 0 to 4, and three cap edges lead from 0 to 4, 2 and 3.
    // Without its cap edge each of these is 4, 2 or 3 steps away, so the one to vertex 2 stays. It
    // is created second, so neither the first nor the last edge would pass by chance.
    for (int i = 0; i < 5; ++i) chain.push_back(overlay.create_vertex(QRxOverlayGraph::kCell, ""));
    for (int i = 1; i < 5; ++i) overlay.create_edge(chain[i - 1], chain[i]);
    for (const int far : {4, 2, 3})
        overlay.create_edge(chain[0], chain[far])->set_kind(QRxOverlayGraph::kCap, 1);
    QRxExtentEx::ReduceCapEdges(overlay);
    EXPECT_EQ(overlay.neighbours(chain[0]), (std::vector{chain[1], chain[2]}));
}

TEST_F(Extents, SheetRevolutions) {
    // The separator may be a sheet or just a wire: the line lies on the tube itself, at the same
    // 30 degrees. The whole tube has area 20 pi * 3 = 60 pi, of which a quarter is expected.
    for (const QRxBODY& separator : {half_plane(30), Polyline({GqGePoint3d() + radial(30) * 10,
                                                               GqGePoint3d(0, 0, 3) + radial(30) * 10})}) {
        const Feature feature{
            .tool = Tube({}, {0, 0, 3}, 10), .to = limit_at(120, qrx::ToExtentFace), .surface = true};
        QRxBODY sheet;
        ASSERT_OK(feature.revolve(separator, -radial(120), sheet));
        EXPECT_NEAR(area(sheet), 15 * pi, 1e-5);
    }
}

TEST_F(Extents, ProcessExtentsChoosesOnTheCellGraph) {
    const auto process = [](const Feature& f, QRxBODY& result) {
        return qrx::ProcessExtents(f.blank, f.tool, f.from, f.to, f.type, f.op, f.limits(), f.option,
                                   f.toolOnly, result);
    };
    const std::pair<Feature, double> cases[] = {
        {{.blank = two_plates(), .tool = pin(), .type = kToNext, .toolOnly = true}, 90 * pi},
        {{.blank = two_plates(), .tool = pin(), .type = kToNext, .op = kSubtract}, 16000 - 45 * pi},
        {{.blank = two_plates(), .tool = pin(), .type = kThroughAll, .option = true}, 16000 + 90 * pi},
        {between_plates(), 16000 + 90 * pi},
        {ending_on(two_plates(), {0, 0, 25}, {.tool = pin(), .toolOnly = true}), 225 * pi},
    };
    for (const auto& [feature, expected] : cases) {
        QRxBODY result;
        EXPECT_OK(process(feature, result));
        // This function works on the blank in place, so the volume is measured there in both
        // cases. `result` is the blank again when the tool alone was asked for and null otherwise.
        EXPECT_EQ(result, feature.toolOnly ? feature.blank : QRxBODY());
        EXPECT_TRUE(is_solid_of(feature.blank, expected));
    }

    // In order: a tool without marked caps, a limit beyond the tool's end, a plate that encloses
    // the whole pin and so offers no next face, and an intersection that leaves nothing since the
    // pin stops at the plate's underside.
    const std::pair<Feature, std::uint32_t> failures[] = {
        {{.blank = plate(20, 25), .tool = Cylinder({}, {0, 0, 50}, 3), .type = kToNext}, 0xE01200FA},
        {{.blank = plate(20, 25), .tool = pin(), .to = to_level(60)}, 0xE01200FD},
        {{.blank = plate(-5, 55), .tool = pin(), .type = kToNext}, 0xE01200FE},
        {ending_on(plate(20, 25), {0, 0, 20}, {.tool = pin(), .op = kIntersect}), 0xE0120100},
    };
    QRxBODY result;
    for (const auto& [feature, code] : failures) EXPECT_TRUE(FailedWith(process(feature, result), code));
}

TEST_F(Extents, TheFrontCellsMeetTheNearestFace) {
    ObeVector<QRxFACE> faces;
    EXPECT_EQ(
        qrx::find_blank_faces_at_front_cells(xqrx::GetPointer(two_plates()), xqrx::GetPointer(pin()), faces),
        qrx::kCellsSelected);
    ASSERT_EQ(faces.size(), 1u);
    // Starting at z = 0 the pin first meets the underside of the lower plate; a highest z of 10
    // rules out the other faces.
    EXPECT_NEAR(bounds(faces.front()).high().z(), 10, 1e-6);
}

TEST_F(Extents, AConeIsExtendedOverABoxAndEndsAtItsApex) {
    // The radius falls by 0.75 per unit of z, from 6 at z = 0, so the apex is at z = 8. At the
    // bottom of the box, z = -4, it is 9, and the slant length is sqrt(12^2 + 9^2) = 15, hence pi
    // * 9 * 15. The box reaches up to 30, but the face must not continue beyond the apex.
    const QRxBODY cone = Cone({}, {0, 0, 2}, 6, 4.5);
    QRxFACE extended;
    ASSERT_OK(
        qrx::extend_conical_face(FaceAt(cone, {5.25, 0, 1}), {{0, 0, -4}, {1, 1, 30}}, extended, partition));
    EXPECT_NEAR(area(extended), pi * 9 * 15, 1e-4);
    // The origin lies on the flat base of the cone, and a face that is not conical is refused.
    EXPECT_TRUE(qrx::extend_conical_face(FaceAt(cone, {}), {}, extended, partition).IsError());
}

}  // namespace
}  // namespace test
