/*
 * Builds a mould by cutting a workpiece along a dome and its run-off sheets, and checks the
 * resulting core and cavity by volume, face count and error notes. The fixture supplies a block, a
 * dome and a run-off that meet on z = 0, so expected volumes follow from simple solids. A test
 * constructs a QRxMold, calls compute and only then reads GetCore and GetCavity; on failure both
 * are null and the result's notes and problem bodies carry the explanation. Further tests cover
 * the stored lists and the copier that maps copied entities to their originals.
 */
#include <numbers>
#include <string>

#include "platform/vek/model/nonMergeable.h"
#include "qrx/Shape/mold.h"
#include "qrx/queries/collection.h"
#include "qrx/session/interrupts.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/recordingTagManager.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using std::numbers::pi;

/// A workpiece round a dome of radius 8 on z = 0, and a run-off at z = 0 from the dome's rim to the walls.
class Mould : public ModelTest {
protected:
    // Measures 40 x 40 x 20, so 32000 in volume, and z = 0 halves it into two parts of 16000.
    QRxBODY workpiece = Block({-20, -20, -10}, {20, 20, 10});
    // The block starts at z = 0 and keeps the upper half of the ball: a closed solid with a flat
    // base, of volume 2/3 * pi * 512 = 1024 pi / 3.
    QRxBODY dome = Intersected(Sphere({0, 0, 0}, 8), Block({-9, -9, 0}, {9, 9, 9}));
    // The hole has the dome's radius and the outer edges lie on the block's walls at x, y = -20
    // and 20. With a gap at either place the sheet would have edges that end nowhere, and compute
    // would fail.
    QRxBODY runoff =
        Subtracted(Parallelogram({-20, -20, 0}, {40, 0, 0}, {0, 40, 0}), Disk({0, 0, 0}, {0, 0, 1}, 8));

    // Each list goes in behind its own count: run-offs first, inserts third. The second list stays
    // empty here.
    QRxMold Make(std::vector<QRxBODY> runoffs, std::int32_t version = 62, QRxTagManager* tags = nullptr) {
        return QRxMold(dome, int(runoffs.size()), runoffs, 0, {}, 0, {}, workpiece, {0, 0, 1}, 1e-3, version,
                       partition, tags);
    }
};

// Counts the flat faces lying in the plane at height z. Both ends of a face's z range must match,
// so a wall that merely starts or ends at z is not counted.
int FacesAt(const QRxBODY& body, double z) {
    int count = 0;
    for (const QRxFACE& face : qrx::faces_of(body)) {
        const VEK::box box = bounds(face);
        if (std::abs(box.z_range().low() - z) < 1e-9 && std::abs(box.z_range().high() - z) < 1e-9) ++count;
    }
    return count;
}

TEST_F(Mould, SplitsTheBlockIntoCoreAndCavityAlongThePull) {
    // The upper half of the block less the dome: 16000 - 1024 pi / 3, about 14928.
    const double cavity = 16000 - 1024 * pi / 3;
    // The core's top at z = 0 is made of the disc under the dome and the area round it. Version 62
    // keeps these as two faces, while 61 yields a single one.
    const struct {
        std::int32_t version;
        int topFaces;
    } cases[] = {{62, 2}, {61, 1}};
    for (const auto& given : cases) {
        SCOPED_TRACE(given.version);
        RecordingTagManager tags(QRxTagManager::kAnnotationAgent);
        QRxMold mould = Make({runoff}, given.version, &tags);
        // The second run on the same object must give the same bodies, which shows that compute
        // neither uses up its inputs nor adds to an earlier result.
        for (int run = 0; run < 2; ++run) {
            qrx::MoldAnalysisResult result;
            ASSERT_OK(mould.compute(result));
            QRxBODY core, top;
            mould.GetCore(core);
            mould.GetCavity(top);
            EXPECT_TRUE(is_solid_of(top, cavity));
            EXPECT_TRUE(is_solid_of(core, 16000));
            EXPECT_EQ(FacesAt(core, 0), given.topFaces);
            EXPECT_TRUE(result.notes.empty());
        }
        // The inputs must still have their full size after both runs, since the cut may not work
        // on the caller's bodies.
        EXPECT_TRUE(is_solid_of(workpiece, 32000));
        EXPECT_TRUE(is_solid_of(dome, 1024 * pi / 3));
        EXPECT_NEAR(area(runoff), 1600 - 64 * pi, 1e-6);
    }
}

/// A round workpiece reaches furthest along the pull inside a face, where no vertex lies.
TEST_F(Mould, TakesTheCavityTowardsThePullOnRoundWorkpieces) {
    // A ring from radius 8 to 20. The ball's section at z = 0 is a circle of radius 20, so the
    // square run-off of the fixture would not end on its wall.
    const QRxBODY disc = Subtracted(Disk({0, 0, 0}, {0, 0, 1}, 20), Disk({0, 0, 0}, {0, 0, 1}, 8));
    const double domed = 1024 * pi / 3;
    const struct {
        const char* name;
        QRxBODY block;
        QRxBODY sheet;
        // Half of each volume: the ball has 4/3 * pi * 8000, the cylinder pi * 400 * 40. The lying
        // cylinder's section at z = 0 is a 40 x 40 square, so the square run-off fits it.
        double half;
    } cases[] = {{"ball", Sphere({0, 0, 0}, 20), disc, 16000 * pi / 3},
                 {"lying cylinder", Cylinder({-20, 0, 0}, {20, 0, 0}, 20), runoff, 8000 * pi}};
    for (const auto& c : cases) {
        // Turning the pull round swaps the roles of the halves: with -1 the cavity is the plain
        // lower half, and the core is the upper half that lost the dome.
        for (const double up : {1.0, -1.0}) {
            SCOPED_TRACE(c.name + std::to_string(up));
            QRxMold mould(dome, 1, {c.sheet}, 0, {}, 0, {}, c.block, {0, 0, up}, 1e-3, 62, partition,
                          nullptr);
            qrx::MoldAnalysisResult result;
            ASSERT_OK(mould.compute(result));
            QRxBODY core, cavity;
            mould.GetCore(core);
            mould.GetCavity(cavity);
            // The dome stands up from z = 0, so it is taken from the upper half.
            EXPECT_TRUE(is_solid_of(cavity, up > 0 ? c.half - domed : c.half));
            EXPECT_TRUE(is_solid_of(core, up > 0 ? c.half : c.half - domed));
        }
    }
}

TEST_F(Mould, StitchesRunoffsAndLeavesOutInserts) {
    // The run-off in two halves, and a pin of r 1 through the core.
    const auto half = [&](double from, double to) {
        return Subtracted(Subtracted(Parallelogram({from, -20, 0}, {to - from, 0, 0}, {0, 40, 0}),
                                     Disk({0, 0, 0}, {0, 0, 1}, 8)),
                          Block({-30, -30, 1}, {30, 30, 2}));
    };
    const QRxBODY left = half(-20, 0), right = half(0, 20);
    // Runs from z = -12 to -5, but the core begins at z = -10. Only 5 of the pin's 7 units of
    // length lie inside, so the core loses 5 pi while the pin itself keeps 7 pi.
    const QRxBODY pin = Cylinder({15, 15, -12}, {15, 15, -5}, 1);
    QRxMold mould(dome, 2, {left, right}, 0, {}, 1, {pin}, workpiece, {0, 0, 1}, 1e-3, 62, partition,
                  nullptr);
    qrx::MoldAnalysisResult result;
    ASSERT_OK(mould.compute(result));
    QRxBODY core, cavity;
    mould.GetCore(core);
    mould.GetCavity(cavity);
    EXPECT_TRUE(is_solid_of(cavity, 16000 - 1024 * pi / 3));
    EXPECT_TRUE(is_solid_of(core, 16000 - 5 * pi));
    EXPECT_TRUE(is_solid_of(pin, 7 * pi));
}

TEST_F(Mould, NamesTheSheetEdgesThatEndNowhere) {
    // A 2 x 2 hole well inside the run-off, away from both the dome's rim and the walls. Its four
    // edges of length 2 are the ones the note must name; the edges at the rim and the walls must
    // not appear.
    const QRxBODY holed = Subtracted(runoff, Parallelogram({13, 13, 0}, {2, 0, 0}, {0, 2, 0}));
    QRxMold mould = Make({holed});
    qrx::MoldAnalysisResult result;
    EXPECT_TRUE(FailedWith(mould.compute(result), 0xE012020B, 56));
    QRxBODY core, cavity;
    mould.GetCore(core);
    mould.GetCavity(cavity);
    EXPECT_TRUE(core.IsNULL() && cavity.IsNULL());
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_EQ(result.notes[0].type, 2u);
    EXPECT_EQ(result.notes[0].value, -1.0);
    EXPECT_EQ(result.notes[0].entities.size(), 4u);
    for (const QRxENTITY& edge : result.notes[0].entities) EXPECT_NEAR(length(edge), 2, 1e-9);
    EXPECT_TRUE(result.problemBodies.contains(holed));
    EXPECT_TRUE(result.copiedBodies.empty());

    // Two holes that share no vertex are two chains.
    const QRxBODY twice = Subtracted(holed, Parallelogram({-15, -15, 0}, {3, 0, 0}, {0, 3, 0}));
    qrx::MoldAnalysisResult two;
    QRxMold both = Make({twice});
    EXPECT_TRUE(FailedWith(both.compute(two), 0xE012020B, 56));
    ASSERT_EQ(two.notes.size(), 2u);
    for (const qrx::MoldNote& note : two.notes) EXPECT_EQ(note.entities.size(), 4u);

    qrx::MoldAnalysisResult none;
    // Without a run-off compute gives a different error from the one for open edges.
    QRxMold bare = Make({});
    EXPECT_TRUE(FailedWith(bare.compute(none), 0xE012020C));
    EXPECT_TRUE(FailedWith(bare.SetMoldActionTypes(nullptr), 0xE012021C, 860));
}

/// Interrupts every poll after the first `spared`.
struct Interrupter : qrx::QRxIUserInterrupter {
    void Start() override {}
    void Stop() override {}
    // Counts before comparing: with spared = 3 the polls 1 to 3 pass, and the fourth and later
    // ones interrupt.
    bool IsInterrupted() override { return ++polls > spared; }
    int polls = 0, spared = 0;
};

TEST_F(Mould, NamesTheBodiesOfACutOfTheBlockThatFailed) {
    // The cut is made to fail by interrupting it: each poll in turn is the first interrupted, until one lands
    // in the cut, which is the only step that explains its failure in a note.
    for (int spared = 0;; ++spared) {
        // Bounds the search, which has no end condition of its own. A run that spares every poll
        // would succeed and stop the test at the IsError check.
        ASSERT_LT(spared, 1000);
        Interrupter interrupter;
        interrupter.spared = spared;
        QRxMold mould = Make({runoff});
        qrx::MoldAnalysisResult result;
        HuxResult computed;
        {
            const qrx::vek_timer_interrupt_enabler enabler(true, 0, false, false, /*userInterruptible=*/true);
            computed = mould.compute(result);
        }
        ASSERT_TRUE(computed.IsError());
        // An error without a note means that the interrupt landed in another step, so the next
        // round spares one poll more.
        if (result.notes.empty()) continue;
        ASSERT_EQ(result.notes.size(), 1u);
        EXPECT_EQ(result.notes[0].type, 502u);
        EXPECT_EQ(result.notes[0].entities.size(), 2u);
        EXPECT_TRUE(result.problemBodies.contains(workpiece) && result.problemBodies.contains(dome));
        EXPECT_TRUE(result.copiedBodies.empty());
        EXPECT_TRUE(is_solid_of(workpiece, 32000));
        break;
    }
}

TEST_F(Mould, KeepsItsLists) {
    QRxMold mould = Make({});
    const QRxBODY a = Cube(), b = Cube();
    ASSERT_OK(mould.AddRunoff(a, {}));
    ASSERT_OK(mould.AddRunoff(b, {}));
    std::vector<QRxENTITY> runoffs;
    mould.GetRunoffs(runoffs);
    EXPECT_THAT(runoffs, testing::ElementsAre(a, b));
    ASSERT_OK(mould.AddInsert(a));
    ASSERT_OK(mould.AddInsert(b));
    // Duplicates are kept, and removal takes out the first match only: a, b, a becomes b, a.
    ASSERT_OK(mould.AddInsert(a));
    ASSERT_OK(mould.RemoveInsert(a));
    std::vector<QRxENTITY> inserts;
    mould.GetInserts(inserts);
    EXPECT_THAT(inserts, testing::ElementsAre(b, a));

    // A count below 0 or beyond its list takes what there is.
    QRxMold odd(dome, -3, {runoff}, 7, {}, 0, {}, workpiece, {0, 0, 1}, 1e-3, 62, partition, nullptr);
    qrx::MoldAnalysisResult result;
    ASSERT_OK(odd.compute(result));
}

TEST_F(Mould, CopiesBodiesWithTheirOriginals) {
    qrx::MoldBodyCopier copier(partition);
    std::vector<QRxBODY> copies;
    ASSERT_OK(copier.CopyBodies({Cube(), DrilledPlate(), Cube()}, copies, true));
    ASSERT_EQ(copies.size(), 3u);
    QRxENTITY original;
    // The map reaches down to faces: a face of the copy leads to a different entity, the matching
    // one in the original. A body that was never copied has no entry.
    const QRxFACE face = qrx::faces_of(copies[1]).front();
    ASSERT_TRUE(copier.GetOriginal(face, original));
    EXPECT_NE(original, QRxENTITY(face));
    EXPECT_FALSE(copier.GetOriginal(Cube(), original));

    std::vector<QRxBODY> more;
    // The null body in the middle makes the call fail, yet the cubes on both sides of it are
    // copied.
    EXPECT_TRUE(copier.CopyBodies({Cube(), QRxBODY(), Cube()}, more, true).IsError());
    EXPECT_EQ(more.size(), 2u);

    // A list whose copy fails stops neither it nor the lists after it.
    QRxBODY base, block;
    std::vector<QRxBODY> a, b, c;
    EXPECT_TRUE(qrx::CopyInputsAndMakeMap(copier, dome, {Cube(), QRxBODY(), Cube()}, {QRxBODY()}, {Cube()},
                                          workpiece, base, a, b, c, block, true)
                    .IsError());
    EXPECT_TRUE(is_solid_of(base, 1024 * pi / 3) && is_solid_of(block, 32000));
    EXPECT_EQ(a.size(), 2u);
    EXPECT_TRUE(b.empty());
    ASSERT_EQ(c.size(), 1u);
    EXPECT_TRUE(copier.GetOriginal(qrx::faces_of(c[0]).front(), original));
}

}  // namespace
}  // namespace test
