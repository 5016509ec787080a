/*
 * Builds the document that the session tests edit, save and reopen: a partition that can roll, and
 * one wrapper round a 10 by 20 by 30 block. One constructor makes these in two transactions, and
 * the other picks the same two objects out of restored bytes. The free functions cut holes in a
 * body, list its faces and check its volume. Record ties a kernel mark to the board, so that a
 * later roll to the mark can bring back both.
 */
#include "tests/qrx/session/documents/part.h"

#include "platform/vek/model/entity.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/primitives.h"
#include "qrx/queries/collection.h"
#include "tests/support/kernel/checker.h"

namespace {

struct CountingChecker : QRxBodyChecker {
    explicit CountingChecker(int& count) : count(count) {}
    void CheckBodies() override { ++count; }

    int& count;
};

}  // namespace

QRxBODY MakeBlock(ObeRef<QRxPartition> partition) {
    return qrx::make_solid_block({0, 0, 0}, {10, 20, 30}, partition);
}

void Drill(const QRxBODY& body, double radius, double y) {
    // The tool runs from z = -1 to 31, one past each end of the block, so that no end face lies in
    // a block face. Radius 3 removes 9 * 30 * pi = 270 pi.
    const QRxBODY tool = qrx::make_solid_cylinder_cone({5, y, -1}, {5, y, 31}, radius, radius, radius,
                                                       nullptr, qrx::PartitionOf(body));
    EXPECT_OK(qrx::boolean(tool, body, qrx::kSubtraction));
}

ObeVector<QRxFACE> FacesOf(const QRxENTITY& body) {
    ObeVector<QRxFACE> faces;
    qrx::get_all_faces(body, faces);
    return faces;
}

testing::AssertionResult IsSolidOf(const QRxENTITY& body, double volume) {
    if (body.IsNULL()) return testing::AssertionFailure() << "no body";
    return test::is_solid_of(xqrx::GetPointer(body), volume);
}

Part::Part() {
    Transact([&] {
        partition = Make<QRxTransactablePartition>(/*persistent=*/true, /*saveActiveEntsOnly=*/false,
                                                   /*allowChildTxns=*/true, /*allowPerSegmentRoll=*/true,
                                                   /*allowUndoDelete=*/true,
                                                   new (Segment()) CountingChecker(body_checks),
                                                   /*addToPartitionRegister=*/true, /*addToSegmentMap=*/true,
                                                   /*withHistoryStream=*/true);
    });
    Transact([&] {
        wrapper = Make<ObeZoduEntityWrapper>(MakeBlock(partition), 17, Wbx::eSolidBody, Wbx::eWorkBody);
        auto* container = Make<ObeZoduEntityContainer>();
        container->AddWrapper(wrapper);
        Segment()->SetRoot(Obe::eEntityContainerRoot, container);
    });
    // Drops what the checker counted during the two set-up transactions, so that a test sees its
    // own checks alone.
    body_checks = 0;
}

// Attaches no CountingChecker, so body_checks does not count in a reopened part.
Part::Part(const test::Bytes& saved)
    : Document(saved),
      partition(All<QRxTransactablePartition>().at(0)),
      wrapper(ObeZoduEntityContainer::Of(Segment())->GetWrappers()[0]) {}

QRxMark Part::Record() {
    const QRxMark mark = partition->GetMark(/*newBoardTag=*/true);
    partition->RecordBrepTxnState(mark);
    return mark;
}
