/*
 * Checks collision, distance and motion queries on solids, sheets, wires and triangle meshes
 * against answers worked out by hand from simple shapes. Most tests fill one shared QrxACD through
 * a fixture that numbers instances from 1 in the order they are added, and later calls and
 * expected pairs refer to those numbers. A query is run first and its results are then read back
 * from the same object, so filters, options and moves carry over from one step of a test to the
 * next. Other tests call the free functions that take bodies directly and need no such setup.
 */
#include <numbers>

#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "qrx/analysis/clash/acdMesh.h"
#include "qrx/analysis/clash/clash.h"
#include "qrx/analysis/mesh/meshData.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/distance.h"
#include "qrx/session/deletion.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using namespace qrx;
using std::numbers::pi;
using testing::ElementsAre;
using testing::Pair;

// Expected after several kinds of refused call, among them an unknown instance number, a null
// database and a zero direction, so it shows that a call was refused but not why.
constexpr std::uint32_t kFailed = 0xE0120147;

GqGeMatrix3d At(double x, double y = 0, double z = 0) { return GqGeMatrix3d::translation({x, y, z}); }
GqGeMatrix3d Askew() { return GqGeMatrix3d::rotation(0.9, {1, 2, 3}); }
QRxBODY Ball(double radius) { return Sphere({0, 0, 0}, radius); }
// The cylinder runs from z = -1 to 31, past both ends of the 30 high block, so the hole is open at
// both sides. Peg uses the same axis, which leaves the radius alone to decide the fit: 2.999 is
// loose, 3 touches and 3.001 cuts in.
QRxBODY DrilledBlock() { return Subtracted(Block(10, 20, 30), Cylinder({5, 10, -1}, {5, 10, 31}, 3)); }
QRxBODY Peg(double radius) { return Cylinder({5, 10, 5}, {5, 10, 40}, radius); }

/// The corner of a cube, from the origin; without its slanted side unless `closed`.
QRxMeshData Corner(float side, bool closed = true) {
    // Vertex 0 is the origin and 1, 2 and 3 lie on the x, y and z axes. Each triangle is wound so
    // that its normal points outwards; with the fourth one, every edge is used once in each
    // direction, which closes the surface.
    std::vector<unsigned> triangles = {0, 2, 1, 0, 1, 3, 0, 3, 2};
    if (closed) triangles.insert(triangles.end(), {1, 2, 3});
    QRxMeshData data;
    data.SetMeshData(std::vector<float>{0, 0, 0, side, 0, 0, 0, side, 0, 0, 0, side}, triangles);
    return data;
}

/// An instance's pointer is its number.
class Clash : public ModelTest {
protected:
    // Registers the body first, because an instance is made from the ACD_BODY that this returns.
    // Each call uses up the next number, even for a body that was added before.
    ACD_INSTANCE* Add(const QRxBODY& body, const GqGeMatrix3d& placement = {}) {
        ACD_BODY* added = nullptr;
        EXPECT_TRUE(acd_add_body(partition, &acd, nullptr, body, added));
        return Place(added, placement);
    }

    ACD_INSTANCE* Add(const QRxMeshData& data, const GqGeMatrix3d& placement = {}) {
        QRxAcdMesh mesh;
        mesh.SetMeshData(data);
        ACD_BODY* added = nullptr;
        EXPECT_TRUE(acd_add_mesh_body(partition, &acd, nullptr, mesh, added));
        return Place(added, placement);
    }

    // Restarts the numbering too, so that the next two instances are again 1 and 2, as Distance()
    // and the motion tests expect.
    void Clear() {
        EXPECT_OK(acd_erase_all(partition, &acd));
        count_ = 0;
    }

    // Runs a new computation on each call, under whatever filters and options are in force, and
    // then reads its pairs. It also checks that the found flag agrees with the list being
    // non-empty.
    std::vector<std::pair<int, int>> Pairs(
        QR_ACD_COLLISION_COMPUTATION_MODE mode = QR_ACD_ALL_INSTANCE_PAIRS) {
        bool found = false;
        EXPECT_TRUE(acd_compute_collisions(partition, &acd, mode, found));
        ObeVector<ACD_AP*> first, second;
        EXPECT_TRUE(acd_get_colliding_instance_pairs(partition, &acd, first, second));
        EXPECT_EQ(found, !first.empty());
        std::vector<std::pair<int, int>> pairs;
        for (std::size_t i = 0; i < first.size(); ++i)
            pairs.emplace_back(Number(first[i]), Number(second[i]));
        return pairs;
    }

    // Measures instances 1 and 2 only, so both must have been added. The limit of 0 does not cut
    // the search short: balls 10 apart are still found, whereas a limit of 5 finds nothing for
    // them.
    double Distance() {
        bool found = false;
        GqGePoint3d a, b;
        EXPECT_OK(compute_closest_approach(partition, &acd, 0, found, 1, 2));
        EXPECT_OK(get_closest_approach_points(partition, &acd, a, b));
        return a.distanceTo(b);
    }

    // Reverses the cast made in Place(). The pointer is only a number in disguise and must not be
    // dereferenced.
    static int Number(ACD_AP* ap) { return static_cast<int>(reinterpret_cast<std::intptr_t>(ap)); }

    QrxACD acd;

private:
    // Increments before use, so the first instance is 1 and none gets a null pointer.
    ACD_INSTANCE* Place(ACD_BODY* body, const GqGeMatrix3d& placement) {
        ACD_INSTANCE* instance = nullptr;
        EXPECT_TRUE(acd_add_instance(partition, &acd, body, placement, reinterpret_cast<ACD_AP*>(++count_),
                                     instance));
        return instance;
    }

    std::intptr_t count_ = 0;
};

TEST_F(Clash, TellsHowTwoBodiesLie) {
    // One lump lies outside the cube and the other inside it, so the body as a whole must count as
    // overlapping, not as enclosed.
    const QRxBODY twoLumps = United(Block({20, 0, 0}, {21, 1, 1}), Block({4, 4, 4}, {5, 5, 5}));
    // The faces of the default cube lie at 0 and 10, which gives the small margins: a ball of
    // radius 2 centred at y = 11.9 reaches down to 9.9 and overlaps, while at 12 it just touches.
    // Scaling by -2 maps the cube to -20..0, leaving only the origin in common. Enclosure outranks
    // contact, as the equal cubes and the cube in a corner show, and either body may be the inner
    // one.
    const struct {
        const char* name;
        QRxBODY first, second;
        GqGeMatrix3d placement;
        EEntityEntityCollision expected;
    } cases[] = {
        {"loose peg", DrilledBlock(), Peg(2.999), {}, eCollisionApart},
        {"fitting peg", DrilledBlock(), Peg(3), {}, eCollisionContact},
        {"tight peg", DrilledBlock(), Peg(3.001), {}, eCollisionOverlap},
        {"cube in cube", Cube(), Cube(1), At(4, 4, 4), eCollisionEnclosed},
        {"cube in a corner", Cube(1), Cube(), {}, eCollisionEnclosed},
        {"equal cubes", Cube(), Cube(), {}, eCollisionEnclosed},
        {"cubes side by side", Cube(), Cube(), At(10, 3), eCollisionContact},
        {"cubes in line", Cube(), Cube(), At(9), eCollisionOverlap},
        {"mirrored cube", Cube(), Cube(), GqGeMatrix3d::scaling(-2), eCollisionContact},
        {"one lump inside", Cube(), twoLumps, {}, eCollisionOverlap},
        {"ball in the void", HollowCube(), Ball(2), At(5, 5, 5), eCollisionApart},
        {"ball round the void", HollowCube(), Ball(4), At(5, 5, 5), eCollisionOverlap},
        {"ball dips into a face", Cube(), Ball(2), At(5, 11.9, 5), eCollisionOverlap},
        {"ball rests on a face", Cube(), Ball(2), At(5, 12, 5) * Askew(), eCollisionContact},
        {"balls dip", Ball(3), Ball(2), At(0, 4.9) * Askew(), eCollisionOverlap},
        {"chain links", Torus({0, 0, 0}, 5, 1), Torus({0, 0, 0}, 5, 1),
         At(6) * GqGeMatrix3d::rotation(pi / 2, {1, 0, 0}), eCollisionApart},
        {"sheet on a face", Cube(), Rectangle(20, 5), At(1, 1, 10), eCollisionContact},
        {"sheets cross", Rectangle(10, 10), Disk({5, 5, 0}, {1, 1, 0}, 2), {}, eCollisionOverlap},
        {"wire through a sheet", Rectangle(10, 10), Polyline({{5, 5, -1}, {5, 6, 1}}), {}, eCollisionOverlap},
        {"wire ends on a face", Cube(), Polyline({{5, 5, 10}, {5, 6, 12}}), {}, eCollisionContact},
        {"wire inside", Cube(), Circle({5, 5, 5}, {0, 0, 1}, 2), {}, eCollisionEnclosed},
    };
    HISTORY_STREAM* stream = xqrx::GetPointer(twoLumps)->stream();
    // All bodies of the table exist before the mark is set, and the next cube is made only after
    // the check, so the mark covers the queries alone and shows that they leave no trace in the
    // history.
    stream->set_mark();
    for (const auto& [name, first, second, placement, expected] : cases) {
        // Turning both bodies by the same rotation keeps their relative position, so the answer
        // must not change. Mere contact and enclosure count as collisions here.
        EXPECT_EQ(ComputeCollision(first, second, Askew(), Askew() * placement), expected != eCollisionApart)
            << name;
        EXPECT_EQ(ComputeEntityEntityCollision(first, second, {}, placement, false), expected) << name;
    }
    EXPECT_TRUE(stream->at_mark());

    const QRxBODY cube = Cube();
    EXPECT_EQ(ComputeEntityEntityCollision(vertices_of(cube)[0], cube, {}, {}, false), eCollisionContact);
    EXPECT_EQ(ComputeEntityEntityCollision(faces_of(Cube(1))[0], cube, At(2, 2, 2), {}, false),
              eCollisionEnclosed);
    // With an empty entity the detailed query answers Unknown, but the yes-or-no query can only
    // answer false. A false from it therefore does not prove that two bodies are apart.
    EXPECT_EQ(ComputeEntityEntityCollision({}, cube, {}, {}, false), eCollisionUnknown);
    EXPECT_FALSE(ComputeCollision({}, cube, {}, {}));
}

TEST_F(Clash, TheClosestApproachNamesTheCallersEntities) {
    const QRxBODY large = Ball(2), small = Ball(1), cube = Cube();
    Add(large);
    Add(small, At(12, 5));
    Add(cube, At(3, 4, 12));
    bool found = false;
    GqGePoint3d a, b;
    QRxENTITY first, second;
    int i = 0, j = 0;
    // The centres are 13 apart, from offsets 12 and 5; less the radii 2 and 1 that leaves 10. The
    // near point on the large ball lies 2 along that line, at (24/13, 10/13, 0).
    EXPECT_NEAR(Distance(), 10, 1e-6);
    ASSERT_OK(get_closest_approach_points(partition, &acd, a, b));
    EXPECT_LT(a.distanceTo({24.0 / 13, 10.0 / 13, 0}), 1e-6);
    ASSERT_OK(get_closest_approach_entities(partition, &acd, first, second, i, j));
    EXPECT_EQ(first, faces_of(large)[0]);
    EXPECT_EQ(second, faces_of(small)[0]);

    // The cube's nearest corner is at (3, 4, 12), 13 from the origin and so 11 from the ball, just
    // within the limit of 11.5. Results follow the order of the arguments, here 3 before 1.
    ASSERT_OK(compute_closest_approach(partition, &acd, 11.5, found, 3, 1));
    ASSERT_OK(get_closest_approach_entities(partition, &acd, first, second, i, j));
    // The vertex is the caller's own, in the coordinates of its body: it sits at the origin
    // although the instance is placed at (3, 4, 12).
    EXPECT_EQ(xqrx::GetPointer(QRxVERTEX(first))->coords(), VEK::position());
    EXPECT_THAT(std::pair(i, j), Pair(3, 1));

    // Finding nothing within the limit is a success with found set to false. The points of the
    // earlier query are then no longer available.
    ASSERT_OK(compute_closest_approach(partition, &acd, 5, found, 1, 2));
    EXPECT_FALSE(found);
    EXPECT_TRUE(get_closest_approach_points(partition, &acd, a, b).IsError());
}

TEST_F(Clash, DistancesBetweenCurvedFacesDoNotDependOnTheirSeamsAndPoles) {
    const QRxBODY ball = Ball(2), ring = Torus({0, 0, 0}, 5, 1), rod = Cylinder({0, 0, -9}, {0, 0, 9}, 1),
                  plate = DrilledPlate();
    for (const double angle : {0.0, 0.01, 0.4, 1.56, 2.5, 3.1}) {
        SCOPED_TRACE(angle);
        const GqGeMatrix3d tilt = GqGeMatrix3d::rotation(angle, {1, 0, 0}),
                           spin = GqGeMatrix3d::rotation(2 * angle, {0, 0, 1});
        // Rotations on the right turn a body about its own origin and those on the left carry it
        // round the other, so the nearest points wander over the surfaces while the distance stays
        // known. For ring and ball, offsets 3 and 4 from the tube's centre line give 5, less radii
        // 1 and 2 is 2. The tilted ring reaches 5 sin(angle) + 1 below its centre, which is 10
        // above the plate; this form needs angles between 0 and pi.
        const std::tuple<QRxBODY, QRxBODY, GqGeMatrix3d, double> cases[] = {
            {ball, ball, tilt * At(0, 0, 7) * spin * tilt, 3},
            {plate, ball, At(8, 8, 15) * tilt, 3},
            {plate, ring, At(30, 8, 20) * spin * tilt, 9 - 5 * std::sin(angle)},
            {plate, ball, At(21, 15, 5) * tilt * spin, 2},
            {rod, rod, spin * At(5) * tilt * spin, 3},
            {ring, ball, spin * At(8, 0, 4) * tilt, 2},
        };
        for (const auto& [first, second, placement, expected] : cases) {
            Clear();
            Add(first);
            Add(second, placement);
            EXPECT_NEAR(Distance(), expected, 1e-6);
        }
    }
}

TEST_F(Clash, FiltersAndOptionsChooseThePairs) {
    const QRxBODY cube = Cube();
    const ObeVector<ACD_INSTANCE*> row = {Add(cube), Add(cube, At(10)), Add(cube, At(15, 5, 5)),
                                          Add(Cube(1), At(1, 1, 1))};
    // Cubes 1 and 2 share the plane x = 10, cube 4 lies inside 1, and 2 and 3 overlap. These three
    // pairs are the base from which each later filter or option takes some away.
    EXPECT_THAT(Pairs(), ElementsAre(Pair(1, 2), Pair(1, 4), Pair(2, 3)));
    EXPECT_THAT(Pairs(QR_ACD_FIRST_HIT), ElementsAre(Pair(1, 2)));

    ASSERT_OK(acd_filter_collisions(partition, &acd, 1, {3}));
    // The two refused calls must leave the filter set before them in force: only the pair that
    // holds instance 3 is still reported.
    EXPECT_TRUE(FailedWith(acd_filter_collisions(partition, &acd, 2, {1, 9}), kFailed));
    EXPECT_FALSE(acd_tool_filter(partition, &acd, 5, row));
    EXPECT_THAT(Pairs(QR_ACD_ALL_FACE_PAIRS), ElementsAre(Pair(2, 3)));
    int count = 0;
    ObeVector<ACD_FACE*> faces;
    ObeVector<ACD_AP*> aps;
    ASSERT_TRUE(acd_get_collisions(partition, &acd, &count, faces, aps));
    // Three faces of cube 2 each cross two faces of cube 3, which makes 6 face pairs. Both sides
    // of a pair are stored one after the other, giving 12 entries, with the last pair at 10 and
    // 11. The assertion also guards those indices.
    ASSERT_EQ(count, 12);
    EXPECT_THAT(std::pair(Number(aps[10]), Number(aps[11])), Pair(2, 3));
    EXPECT_THAT(faces_of(cube), testing::Contains(acd_get_face(faces[11])));

    ASSERT_TRUE(acd_tool_filter(partition, &acd, 0, {}));
    ASSERT_TRUE(acd_set_active_collision_filter(partition, &acd, 2, row));
    acd_set_exclude_faces_options(partition, &acd, 1);
    EXPECT_THAT(Pairs(QR_ACD_ALL_FACE_PAIRS), ElementsAre(Pair(1, 2)));
    // A pair of instances can be reported without any faces being stored for it.
    ASSERT_TRUE(acd_get_collisions(partition, &acd, &count, faces, aps));
    EXPECT_EQ(count, 0);

    ASSERT_TRUE(acd_reset_active_collision_filter(partition, &acd));
    // Drops 1 and 2, which only touch. This setting and the limit of 1 below stay in force for the
    // rest of the test.
    acd_set_exclude_types(partition, &acd, QR_ACD_EXCLUDE_CONTACTS);
    EXPECT_THAT(Pairs(), ElementsAre(Pair(1, 4), Pair(2, 3)));
    acd_set_maximum_collisions_limit(partition, &acd, 1);
    EXPECT_THAT(Pairs(), ElementsAre(Pair(1, 4)));
    acd_set_moving_collisions(partition, &acd, true);
    EXPECT_TRUE(FailedWith(move_instance(partition, &acd, 9, {}), kFailed, 189));
    // With moving collisions on, only pairs with an instance moved since are reported, and the
    // refused move does not count. Once 3 moves, 2 and 3 appear; had 1 and 4 still been
    // considered, they would have come first and used up the limit of 1.
    EXPECT_THAT(Pairs(), ElementsAre());
    ASSERT_OK(move_instance(partition, &acd, 3, At(16, 5, 5)));
    EXPECT_THAT(Pairs(), ElementsAre(Pair(2, 3)));

    bool found = true;
    // Instances 1 to 3 all rest on this body, so deleting it makes the next computation fail
    // instead of skipping them.
    ASSERT_OK(delete_entity(cube));
    EXPECT_TRUE(acd_compute_collisions(partition, &acd, true, found).IsError());
    EXPECT_TRUE(FailedWith(acd_compute_collisions(partition, nullptr, true, found), kFailed));
}

TEST_F(Clash, AClosedMeshIsASolid) {
    Add(Corner(12));
    Add(Corner(1), At(1, 1, 1));
    Add(Corner(12, /*closed=*/false), At(50));
    Add(Ball(0.5), At(52, 2, 2));
    Add(Ball(0.5), At(4, 4, 1));
    Add(Corner(5), At(-1, 6, 1));
    Add(Cube(), At(0, 0, -10));
    // Instances 2 and 5 lie wholly inside mesh 1 without meeting its surface, so they are found
    // only because a closed mesh has an inside. Ball 4 sits in the same way within the open mesh 3
    // and is not reported. The cube only touches the mesh at z = 0, so it drops out once contacts
    // are excluded.
    EXPECT_THAT(Pairs(), ElementsAre(Pair(1, 2), Pair(1, 5), Pair(1, 6), Pair(1, 7)));
    acd_set_exclude_types(partition, &acd, QR_ACD_EXCLUDE_CONTACTS);
    EXPECT_THAT(Pairs(), ElementsAre(Pair(1, 2), Pair(1, 5), Pair(1, 6)));

    QRxAcdMesh broken;
    QRxMeshData data;
    // Nine floats make three vertices, numbered 0 to 2, so index 3 points past the end and the
    // mesh must be refused.
    data.SetMeshData(std::vector<float>(9), std::vector<unsigned>{0, 1, 3});
    broken.SetMeshData(data);
    ACD_BODY* added = nullptr;
    EXPECT_FALSE(acd_add_mesh_body(partition, &acd, nullptr, broken, added));
}

TEST_F(Clash, TheDistanceOfTwoSidesIsThatOfTheirNearestMembers) {
    double distance = -1;
    GqGePoint3d a, b;
    bool colliding = true;
    const auto measure = [&](const QRxBODY& first, const QRxMeshData& mesh, const QRxBODY& second) {
        return compute_minimum_distance(first, mesh, second, {}, distance, a, b, colliding);
    };
    // With nothing on the first side the call succeeds but leaves the distance as it was.
    ASSERT_OK(measure({}, {}, Cube()));
    EXPECT_EQ(distance, -1);
    // The mesh's slanted side is the plane x + y + z = 3, whose point nearest to (3, 3, 3) is (1,
    // 1, 1), 2 sqrt(3) away, less the radius 1. The ball at the origin is farther off. It overlaps
    // the mesh, but members of one side are not tested against each other.
    ASSERT_OK(measure(Ball(0.5), Corner(3), Sphere({3, 3, 3}, 1)));
    EXPECT_NEAR(distance, 2 * std::numbers::sqrt3 - 1, 1e-6);
    EXPECT_LT(a.distanceTo({1, 1, 1}), 1e-6);
    EXPECT_FALSE(colliding);
    ASSERT_OK(measure(Sphere({50, 0, 0}, 1), Corner(3), Ball(9)));
    EXPECT_TRUE(colliding && distance == 0);
    const QRxBODY gone = Cube();
    ASSERT_OK(delete_entity(gone));
    // A deleted body fails the whole call, although the mesh beside it could still be measured.
    EXPECT_TRUE(FailedWith(measure(gone, Corner(3), Sphere({9, 9, 9}, 1)), 0xE0120155, 255));
}

TEST_F(Clash, ABodyIsLoadedOnlyWhenItsBoxMeetsAnother) {
    // Static, so that the lambda below can count without a capture. It outlives a single run of
    // the test, hence the reset before use.
    static int loads;
    // The inner fill returns the position after the first three values, so the box becomes (0, 0,
    // 0) to (10, 10, 10), matching the cube loaded later.
    acd_set_callback_body_box(
        partition, &acd, [](ACD_AP*, ACD_AP*, double* box) { std::fill_n(std::fill_n(box, 3, 0), 3, 10); });
    acd_set_callback_load_zodu_body(partition, &acd, [](ACD_AP*, ACD_AP*, QRxBODY& body) {
        ++loads;
        body = Cube();
    });
    loads = 0;
    Add(Cube());
    Add(QRxBODY(), At(50));
    Add(QRxBODY(), At(5));
    EXPECT_THAT(Pairs(), ElementsAre(Pair(1, 3)));
    EXPECT_THAT(Pairs(), ElementsAre(Pair(1, 3)));
    // The box of instance 2 spans 50 to 60 in x and meets nothing, so its body is never requested.
    // Instance 3 is loaded by the first computation and kept for the second.
    EXPECT_EQ(loads, 1);
}

TEST_F(Clash, AnInstanceSlidesUpToItsFirstContact) {
    // The expected value is a length, whatever the length of the direction. The first ball passes
    // its obstacle 1 off centre and touches at centre distance 3, so it stops sqrt(8) short of 10.
    // The shallow case sinks 2e-5 per unit and closes a gap of 0.001 after 50. The thin plate
    // would be missed by coarse sampling, and 100 means that nothing was hit.
    const struct {
        const char* name;
        QRxBODY mover, obstacle;
        GqGeVector3d direction;
        double expected;
    } cases[] = {
        {"ball", Ball(1), Sphere({10, 1, 0}, 2), {3, 0, 0}, 10 - std::sqrt(8)},
        {"thin plate", Ball(1), Block({50, -9, -9}, {50.01, 9, 9}), {1, 0, 0}, 49},
        {"near miss", Ball(1), Sphere({10, 3.001, 0}, 2), {1, 0, 0}, 100},
        {"shallow angle", Cube(1), Block({-9, -9, -1}, {200, 9, -0.001}), {1, 0, -2e-5}, 50},
        {"peg in a blind hole",
         Peg(2.999),
         Subtracted(Block(10, 20, 30), Cylinder({5, 10, 1}, {5, 10, 31}, 3)),
         {0, 0, -1},
         4},
        {"peg through a hole", Peg(2.999), DrilledBlock(), {0, 0, -1}, 100},
        {"colliding", Cube(), Cube(20), {-1, 0, 0}, 0},
    };
    for (const auto& [name, mover, obstacle, direction, expected] : cases) {
        Clear();
        Add(mover);
        Add(obstacle);
        // Starts at -1 so that an output left unwritten cannot pass for the 0 expected of bodies
        // that already collide.
        double travelled = -1;
        ASSERT_OK(translate_to_touch(partition, &acd, 1, 100, direction, &travelled)) << name;
        EXPECT_NEAR(travelled, expected, 1e-6) << name;
        // The mover stays where it stopped, so a fresh computation finds the contact exactly when
        // the travel ended early.
        EXPECT_EQ(Pairs().size(), expected < 100) << name;
    }
    EXPECT_TRUE(FailedWith(translate_to_touch(partition, &acd, 1, 100, {0, 0, 0}, nullptr), kFailed));
}

TEST_F(Clash, AnInstanceTurnsUpToItsFirstContact) {
    Add(United(Peg(2.999), Block({5, 9, 35}, {25, 10, 36})));
    Add(DrilledBlock());
    double turned = 0;
    ASSERT_OK(rotate_to_touch(partition, &acd, 1, 2 * pi, {5, 10, 0}, {0, 0, 1}, &turned));
    // Nothing is in the way, since the arm turns above the block's top at z = 30, so the full
    // angle comes back unchanged. It also returns the instance to its starting pose for the second
    // turn.
    EXPECT_EQ(turned, 2 * pi);
    Add(Sphere({-5, 10, 35.5}, 1));
    ASSERT_OK(rotate_to_touch(partition, &acd, 1, 2 * pi, {5, 10, 0}, {0, 0, 1}, &turned));
    // The arm's leading side lies on a line through the axis, and the ball of radius 1 is centred
    // 10 from the axis at angle pi. They touch when that line passes 1 from the centre, which is
    // asin(1/10) before pi.
    EXPECT_NEAR(turned, pi - std::asin(0.1), 1e-6);
}

TEST_F(Clash, TheHostStepsToAContact) {
    Add(Cube());
    Add(Cube(), At(17));
    // The gap is 17 - 10 = 7, so going to 12 ends in a touch near 7, while going to -5 moves away
    // and reaches the end without contact.
    for (const auto& [end, expected] :
         {std::pair(12.0, QR_ACD_TOUCHING), std::pair(-5.0, QR_ACD_NO_CONTACT)}) {
        ASSERT_OK(step_to_touch_begin(partition, &acd, 0, end, 0.01, false, false));
        double value = 0, lastFree = 0, firstColliding = 0;
        QR_ACD_TOUCH_STATUS status = QR_ACD_GO_ON;
        while (status == QR_ACD_GO_ON) {
            // The host moves the instance before each step, and the step then replaces value with
            // the next position to try, until the status is no longer QR_ACD_GO_ON.
            ASSERT_OK(move_instance(partition, &acd, 1, At(value)));
            ASSERT_OK(step_to_touch(partition, &acd, value, value, lastFree, firstColliding, status));
        }
        EXPECT_EQ(status, expected);
        EXPECT_NEAR(lastFree, std::min(end, 7.0), 0.01);
        step_to_touch_end(partition, &acd);
        // Stepping is allowed only between begin and end.
        EXPECT_TRUE(step_to_touch(partition, &acd, 0, value, lastFree, firstColliding, status).IsError());
    }
}

}  // namespace
}  // namespace test
