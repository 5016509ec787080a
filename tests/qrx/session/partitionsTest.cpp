/*
 * Checks which partition an entity lands in, how long it lives there and which partition is active
 * on a thread. Most tests create entities through MakeIn, which makes a partition active just for
 * that creation, and keep them in QRxSafeENTITY handles that turn null once the entity is gone.
 * The ModelTest fixture supplies a partition that is active when a test begins, so the scope tests
 * expect to fall back to it. Active partition, kernel default stream, surrogate list and cleanup
 * callback outlive a single call, so the tests end their scopes and undo their registrations.
 */
#include <thread>

#include "platform/gqge/context.h"
#include "platform/host/sessionInterfaces.h"
#include "platform/hux/profiler.h"
#include "platform/vek/model/topology.h"
#include "qrx/session/geometryHooks.h"
#include "qrx/session/historyGuards.h"
#include "qrx/session/scratchPartitions.h"
#include "tests/support/host/document.h"
#include "tests/support/host/installed.h"
#include "tests/support/model/modelTest.h"

namespace {

using Partitions = test::ModelTest;

ObeRef<QRxPartition> Scratch() { return QRxScratchPartition::GetScratchPartition(); }
ObeRef<QRxPartition> ManualClear() {
    return QRxScratchPartitionManualClear::GetScratchPartitionManualClear();
}
ObeRef<QRxPartition> NoClear() { return QRxScratchPartitionNoClear::GetScratchPartitionNoClear(); }

// The scope object lives until the return value has been built, so both the kernel object and its
// wrapper are made while the given partition is active. Callers can therefore nest MakeIn in an
// expression without changing the active partition for the code that follows.
template <class Kind = BODY>
QRxENTITY MakeIn(ObeRef<QRxPartition> partition) {
    const QRxSetActivePartition scope(partition);
    return xqrx::MakeCurrency(VEK::create<Kind>());
}

const void* DefaultStream() {
    HISTORY_STREAM* stream = nullptr;
    KAPI_HISTORY::get_default(stream);
    return stream;
}

/// A registered, transactable partition in the document's segment.
QRxPartition* MakePartition(test::Document& document, bool with_stream = true) {
    return document.Make<QRxPartition>(true, false, false, false, false, false, false, true, true,
                                       with_stream);
}

// Takes an rvalue so that a braced list of flags can build the partition in the call itself. A
// space follows each value, which is why the expected texts end in one; without a Flags entry the
// result is empty.
std::wstring FlagNames(QRxPartition&& partition) {
    ObeDumpAttrs attributes;
    partition.Dump_Attributes(attributes);
    std::wstring names;
    for (const auto& [name, value] : attributes.Entries())
        if (name == L"Flags") names += value + L' ';
    return names;
}

TEST_F(Partitions, KeepOnlyTheFlagsThatTheirOtherFlagsAllow) {
    // With the first flag off, none of the others survives. In the second case the third and ninth
    // flags are passed as true but leave no name, because the flags they build on are off. The
    // last argument reads the other way round: false is what yields HasNoHistoryStream.
    EXPECT_EQ(FlagNames({false, true, true, true, true, false, true, false, false, true}), L"");
    EXPECT_EQ(FlagNames({true, false, true, false, false, false, false, false, true, false}),
              L"Transactable HasNoHistoryStream ");
    EXPECT_EQ(FlagNames({true, true, true, true, true, false, true, true, true, true}),
              L"Persistent SaveActiveEntsOnly AllowChildTxns AllowPerSegmentRoll Transactable "
              L"SaveActiveEntsOnlyOnNextSave AllowUndoDelete AddToPartitionRegister AddToSegmentMap ");
    EXPECT_EQ(FlagNames(QRxScratchPartitionBase(true)), L"Scratch AddToPartitionRegister AddToSegmentMap ");
}

TEST_F(Partitions, OfExternalApplicationsHoldTheirOwnEntities) {
    const ObeRef<QRxPartition> other = qrx::CreateExternalAppPartition();
    const QRxSafeENTITY first = MakeIn(partition), second = MakeIn(other);
    EXPECT_EQ(qrx::PartitionOf(first.GetEntity()), partition);
    EXPECT_EQ(qrx::PartitionOf(second.GetEntity()), other);
    // A null face belongs to no partition of its own and is reported as lying in the scratch
    // partition.
    EXPECT_EQ(qrx::PartitionOf(QRxFACE()), Scratch());
    EXPECT_FALSE(qrx::IsScratch(other));

    // Clearing drops the first body's stream but not the partition: it stays active, the kernel's
    // default stream is the one it now holds, and new bodies can be made in it. The second body,
    // in another partition, is untouched.
    qrx::ClearExternalAppPartition(partition);
    EXPECT_EQ(first.get_entity_status(), qrx::EntityStatus::kStreamGone);
    EXPECT_TRUE(second.IsNotNULL());
    EXPECT_EQ(DefaultStream(), partition->GetHistoryStream());
    EXPECT_EQ(qrx::PartitionOf(MakeIn(partition)), partition);

    // The scratch partition survives a request to delete it, while the other one really goes: the
    // reference loses its target and the body inside it disappears.
    qrx::DeleteExternalAppPartition(Scratch());
    qrx::DeleteExternalAppPartition(other);
    EXPECT_TRUE(Scratch().HasTarget());
    EXPECT_FALSE(other.HasTarget());
    EXPECT_TRUE(second.IsNULL());
}

TEST_F(Partitions, OnlyTheOrdinaryScratchIsEmptiedAndOnlyByAnOutermostTransaction) {
    test::Document document;
    // Runs the same steps for a committed and an aborted transaction, since both have to empty the
    // ordinary scratch partition.
    for (const auto finish : {&test::Document::Transact, &test::Document::TransactAndAbort}) {
        const QRxSafeENTITY ordinary = MakeIn(Scratch()), manual = MakeIn(ManualClear()),
                            kept = MakeIn(NoClear());
        (document.*finish)([&] {
            (document.*finish)([] {});
            // The nested transaction has ended by now, yet the body is still there; it goes when
            // the outer one ends.
            EXPECT_TRUE(ordinary.IsNotNULL());
        });
        EXPECT_TRUE(ordinary.IsNULL());
        EXPECT_TRUE(manual.IsNotNULL() && kept.IsNotNULL());
    }
}

TEST_F(Partitions, OfScratchRollToAMarkAndMerge) {
    QRxScratchPartitionBase& scratch = *QRxScratchPartition::GetScratchPartition();
    const QRxSafeENTITY before = MakeIn(Scratch());
    // Two marks split the three bodies: one before the first mark, one between the marks and one
    // after the second. The second mark's number is not kept, because -1 reaches it below.
    const std::int32_t mark = scratch.MarkState();
    const QRxSafeENTITY marked = MakeIn(Scratch());
    scratch.MarkState();
    const QRxSafeENTITY open = MakeIn(Scratch());

    // Passing -1 undoes just the work since the latest mark, so only the last body goes. Rolling
    // back to the first mark then removes the middle body and leaves the one made before it.
    EXPECT_TRUE(scratch.AbortTo(-1));
    EXPECT_TRUE(open.IsNULL() && marked.IsNotNULL());
    EXPECT_TRUE(scratch.AbortTo(mark));
    EXPECT_TRUE(marked.IsNULL() && before.IsNotNULL());

    // Merging moves the entities across: the same body is found in scratch afterwards, although it
    // was created in the fixture's partition.
    const QRxENTITY moved = MakeIn(partition);
    scratch.Merge(partition);
    EXPECT_EQ(qrx::PartitionOf(moved), Scratch());
}

TEST_F(Partitions, AreFoundByTheirSegmentAndItsLatestSurrogate) {
    test::Document a, b, c;
    const ObeRef of_a(MakePartition(a)), of_b(MakePartition(b)), of_c(MakePartition(c));
    EXPECT_EQ(qrx::PartitionOfObeSegmented(of_a.Get()), of_a);
    // The template segment maps to the manually cleared scratch partition. The document object,
    // which lives on the stack here, has no partition registered for it and falls back to the
    // ordinary one.
    EXPECT_EQ(qrx::PartitionOfObeSegmented(Obe::TemplateSegment()), ManualClear());
    EXPECT_EQ(qrx::PartitionOfObeSegmented(&a), Scratch());

    // The surrogate registered last wins, so a leads to c. Removing c uncovers b, and passing null
    // as the surrogate removes the entry that is left, after which a finds its own partition
    // again.
    qrx::RegisterSurrogateSeg(a.Segment(), b.Segment());
    qrx::RegisterSurrogateSeg(a.Segment(), c.Segment());
    EXPECT_EQ(qrx::PartitionOfObeSegmented(a.Segment()), of_c);
    qrx::UnRegisterSurrogateSeg(a.Segment(), c.Segment());
    EXPECT_EQ(qrx::PartitionOfObeSegmented(a.Segment()), of_b);
    qrx::UnRegisterSurrogateSeg(a.Segment(), nullptr);
    EXPECT_EQ(qrx::PartitionOfObeSegmented(a.Segment()), of_a);
}

TEST_F(Partitions, TakeOnlyTheirOwnEntriesOutOfTheRegistry) {
    test::Document document;
    // Two partitions share one segment. Deleting the second must leave the first one's entry
    // alone, and only deleting the first empties the registry for that segment.
    QRxPartition* first = MakePartition(document, /*with_stream=*/false);
    delete MakePartition(document);
    EXPECT_EQ(qrx::PartitionOfObeSegmented(document.Segment()), ObeRef(first));
    delete first;
    EXPECT_FALSE(qrx::HasPartition(document.Segment()));
}

TEST_F(Partitions, EndWithTheirSegmentAfterTellingTheHostOnce) {
    // The lambda captures nothing, so the counter has static storage to be reachable from it.
    static int cleanups = 0;
    QRxPartition::SetPartitionDeleteCleanupFcn([](ObeRef<QRxPartition>) { ++cleanups; });
    // Declared outside the block so that it outlives the document, whose end takes the segment,
    // the partition and the body with it.
    QRxSafeENTITY body;
    {
        test::Document document;
        body = MakeIn(MakePartition(document));
    }
    // Removes the callback, so that partitions deleted later are not reported to this test.
    QRxPartition::SetPartitionDeleteCleanupFcn(nullptr);
    EXPECT_EQ(cleanups, 1);
    EXPECT_TRUE(body.IsNULL());
}

TEST_F(Partitions, CleanUpWhatNobodyHolds) {
    // Two bodies and two points, of which one body gets a tag, leave 3 untagged entities. The
    // first cleanup removes just 1 of them, the untagged body; loose points are left to the
    // geometry cleanup.
    const QRxSafeENTITY tagged = MakeIn(partition), untagged = MakeIn(partition);
    const QRxSafeENTITY spared = MakeIn<VEK::POINT>(partition), unused = MakeIn<VEK::POINT>(partition);
    std::int32_t tag = 0;
    KAPI_OBJECT_ID::get_id(xqrx::GetPointer(tagged.GetEntity()), tag);

    EXPECT_EQ(partition->GetNumUntaggedEntities(), 3);
    EXPECT_EQ(partition->CleanupUntaggedEntities(), 1);
    // The listed point is kept and the other is removed, so the call returns true. The same call
    // again finds nothing to remove and returns false.
    EXPECT_TRUE(partition->CleanupUnownedGeometryAndBulletins({spared.GetEntity()}));
    EXPECT_FALSE(partition->CleanupUnownedGeometryAndBulletins({spared.GetEntity()}));
    EXPECT_TRUE(tagged.IsNotNULL() && spared.IsNotNULL());
    EXPECT_TRUE(untagged.IsNULL() && unused.IsNULL());
}

using ActivePartition = test::ModelTest;

TEST_F(ActivePartition, ScopesNestAndAreTimed) {
    const auto* timer = HuxTimerMonitor::Find(HuxTimerMonitor::Kind::kModelling, L"Zodu Operations");
    {
        const QRxSetActivePartition outer(ManualClear());
        {
            // An empty list of faces names no partition, so the scope falls back to scratch.
            const QRxSetActivePartition inner{ObeVector<QRxFACE>()};
            EXPECT_EQ(DefaultStream(), Scratch()->GetHistoryStream());
            // A scope over a null reference must also unwind properly: after both inner scopes
            // end, the outer partition's stream is the default again and the timer still runs. It
            // stops only with the outermost scope.
            const QRxSetActivePartition without_partition{ObeRef<QRxPartition>()};
        }
        EXPECT_EQ(DefaultStream(), ManualClear()->GetHistoryStream());
        EXPECT_TRUE(timer->IsRunning());
    }
    EXPECT_EQ(QRxActivePartition::Get(), partition);
    EXPECT_EQ(DefaultStream(), partition->GetHistoryStream());
    EXPECT_FALSE(timer->IsRunning());
}

TEST_F(ActivePartition, ReachesAThreadsFirstCall) {
    QRxENTITY body;
    // The temporary thread joins at the end of this statement, so the body is set before it is
    // read below.
    std::jthread([&] { body = MakeIn(partition); });
    EXPECT_EQ(qrx::PartitionOf(body), partition);
}

TEST_F(ActivePartition, StaysWhileTheHostIsMultiThreaded) {
    struct Threading : test::Installed<EKxMultiThreadUtil> {
        Threading() : Installed(HuxGuidForEKxMultiThreadUtil) {}
        bool IsMultiThreaded() const override { return true; }
    } threading;

    // While the host reports several threads, the end of MakeIn's scope does not put the kernel's
    // default stream back: it stays with the partition used last, although the active partition
    // reads as the fixture's.
    EXPECT_EQ(qrx::PartitionOf(MakeIn(ManualClear())), ManualClear());
    EXPECT_EQ(QRxActivePartition::Get(), partition);
    EXPECT_EQ(DefaultStream(), ManualClear()->GetHistoryStream());
}

TEST_F(ActivePartition, FollowsTheGeometryLibrarysHintsAndTheMarkers) {
    // Sets the hint, reads the active partition under it and withdraws the hint before returning,
    // so one call cannot influence the next.
    const auto hinted = [body = MakeIn(NoClear())](bool own_partition) {
        GqGeContext::gSetPartitionFromEntity(xqrx::GetPointer(body), own_partition);
        const ObeRef<QRxPartition> active = QRxActivePartition::Get();
        GqGeContext::gSetPartitionFromEntity(nullptr, false);
        return active;
    };
    // Terminating first and passing a null hint must do no harm. Two initialisations against one
    // termination then leave the hints in effect; the termination near the end of the test
    // switches them off.
    ObeGeTerminate();
    qrx::GePartitionHint(nullptr, /*push=*/false);
    ObeGeInitialize();
    ObeGeInitialize();
    ObeGeTerminate();

    EXPECT_EQ(hinted(false), NoClear());
    // Without a marker the hint leads to the body's partition. A marker overrides that, and the
    // newest marker wins, unless the hint asks for the entity's own partition, as the last call
    // does.
    const QRxObeUseSpecifiedPartition specified(ManualClear());
    EXPECT_EQ(hinted(false), ManualClear());
    const QRxObeUseScratchPartition scratch;
    EXPECT_EQ(hinted(false), Scratch());
    EXPECT_EQ(hinted(true), NoClear());

    const QRxObeTransientSegmentForGqGe transient;
    // While the transient marker is in scope, the library's memory comes from the untransacted
    // transient segment. The block is released before that marker ends.
    void* block = GqGeContext::allocVec(8, nullptr);
    EXPECT_EQ(Obe::SegmentOf(block), Obe::TransientSegment(Obe::eUntransacted));
    GqGeContext::freeVec(block);

    ObeGeTerminate();
    EXPECT_EQ(hinted(false), partition);
}

}  // namespace
