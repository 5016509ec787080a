#include "platform/gqge/plane.h"
#include "platform/vek/api/boolean.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/errorMaps.h"
#include "qrx/construction/primitives.h"
#include "tests/qrx/construction/bodies/expectations.h"

namespace test {
namespace {

using Booleans = ModelTest;

QRxBODY Copy(const QRxBODY& body) {
    QRxBODY copy;
    EXPECT_OK(qrx::copy_body(body, copy, QRxActivePartition::Get()));
    return copy;
}

TEST_F(Booleans, DrillingKeepsTheBlankAndItsFaces) {
    const QRxBODY plate = Block(40, 30, 10);
    const ObeVector<QRxFACE> faces = FacesOf(plate);
    const QRxBODY drill = Cylinder({20, 15, -1}, {20, 15, 11}, 5);
    bool changed = false;
    ASSERT_OK(qrx::subtract(drill, plate, changed));
    EXPECT_TRUE(changed);
    EXPECT_TRUE(is_solid_of(plate, 12000 - 250 * kPi));
    EXPECT_EQ(counts(plate), (Counts{7, 14, 10}));
    EXPECT_THAT(FacesOf(plate), testing::IsSupersetOf(faces));
    EXPECT_FALSE(GetPointer(drill)->alive());

    ASSERT_OK(qrx::subtract(Sphere({20, 15, 5}, 2), plate, changed));
    EXPECT_FALSE(changed);
}

TEST_F(Booleans, CurvedSolidsGiveTheirTrueVolumes) {
    const QRxBODY cross = Intersected(Cylinder({-5, 0, 0}, {5, 0, 0}, 3), Cylinder({0, -5, 0}, {0, 5, 0}, 3));
    EXPECT_TRUE(is_solid_of(cross, 144));
    EXPECT_TRUE(HasArea(cross, 144));
    EXPECT_EQ(counts(cross), (Counts{4, 4, 2}));

    const QRxBODY everythingElse = Cylinder({10, 10, -1}, {10, 10, 6}, 3);
    ASSERT_OK(qrx::reverse_body(everythingElse));
    EXPECT_TRUE(is_solid_of(Subtracted(Block(20, 20, 5), everythingElse), 45 * kPi));
}

/// The side of the rod meets the ball along a loop through a point where the rod's end circle touches the
/// ball from inside, and the engine's fuse does not split the rod there: no edge then places the rod, and one
/// of its faces lies inside the part and another outside. The share is the lens of rod and ball integrated
/// along x.
TEST_F(Booleans, ATouchingLoopSharesOnlyWhatLiesInside) {
    const QRxBODY part = United(Cube(), Sphere({10, 5, 0}, 3.75));
    EXPECT_TRUE(is_solid_of(Intersected(part, Cylinder({10, 7.5, 0}, {17.5, 7.5, 0}, 1.25)), 12.585518527));
}

/// The same touching loop, where the rod goes on into a block: the edges of the block's face then place the
/// rod's piece between ball and block outside the part, though the end of that piece lies in the ball. The
/// share is the lens above and the rod's length in the block.
TEST_F(Booleans, ATouchingLoopIsNotLostWhereAnotherFacePlacesTheRod) {
    const QRxBODY part = United(United(Cube(), Sphere({10.5, 5, 0}, 3.75)), Block({15, 0, -5}, {20, 10, 5}));
    EXPECT_TRUE(is_solid_of(Intersected(part, Cylinder({10.5, 7.5, 0}, {17.5, 7.5, 0}, 1.25)),
                            12.585518527 + 2.5 * 1.5625 * kPi));
}

/// Two whole balls that the fuse leaves uncut, the small one a fifth inside the big one: the small one must
/// not be taken as inside. The union is both less the lens between them.
TEST_F(Booleans, BallsThatCrossAreUnitedLessTheirLens) {
    EXPECT_TRUE(
        is_solid_of(United(Sphere({2.5, 7.5, 7.5}, 3.75), Sphere({5, 5, 10}, 1.25)), 227.899692426766));
}

/// Three tori R 100, r 20 on one centre, their axes along z, y and x, the third also turned about z. Each
/// pair crosses with its tubes tangent at points on the axes, where the intersection is two branches that
/// cross; the engine's curves there stop short of the point or round the corner between two branches. The
/// areas are an independent quadrature of each torus outside the other two. Square to each other, the points
/// are the vertices, each of four of the branches: four of the first two tori, twelve of all three.
TEST_F(Booleans, ToriThatCrossWithTheirTubesTangentAreUnited) {
    const struct {
        double turn;
        double area;
    } cases[] = {{0, 198292.961}, {kPi / 180, 198290.962}};
    for (const auto& [turn, expected] : cases) {
        SCOPED_TRACE(testing::Message() << "turned " << turn);
        const QRxBODY z = Torus({}, 100, 20), y = Torus({}, 100, 20), x = Torus({}, 100, 20);
        ASSERT_OK(qrx::transform_body(GqGeMatrix3d::rotation(kPi / 2, {1, 0, 0}), y));
        ASSERT_OK(qrx::transform_body(GqGeMatrix3d::rotation(kPi / 2, {0, 1, 0}), x));
        ASSERT_OK(qrx::transform_body(GqGeMatrix3d::rotation(turn, {0, 0, 1}), x));
        const QRxBODY all = United(z, y);
        EXPECT_EQ(counts(all), (Counts{4, 8, 4}));
        ASSERT_OK(qrx::boolean(x, all, qrx::kUnion));
        EXPECT_TRUE(HasArea(all, expected));
        if (turn == 0) {
            EXPECT_EQ(counts(all), (Counts{12, 24, 12}));
        }
    }
}

/// Whatever two solids are, their union and their intersection hold as much as they do, and the difference is
/// the rest.
TEST_F(Booleans, VolumesAddUpWhereverSeamsLieAndBodiesTouch) {
    const auto elliptical = [&](double top) {
        return qrx::make_solid_cylinder_cone({0, 0, -3}, {0, 0, 3}, 4, 2, top, nullptr, partition);
    };
    const struct {
        const char* name;
        QRxBODY round;
        QRxBODY other;
    } cases[] = {
        {"sphere at a corner", Sphere({}, 4), Cube()},
        {"sphere in its cylinder", Sphere({}, 3), Cylinder({0, 0, -5}, {0, 0, 5}, 3)},
        {"sphere on a face", Sphere({}, 3), Block({3, -5, -5}, {9, 5, 5})},
        {"cylinder along a face", Cylinder({0, 0, 0}, {0, 0, 10}, 2), Block({-2, -5, 0}, {9, 5, 10})},
        {"cylinders end to end", Cylinder({0, 0, 0}, {0, 0, 6}, 2), Cylinder({0, 0, 3}, {0, 0, 9}, 2)},
        {"branch of a pipe", Cylinder({0, 0, 0}, {0, 0, 8}, 2), Cylinder({-6, 0, 0}, {6, 0, 0}, 3)},
        {"cone through its apex", Cone({0, 0, 0}, {0, 0, 5}, 3, 0), Block({0, -9, -1}, {9, 9, 9})},
        {"torus and a slab", Torus({}, 6, 2), Block({5, -9, -9}, {9, 9, 9})},
        {"torus in its bore", Torus({}, 6, 2), Cylinder({0, 0, -5}, {0, 0, 5}, 6)},
        {"torus grazing a rim", Torus({}, 2, 1), Block({-3, -3, 0}, {3, 1, 4})},
        {"cone with a rim at the axis", Cone({0, 0, 2}, {0, 0, -3}, 4, 0), Cylinder({3, 1, 1}, {0, 1, 1}, 2)},
        {"cylinder lying on a disc's floor", Cylinder({0, 0, 0}, {0, 0, 1}, 3),
         Cylinder({2, 0, 2}, {0, 0, 2}, 2)},
        {"elliptical cylinder", elliptical(4), Block({1, -9, -1}, {9, 9, 9})},
        {"elliptical cone", elliptical(1), Cylinder({-9, 0, -1}, {9, 0, -1}, 1)},
    };
    for (const auto& [name, round, other] : cases) {
        for (const double turn : {0.0, 2.5}) {
            SCOPED_TRACE(testing::Message() << name << " turned by " << turn);
            const QRxBODY turned = Moved(Copy(round), GqGeMatrix3d::rotation(turn, GqGeVector3d::kZAxis));
            const double own = volume(turned);
            const QRxBODY common = Intersected(Copy(turned), Copy(other));
            EXPECT_TRUE(is_sound(common));
            const double shared = volume(common);
            EXPECT_TRUE(is_solid_of(United(Copy(turned), Copy(other)), own + volume(other) - shared));
            EXPECT_TRUE(is_solid_of(Subtracted(Copy(other), turned), volume(other) - shared));
        }
    }
}

TEST_F(Booleans, SheetsWiresAndHalfSpacesTakePart) {
    EXPECT_TRUE(HasArea(Subtracted(Rectangle(40, 30), Disk({40, 15, 0}, {0, 0, -1}, 5)), 1200 - 12.5 * kPi));
    EXPECT_TRUE(HasArea(Intersected(Tube({0, 0, -9}, {0, 0, 9}, 3), Sphere({}, 5)), 48 * kPi));
    EXPECT_TRUE(HasLength(Subtracted(Circle({}, {0, 0, 1}, 4), Cube()), 6 * kPi));
    EXPECT_TRUE(is_solid_of(Subtracted(Cube(), Disk({5, 5, 3}, {0, 0, 1}, 20, Sided::kSingle)), 700));

    for (const bool reversed : {false, true}) {
        QRxFACE face;
        QRxBODY halfSpace;
        ASSERT_OK(qrx::make_unbounded_planar_face(GqGePlane({0, 0, 3}, GqGeVector3d::kZAxis), reversed, face,
                                                  halfSpace, partition));
        EXPECT_TRUE(qrx::is_body_intersecting_body(halfSpace, Cube()));
        EXPECT_EQ(counts(Subtracted(Sphere({}, 1), Copy(halfSpace))).faces, reversed ? 1 : 0);
        EXPECT_TRUE(
            is_solid_of(Subtracted(DrilledPlate(), halfSpace), (1200 - 25 * kPi) * (reversed ? 3 : 7)));
    }
    const QRxBODY pole = Polyline({{0, 0, 0}, {0, 0, 10}});
    EXPECT_TRUE(HasLength(Subtracted(pole, Disk({0, 0, 3}, {0, 0, 1}, 1, Sided::kSingle)), 7));
}

/// A sheet need not close up, so that nothing else would show that the engine had missed a part of the cut.
TEST_F(Booleans, ASkinIsPartedWhereItNearlyTouchesTheTool) {
    const QRxBODY skin = Subtracted(Block({0, 0, -1}, {5, 2, 3}), Cylinder({1, 1, 1}, {1, -4, 1}, 1));
    const QRxBODY ball =
        Moved(Sphere({-2, 0, -1}, 3), GqGeMatrix3d::rotation(kPi, GqGeVector3d::kXAxis, {-2, 0, -1}));
    ASSERT_OK(qrx::make_body_2d(skin));
    const double whole = area(skin);
    const double inside = area(Intersected(Copy(skin), Copy(ball)));
    EXPECT_LT(inside, whole / 8);
    EXPECT_TRUE(HasArea(Subtracted(skin, ball), whole - inside));
}

TEST_F(Booleans, MissingBodiesHaveTheirOwnResults) {
    const QRxBODY body = Cube();
    bool changed = true;
    EXPECT_TRUE(FailedWith(qrx::unite({}, body, changed), 0xE0120147, 1274));
    EXPECT_TRUE(FailedWith(qrx::subtract({}, body, changed), 0xE0120147, 1217));
    EXPECT_TRUE(FailedWith(qrx::intersect({}, body, changed), 0xE0120147, 1029));
    EXPECT_TRUE(qrx::subtract(body, {}, changed, false, true).IsError());
    EXPECT_TRUE(qrx::unite(body, body, changed).IsError());
    EXPECT_TRUE(changed);

    EXPECT_OK(qrx::subtract(body, {}, changed));
    EXPECT_FALSE(changed || GetPointer(body)->alive());
    EXPECT_EQ(qrx::to_kernel_bool_type(static_cast<qrx::Bool_type>(-1)), BOOL_TYPE::kUnion);
}

TEST_F(Booleans, OptionsKeepTheToolOrTheSeparateFaces) {
    const QRxBODY blank = Cube();
    const QRxBODY tool = Block({5, 0, 0}, {15, 10, 10});
    bool changed = false;
    ASSERT_OK(qrx::nonconsuming_boolean(tool, blank, changed, qrx::kSubtraction));
    EXPECT_TRUE(is_solid_of(tool, 1000));
    ASSERT_OK(qrx::unite(tool, blank, changed, false, false, /*noMerge=*/true));
    EXPECT_EQ(counts(blank).faces, 10);
    ASSERT_OK(qrx::boolean(Block({15, 0, 0}, {20, 10, 10}), blank, qrx::kNonRegularUnion));
    ASSERT_OK(qrx::clean_body(blank));
    EXPECT_EQ(counts(blank).faces, 11);
    ASSERT_OK(qrx::regularise_body(blank));
    EXPECT_EQ(counts(blank), (Counts{6, 12, 8}));
}

TEST_F(Booleans, TheInverseIntersectionKeepsWhatIsNotShared) {
    QRxBODY first = Sphere({}, 5), second = Sphere({6, 0, 0}, 5);
    ASSERT_OK(qrx::intersect_inverse(first, second));
    EXPECT_TRUE(is_solid_of(first, 132 * kPi));
    EXPECT_TRUE(is_solid_of(second, 132 * kPi));
    EXPECT_LT(bounds(first).low().x(), -4);

    first = Sphere({5, 5, 5}, 3), second = Cube();
    ASSERT_OK(qrx::intersect_inverse(first, second));
    EXPECT_TRUE(first.IsNULL());
    EXPECT_TRUE(is_solid_of(second, 1000 - 36 * kPi));

    first = Sphere({}, 5), second = Sphere({}, 5);
    ASSERT_OK(qrx::intersect_inverse(first, second));
    EXPECT_TRUE(first.IsNULL() && second.IsNULL());
}

TEST_F(Booleans, ABlankIsCutInTwoAndJoinedAgain) {
    QRxBODY outside, inside;
    ASSERT_OK(qrx::separate_blank(Sphere({}, 6), Cube(), outside, inside));
    EXPECT_TRUE(is_solid_of(outside, 1000 - 36 * kPi));
    EXPECT_TRUE(is_solid_of(inside, 36 * kPi));
    ASSERT_OK(qrx::chop_body(Cube(), Sphere({}, 6), outside));
    EXPECT_TRUE(is_solid_of(outside, 1000));
}

TEST_F(Booleans, SlicesShowNoSeams) {
    const struct {
        const char* name;
        QRxBODY body;
        GqGePoint3d point;
        GqGeVector3d normal;
        double length;
        int edges;
    } cases[] = {
        {"torus", Torus({}, 10, 2), {0, 0, 1}, {0, 0, 2}, 40 * kPi, 2},
        {"torus through its seams", Torus({}, 10, 2), {}, {0, 1, 0}, 8 * kPi, 2},
        {"sphere through its poles", Sphere({}, 3), {}, {0, 1, 0}, 6 * kPi, 1},
        {"sphere across its seam", Sphere({}, 5), {3, 0, 0}, {1, 0, 0}, 8 * kPi, 1},
        {"cylinder along its seam", Cylinder({}, {0, 0, 5}, 2), {}, {0, 1, 0}, 18, 4},
        {"plate in a face", DrilledPlate(), {0, 0, 10}, {0, 0, 1}, 140 + 10 * kPi, 5},
        {"plate through its hole", DrilledPlate(), {20, 0, 0}, {1, 0, 0}, 80, 8},
    };
    for (const auto& [name, body, point, normal, expected, edges] : cases) {
        SCOPED_TRACE(name);
        QRxBODY slice;
        ASSERT_OK(qrx::planar_slice(body, point, normal, slice));
        EXPECT_TRUE(HasLength(slice, expected));
        EXPECT_EQ(counts(slice).edges, edges);
    }
    QRxBODY slice;
    EXPECT_OK(qrx::planar_slice(Cube(), {0, 0, 11}, {0, 0, 1}, slice));
    EXPECT_TRUE(slice.IsNULL());
    EXPECT_TRUE(qrx::planar_slice(Cube(), {}, {}, slice).IsError());

    EXPECT_TRUE(qrx::is_body_intersecting_body(Cube(), Polyline({{5, 5, 5}, {5, 5, 20}})));
    EXPECT_FALSE(qrx::is_body_intersecting_body(Cube(), Sphere({5, 5, 5}, 1)));
}

TEST_F(Booleans, SweepErrorsFallThroughToTheBooleanMap) {
    EXPECT_TRUE(
        FailedWith(qrx::result_from_sweep_outcome(outcome(85006), qrx::kExtrusion), 0xE0120111, 1529));
    EXPECT_TRUE(
        FailedWith(qrx::result_from_sweep_outcome(outcome(85006), qrx::kPathSweep), 0xE0120106, 1535));
    EXPECT_TRUE(FailedWith(qrx::result_from_sweep_outcome(outcome(18031), qrx::kExtrusion), 0xE012012D, 800));
    EXPECT_TRUE(FailedWith(qrx::result_from_boolean_outcome(outcome(18004)), 0xE0120147, 255));
}

}  // namespace
}  // namespace test
