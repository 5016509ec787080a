/*
 * Sets up a modelling document with one body and runs changes to it as transactions that must
 * succeed. The constructor makes the partition and then the body inside a first transaction, and
 * drilling goes through the same path. Faces get their tracking marks from one counter, so the
 * constructor and the drilling never give the same number twice. A failed edit or commit ends the
 * process, so callers need no error handling.
 */
#include "bench/edits/part.h"

#include <cstdio>
#include <cstdlib>

#include "platform/obe/metaType.h"
#include "platform/obe/transaction.h"
#include "qrx/attributes/trackingIds.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/primitives.h"
#include "qrx/queries/collection.h"

namespace bench {

Part::Part(const Make& make, bool saveActiveOnly) {
    ObeSegment* segment = CreateSegment();
    Edit([&] {
        partition = new (ObeMeta<QRxTransactablePartition>::Get(), segment) QRxTransactablePartition(
            /*persistent=*/true, saveActiveOnly, /*allowChildTxns=*/true, /*allowPerSegmentRoll=*/false,
            /*allowUndoDelete=*/true,
            /*checker=*/nullptr, /*addToPartitionRegister=*/true, /*addToSegmentMap=*/true,
            /*withHistoryStream=*/true);
        body = make(partition);
        MarkFaces(body);
        return HuxResult();
    });
}

void Part::Edit(const std::function<HuxResult()>& edit) {
    ObeTxnScope transaction(this);
    // || stops at a failed edit, so the transaction is ended only after an edit that succeeded.
    if (const HuxResult result = edit(); !result.IsOk() || !transaction.End().IsOk()) {
        std::fprintf(stderr, "an edit failed with 0x%08X\n", result.Code());
        std::exit(EXIT_FAILURE);
    }
}

void Part::Drill(double x, double y, double radius, double height) {
    Edit([&] {
        const QRxBODY tool = qrx::make_solid_cylinder_cone({x, y, -1}, {x, y, height + 1}, radius, radius,
                                                           radius, nullptr, partition);
        // Marked before the cut, while the tool's faces are still apart from the body's.
        MarkFaces(tool);
        return qrx::boolean(tool, body, qrx::kSubtraction);
    });
}

void Part::MarkFaces(const QRxBODY& marked) {
    ObeVector<QRxFACE> faces;
    qrx::get_all_faces(marked, faces);
    // The counter is a plain member that an undo does not set back, so marks may have gaps. The
    // first is 1.
    for (const QRxFACE& face : faces) qrx::CreateFaceTrackingAttrib(face, ++m_last_mark);
}

Part::Make block(double x, double y, double z) {
    return [=](ObeRef<QRxPartition> partition) {
        return qrx::make_solid_block({0, 0, 0}, {x, y, z}, partition);
    };
}

}  // namespace bench
