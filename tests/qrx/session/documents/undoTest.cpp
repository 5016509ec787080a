/*
 * Checks that the kernel's model, the tags and the wrapper move together when transactions are
 * undone, redone, aborted or nested, and when a partition rolls between marks. Most cases drill or
 * swap the body of a Part and then compare its volume, which tells the states apart. Others look
 * at the pieces beneath: the board and its bulletins, the merging of delta states, and the memory
 * held by model and history. Several tests work inside one open transaction, where marks do the
 * rolling instead of Undo.
 */
#include "qrx/construction/booleans.h"
#include "qrx/construction/primitives.h"
#include "qrx/queries/memoryStatistics.h"
#include "qrx/session/brepBoard.h"
#include "qrx/session/historyGuards.h"
#include "tests/qrx/session/documents/part.h"

namespace {

using test::Redo;
using test::Undo;
using testing::ElementsAre;

class Undoing : public test::ModelTest {
protected:
    Part part;
    const QRxBODY body = part.Body();
};

TEST_F(Undoing, BodyAndTagsFollowUndoAndRedo) {
    // The ball of radius 5 sits on a corner of the block, so an eighth of it lies inside: 4 / 3 *
    // 125 * pi / 8 = 125 pi / 6. It does not reach the hole, so the two cuts simply add up.
    constexpr double kNicked = kDrilled - 125 * kPi / 6;
    const ObeVector<QRxFACE> plain_faces = FacesOf(body);
    part.Transact([&] { Drill(body); });
    ObeVector<QRxFACE> new_faces = FacesOf(body);
    // Faces that were there before the cut are taken out, which leaves the wall of the hole.
    std::erase_if(new_faces, [&](const QRxFACE& face) { return std::ranges::count(plain_faces, face); });
    const QRxENTITY bore = new_faces.at(0);
    const QRxEntityTag bore_tag(part.partition, bore);
    part.Transact([&] {
        qrx::boolean(qrx::make_solid_sphere({0, 0, 0}, 5, part.partition), body, qrx::kSubtraction);
    });

    // Each step goes on from the one before: two undos lead from the nicked block to the whole
    // one, and two redos lead back. The tag finds nothing while the hole does not exist, and the
    // same face again once it does.
    for (const auto& [roll, volume] :
         {std::pair{&Undo, kDrilled}, {&Undo, kBlock}, {&Redo, kDrilled}, {&Redo, kNicked}}) {
        roll();
        EXPECT_TRUE(IsSolidOf(body, volume));
        EXPECT_EQ(qrx::GetEntityNeutralCurrency(bore_tag), volume == kBlock ? QRxENTITY() : bore);
    }
}

TEST_F(Undoing, WorkAfterAnUndoStartsFromTheUndoneState) {
    part.Transact([&] { Drill(body); });
    Undo();
    part.Transact([&] { Drill(body, 1); });
    // Only the second hole counts, with 1 * 30 * pi. Had the undone cut of radius 3 still been
    // there, it would have swallowed this one.
    EXPECT_TRUE(IsSolidOf(body, kBlock - 30 * kPi));
    Undo();
    // Giving up an empty transaction must not move the model away from the undone state.
    part.TransactAndAbort([] {});
    EXPECT_TRUE(IsSolidOf(body, kBlock));
}

TEST_F(Undoing, AbortedChildKeepsItsElderSibling) {
    part.Transact([&] {
        part.Transact([&] { Drill(body); });
        part.TransactAndAbort([&] {
            // This grandchild is committed, yet it goes when its parent aborts. The elder
            // sibling's hole has to stay.
            part.Transact([&] { Drill(body, 1, 3); });
            EXPECT_TRUE(IsSolidOf(body, kDrilled - 30 * kPi));
        });
        EXPECT_TRUE(IsSolidOf(body, kDrilled));
    });
    // The checker runs once for the whole nest, not once for each child that commits.
    EXPECT_EQ(part.body_checks, 1);
    Undo();
    EXPECT_TRUE(IsSolidOf(body, kBlock));
}

TEST_F(Undoing, DeletedPartitionComesBackWithItsHistoryAndChecker) {
    const QRxSafeENTITY watched(body);
    // Deletes the partition in the same transaction that edits its body, so that a rollback has to
    // restore the object and its history together.
    const auto edit_and_delete = [&] {
        Drill(body);
        delete part.partition.Get();
    };
    part.TransactAndAbort(edit_and_delete);
    EXPECT_TRUE(IsSolidOf(part.Body(), kBlock));

    part.Transact(edit_and_delete);
    EXPECT_TRUE(part.Body().IsNULL());
    Undo();
    EXPECT_TRUE(IsSolidOf(part.Body(), kBlock));
    // One check is expected over everything so far: the abort, the deletion, the undo and this
    // empty transaction.
    part.Transact([] {});
    EXPECT_EQ(part.body_checks, 1);

    const QRxMark mark = part.partition->GetMark(false);
    part.Transact(edit_and_delete);
    // With the transactions cleared, the deletion can no longer be undone. The guarded handle and
    // the mark have to notice that their partition is gone.
    ObeTxnMgr::ClearTxns();
    EXPECT_TRUE(watched.IsNULL() && mark.IsNull());
}

TEST_F(Undoing, BoardRollsTheWrapperWithTheKernel) {
    // The whole ball: 4 / 3 * 125 * pi.
    constexpr double kBall = 500 * kPi / 3;
    const ObeTxnScope transaction(&part);
    const QRxMark first = part.Record();
    part.wrapper->SetEntity(qrx::make_solid_sphere({0, 0, 0}, 5, part.partition));
    QRxMark second = part.Record();

    std::vector<int> heard;
    // The callback takes a plain function and an untyped pointer, so the list is passed as that
    // pointer and cast back inside.
    QRxTxnBBCallBack callback(
        [](auto type, void* log) { static_cast<std::vector<int>*>(log)->push_back(type); }, &heard);
    // The rows run in order, each from the state left by the last. A roll to `first` is refused
    // unless `back` is true. The transparent roll keeps `second` within reach, so row four can go
    // forward again. Row five rolls back without `transparent` and discards `second`, so row six
    // is refused.
    const struct {
        QRxMark mark;
        bool transparent, back, accepted;
        double volume;
    } kRolls[] = {
        {first, true, false, false, kBall}, {first, false, false, false, kBall},
        {first, true, true, true, kBlock},  {second, true, false, true, kBall},
        {first, false, true, true, kBlock}, {second, true, true, false, kBlock},
    };
    for (const auto& [mark, transparent, back, accepted, volume] : kRolls) {
        part.partition->GetBrepBB()->InsertPostRollCallBack(&callback);
        EXPECT_EQ(part.partition->RollToMark(mark, transparent, back), accepted);
        EXPECT_TRUE(IsSolidOf(part.Body(), volume));
    }
    // One entry for each accepted roll: 1 for the transparent one back, 2 for the one forward, 3
    // for the one that discards. The refused rolls call nobody.
    EXPECT_THAT(heard, ElementsAre(1, 2, 3));
    EXPECT_FALSE(part.partition->RollPossible(second));
    EXPECT_EQ(part.partition->GetMark(false), first);

    QRxMark invalidated = first;
    invalidated.Invalidate();
    EXPECT_FALSE(part.partition->RollPossible(invalidated));
    // While this guard lives, the mark refused just above is accepted again.
    const QRxAllowInvalidatedQRxMarks allowed;
    EXPECT_TRUE(part.partition->RollPossible(invalidated));
}

TEST_F(Undoing, FailingDiscardingRollKeepsTheBoard) {
    struct Stubborn : QRxBrepBulletin {
        using QRxBrepBulletin::QRxBrepBulletin;
        bool Roll(bool, bool) override { return false; }
    };
    const ObeTxnScope transaction(&part);
    const ObeRef<QRxBrepTxnBB> board = part.partition->GetBrepBB();
    board->NoteState(1);
    // Made between the two states, so that a roll from 2 to 1 has to pass it, and there its Roll
    // refuses.
    new (part.Segment()) Stubborn(board, 0);
    board->NoteState(2);
    EXPECT_FALSE(board->Roll(1, false, true));
    // State 2 must still be reachable: what lies after the target may be discarded only when the
    // roll has succeeded.
    EXPECT_TRUE(board->RollPossible(2));
}

TEST_F(Undoing, StatesMergeAndTellTheirNewBodies) {
    const ObeTxnScope transaction(&part);
    const QRxMark start = part.partition->GetMark(false);
    const QRxBODY first = MakeBlock(part.partition);
    const QRxMark one = part.partition->GetMark(false);
    // Made in the fixture's own partition and brought over by Merge, so that it must count as new
    // in the state that ends at `two`.
    const QRxBODY second = MakeBlock(partition);
    part.partition->Merge(partition);
    const QRxMark two = part.partition->GetMark(false);
    EXPECT_EQ(qrx::PartitionOf(second), part.partition);

    // Joins the step up to `one` with the one up to `two`. The merged state then reports both
    // blocks as created, and `one` is no longer a place to stop at, while `start` still is. A
    // second abort to `start` is refused.
    EXPECT_TRUE(qrx::MergeDeltaStates(one, two));
    ObeVector<QRxBODY> created;
    qrx::CheckBodyCreationDeletion(two, created);
    EXPECT_THAT(created, ElementsAre(first, second));
    EXPECT_FALSE(part.partition->AbortToMark(one));
    EXPECT_TRUE(part.partition->AbortToMark(start));
    EXPECT_FALSE(part.partition->AbortToMark(start));
}

TEST_F(Undoing, TransientPartitionIsForgottenWithItsTransaction) {
    ObeRef<QRxPartition> made;
    part.Transact([&] { made = qrx::TransientTransactedPartition(); });
    Undo();
    Redo();
    EXPECT_EQ(qrx::TransientTransactedPartition(), made);
    Undo();
    // After the undo, a new transaction gives up the redo, so the old partition cannot return and
    // another has to be made.
    part.TransactAndAbort([&] { EXPECT_NE(qrx::TransientTransactedPartition(), made); });
}

TEST_F(Undoing, MemoryMovesBetweenTheModelAndItsHistory) {
    const std::uint64_t plain = qrx::ActiveEntityMemory(part.partition);
    part.Transact([&] { Drill(body); });
    const std::uint64_t history = qrx::HistoryMemory(part.partition);
    EXPECT_GT(qrx::ActiveEntityMemory(part.partition), plain);
    Undo();
    // Undo moves the hole into the history, where it waits for a redo, so the history grows
    // although the model shrinks.
    EXPECT_GT(qrx::HistoryMemory(part.partition), history);
    EXPECT_EQ(qrx::AllocatedMemory(), qrx::ActiveEntityMemory() + qrx::HistoryTotalMemory());
    EXPECT_GE(qrx::FreeListMemory(), qrx::AllocatedMemory());
}

}  // namespace
