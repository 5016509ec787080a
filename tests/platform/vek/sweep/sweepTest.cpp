/*
 * Checks sweeps of profiles and solids by extruding, revolving or following a path. Small builders
 * at the top make profiles, paths and tools, and wrappers turn them into swept bodies. The large
 * table pairs each sweep with a volume worked out by hand and the kinds of its faces, and one
 * parameterised test runs its rows. Later tests cover the kept profile, sheets, loose corners, the
 * faces that need no check, and the errors for sweeps that must be refused.
 */
#include <numbers>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRep_Builder.hxx>
#include <Geom_Line.hxx>
#include <TopoDS_Wire.hxx>
#include <gmock/gmock.h>
#include <gp_Pln.hxx>

#include "platform/vek/api/construct.h"
#include "platform/vek/api/spirals.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/boolean.h"
#include "platform/vek/ops/solidSweep.h"
#include "platform/vek/ops/sweep.h"
#include "platform/vek/ops/sweep/errors.h"
#include "platform/vek/ops/sweep/motion.h"
#include "platform/vek/ops/sweep/tube.h"
#include "tests/support/kernel/checker.h"
#include "tests/support/kernel/outline.h"

namespace VEK::ops {
namespace {

using namespace test;
using namespace attitude;

constexpr double kPi = std::numbers::pi;
// Sine and cosine of 45 degrees, which place the middle point of a quarter arc: at radius 10 it
// lies 7.07 from the centre along each axis.
const double kHalfRoot = std::sqrt(0.5);

BODY* disc(double radius = 2) { return covered({circle({}, z_axis, radius)}); }
// Area 4 pi - pi = 3 pi, the factor in the volumes of the pipes below.
BODY* ring() { return covered({circle({}, z_axis, 2), circle({}, z_axis, 1)}); }
BODY* square() { return covered({polygon({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}})}); }
BODY* plate() {
    return covered(
        {polygon({{0, 0, 0}, {40, 0, 0}, {40, 30, 0}, {0, 30, 0}}), circle({20, 15, 0}, z_axis, 5)});
}
// A 2 by 3 rectangle with one side on the z axis; that side sweeps no face when the profile is
// turned, so a full turn gives a cylinder with three faces.
BODY* on_axis() { return polygon({{0, 0, 0}, {2, 0, 0}, {2, 0, 3}, {0, 0, 3}}); }
BODY* half_disc() { return Outline({0, 0, -3}).arc({3, 0, 0}, {0, 0, 3}).closed(); }

BODY* upright() { return polyline({{0, 0, 0}, {0, 0, 10}}); }
BODY* elbow() { return polyline({{0, 0, 0}, {0, 0, 30}, {20, 0, 30}}); }
// A line of 30, a quarter arc of radius 10 about (10, 0, 30) and a line of 20: 50 + 5 pi long in
// all. The rows that follow it use this length.
BODY* bend() {
    return Outline({})
        .line({0, 0, 30})
        .arc({10 - 10 * kHalfRoot, 0, 30 + 10 * kHalfRoot}, {10, 0, 40})
        .line({30, 0, 40})
        .open();
}
BODY* snake() { return Outline({}).spline({{0, 0, 8}, {2, 3, 16}, {10, 5, 22}, {18, -2, 28}}).open(); }

EDGE* helix(double pitch, double turns) {
    const double angle = 2 * kPi * turns;
    EDGE* edge = nullptr;
    // The spiral has one section, so the addresses of `pitch` and `angle` serve as arrays of one
    // element.
    check_outcome(KAPI_LEGACY::make_sectioned_spiral_edge({}, z_axis, {10, 0, 0}, 0, true, 1, &pitch, &angle,
                                                          nullptr, nullptr, edge));
    return edge;
}

// The slope is the tangent of the draft angle, so a wall moves sideways by height times slope. For
// the ring at height 2 and slope 0.25 the outer radius grows from 2 to 2.5 and the hole shrinks
// from 1 to 0.5, which gives the squares 6.25 and 0.25 in the table.
BODY* drafted(BODY* profile, double height, double slope) {
    return extrude(profile, {0, 0, height}, {.draft_angle = std::atan(slope)});
}
// With 0 steps the turn is smooth; 6 steps for a full turn make a hexagonal prism instead, of base
// 6 times the square root of 3 at radius 2.
BODY* turned(BODY* profile, double angle, int steps = 0) {
    return revolve(profile, {}, z_axis, angle, steps, {});
}
BODY* along(BODY* profile, const ENTITY* path, const Attitude& attitude = {}, double slope = 0) {
    return sweep_along(profile, path, attitude, {.draft_angle = std::atan(slope)});
}

BODY* ball(double radius, const position& centre = {}) {
    BODY* body = nullptr;
    check_outcome(KAPI_CONSTRUCT::solid_sphere(centre, radius, body));
    return body;
}
BODY* pin() { return extrude(disc(), {0, 0, 5}, {}); }
BODY* cube() { return extrude(square(), {0, 0, 2}, {}); }
BODY* carried(const BODY* tool, const ENTITY* path, const Attitude& attitude = {}) {
    return sweep_solid(tool, path, attitude, {});
}
// A quarter circle of radius 10 about (0, 10, 0), so its length is 5 pi.
BODY* quarter_turn() { return Outline({}).arc({10 * kHalfRoot, 10 - 10 * kHalfRoot, 0}, {10, 10, 0}).open(); }

/// A letter for each face, sorted: plane, cone, sphere, torus, or spline as "B".
std::string surfaces_of(const BODY* body) {
    std::string letters;
    // The letter is found by the number of the surface type, so the string must keep the order of
    // that enumeration.
    for (const FACE* face : faces_of(body))
        letters += "PCSTB"[static_cast<int>(face->equation()->get_type())];
    std::sort(letters.begin(), letters.end());
    return letters;
}

// Takes the areas of the two ends, not their radii. For round ends the callers pass squared radii
// and multiply by pi: frustum(4, 16, 2) is 2 * (4 + 8 + 16) / 3, or 18.67, for radii 2 and 4.
double frustum(double bottom, double top, double height) {
    return height * (bottom + std::sqrt(bottom * top) + top) / 3;
}

struct Case {
    const char* name;
    // A function rather than a body, so that the model is built while the test runs and its errors
    // reach api_call.
    BODY* (*make)();
    double volume;
    /// Null where it does not matter.
    const char* surfaces;
    double relative = 1e-6;
};

// An extrusion has the profile's area times the height across its plane, however aslant it runs. A
// turned or carried profile has its area times the way of its centroid, as long as the sweep does
// not overlap itself.
const Case kSolids[] = {
    {"Plate",
     [] {
         return extrude(plate(), {0, 0, 20}, {});
     },
     (1200 - 25 * kPi) * 20, "CPPPPPP"},
    {"ObliqueAndBackwards",
     [] {
         // Only the 20 along z count; the shift by 5 and 3 leaves the volume as it was.
         return extrude(plate(), {5, 3, -20}, {});
     },
     (1200 - 25 * kPi) * 20, "CPPPPPP"},
    {"ClosedWire",
     [] {
         return extrude(on_axis(), {0, 4, 0}, {});
     },
     24, "PPPPPP"},
    {"CurvedSheet",
     [] {
         // The arc spans 6 along x and the sheet 5 along y. Lifting it by 2 fills 6 * 5 * 2 = 60,
         // whatever the height of the arc.
         return extrude(extrude(Outline({-3, 0, 0}).arc({0, 0, 1}, {3, 0, 0}).open(), {0, 5, 0}, {}),
                        {0, 0, 2}, {});
     },
     60, "CCPPPP"},
    {"FaceOfASolid",
     [] {
         // The new block of 4 * 3 joins the cube's 8. Six faces in the result mean that the sides
         // run through as one box, without a seam where the swept face was.
         return extrude(faces_of(cube())[0], {0, 0, -3}, {});
     },
     20, "PPPPPP"},

    {"DraftWidensWallsAndNarrowsHoles", [] { return drafted(ring(), 2, 0.25); },
     kPi*(frustum(4, 6.25, 2) - frustum(1, 0.25, 2)), "CCPP"},
    {"DraftClosesAHole", [] { return drafted(ring(), 2, 1); }, kPi*(frustum(4, 16, 2) - 1. / 3), "CCPP"},
    {"DraftEndsInAnApex", [] { return drafted(disc(), 4, -1); }, 8 * kPi / 3, "CP"},
    {"DraftEndsInARidge",
     [] {
         // The walls lean in by as much as they rise, so the width of 2 is used up at height 1 and
         // the sweep stops there in a ridge. Integrating (4 - 2t)(2 - 2t) from 0 to 1 gives 10/3.
         return drafted(polygon({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}}), 2, -1);
     },
     10. / 3, "PPPPP"},
    {"DraftConsumesAFillet",
     [] {
         // The square of 10 shrinks to 6 at height 2, while its fillet of radius 1 shrinks to
         // nothing at height 1. The corner that the fillet leaves out, 1 - pi/4 at the base, thus
         // tapers like a cone of height 1, hence the third.
         Outline outline({});
         outline.line({10, 0, 0})
             .line({10, 9, 0})
             .arc({9 + kHalfRoot, 9 + kHalfRoot, 0}, {9, 10, 0})
             .line({0, 10, 0});
         return drafted(outline.closed(), 2, -1);
     },
     frustum(100, 36, 2) - (1 - kPi / 4) / 3, "CPPPPPP"},

    {"Torus",
     [] {
         // Area 9 pi times the centroid's way of 20 pi.
         return turned(circle({10, 0, 0}, y_axis, 3), 2 * kPi);
     },
     180 * kPi* kPi, "T"},
    {"HollowTorus",
     [] {
         return turned(covered({circle({10, 0, 0}, y_axis, 3), circle({10, 0, 0}, y_axis, 1)}), 2 * kPi);
     },
     160 * kPi* kPi, "TT"},
    {"Cylinder", [] { return turned(on_axis(), 2 * kPi); }, 12 * kPi, "CPP"},
    {"ThreeQuartersBackwards", [] { return turned(on_axis(), -1.5 * kPi); }, 9 * kPi, "CPPPP"},
    {"Sphere", [] { return turned(half_disc(), 2 * kPi); }, 36 * kPi, "S"},
    {"Wedge", [] { return turned(half_disc(), kPi / 2); }, 9 * kPi, "PPS"},
    {"Cone",
     [] {
         return turned(polygon({{0, 0, 0}, {2, 0, 0}, {0, 0, 3}}), 2 * kPi);
     },
     4 * kPi, "CP"},
    {"Hexagon", [] { return turned(on_axis(), 2 * kPi, 6); }, 18 * std::sqrt(3.0), nullptr},

    {"Bend", [] { return along(ring(), bend()); }, 3 * kPi*(50 + 5 * kPi), "CCCCPPTT"},
    {"Mitre", [] { return along(ring(), elbow()); }, 150 * kPi, "CCCCPP"},
    {"FromTheFarEnd",
     [] {
         // The profile lies at the origin, where the path ends, so the sweep has to run the path
         // from there.
         return along(disc(), polyline({{20, 0, 30}, {0, 0, 30}, {0, 0, 0}}));
     },
     200 * kPi, "CCPP"},
    {"ClosedFromMidSide",
     [] {
         // The profile lies a third of the way along the first side of a closed path 100 long. The
         // sweep has no caps, and the side where it starts and ends still comes out as one
         // cylinder.
         return along(disc(), polygon({{0, 0, -10}, {0, 0, 20}, {20, 0, 20}, {20, 0, -10}}));
     },
     400 * kPi, "CCCC"},
    {"ClosedCircle",
     [] {
         return along(square(), circle({10, 0, 0}, y_axis, 10));
     },
     80 * kPi, "CCPP"},
    {"Twist", [] { return along(square(), upright(), Perpendicular{kPi}); }, 40, "BBBBPP"},
    {"Keyframes",
     [] {
         // The square turns from x to y over the first 4 and then runs straight, so four twisted
         // sides are followed by four flat ones; with the caps that makes six planes.
         return along(square(), upright(), Perpendicular{0, {{{}, x_axis}, {{0, 0, 4}, y_axis}}});
     },
     40, "BBBBPPPPPP"},
    {"DraftAlongALine", [] { return along(disc(), upright(), {}, 0.1); }, kPi* frustum(4, 9, 10), "CPP"},
    {"DraftAlongABend", [] { return along(square(), bend(), {}, 1 / (50 + 5 * kPi)); },
     frustum(4, 16, 50 + 5 * kPi), nullptr},
    {"Rigid", [] { return along(ring(), snake(), Rigid{}); }, 3 * kPi * 28, "BBPP"},
    {"RailScalesBothWays",
     [] {
         // The rail moves from 2 to 4 off the path, so the radius doubles in both directions.
         return along(disc(), upright(), TwoRail{polyline({{2, 0, 0}, {4, 0, 10}})});
     },
     kPi* frustum(4, 16, 10), "CPP"},
    {"KinkedRailScalesOneWay",
     [] {
         // The width follows the rail from 2 to 4 over the first 5 and then stays, while the depth
         // remains 2: 3 * 2 * 5 + 4 * 2 * 5 = 70.
         return along(square(), upright(),
                      TwoRail{polyline({{1, 0, 0}, {2, 0, 5}, {2, 0, 10}}), true, false});
     },
     70, nullptr},
    {"Coil",
     [] {
         // The profile's plane holds the axis all the way, so the climb adds no volume: pi times
         // two turns of 20 pi.
         return along(circle({10, 0, 0}, y_axis, 1), helix(5, 2), PlaneNormal{z_axis});
     },
     40 * kPi* kPi, "BPP"},
    {"NormalToACylinder",
     [] {
         // The drum is an open wall of the helix's radius; its face serves only to give the
         // normals that guide the profile.
         BODY* drum = extrude(circle({}, z_axis, 10), {0, 0, 20}, {.solid = false});
         return along(circle({10, 0, 0}, y_axis, 1), helix(5, 1), SurfaceNormal{{faces_of(drum)[0]}});
     },
     20 * kPi* kPi, "BPP"},

    {"BallAlongALine", [] { return carried(ball(3), upright()); }, 126 * kPi, "CSS"},
    {"BallAlongABend", [] { return carried(ball(3), bend(), Rigid{}); }, kPi*(36 + 9 * (50 + 5 * kPi)),
     "CCSST"},
    {"BallRoundACorner", [] { return carried(ball(3), elbow()); }, kPi*(36 + 450 + 9) - 36, nullptr},
    {"CubeAlongADiagonal",
     [] {
         // Each step along an axis adds a face of 4 times its length: 4 * (3 + 4 + 5) = 48 beside
         // the cube itself.
         return carried(cube(), polyline({{0, 0, 0}, {3, 4, 5}}));
     },
     8 + 4 * 12, nullptr},
    {"PinCutsASlot",
     [] {
         // Seen from above, a disc of area 4 pi and a strip 4 wide and 10 long.
         return carried(pin(), polyline({{0, 0, 0}, {6, 8, 0}}));
     },
     5 * (4 * kPi + 40), "CCPPPP"},
    {"PinAlongAnArc", [] { return carried(pin(), quarter_turn()); }, 5 * (4 * kPi + 20 * kPi), "CCCCPP"},
    {"PinAlongAnArcWithoutTurning", [] { return carried(pin(), quarter_turn(), Rigid{}); }, 5 * 24 * kPi,
     nullptr, 1e-4},
    {"PinRoundACorner",
     [] {
         // Two slots cover 8 pi + 80, less what they share at the corner: a square of 4 and three
         // quarter discs of pi each. That leaves 5 pi + 76.
         return carried(pin(), polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}));
     },
     5 * (5 * kPi + 76), "CCCPPPPPP"},
    {"TubeThroughItsOwnWake",
     [] {
         // The wall passes over every place where the hole has been, so the volume is that of a
         // solid pin.
         return carried(extrude(ring(), {0, 0, 5}, {}), polyline({{0, 0, 0}, {10, 0, 0}}));
     },
     5 * (4 * kPi + 40), nullptr},
};

class Sweeps : public ::testing::Test {
protected:
    // Ends all bodies that a test has made in the current stream, so the builders can hand out
    // plain pointers that nobody has to delete.
    ~Sweeps() override { HISTORY_STREAM::current().clear(); }
};

class SweptSolid : public Sweeps, public ::testing::WithParamInterface<Case> {};

TEST_P(SweptSolid, HasItsVolumeAndSurfaces) {
    BODY* body = nullptr;
    // Stops here on an error, as the checks below need a body.
    ASSERT_EQ(api_call([&] { body = GetParam().make(); }).error_number(), 0);
    EXPECT_TRUE(is_solid_of(body, GetParam().volume, GetParam().relative));
    if (GetParam().surfaces) {
        EXPECT_EQ(surfaces_of(body), GetParam().surfaces);
    }
}

// GoogleTest wants unique names of letters and digits here, which is why this table's names have
// no spaces.
INSTANTIATE_TEST_SUITE_P(All, SweptSolid, ::testing::ValuesIn(kSolids),
                         [](const auto& row) { return row.param.name; });

TEST_F(Sweeps, SweepsAPipeAlongASplineOfItsLength) {
    const BODY* path = snake();
    EXPECT_TRUE(is_solid_of(along(ring(), path), 3 * kPi * length(path)));
}

TEST_F(Sweeps, KeepsTheProfileAsTheStartCap) {
    BODY* profile = plate();
    FACE* face = faces_of(profile)[0];
    const std::vector<EDGE*> edges = edges_of(profile);
    // The sweep works on the profile's own body and returns it, so pointers taken before it stay
    // good.
    EXPECT_EQ(along(profile, upright(), {}, 0.1), profile);
    EXPECT_THAT(faces_of(profile), ::testing::Contains(face));
    EXPECT_THAT(edges_of(face), ::testing::UnorderedElementsAreArray(edges));
    // Seven faces: two caps, four walls and the side of the hole. Fourteen edges: five around each
    // cap and four between them, with no seam on the hole's side. Ten vertices: five on each cap,
    // one of them on the circle.
    EXPECT_EQ(counts(profile), (Counts{7, 14, 10}));
}

TEST_F(Sweeps, MakesSheetsOfOpenProfilesAndOnRequest) {
    BODY* fin = along(polyline({{0, -1, 0}, {0, 1, 0}}), bend());
    EXPECT_TRUE(is_sound(fin));
    // The line is 2 long and stands across the plane of the bend, so each point of it travels the
    // full length of the path.
    EXPECT_NEAR(area(fin), 2 * (50 + 5 * kPi), 1e-6);
    EXPECT_TRUE(faces_of(fin)[0]->double_sided());

    BODY* walls = extrude(plate(), {0, 0, 2}, {.solid = false, .double_sided = false});
    EXPECT_TRUE(is_sound(walls));
    // The outline of 140 and the hole's 10 pi, each 2 high.
    EXPECT_NEAR(area(walls), 2 * (140 + 10 * kPi), 1e-6);
    EXPECT_FALSE(faces_of(walls)[0]->double_sided());
}

/// A 4 x 4 square whose lines do not quite meet: each corner's vertex lies between the ends of its two lines,
/// which miss each other by `gap` across the corner, and is tolerant enough to reach both.
BODY* loose_square(double gap) {
    const gp_Pnt corners[] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    // BRep_Builder puts shapes together without testing that they fit, which is what lets the
    // lines miss their vertices.
    const BRep_Builder builder;
    TopoDS_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) builder.MakeVertex(vertices[i], corners[i], 2 * gap);
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    for (int i = 0; i < 4; ++i) {
        const gp_Pnt& from = corners[i];
        const gp_Pnt& to = corners[(i + 1) % 4];
        // Every other line lies `gap` outside the square.
        const gp_Vec out = gp_Vec(from, to).Crossed(gp_Vec(0, 0, -1)).Normalized() * (i % 2 == 0 ? gap : 0);
        TopoDS_Edge edge;
        // The edge gets a twentieth of its vertices' tolerance, so only the vertices bridge the
        // gap.
        builder.MakeEdge(edge, new Geom_Line(from.Translated(out), gp_Vec(from, to)), gap / 10);
        builder.Add(edge, vertices[i].Oriented(TopAbs_FORWARD));
        builder.Add(edge, vertices[(i + 1) % 4].Oriented(TopAbs_REVERSED));
        // Geom_Line takes a unit direction, so its parameter is a length and the edge runs from 0
        // to 4.
        builder.Range(edge, 0, from.Distance(to));
        builder.Add(wire, edge);
    }
    // The builder does not set this flag by itself.
    wire.Closed(true);
    return engine::make_body(BRepBuilderAPI_MakeFace(gp_Pln(), wire, true).Face());
}

TEST_F(Sweeps, SidesOfLinesReachTheirCornersAsLooseAsTheProfiles) {
    constexpr double kGap = 2e-5;
    BODY* square = loose_square(kGap);
    ASSERT_TRUE(is_sound(square));
    // Straight up, and aslant, so that the tracks of the corners run along neither line's plane.
    EXPECT_TRUE(is_solid_of(extrude(loose_square(kGap), {0, 0, 3}, {}), 48, 1e-4));
    // The slant leaves the volume at 16 * 3 = 48; the walls below happen to have an area of 48 as
    // well, four times 4 * 3.
    EXPECT_TRUE(is_solid_of(extrude(square, {1, 2, 3}, {}), 48, 1e-4));
    BODY* walls = extrude(loose_square(kGap), {0, 0, 3}, {.solid = false});
    EXPECT_TRUE(is_sound(walls));
    EXPECT_NEAR(area(walls), 48, 1e-3);
}

/// The check passes over the faces that the sweep proves: rigid copies of the faces that it was given, and
/// the planes that lines sweep straight along. Every other side is checked as any new face is.
TEST_F(Sweeps, ProvesOnlyTheSidesThatLinesSweepStraight) {
    const gp_Ax1 axis(gp_Pnt(-5, 0, 0), gp_Dir(0, 1, 0));
    const struct {
        const char* name;
        BODY* (*profile)();
        sweep::Motion motion;
        // How many faces the sweep reports as proven. A square moved straight has two caps and
        // four sides, 6 in all; under a turn only its caps remain; the plate's hole and the disc's
        // rim are curved and do not count.
        std::size_t proven;
    } cases[] = {
        {"SquareUp", square, sweep::translation({0, 0, 2}), 6},
        {"SquareAslant", square, sweep::translation({1, 2, 3}), 6},
        // The sides of the square's lines along x are a millimetre high but far thinner between their tracks
        // than a hundred tolerances, so only the other two are proven.
        {"SquareAlmostAlongItself", square, sweep::translation({1000, 0, 1e-3}), 4},
        {"PlateWithAHole", plate, sweep::translation({5, 3, -20}), 6},
        {"ArcsUp", [] { return disc(); }, sweep::translation({0, 0, 2}), 2},
        // A wire that the sweep covers: only its line's side.
        {"LineAndArcOfAWire", half_disc, sweep::translation({0, 4, 0}), 1},
        {"OpenPolyline", upright, sweep::translation({1, 0, 0}), 1},
        {"SquareTurned", square, sweep::rotation(axis, kPi / 2), 2},
        // The start cap is the profile in its own place; the end cap has grown.
        {"SquareTurnedAndDrafted", square, sweep::rotation(axis, kPi / 2, 0, 0.1), 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<TopoDS_Face> proven;
        const engine::Result swept =
            sweep::tube(sweep::Profile(engine::shape_of(test.profile()), true), test.motion, false, &proven);
        EXPECT_EQ(proven.size(), test.proven);
        const std::vector<TopoDS_Face> faces = engine::faces_in(swept.shape);
        // What is reported must be faces of the result itself, not equal copies of them.
        for (const TopoDS_Face& face : proven) EXPECT_NE(std::ranges::find(faces, face), faces.end());
    }
}

/// Squares with their lowest corners at (x, y, z) and sides `size` along x and y, as one sheet of faces.
BODY* squares(std::initializer_list<std::array<double, 4>> corners) {
    std::vector<TopoDS_Face> faces;
    for (const auto& [x, y, z, size] : corners) {
        BRepBuilderAPI_MakePolygon outline(gp_Pnt(x, y, z), gp_Pnt(x + size, y, z),
                                           gp_Pnt(x + size, y + size, z), gp_Pnt(x, y + size, z), true);
        faces.push_back(BRepBuilderAPI_MakeFace(outline.Wire(), true).Face());
    }
    // A compound leaves the faces unjoined, so they may overlap or lie apart.
    return engine::make_body(engine::compound_of(faces));
}

/// Two unit squares, one above the other `apart` away, as one sheet of two faces.
BODY* stacked_squares(double apart) { return squares({{0, 0, 0, 1}, {0, 0, apart, 1}}); }

/// Each face that a sweep makes is valid alone, but a profile other than faces apart in one plane can sweep
/// faces that cross or lie on each other: those are searched for.
TEST_F(Sweeps, RefusesSweepsThatRunIntoEachOther) {
    // A rise of 0.4 stays below the upper square at 0.5, so two blocks of 0.4 result. The same
    // squares are refused below at a rise of 1.
    EXPECT_TRUE(is_solid_of(extrude(stacked_squares(0.5), {0.1, 0, 0.4}, {}), 0.8));
    EXPECT_TRUE(is_solid_of(extrude(squares({{0, 0, 0, 1}, {1.5, 0, 0, 1}}), {0.1, 0, 1}, {}), 2));
    // The centroids lie 1.5 and 3.5 from the axis, so a quarter turn gives (1.5 + 3.5) * pi / 2.
    EXPECT_TRUE(is_solid_of(revolve(squares({{1, 0, 0, 1}, {3, 0, 0, 1}}), {}, {0, 1, 0}, kPi / 2, 0, {}),
                            2.5 * kPi));
    const struct {
        const char* name;
        BODY* (*make)();
    } cases[] = {
        {"stacked squares",
         [] {
             return extrude(stacked_squares(0.5), {0.1, 0, 1}, {});
         }},
        {"their walls",
         [] {
             return extrude(stacked_squares(0.5), {0.1, 0, 1}, {.solid = false});
         }},
        // Faces gathered into one sheet from several bodies can overlap in their plane.
        {"squares that overlap in one plane",
         [] {
             return extrude(squares({{0, 0, 0, 1}, {0.5, 0.5, 0, 1}}), {0.1, 0, 1}, {});
         }},
        {"a square on a larger one",
         [] {
             return extrude(squares({{0, 0, 0, 2}, {0.5, 0.5, 0, 1}}), {0, 0, 1}, {});
         }},
        {"squares that overlap, turned",
         [] {
             return revolve(squares({{1, 0, 0, 1}, {1.5, 0.5, 0, 1}}), {}, {0, 1, 0}, kPi / 2, 0, {});
         }},
        {"squares that overlap, along a line",
         [] {
             return sweep_along(squares({{0, 0, 0, 1}, {0.5, 0.5, 0, 1}}),
                                polyline({{0.5, 0.5, 0}, {0.5, 0.5, 2}}), attitude::Perpendicular{}, {});
         }},
        {"stacked squares, turned",
         [] {
             return revolve(stacked_squares(0.5), {-1, 0, 0}, {0, 1, 0}, kPi / 2, 0, {});
         }},
        {"a wire back over itself, turned",
         [] {
             // The wire runs out to x = 3 and back to 2, so the stretch between is swept twice in
             // one plane.
             return revolve(polyline({{1, 0, 0}, {3, 0, 0}, {2, 0, 0}}), {}, z_axis, kPi / 2, 0, {});
         }},
        {"a wire back over itself",
         [] {
             return extrude(polyline({{0, 0, 0}, {2, 0, 0}, {1, 0, 0}}), {0.3, 0.2, 1}, {});
         }},
        {"a loop back over itself",
         [] {
             // The side back from x = 2 to 1 lies on the first side.
             return extrude(polygon({{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}}), {0, 0, 1}, {});
         }},
        {"walls of a crossed loop",
         [] {
             // The two diagonals cross at (1, 1), and so do their walls.
             return extrude(polygon({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}), {0, 0, 1},
                            {.solid = false});
         }},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(api_call(row.make).error_number(), error::kSelfIntersectingSweep) << row.name;
    }
}

// Each row names the error it must end in. In three of the short rows a size outgrows its room:
// the plate's hole grows to 11 while its wall moves in to 9 from the centre, the ring's radii 2
// and 1 become 1.3 and 1.7, and a disc of radius 11 meets a bend of radius 10.
TEST_F(Sweeps, RefusesWhatCannotBeSwept) {
    const struct {
        const char* name;
        BODY* (*make)();
        error_code error;
    } cases[] = {
        {"zero vector", [] { return extrude(disc(), {}, {}); }, error::kBadArgument},
        {"in its own plane", [] { return extrude(disc(), x_axis, {}); }, error::kProfileAlongPath},
        {"across the axis",
         [] {
             // The circle reaches from x = -2 to 4, so the axis cuts through it.
             return turned(circle({1, 0, 0}, y_axis, 3), 1);
         },
         error::kSelfIntersectingSweep},
        {"hole reaches the wall", [] { return drafted(plate(), 20, -0.3); }, error::kSelfIntersectingSweep},
        {"ring turns inside out", [] { return drafted(ring(), 1, -0.7); }, error::kSelfIntersectingSweep},
        {"bend too tight", [] { return along(disc(11), bend()); }, error::kSelfIntersectingSweep},
        {"path crosses itself",
         [] {
             // The last leg passes the first at z = 15, about 0.67 away, well within the disc's
             // radius of 2.
             return along(disc(), polyline({{0, 0, 0}, {0, 0, 30}, {20, 0, 30}, {20, 0, 15}, {-10, 1, 15}}));
         },
         error::kSelfIntersectingSweep},
        {"turns overlap",
         [] {
             // One turn climbs 1.5, less than the profile's diameter of 2.
             return along(circle({10, 0, 0}, y_axis, 1), helix(1.5, 2), PlaneNormal{z_axis});
         },
         error::kSelfIntersectingSweep},
        {"twist does not close",
         [] {
             // A square fits itself only after quarter turns, so a twist by 1 radian leaves the
             // end off the start.
             return along(square(), circle({10, 0, 0}, y_axis, 10), Perpendicular{1});
         },
         error::kSweepDoesNotClose},
        {"normal along the path", [] { return along(disc(), upright(), PlaneNormal{z_axis}); },
         error::kSweepGuideLost},
        {"front of a cube changes",
         [] {
             // The cube keeps its attitude while the direction of the arc turns, so other edges of
             // it come to bound the sweep along the way.
             return carried(cube(), Outline({}).arc({5, 2, 0}, {10, 0, 0}).open(), Rigid{});
         },
         error::kGrazingCurvesChange},
    };
    for (const auto& row : cases) EXPECT_EQ(api_call(row.make).error_number(), row.error) << row.name;
}

}  // namespace
}  // namespace VEK::ops
