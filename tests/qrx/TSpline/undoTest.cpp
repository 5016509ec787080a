/*
 * Drives surface edits through the host's transaction manager and checks which surface instance
 * each undo, redo, abort, document close or deletion leaves behind. An undo test makes a box in a
 * document, gives it an undo chain, then creases its edges while a TSplineUndoableTransaction ties
 * the edit to a host transaction and that chain. The transaction manager is shared state, so the
 * Undo fixture clears it after each test. Later tests need no fixture: they build primitives with
 * a null database and delete them by hand, or cover the preview store, id arrays and the rollback
 * of a failed crease.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/host/tsplineUtil.h"
#include "platform/os/paths.h"
#include "platform/tspline/edits.h"
#include "platform/tspline/lock.h"
#include "qrx/TSpline/creases.h"
#include "qrx/TSpline/finishEdit.h"
#include "qrx/TSpline/primitives.h"
#include "qrx/TSpline/surfaceFile.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/TSpline/surfaceVersions.h"
#include "qrx/TSpline/undoChain.h"
#include "tests/support/host/document.h"
#include "tests/support/host/installed.h"

namespace {

using namespace TSWrapper;

// Counts the host's notices, and reports a version when given one.
struct Host : test::Installed<EKxTSplineUtil> {
    Host() : Installed(HuxGuidForEKxTSplineUtil) {}
    // The host has no error segment to offer in these tests, so callers get null.
    ObeSegment* GetErrorSegment(void*) const override { return nullptr; }
    void OnTSplineDataChanged() override { ++notices; }
    void GetTSplineVersion(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) const override {
        a = version[0], b = version[1], c = version[2];
    }
    int notices = 0;
    // Tests may change this before asking for a surface version; the value is read afresh on each
    // GetTSplineVersion call.
    std::uint32_t version[3]{4, 0, 2};
};

// Default-constructed, and passed as the plane of every primitive here. Box corners come out at
// the coordinates asked for, so expected values can be read straight from the arguments.
const GqGePlane kWorld;

// Builds a box from -1 to 1 with one segment per side: 8 vertices, 12 edges, 6 faces. The caller
// owns the result. A failed build is reported with EXPECT because gtest's ASSERT macros return
// void and cannot stand in a function that returns a value, so null may come back.
tspline::Surface* cube(ObeDatabase* database) {
    tspline::Surface* out = nullptr;
    EXPECT_TRUE(CreateBoxPrimitive(database, kWorld, {-1, -1, -1}, {1, 1, 1}, out, nullptr, 1, 1, 1, false,
                                   false, false)
                    .ok());
    return out;
}

// Tells a smooth box from a creased one by a single number. The limit point of a corner whose
// coordinates are 1 or -1 has |x| = 0.5 while the edges are smooth and 1 once all of them are
// creased. The absolute value makes it irrelevant which side of the box the vertex lies on. The
// lock is held for as long as the surface pointer is read.
double limit(const tspline::Surface& s, std::uint32_t vertex = 0) {
    const tspline::ChainLock read(s.instance);
    tsplines_Point p{};
    EXPECT_TRUE(tsplines_CFnExtract_getSurfPoint3d(read.surface(), vertex, &p));
    return std::abs(p.x);
}

GqArray<EdgeId> allEdges(const tspline::Surface& s) {
    const tspline::ChainLock read(s.instance);
    GqArray<EdgeId> edges;
    // topoEnd bounds the ids rather than counting the edges, so each id is tested for existence
    // before it is taken.
    for (std::uint32_t e = 0; e < tsplines_TSplineSurface_topoEnd(read.surface()); ++e)
        if (tsplines_Edge_exists(read.surface(), e)) edges.append(e);
    return edges;
}

class Undo : public testing::Test {
protected:
    // Surfaces that undo chains edit stay with their holders when documents close: these go after the chains.
    ~Undo() override {
        // A destructor's body runs before the members are destroyed, so the surfaces in owned and
        // the installed host are still there during both calls. The documents are locals of the
        // test bodies and are already gone by now.
        CacheCurrentTSpline::DeleteTSplinesOnClose();
        ObeTxnMgr::ClearTxns();
    }
    // Hands the surface to the fixture, which deletes it after the test. Don't pass one that the
    // test deletes or gives to another owner, or it would be deleted twice.
    tspline::Surface* own(tspline::Surface* surface) {
        owned.emplace_back(surface);
        return surface;
    }
    std::vector<std::unique_ptr<tspline::Surface>> owned;
    Host host;
};

TEST_F(Undo, FollowsTheHostsUndoRedoAndAbort) {
    test::Document doc;
    tspline::Surface* box = nullptr;
    TSplineUndoChain* chain = nullptr;
    doc.Transact([&] {
        box = own(cube(&doc));
        chain = TSxTransactionObserver::CreateChain(&doc, box);
    });
    ASSERT_TRUE(box && chain);
    EXPECT_NEAR(limit(*box), 0.5, 1e-12);
    // The ids are taken once and reused for every later edit. Creasing changes the instance but
    // not the edges, so they keep naming the same twelve.
    const auto edges = allEdges(*box);
    ASSERT_EQ(edges.length(), 12);
    doc.Transact([&] {
        // The id of the outermost transaction makes this edit part of the host step that Transact
        // opened. The object is local to the lambda, so the recording is over before Transact
        // returns.
        const TSplineUndoableTransaction edit(ObeTxnMgr::GetTxnId(ObeTxnMgr::eOutermostTxn), &doc, chain);
        EXPECT_TRUE(CreaseEdges(&doc, *box, edges, true));
    });
    EXPECT_NEAR(limit(*box), 1, 1e-12);

    ASSERT_FALSE(ObeTxnMgr::Undo().IsError());
    EXPECT_NEAR(limit(*box), 0.5, 1e-12);
    // The crease itself gave no notice: the count is 1 after the undo and 2 after the redo.
    EXPECT_EQ(host.notices, 1);
    ASSERT_FALSE(ObeTxnMgr::Redo().IsError());
    EXPECT_NEAR(limit(*box), 1, 1e-12);
    EXPECT_EQ(host.notices, 2);

    // Undone, then a new edit: nothing is left to redo.
    ASSERT_FALSE(ObeTxnMgr::Undo().IsError());
    doc.Transact([&] {
        const TSplineUndoableTransaction edit(ObeTxnMgr::GetTxnId(ObeTxnMgr::eOutermostTxn), &doc, chain);
        EXPECT_TRUE(CreaseEdges(&doc, *box, edges, true));
    });
    // Holding a reference keeps this instance alive, so the comparison after the refused redo
    // cannot match a recycled handle.
    const tspline::InstanceRef now = box->instance;
    EXPECT_TRUE(ObeTxnMgr::Redo().IsError());
    EXPECT_TRUE(box->instance == now);

    // An abort with the edit still pending takes it back.
    ASSERT_FALSE(ObeTxnMgr::Undo().IsError());
    EXPECT_NEAR(limit(*box), 0.5, 1e-12);
    // Begun by hand instead of through Transact, because the test has to abort while the undoable
    // transaction is still in scope.
    ObeTxnMgr::BeginTxn(&doc);
    {
        const TSplineUndoableTransaction edit(ObeTxnMgr::GetTxnId(ObeTxnMgr::eOutermostTxn), &doc, chain);
        EXPECT_TRUE(CreaseEdges(&doc, *box, edges, true));
        EXPECT_NEAR(limit(*box), 1, 1e-12);
        ASSERT_FALSE(ObeTxnMgr::AbortTxn().IsError());
    }
    EXPECT_NEAR(limit(*box), 0.5, 1e-12);
}

TEST_F(Undo, StepsTheHostCanNoLongerTakeReleaseTheirInstances) {
    test::Document doc;
    tspline::Surface* box = nullptr;
    doc.Transact([&] {
        box = own(cube(&doc));
        TSxTransactionObserver::CreateChain(&doc, box);
    });
    const auto edges = allEdges(*box);
    // Four edits, each its own step; the handles are kept without references.
    std::vector<tsplines_SurfInst> after;
    // Even steps crease and odd ones smooth, so after[0] and after[2] are creased while after[1]
    // and after[3] are smooth. A counted reference in this list would itself keep the instances
    // alive and defeat the checks below.
    for (int step = 0; step < 4; ++step) {
        doc.Transact([&] {
            const TSplineUndoableTransaction edit(ObeTxnMgr::GetTxnId(ObeTxnMgr::eOutermostTxn), &doc,
                                                  TSxTransactionObserver::GetTSplineUndoChain(box));
            EXPECT_TRUE(CreaseEdges(&doc, *box, edges, step % 2 == 0));
        });
        after.push_back(box->instance.get());
    }
    // The last step undone, then a step of the host that does not edit the surface: there is no redo.
    ASSERT_FALSE(ObeTxnMgr::Undo().IsError());
    // Undoing the fourth step shows after[2], but after[3] must live on because a redo could still
    // ask for it.
    EXPECT_TRUE(tsplines_SurfInst_exists(after[3]));
    // An empty transaction is enough to end the redo branch, and with it the last hold on
    // after[3]. The box still shows after[2], which is creased, hence the limit of 1.
    doc.Transact([] {});
    EXPECT_FALSE(tsplines_SurfInst_exists(after[3]));
    EXPECT_NEAR(limit(*box), 1, 1e-12);
    // The host forgets every step: the instances of the earlier ones go, the one shown stays.
    EXPECT_TRUE(tsplines_SurfInst_exists(after[0]));
    ObeTxnMgr::ClearTxns();
    EXPECT_FALSE(tsplines_SurfInst_exists(after[0]));
    // The box itself refers to after[2], so this instance outlives the steps that recorded it.
    EXPECT_TRUE(tsplines_SurfInst_exists(after[2]));
    EXPECT_NEAR(limit(*box), 1, 1e-12);
    // The surface still finds its chain: a new step undoes as before.
    doc.Transact([&] {
        const TSplineUndoableTransaction edit(ObeTxnMgr::GetTxnId(ObeTxnMgr::eOutermostTxn), &doc,
                                              TSxTransactionObserver::GetTSplineUndoChain(box));
        EXPECT_TRUE(CreaseEdges(&doc, *box, edges, false));
    });
    EXPECT_NEAR(limit(*box), 0.5, 1e-12);
    ASSERT_FALSE(ObeTxnMgr::Undo().IsError());
    EXPECT_NEAR(limit(*box), 1, 1e-12);
    // Clearing the transactions left the new edit as the sole step. One undo uses it up, and the
    // second has nothing to take.
    EXPECT_TRUE(ObeTxnMgr::Undo().IsError());
}

TEST_F(Undo, AnAbortTakesBackTheEditsOfItsFinishedChildrenToo) {
    test::Document doc;
    tspline::Surface *a = nullptr, *b = nullptr;
    TSplineUndoChain *ca = nullptr, *cb = nullptr;
    doc.Transact([&] {
        a = own(cube(&doc));
        b = own(cube(&doc));
        ca = TSxTransactionObserver::CreateChain(&doc, a);
        cb = TSxTransactionObserver::CreateChain(&doc, b);
    });
    // Both boxes are built alike, so the edge ids of the first also serve for the second.
    const auto edges = allEdges(*a);
    ObeTxnMgr::BeginTxn(&doc);
    for (auto [surface, chain] : {std::pair{a, ca}, std::pair{b, cb}}) {
        ObeTxnMgr::BeginTxn(&doc);
        {
            // Two transactions are open here, and the innermost id ties the edit to the child. The
            // braces end the edit before EndTxn closes that child, so both children are finished
            // by the time the outer transaction is aborted.
            const TSplineUndoableTransaction edit(ObeTxnMgr::GetTxnId(ObeTxnMgr::eInnermostTxn), &doc, chain);
            EXPECT_TRUE(CreaseEdges(&doc, *surface, edges, true));
        }
        ASSERT_FALSE(ObeTxnMgr::EndTxn().IsError());
    }
    EXPECT_NEAR(limit(*a), 1, 1e-12);
    EXPECT_NEAR(limit(*b), 1, 1e-12);
    ASSERT_FALSE(ObeTxnMgr::AbortTxn().IsError());
    EXPECT_NEAR(limit(*a), 0.5, 1e-12);
    EXPECT_NEAR(limit(*b), 0.5, 1e-12);
}

TEST_F(Undo, ClosingOneDocumentKeepsTheOthersSteps) {
    test::Document x, y;
    tspline::Surface *sx = nullptr, *sy = nullptr;
    TSplineUndoChain *cx = nullptr, *cy = nullptr;
    x.Transact([&] { sx = own(cube(&x)), cx = TSxTransactionObserver::CreateChain(&x, sx); });
    y.Transact([&] { sy = own(cube(&y)), cy = TSxTransactionObserver::CreateChain(&y, sy); });
    const auto edges = allEdges(*sx);
    // Collects what sy shows before any edit, after the crease of round 0 and after the smoothing
    // of round 1, as seen[0], seen[1] and seen[2]. The references keep all three alive for
    // comparison.
    std::vector<tspline::InstanceRef> seen{sy->instance};
    for (int round = 0; round < 2; ++round)
        for (auto [doc, surface, chain] : {std::tuple{&x, sx, cx}, std::tuple{&y, sy, cy}}) {
            doc->Transact([&] {
                const TSplineUndoableTransaction edit(ObeTxnMgr::GetTxnId(ObeTxnMgr::eOutermostTxn), doc,
                                                      chain);
                EXPECT_TRUE(CreaseEdges(doc, *surface, edges, round == 0));
            });
            if (surface == sy) seen.push_back(sy->instance);
        }
    std::set<TSplineUndoChain*> chains;
    std::set<tspline::Surface*> surfaces;
    // Fills the sets with what belongs to X and leaves the chains for the caller to delete, which
    // the loop below does. Only cx may be listed; cy must survive because Y is still open.
    TSplineUndoChain::CleanupOnCloseDb(&x, chains, surfaces);
    EXPECT_EQ(chains, std::set<TSplineUndoChain*>{cx});
    for (TSplineUndoChain* c : chains) delete c;
    // The host's last transaction is Y's second edit: the cursor still names Y's packets.
    EXPECT_EQ(LastUndoChain(), cy);
    // The chain is stepped directly here, without the host: from seen[2] to seen[1], then to
    // seen[0].
    cy->Undo();
    EXPECT_TRUE(sy->instance == seen[1]);
    cy->Undo();
    EXPECT_TRUE(sy->instance == seen[0]);
}

TEST_F(Undo, ClosingADocumentWhoseSurfacesHaveNoBodiesDropsItsStepsToo) {
    test::Document x, y;
    tspline::Surface *sx = nullptr, *sy = nullptr;
    x.Transact([&] { sx = own(cube(&x)), TSxTransactionObserver::CreateChain(&x, sx); });
    y.Transact([&] { sy = own(cube(&y)), TSxTransactionObserver::CreateChain(&y, sy); });
    const auto edges = allEdges(*sx);
    std::vector<tspline::InstanceRef> seen{sy->instance};
    for (int round = 0; round < 2; ++round)
        for (auto [doc, surface] : {std::pair{&x, sx}, std::pair{&y, sy}}) {
            doc->Transact([&] {
                const TSplineUndoableTransaction edit(ObeTxnMgr::GetTxnId(ObeTxnMgr::eOutermostTxn), doc,
                                                      TSxTransactionObserver::GetTSplineUndoChain(surface));
                EXPECT_TRUE(CreaseEdges(doc, *surface, edges, round == 0));
            });
            if (surface == sy) seen.push_back(sy->instance);
        }
    // No body of X stands in the store: its chain goes all the same.
    CacheCurrentTSpline::DeleteTSplinesOnCloseDb(&x);
    EXPECT_EQ(TSxTransactionObserver::GetTSplineUndoChain(sx), nullptr);
    // The fixture owns sx, so it can still be looked at after its document's steps were dropped.
    const tspline::InstanceRef closed = sx->instance;
    // The host still lists X's steps here; undoing them moves nothing, and Y's steps go back in turn.
    for (const std::size_t expected : {1, 1, 0}) {
        ASSERT_FALSE(ObeTxnMgr::Undo().IsError());
        EXPECT_TRUE(sy->instance == seen[expected]);
        EXPECT_TRUE(sx->instance == closed);
    }
}

TEST_F(Undo, DeletingASurfaceDropsTheChainsThatEditIt) {
    test::Document doc;
    tspline::Surface* box = nullptr;
    doc.Transact([&] {
        // Not passed to own(), because DeleteTSpline below takes the surface away and the fixture
        // would delete it again.
        box = cube(&doc);
        TSxTransactionObserver::CreateChain(&doc, box);
    });
    ASSERT_NE(TSxTransactionObserver::GetTSplineUndoChain(box), nullptr);
    DeleteTSpline(box);
    EXPECT_EQ(LastUndoChain(), nullptr);
    EXPECT_EQ(TSplineUndoableTransaction::GetActiveChain(&doc), nullptr);
    // An undo now has no packet to step back.
    EXPECT_FALSE(ObeTxnMgr::Undo().IsError());
}

TEST_F(Undo, TheObserverComesBackAfterTheFrameworkEndedIt) {
    TSxTransactionObserver* first = TSxTransactionObserver::GetObserver();
    first->OnShutdown();
    // Asking again after the shutdown must yield an observer, and the same one on the next call.
    // The first pointer is not used again once it has been shut down.
    TSxTransactionObserver* second = TSxTransactionObserver::GetObserver();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, TSxTransactionObserver::GetObserver());
}

TEST_F(Undo, FinishingARejectedEditRevertsUnlessATransactionRecordsIt) {
    test::Document doc;
    tspline::Surface* box = own(cube(&doc));
    // A second holder of the unedited instance, which is what FinishEdit goes back to when the
    // edit is rejected.
    const tspline::Surface before{box->instance};
    const auto edges = allEdges(*box);
    ASSERT_TRUE(CreaseEdges(&doc, *box, edges, true));
    EXPECT_FALSE(FinishEdit(&doc, box, &before, false));
    EXPECT_TRUE(box->instance == before.instance);
    // Rejecting again with nothing left to revert still answers false: the result reports the
    // rejection, not whether the surface changed. A null surface with an accepted edit answers
    // true.
    EXPECT_FALSE(FinishEdit(&doc, box, &before, false));
    EXPECT_TRUE(FinishEdit(&doc, nullptr, &before, true));
    // Recorded by the open undoable transaction: the host's abort puts it back, not the finishing step.
    TSplineUndoChain* chain = TSxTransactionObserver::CreateChain(&doc, box);
    const tspline::Surface again{box->instance};
    {
        // The id is given directly, since this test begins no host transaction. What matters is
        // that an undoable transaction is open for the chain of this box.
        const TSplineUndoableTransaction edit(7, &doc, chain);
        ASSERT_TRUE(CreaseEdges(&doc, *box, edges, true));
        const tspline::InstanceRef edited = box->instance;
        // The answer is false as before, yet the edited instance stays. Reverting here as well
        // would interfere with the transaction that has recorded the edit.
        EXPECT_FALSE(FinishEdit(&doc, box, &again, false));
        EXPECT_TRUE(box->instance == edited);
    }
}

TEST_F(Undo, VersionsFollowTheHostAndUpdateAsAnEdit) {
    host.version[2] = 1;
    test::Document doc;
    tspline::Surface* box = own(cube(&doc));
    // The host's {4, 0, 1} reads as 4000001. The box counts as outdated until it is updated, and
    // the update must leave its shape alone, so the limit is compared exactly and not within a
    // tolerance.
    EXPECT_EQ(GetSurfaceVersion(box).version, 4000001u);
    EXPECT_TRUE(RequiresSurfaceUpdate(box));
    const double before = limit(*box, 3);
    EXPECT_TRUE(UpdateSurfaceVersion(&doc, box));
    EXPECT_FALSE(RequiresSurfaceUpdate(box));
    EXPECT_EQ(limit(*box, 3), before);
    // Null and empty surfaces are told apart. Null answers with the host's version, needs no
    // update and updates successfully; a surface without an instance has version 0, needs an
    // update and fails to get one.
    EXPECT_EQ(GetSurfaceVersion(nullptr).version, 4000001u);
    EXPECT_FALSE(RequiresSurfaceUpdate(nullptr));
    EXPECT_TRUE(UpdateSurfaceVersion(&doc, nullptr));
    tspline::Surface gone;
    EXPECT_EQ(GetSurfaceVersion(&gone).version, 0u);
    EXPECT_TRUE(RequiresSurfaceUpdate(&gone));
    EXPECT_FALSE(UpdateSurfaceVersion(&doc, &gone));
}

TEST_F(Undo, TheLogHoldsTheSurfaceAfterEachEditAndLoadsBack) {
    test::Document doc;
    tspline::Surface* box = own(cube(&doc));
    const std::wstring logPath = L"C:/Temp/tsplineLog.txt", savePath = L"C:/Temp/tsplineSaved.txt";
    LoggingEnable(true, logPath);
    // One edit is made while logging is on, so the log holds a single surface and can be compared
    // as a whole with the file SaveSurface writes afterwards.
    ASSERT_TRUE(CreaseEdges(&doc, *box, allEdges(*box), true));
    LoggingEnable(false, L"");
    SaveSurface(box, savePath);
    auto read = [](const char* path) {
        std::ifstream in(os::native_path(path));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string logged = read("C:/Temp/tsplineLog.txt");
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged, read("C:/Temp/tsplineSaved.txt"));
    const tsplines_Stream stream = tsplines_createFileStream("C:/Temp/tsplineLog.txt", false);
    // The loaded surface goes into a new chain, and the reference adopts that chain's instance. It
    // is a separate instance from the box's, so the two are compared by content and not by handle.
    const tspline::InstanceRef loaded = tspline::InstanceRef::adopt(
        tsplines_ChainGroup_createChain(*GetDefaultChainGroup(), tsplines_load_TSplineSurface(stream)));
    tsplines_destroyStream(stream);
    ASSERT_TRUE(loaded.exists());
    EXPECT_TRUE(tsplines_ChainGroup_isSameSurface(loaded.get(), box->instance.get()));
    // Half a file loads nothing.
    std::ofstream(os::native_path("C:/Temp/tsplineHalf.txt")) << logged.substr(0, logged.size() / 2);
    // The temporary ofstream above is destroyed at the end of its statement, which flushes and
    // closes the file before it is opened here.
    const tsplines_Stream half = tsplines_createFileStream("C:/Temp/tsplineHalf.txt", false);
    EXPECT_EQ(tsplines_load_TSplineSurface(half), 0u);
    tsplines_destroyStream(half);
    // Nothing is written for a surface that is gone.
    tspline::Surface gone;
    SaveSurface(&gone, L"C:/Temp/tsplineGone.txt");
    EXPECT_FALSE(std::filesystem::exists(os::native_path("C:/Temp/tsplineGone.txt")));
}

}  // namespace

namespace {

using namespace TSWrapper;

TEST(Primitives, RefusedBuildsAnswerTheGenericFailureAndLeaveNothing) {
    // Starts as a non-null dummy so that the first check proves a refused build writes null into
    // it. It must never be dereferenced.
    tspline::Surface* out = reinterpret_cast<tspline::Surface*>(1);
    EXPECT_EQ(
        CreateBoxPrimitive(nullptr, kWorld, {0, 0, 0}, {1, 1, 1}, out, nullptr, 0, 1, 1, false, false, false)
            .error_number(),
        58000);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(CreateTorusPrimitive(nullptr, kWorld, {0, 0, 0}, -1, 5, out, nullptr, 8, 8, false, false, false)
                  .error_number(),
              58000);
    EXPECT_EQ(out, nullptr);
    // A ring of 5 has no mirror across the u mid-plane.
    EXPECT_EQ(CreateCylinderPrimitive(nullptr, kWorld, {0, 0, 0}, 1, 2, out, nullptr, 5, 1, true, false,
                                      false, true)
                  .error_number(),
              58000);
    EXPECT_EQ(out, nullptr);
    // Corners are taken as the box through both points.
    ASSERT_TRUE(
        CreateBoxPrimitive(nullptr, kWorld, {1, 5, 0}, {3, 2, 4}, out, nullptr, 1, 1, 1, false, false, false)
            .ok());
    const tspline::ChainLock read(out->instance);
    double h[4];
    // Each axis is sorted by itself: corners (1, 5, 0) and (3, 2, 4) give a box from (1, 2, 0) to
    // (3, 5, 4), and vertex 0 sits at the low corner.
    ASSERT_TRUE(tsplines_Grip_getPoint(read.surface(), tsplines_Vert_centralGrip(read.surface(), 0), h));
    EXPECT_EQ(h[0], 1);
    EXPECT_EQ(h[1], 2);
    EXPECT_EQ(h[2], 0);
    delete out;
}

TEST(Primitives, ACappedCylinderIsClosedAndAPlaneHasSmartBorders) {
    tspline::Surface* tube = nullptr;
    ASSERT_TRUE(CreateCylinderPrimitive(nullptr, kWorld, {0, 0, 0}, 1, 2, tube, nullptr, 6, 2, false, false,
                                        false, true)
                    .ok());
    EXPECT_TRUE(IsWaterTight(tube));
    tspline::Surface* half = nullptr;
    ASSERT_TRUE(CreateCylinderPrimitive(nullptr, kWorld, {0, 0, 0}, 1, 2, half, nullptr, 6, 2, false, false,
                                        true, true)
                    .ok());
    // Mirrored across its middle, one pass fills both ends.
    EXPECT_TRUE(IsWaterTight(half));
    tspline::Surface* plane = nullptr;
    ASSERT_TRUE(
        CreatePlanePrimitive(nullptr, kWorld, {0, 0, 3}, {4, 4, 7}, plane, nullptr, 4, 4, false, false).ok());
    {
        const tspline::ChainLock read(plane->instance);
        EXPECT_TRUE(tsplines_TSplineSurface_alignedTangents(read.surface()));
        // The corners differ by 4 in x, y and z, yet the area is 4 * 4 = 16. The difference in z
        // is ignored, as a tilted plane would have a larger area.
        EXPECT_NEAR(tsplines_CFnExtract_area(read.surface()), 16, 1e-12);
    }
    EXPECT_FALSE(IsWaterTight(plane));
    EXPECT_FALSE(IsWaterTight(nullptr));
    // A sphere's poles are borders that shrink to a point: it is closed, unlike a sphere less a face.
    tspline::Surface* ball = nullptr;
    ASSERT_TRUE(
        CreateSpherePrimitive(nullptr, kWorld, {0, 0, 0}, 1, ball, nullptr, 6, 4, false, false, false).ok());
    EXPECT_TRUE(IsWaterTight(ball));
    // The item names the ball's current instance, so it has to be built after the ball and before
    // the deletion changes it.
    std::vector<tspline::TopoItem> face{{ball->instance, 7, 1}};
    ASSERT_TRUE(tspline::FnDelete::deleteTopology({1, face.data()}, tspline::ManipContext::forSurface(ball))
                    .isSuccess());
    EXPECT_FALSE(IsWaterTight(ball));
    EXPECT_EQ(CopyTSpline(nullptr), nullptr);
    for (tspline::Surface* s : {tube, half, plane, ball}) delete s;
}

TEST(Primitives, CombiningAppendsTheSourceAndNeverDeletesTheTarget) {
    tspline::Surface *a = nullptr, *b = nullptr;
    ASSERT_TRUE(
        CreateBoxPrimitive(nullptr, kWorld, {0, 0, 0}, {1, 1, 1}, a, nullptr, 1, 1, 1, false, false, false)
            .ok());
    ASSERT_TRUE(
        CreateBoxPrimitive(nullptr, kWorld, {2, 0, 0}, {3, 1, 1}, b, nullptr, 1, 1, 1, false, false, false)
            .ok());
    EXPECT_EQ(CombineTSpline(nullptr, a, a).error_number(), 58000);
    // A different Surface object over the same instance. It must be refused as well, so comparing
    // the two pointers would not be enough to detect a surface combined with itself.
    tspline::Surface* sharing = new tspline::Surface{a->instance};
    EXPECT_EQ(CombineTSpline(nullptr, a, sharing).error_number(), 58000);
    delete sharing;
    EXPECT_TRUE(CombineTSpline(nullptr, a, nullptr).ok());
    ASSERT_TRUE(CombineTSpline(nullptr, a, b).ok());
    const tspline::ChainLock read(a->instance);
    // Six faces from each box make 12. A null source was accepted just before and added nothing.
    EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 1), 12u);
    delete a;
}

TEST(Store, ThePreviewKeepsItsSurfaceAndDeletesAReplacedOne) {
    tspline::Surface* first = nullptr;
    ASSERT_TRUE(CreateBoxPrimitive(nullptr, kWorld, {0, 0, 0}, {1, 1, 1}, first, nullptr, 1, 1, 1, false,
                                   false, false)
                    .ok());
    EXPECT_EQ(GetTSplineSurface(PreviewPseudoBody()), nullptr);
    const QRxBODY preview = MakePreviewPseudoBody(first);
    EXPECT_EQ(GetTSplineSurface(preview), first);
    // Registering it again keeps it.
    MakePreviewPseudoBody(first);
    EXPECT_EQ(GetTSplineSurface(preview), first);
    EXPECT_TRUE(first->instance.exists());
    // The copy has to be made while first still exists, because registering second deletes the
    // surface it replaces. From then on first must not be touched.
    tspline::Surface* second = CopyTSpline(first);
    MakePreviewPseudoBody(second);
    EXPECT_EQ(GetTSplineSurface(preview), second);
    // The store held the surface, so the test deletes nothing itself. The body handle remains
    // usable for lookups and now finds null.
    ClearTSplineSurfaceCache(preview, true);
    EXPECT_EQ(GetTSplineSurface(preview), nullptr);
    EXPECT_EQ(GetTSplineSurface(QRxBODY()), nullptr);
}

}  // namespace

namespace {

TEST(Ids, NewSlotsHoldNoneAndGrowAsTheGeometryLibrarysArrays) {
    GqArray<TSWrapper::EdgeId> ids;
    for (std::uint32_t i = 0; i < 20000; ++i) ids.append(i);
    // Trims the capacity to exactly the 20000 ids in use, so that the next append must grow the
    // array. It grows by 16384 to 36384, where doubling would have given 40000.
    ids.setPhysicalLength(20000);
    ids.append(7);
    EXPECT_EQ(ids.physicalLength(), 20000 + 16384);
    // Extends the length over slots that were never written. The last of them must read as
    // 0xFFFFFFFF, the id that stands for no edge, and not as 0, which is a valid id.
    ids.setLogicalLength(ids.physicalLength());
    EXPECT_EQ(ids[ids.length() - 1].id, 0xFFFFFFFFu);
    ids.insertAt(0, 5);
    EXPECT_EQ(ids[0].id, 5u);
    // The insertion shifted the old first element, id 0, up by one.
    EXPECT_EQ(ids[1].id, 0u);
    ids.removeAll();
    EXPECT_EQ(ids.length(), 0);
    // Removing all elements resets the length but keeps the allocated capacity.
    EXPECT_GT(ids.physicalLength(), 0);
}

}  // namespace

namespace {

TEST(Creases, AFailedSecondStepTakesBackTheFirstToo) {
    tspline::Surface* box = nullptr;
    ASSERT_TRUE(TSWrapper::CreateBoxPrimitive(nullptr, kWorld, {-1, -1, -1}, {1, 1, 1}, box, nullptr, 1, 1, 1,
                                              false, false, false)
                    .ok());
    const tspline::InstanceRef before = box->instance;
    // Ids 0 and 1 are edges of the box, while 999 lies far beyond its twelve. The call must fail
    // as a whole and leave the starting instance in place, with no partly creased surface.
    GqArray<TSWrapper::EdgeId> edges{0, 1, 999};
    EXPECT_FALSE(TSWrapper::CreaseEdges(nullptr, *box, edges, true));
    EXPECT_TRUE(box->instance == before);
    // No edges is a standing edit that changes nothing.
    EXPECT_TRUE(TSWrapper::CreaseEdges(nullptr, *box, GqArray<TSWrapper::EdgeId>(), true));
    EXPECT_TRUE(box->instance == before);
    // One creased edge beside the cube's stars is a new surface.
    EXPECT_TRUE(TSWrapper::CreaseEdges(nullptr, *box, GqArray<TSWrapper::EdgeId>{0}, true));
    EXPECT_FALSE(box->instance == before);
    delete box;
}

}  // namespace
