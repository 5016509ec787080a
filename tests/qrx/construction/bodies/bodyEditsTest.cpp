/*
 * Edits whole bodies and single entities (copying, moving, stretching, separating, stitching) and
 * judges the outcome by soundness, volumes and counts of faces, edges and vertices. Many of the
 * edits change the body behind its handle in place, so the statements of a test depend on their
 * order, while separate tests share nothing but the two matrices below. Refused calls are checked
 * too, including what they leave behind in the handles passed to them.
 */
#include "platform/vek/model/namedAttrib.h"
#include "qrx/construction/comparison.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/faceEdits.h"
#include "qrx/construction/stitching.h"
#include "qrx/session/deletion.h"
#include "qrx/session/scratchPartitions.h"
#include "tests/qrx/construction/bodies/expectations.h"

namespace test {
namespace {

using BodyEdits = ModelTest;

// A turn followed by a shift, without scaling or mirroring, so lengths, areas and volumes must
// come out unchanged under it.
const GqGeMatrix3d kMotion = GqGeMatrix3d::translation({7, -3, 2}) * GqGeMatrix3d::rotation(0.8, {1, 2, 2});

// The axes carry the factors, so a volume grows by |x * y * z|, and an odd number of negative
// factors mirrors the body. Stretch(-2, 2, 2) is a mirrored uniform scaling by 2 and gives 8 times
// the volume.
GqGeMatrix3d Stretch(double x, double y, double z) {
    GqGeMatrix3d matrix;
    matrix.setCoordSystem({}, {x, 0, 0}, {0, y, 0}, {0, 0, z});
    return matrix;
}

TEST_F(BodyEdits, CopiesPairUpWithTheirOriginals) {
    const QRxBODY plate = DrilledPlate();
    VEK::attach<ATTRIB_GEN_NAME>(GetPointer(FacesOf(plate).front()), "label");
    QRxBODY copy;
    ObeVector<QRxENTITY> originals, copies;
    bool allCopied = false;
    ASSERT_OK(qrx::copy_body_with_list(plate, copy, QRxScratchPartition::GetScratchPartition(), originals,
                                       copies, allCopied, true));
    EXPECT_TRUE(allCopied);
    EXPECT_EQ(copies.front(), QRxENTITY(copy));
    EXPECT_NE(GetPointer(copy)->stream(), GetPointer(plate)->stream());
    // With the original gone, the checks below fail if the copy in the scratch partition still
    // leans on the plate's geometry or attributes.
    ASSERT_OK(qrx::delete_entity(plate));
    EXPECT_TRUE(is_solid_of(copy, 12000 - 250 * kPi));
    EXPECT_TRUE(VEK::find_named_attrib(GetPointer(FacesOf(copy).front()), "label"));
}

TEST_F(BodyEdits, SingleEntitiesAreCopiedAndMoved) {
    const QRxBODY plate = DrilledPlate();
    const QRxFACE bore = FaceAt(plate, {25, 15, 5});
    const QRxEDGE rim = EdgeAt(plate, {25, 15, 10});
    QRxENTITY copy;
    ASSERT_OK(qrx::copy_single_ent(bore, copy, GqGeMatrix3d::scaling(2), partition));
    // The bore has radius 5 and height 10, hence area 100 * pi; doubling every length makes that
    // four times as much.
    EXPECT_TRUE(HasArea(copy, 400 * kPi));
    ASSERT_OK(qrx::copy_single_ent(rim, copy, kMotion, partition));
    EXPECT_TRUE(HasLength(copy, 10 * kPi));
    // An edge accepts the rigid motion but not the scaling. This failure leaves the handle
    // non-null, whereas the refused loop below resets it to null, so callers must go by the result
    // and not by the handle.
    EXPECT_TRUE(qrx::copy_single_ent(rim, copy, GqGeMatrix3d::scaling(2), partition).IsError());
    EXPECT_TRUE(copy.IsNotNULL());
    EXPECT_TRUE(
        qrx::copy_single_ent(MakeCurrency(GetPointer(bore)->loops().front()), copy, kMotion, partition)
            .IsError());
    EXPECT_TRUE(copy.IsNULL());
}

TEST_F(BodyEdits, TransformedBodiesCanBeCutAgain) {
    const double drilled = 12000 - 250 * kPi;
    EXPECT_TRUE(is_solid_of(Moved(DrilledPlate(), Stretch(-2, 2, 2)), 8 * drilled));

    const QRxBODY plate = DrilledPlate();
    ASSERT_OK(qrx::transform_body_non_uniform_scale(Stretch(2, 1, 3), plate));
    EXPECT_TRUE(is_solid_of(plate, 6 * drilled));
    ASSERT_OK(qrx::translate_body({-40, 0, 0}, plate));
    // The stretched plate is 80 long with its hole centred at x = 40. Shifted by -40 it lies
    // evenly about x = 0, and the cube, which starts there, keeps half of the 6 * drilled.
    EXPECT_TRUE(is_solid_of(Intersected(plate, Cube(100)), 3 * drilled));

    const QRxBODY ball = Sphere({}, 1);
    ASSERT_OK(qrx::transform_body_non_uniform_scale(Stretch(2, 1, 3), ball));
    // The ball has become an ellipsoid of volume 4/3 * pi * 2 * 1 * 3 = 8 * pi. The cube covers
    // the octant where all coordinates are positive and so takes away pi.
    EXPECT_TRUE(is_solid_of(Subtracted(ball, Cube()), 7 * kPi));

    const QRxBODY bitten = Subtracted(Sphere({}, 4), Cylinder({0, 1, -2}, {0, 1, 4}, 2));
    const double before = volume(bitten);
    ASSERT_OK(qrx::transform_body_non_uniform_scale(Stretch(-2, 1, 3), bitten));
    EXPECT_TRUE(is_solid_of(bitten, 6 * before));
}

TEST_F(BodyEdits, LumpsPartWithTheirVoids) {
    const QRxBODY body = Combined({HollowCube(), Sphere({20, 0, 0}, 3), Sphere({5, 5, 5}, 1)});
    // The list starts with a null entry to show that separate() appends: the results begin at
    // index 1, where the body itself comes first, reduced to its hollow cube.
    ObeVector<QRxBODY> parts{QRxBODY()};
    ASSERT_OK(qrx::separate(body, parts));
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[1], body);
    EXPECT_TRUE(is_solid_of(body, 1000 - 36 * kPi));

    ASSERT_OK(qrx::combine_bodies({parts[2], parts[3]}, body));
    ASSERT_OK(qrx::remove_internal_voids(body));
    // Filling the void also drops the small ball that floated in it. The full cube gives 1000 and
    // the ball standing apart 36 * pi; a surviving inner ball would add another 4/3 * pi.
    EXPECT_TRUE(is_solid_of(body, 1000 + 36 * kPi));
    EXPECT_TRUE(qrx::separate({}, parts).IsError());
    EXPECT_OK(qrx::combine_bodies(ObeVector<QRxBODY>(), body));
}

TEST_F(BodyEdits, ASkinBecomesASolidWhicheverWayItFaces) {
    for (const bool reversed : {false, true}) {
        const QRxBODY body = HollowCube();
        ASSERT_OK(qrx::make_body_2d(body));
        EXPECT_TRUE(qrx::is_sheet_body(body));
        // As a sheet, the outer skin and the skin of the void count as two lumps. Turning the body
        // solid again has to nest one in the other, which makes a single lump.
        EXPECT_EQ(counts(body).lumps, 2);
        // The short circuit means that the body is turned over in the second pass alone; the solid
        // must come out the same either way.
        EXPECT_TRUE(!reversed || qrx::reverse_body_splitSurface(body).IsOk());
        ASSERT_OK(qrx::make_body_1d(body));
        EXPECT_TRUE(is_solid_of(body, 1000 - 36 * kPi));
        EXPECT_EQ(counts(body).lumps, 1);
    }
}

TEST_F(BodyEdits, UnhookedFacesStitchBackEvenWhenTurned) {
    for (const GqGePoint3d& point : {GqGePoint3d(1, 1, 10), GqGePoint3d(25, 15, 5)}) {
        // The first point picks the top, a planar face with a hole, and the second the bore, which
        // touches its neighbours along two closed edges.
        QRxBODY plate = DrilledPlate(), loose;
        const QRxFACE face = FaceAt(plate, point);
        ASSERT_OK(qrx::unhookFace(face, loose, {}));
        EXPECT_THAT(FacesOf(loose), testing::ElementsAre(face));
        EXPECT_TRUE(is_sound(plate) && is_sound(loose));
        // Turned over, the loose face disagrees with the plate's sense, so the stitch has to turn
        // it back for the volume to come out right.
        ASSERT_OK(qrx::reverse_body(loose));
        ASSERT_OK(qrx::stitch(plate, loose, false, true));
        EXPECT_TRUE(is_solid_of(plate, 12000 - 250 * kPi));
        // A box has 6 faces, 12 edges and 8 vertices; the bore adds one face, two rims and a
        // vertex on each rim. Higher counts would mean that some edges were left unjoined.
        EXPECT_EQ(counts(plate), (Counts{7, 14, 10}));
        EXPECT_FALSE(qrx::QRxStitch::StitchTrackMerges());
    }
}

TEST_F(BodyEdits, StitchingJoinsRimsWhoseVerticesDiffer) {
    QRxBODY can = Tube({}, {0, 0, 5}, 2, Sided::kSingle);
    for (const double z : {0.0, 5.0}) {
        // Turns of 1 and 6 radians leave each disk where it was but move the vertex on its rim
        // away from the tube's. The counts below show that the rims merge whole, without being
        // split at the differing vertices.
        QRxBODY lid = Moved(Disk({0, 0, z}, {0, 0, 1}, 2, Sided::kSingle),
                            GqGeMatrix3d::rotation(1 + z, GqGeVector3d::kZAxis));
        ASSERT_OK(qrx::stitch(can, lid, true));
    }
    EXPECT_TRUE(is_solid_of(can, 20 * kPi));
    EXPECT_EQ(counts(can), (Counts{3, 2, 2}));
}

TEST_F(BodyEdits, AFailedStitchLeavesTheToolAsItWas) {
    QRxBODY sheet = Rectangle(10, 10, Sided::kSingle), none;
    // Its side at x = 10 runs from y = 2 to y = 7, within the sheet's longer side, so the two
    // can't be joined unless that side is split.
    QRxBODY shorter = Parallelogram({10, 2, 0}, {5, 0, 0}, {0, 5, 0}, Sided::kSingle);
    const bool reversed = GetPointer(FacesOf(shorter).front())->reversed();
    EXPECT_TRUE(qrx::stitch(sheet, shorter, /*splitEdges=*/false).IsError());
    EXPECT_EQ(GetPointer(FacesOf(shorter).front())->reversed(), reversed);
    EXPECT_TRUE(FailedWith(qrx::stitch(sheet, none, true, false), 0xE0120163, 30));

    ASSERT_OK(qrx::stitch(sheet, shorter, true, false));
    // The long side falls into three pieces, which gives the sheet 6 edges; the smaller face adds
    // its 3 free ones. The vertices are the 4 corners of each.
    EXPECT_EQ(counts(sheet), (Counts{2, 9, 8}));
    // The fin stands on the edge that the two faces already share.
    QRxBODY fin = Parallelogram({10, 2, 0}, {0, 0, 5}, {0, 5, 0});
    EXPECT_TRUE(FailedWith(qrx::stitch(sheet, fin, true, false), 0xE0120120, 52));
}

TEST_F(BodyEdits, AChecksumFollowsShapeAndPlace) {
    const QRxBODY body = HollowCube();
    EXPECT_EQ(VEK::shells_of(GetPointer(body)).size(), 2u);
    std::string hollow, other;
    ASSERT_OK(qrx::body_checksum(body, hollow));
    ASSERT_OK(qrx::body_checksum(HollowCube(), other));
    EXPECT_TRUE(qrx::compare_body_checksums(hollow, other));
    // There and back again leaves rounding errors in the coordinates, which the comparison must
    // tolerate, while a shift of 1e-4 must already count as a different place.
    EXPECT_TRUE(qrx::compare_body_checksums(Moved(Moved(HollowCube(), kMotion), kMotion.inverse()), hollow));
    EXPECT_FALSE(
        qrx::compare_body_checksums(Moved(HollowCube(), GqGeMatrix3d::translation({1e-4, 0, 0})), hollow));

    ASSERT_OK(qrx::remove_internal_voids(body));
    EXPECT_TRUE(is_solid_of(body, 1000));
    EXPECT_FALSE(qrx::compare_body_checksums(body, hollow));
    ASSERT_OK(qrx::body_checksum(body, other));
    ASSERT_OK(qrx::reverse_body(body));
    EXPECT_FALSE(qrx::compare_body_checksums(body, other));
    // Equal strings don't suffice: text that is no checksum matches nothing, not even itself.
    EXPECT_FALSE(qrx::compare_body_checksums("rubbish", "rubbish"));
}

TEST_F(BodyEdits, MovedCopiesAreGroupedWithTheirPlacements) {
    // Three unequal sides and one scooped corner leave no symmetry, so no turn can bring the
    // mirrored one into line with the others.
    const auto handed = [] { return Subtracted(Block(4, 6, 9), Sphere({}, 2)); };
    // The same shape as `handed`, but built from two blocks whose faces stay parted at z = 4, so
    // that it differs in topology alone.
    const auto split = [] {
        const QRxBODY body = Block(4, 6, 4);
        bool changed = false;
        qrx::unite(Block({0, 0, 4}, {4, 6, 9}), body, changed, false, false, /*noMerge=*/true);
        return Subtracted(body, Sphere({}, 2));
    };
    const ObeVector<QRxBODY> bodies{handed(),
                                    Moved(handed(), kMotion),
                                    Moved(handed(), Stretch(-1, 1, 1)),
                                    split(),
                                    Torus({}, 5, 1),
                                    Moved(Torus({}, 5, 1), kMotion),
                                    Cone({}, {0, 0, 4}, 2, 1),
                                    Cone({1, 4, 0}, {1, 0, 0}, 1, 2),
                                    Sphere({}, 2),
                                    Sphere({3, 3, 3}, 2)};
    const auto sizes = [&](const QRxBODY& target, bool topology, bool reflection) {
        std::vector<qrx::IdenticalBodies> groups;
        EXPECT_OK(qrx::get_identical_bodies(bodies, groups, target, 0, topology, reflection));
        std::vector<std::size_t> found;
        for (const qrx::IdenticalBodies& group : groups) found.push_back(group.size());
        // Without a target the first group is led by the first solid, and its second member must
        // carry the motion that placed it.
        EXPECT_TRUE(target.IsNotNULL() || groups.at(0).at(1).second.isEqualTo(kMotion));
        return found;
    };
    // Where topology counts and reflections don't, the mirrored and the split solid each stand
    // alone. With both settings the other way round, they join the first two in a group of four.
    EXPECT_THAT(sizes({}, true, false), testing::ElementsAre(2, 1, 1, 2, 2, 2));
    EXPECT_THAT(sizes({}, false, true), testing::ElementsAre(4, 2, 2, 2));
    EXPECT_THAT(sizes(Sphere({9, 0, 0}, 2), true, false), testing::ElementsAre(2));
}

}  // namespace
}  // namespace test
