/*
 * Saves documents to bytes, opens them again and checks that bodies, face tags, marks and the undo
 * history still work together. SaveDrilled and ExpectDrilled are the two halves of the plain round
 * trip, with Notes carrying the expected values inside the document itself. For old or damaged
 * records, the functions that return a RecordFormat replace the writer of one class, and Save
 * takes them as arguments. The tests then look at what the reopened document holds, or at the
 * exception and the global state left after a failed load.
 */
#include "platform/hux/exception.h"
#include "platform/obe/data.h"
#include "platform/vek/api/saveRestore.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/history.h"
#include "qrx/ObeZodu/deepCopy.h"
#include "qrx/ObeZodu/obeFile.h"
#include "qrx/session/brepBoard.h"
#include "qrx/session/metaTypes.h"
#include "qrx/session/scratchPartitions.h"
#include "tests/qrx/session/documents/part.h"
#include "tests/support/host/anotherProcess.h"
#include "tests/support/kernel/checker.h"

/// What a host's feature would keep.
struct Notes : ObeIDed {
    OBE_DECLARE_META(Notes);
    // The three fields go out in the order in which Load takes them back, after the base. The two
    // lists must change together.
    void Save(ObeStream& stream) const {
        stream.SaveBase();
        stream << before_drilling << faces << areas;
    }
    void Load(ObeStream& stream) {
        stream.LoadBase();
        stream >> before_drilling >> faces >> areas;
    }
    // The mark and the tags refer to the partition, which is another object of the document, so
    // they need this pass after loading. The areas are plain numbers and do not.
    void FixPtrs(ObeMetaContext& context) {
        ObeFixPtrsData(&before_drilling, context);
        ObeFixPtrsData(&faces, context);
    }

    QRxMark before_drilling;
    ObeVector<QRxEntityTag> faces;
    ObeVector<double> areas;
};

QRX_DEFINE_META(Notes, ObeIDed, 0, 0, "000000000000000000000000000000B1")

namespace {

using test::AsVersion;
using test::Bytes;

using Persistence = test::ModelTest;

// Drills the block in one transaction and notes each face as a tag and an area at the same index,
// so that a reader can check one against the other.
Bytes SaveDrilled(bool active_only) {
    Part part;
    part.Transact([&] {
        Notes* notes = part.Make<Notes>();
        // Recorded before the cut, so that the saved mark names a state in which the block is
        // still whole.
        notes->before_drilling = part.Record();
        Drill(part.Body());
        part.Record();
        for (const QRxFACE& face : FacesOf(part.Body())) {
            notes->faces.emplace_back(part.partition, face);
            notes->areas.push_back(test::area(xqrx::GetPointer(QRxENTITY(face))));
        }
        part.partition->SetSaveActiveEntsOnlyOnNextSave(active_only);
    });
    const Bytes saved = part.Save();
    // The flag holds for one save only: the save above must have cleared it, whichever value was
    // set.
    EXPECT_FALSE(part.partition->IsSaveActiveEntsOnlyOnNextSave());
    return saved;
}

// Checks a reopened drilled part against its own Notes and returns them, so that a test can go on
// with the saved mark. The reference points into the document and lives no longer than it.
const Notes& ExpectDrilled(Part& part) {
    const Notes& notes = *part.All<Notes>().at(0);
    EXPECT_TRUE(IsSolidOf(part.Body(), kDrilled));
    EXPECT_EQ(part.wrapper->GetNodeId(), 17);
    EXPECT_EQ(qrx::PartitionOfObeSegmented(part.Segment()), qrx::PartitionOf(part.Body()));
    // Six faces of the block and one of the hole.
    EXPECT_EQ(notes.faces.size(), 7);
    for (std::size_t i = 0; i < notes.faces.size(); ++i)
        EXPECT_EQ(test::area(xqrx::GetPointer(qrx::GetEntityNeutralCurrency(notes.faces[i]))),
                  notes.areas[i]);
    // A second hole is cut and given up, which shows that the loaded partition can still take an
    // edit and roll it back. Radius 1 at y = 3 keeps clear of the first hole, which starts at y =
    // 7.
    part.TransactAndAbort([&] { Drill(part.Body(), 1, 3); });
    EXPECT_TRUE(IsSolidOf(part.Body(), kDrilled));
    return notes;
}

/// The failure that opening the bytes throws.
HuxResult LoadFailure(const Bytes& bytes) {
    // A document that opens without trouble yields a default result. One that throws yields the
    // result carried by the exception.
    try {
        const test::Document document(bytes);
        return {};
    } catch (const HuxException& exception) {
        return exception.Result();
    }
}

/// The kernel's block of a history or of entities, without its last `missing` bytes.
template <class... What>
void WriteKernelData(ObeStream& stream, std::size_t missing, const What&... what) {
    // The kernel writes into a stream of its own first, because the tail can be cut off only once
    // the full length is known. `missing` must not exceed that length, as the subtraction is
    // unsigned.
    ObeStream block;
    ObeZoduStream kernel_data(block);
    ObeFile file(&kernel_data);
    EXPECT_TRUE(KAPI_SAVE(&file, "test", 10, 0, 0).execute_save(what...).ok());
    stream.WriteBytes(block.Bytes().data(), block.Bytes().size() - missing);
}

test::RecordFormat PartitionAs(std::uint16_t version, std::size_t missing = 0) {
    return AsVersion<QRxPartition>(version, [=](const QRxPartition& partition, ObeStream& stream) {
        stream.SaveBase();
        // Version 0 has no number here, and later ones carry 40. OldPartitionsMigrate looks for
        // this difference: it expects 6 for version 0 and 40 for version 1.
        if (version > 0) stream << std::int32_t{40};
        WriteKernelData(stream, missing, partition.HistoryStream(), false);
    });
}

// Writes the current mark as its two parts, partition and index, followed by the board. The mark
// is passed in by the caller, who takes it before saving.
test::RecordFormat TransactableAs(std::uint16_t version, const QRxMark& current) {
    return AsVersion<QRxTransactablePartition>(
        version, [=](const QRxTransactablePartition& partition, ObeStream& stream) {
            stream.SaveBase();
            stream << current.GetPartition() << current.GetIndex() << partition.GetBrepBB();
        });
}

// The record grows with its version: 0 has the node id, a flag and the kernel data, 1 adds the
// number 30, and 2 adds a byte in front of that. The order of the two tests matters, since the
// byte comes first in the stream.
test::RecordFormat WrapperAs(std::uint16_t version, std::size_t missing = 0) {
    return AsVersion<ObeZoduEntityWrapper>(
        version, [=](const ObeZoduEntityWrapper& wrapper, ObeStream& stream) {
            stream.SaveBase();
            stream << wrapper.GetNodeId();
            if (version >= 2) stream << std::uint8_t{1};
            if (version >= 1) stream << std::int32_t{30};
            stream << true;
            WriteKernelData(stream, missing, ENTITY_LIST{xqrx::GetPointer(wrapper.GetEntity())});
        });
}

test::RecordFormat BoardThatOwnsADeltaTwice() {
    return AsVersion<QRxBrepTxnBB>(1, [](const QRxBrepTxnBB& board, ObeStream& stream) {
        stream.SaveBase();
        // The same delta state is written twice, once inside the map and once after it, so the
        // reader meets two owners for one object.
        stream << ObeRefBase() << std::vector{1} << std::map{std::pair{1, board.CurrentDeltaState()}}
               << board.CurrentDeltaState();
    });
}

TEST_F(Persistence, DocumentOpensInAnotherProcessWithTagsAndHistory) {
    test::CheckInAnotherProcess(
        [] { return SaveDrilled(false); },
        [](const Bytes& saved) {
            Part part(saved);
            const QRxMark mark = ExpectDrilled(part).before_drilling;
            // The roll is made inside a transaction, so that Undo takes back the roll itself and
            // the hole returns.
            part.Transact([&] { EXPECT_TRUE(part.partition->RollToMark(mark, true, true)); });
            EXPECT_TRUE(IsSolidOf(part.Body(), kBlock));
            test::Undo();
            EXPECT_TRUE(IsSolidOf(part.Body(), kDrilled));
        });
}

// Without the past, the saved mark resolves to nothing, yet the face tags must still find their
// faces. The board starts again with no recorded tag, shown by -1, but does have a current delta
// state to work on.
TEST_F(Persistence, ActiveOnlySaveKeepsTagsAndDropsThePast) {
    Part part(SaveDrilled(true));
    EXPECT_EQ(ExpectDrilled(part).before_drilling.Resolve(), nullptr);
    EXPECT_EQ(part.partition->GetBrepBB()->GetMostRecentTagId(), -1);
    EXPECT_NE(part.partition->GetBrepBB()->CurrentDeltaState(), nullptr);
}

TEST_F(Persistence, BoardStillRollsItsWrapperAfterALoad) {
    Part original;
    original.Transact([&] {
        original.Make<Notes>()->before_drilling = original.Record();
        // The wrapper is given a second block after the mark, and only that one is drilled.
        // Rolling the kernel alone would not lead the wrapper back to the first block, so the
        // board has to do it.
        original.wrapper->SetEntity(MakeBlock(original.partition));
        Drill(original.Body());
    });
    Part part(original.Save());
    EXPECT_TRUE(IsSolidOf(part.Body(), kDrilled));
    EXPECT_TRUE(part.partition->RollToMark(part.All<Notes>().at(0)->before_drilling, false, true));
    EXPECT_TRUE(IsSolidOf(part.Body(), kBlock));
}

TEST_F(Persistence, UnreadableRecordsThrowAndLeaveNothingBehind) {
    Part part;
    const QRxMark mark = part.partition->GetMark(false);
    // Kernel data cut short by 100 bytes gives 0xE0120141 whichever class reads it. The version
    // numbers 0 and 4 in the next kind of case give 0xE00203ED, and the delta with two owners
    // gives 0xE00203E8.
    const struct {
        test::RecordFormat format;
        std::uint32_t code, line;
    } kCases[] = {
        {PartitionAs(2, 100), 0xE0120141, 245},      {PartitionAs(1, 100), 0xE0120141, 461},
        {PartitionAs(0, 100), 0xE0120141, 384},      {TransactableAs(0, mark), 0xE00203ED, 181},
        {WrapperAs(0, 100), 0xE0120141, 408},        {WrapperAs(1, 100), 0xE0120141, 457},
        {WrapperAs(2, 100), 0xE0120141, 505},        {WrapperAs(4), 0xE00203ED, 0},
        {BoardThatOwnsADeltaTwice(), 0xE00203E8, 0},
    };
    // Counted before the first load, so that a history stream left over from any failed case shows
    // up as a difference.
    const std::size_t streams = HISTORY_STREAM::all().size();
    for (const auto& [format, code, line] : kCases) {
        EXPECT_TRUE(test::FailedWith(LoadFailure(part.Save({format})), code, line));
        // The file version, the default stream and the list of streams are shared by the whole
        // process. A load that throws halfway must put them back, or the next case would start
        // from the wrong state. `partition` here is that of the fixture, not of `part`.
        EXPECT_EQ(ObeZoduEntityWrapper::GetStaticFileVersionNumber(), 44);
        EXPECT_EQ(HISTORY_STREAM::get_default(), partition->HistoryStream());
        EXPECT_EQ(HISTORY_STREAM::all().size(), streams);
    }
    EXPECT_TRUE(IsSolidOf(part.Body(), kBlock));
}

// After the undo the load could still be redone, so its history has to stay alive. The empty
// transaction ends that chance, and only then may the history go.
TEST_F(Persistence, UndoneLoadReleasesItsHistory) {
    const Bytes saved = Part().Save();
    Part part(saved);
    const HISTORY_STREAM* history = part.partition->HistoryStream();
    test::Undo();
    EXPECT_TRUE(history->alive());
    part.Transact([] {});
    EXPECT_FALSE(history->alive());
}

TEST_F(Persistence, OldPartitionsMigrate) {
    Part original;
    const QRxMark mark = original.partition->GetMark(false);
    for (const auto& [version, file_version] : {std::pair{0, L"6"}, {1, L"40"}}) {
        // The transactable record is written one version higher than the partition, because its
        // version 0 is refused, as the test of unreadable records shows.
        Part part(original.Save({PartitionAs(version), TransactableAs(version + 1, mark)}));
        part.TransactAndAbort([&] { Drill(part.Body()); });
        EXPECT_TRUE(IsSolidOf(part.Body(), kBlock));
        ObeDumpAttrs dump;
        part.partition->Dump_Attributes(dump);
        EXPECT_TRUE(dump.Entries().at(1).value == file_version);
    }
}

TEST_F(Persistence, OldWrapperHoldsItsBodyUntilItIsCopied) {
    // The hook is a plain function pointer, so its lambda can capture nothing and has to count in
    // a static variable.
    static int hook_calls;
    const qrx::ValueScope<void (*)(const QRxBODY&)> hook(ObeZoduEntityWrapper::m_fBodyPostRestore,
                                                         [](const QRxBODY&) { ++hook_calls; });
    // Each case gives the record version, the node id and the file version expected after loading.
    // Version 0 carries no file version and so reports 0, while 1 and 2 report the 30 that
    // WrapperAs wrote. The node id 17 comes back from version 2 only.
    for (const auto& [version, node_id, file_version] : {std::tuple{0, 0U, 0}, {1, 0, 30}, {2, 17, 30}}) {
        Part part(Part().Save({WrapperAs(version)}));
        // Zeroed after the load and yet 1 further down: the hook runs when the wrapper is first
        // used, and asking for the body again does not repeat it.
        hook_calls = 0;
        EXPECT_EQ(part.wrapper->GetNodeId(), node_id);
        EXPECT_EQ(part.wrapper->GetFileVersionNumber(), file_version);
        // The old body waits in a scratch partition. It belongs to the document only after
        // CopyEntityToOwnerPartition, and from then on it is saved in the present form.
        EXPECT_EQ(qrx::PartitionOf(part.Body()),
                  QRxScratchPartitionManualClear::GetScratchPartitionManualClear());
        EXPECT_TRUE(IsSolidOf(part.Body(), kBlock));
        EXPECT_EQ(hook_calls, 1);

        part.Transact([&] { part.wrapper->CopyEntityToOwnerPartition(); });
        EXPECT_EQ(qrx::PartitionOf(part.Body()), part.partition);
        EXPECT_TRUE(IsSolidOf(Part(part.Save()).Body(), kBlock));
    }
}

TEST_F(Persistence, ContainerDropsLostWrappersAndClonesTheRestWithoutTags) {
    Part original;
    ObeZoduEntityContainer* container = ObeZoduEntityContainer::Of(original.Segment());
    // Lives on the stack and not in the segment, so its record is not saved and the reference to
    // it is lost on loading. Of three wrappers, the first and number 18 remain.
    const ObeZoduEntityWrapper unsaved;
    container->AddWrapper(&unsaved);
    container->AddWrapper(
        original.Make<ObeZoduEntityWrapper>(QRxENTITY(), 18, Wbx::eWireBody, Wbx::eResultBody));

    const Part part(original.Save());
    ObeCloneCommander commander(original.Segment());
    const ObeZoduEntityContainer* clone = commander.ClonePtr(ObeZoduEntityContainer::Of(part.Segment()));
    EXPECT_OK(commander.Finish());
    ASSERT_EQ(clone->GetWrappers().size(), 2);
    EXPECT_EQ(clone->GetWrappers()[1]->GetNodeId(), 18);
    ObeVector<ObeRef<ObeZoduEntityWrapper>> solids;
    clone->GetSolidWrappers(solids);
    // The clone keeps the use of its solid wrapper but holds no body. The wire wrapper is left out
    // of the list.
    EXPECT_TRUE(solids.size() == 1 && solids[0]->IsEntityNull() && solids[0]->GetUse() == Wbx::eWorkBody);
}

TEST_F(Persistence, StrippedAttributeDoesNotReturnWithUndo) {
    // An attribute that refuses to be copied makes its face one that cannot be deep copied. The
    // cleanup query turns from false to true once it is attached.
    struct Pinned : ATTRIB {
        const char* type_name() const override { return "pinned"; }
        bool copyable() const override { return false; }
    };
    Part part;
    const ENTITY* face = xqrx::GetPointer(QRxENTITY(FacesOf(part.Body())[0]));
    EXPECT_FALSE(ObeZoduEntityWrapper::NonDeepCopyableEntityCleanupCode(part.partition));
    part.Transact([&] { VEK::attach<Pinned>(const_cast<ENTITY*>(face)); });
    EXPECT_TRUE(ObeZoduEntityWrapper::NonDeepCopyableEntityCleanupCode(part.partition));

    QRxHandleSet<QRxENTITY> found;
    qrx::GetEntitiesNotSupportingDeepCopy(part.partition, found);
    EXPECT_EQ(found.size(), 1);
    part.Transact([&] { qrx::CleanupCleanableEntitiesNotSupportingDeepCopy(part.partition, found); });
    // Undo takes back the transaction that cleaned the face, but the attribute must stay away
    // while the body remains whole.
    test::Undo();
    EXPECT_TRUE(face->attribs().empty());
    EXPECT_TRUE(IsSolidOf(part.Body(), kBlock));
}

}  // namespace
