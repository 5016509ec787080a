// Opens the input as a document beside one that is open already, and must come to no harm.

#include "platform/hux/exception.h"
#include "platform/hux/messages.h"
#include "platform/obe/persistence.h"
#include "platform/obe/transaction.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "qrx/ObeZodu/entityContainer.h"
#include "qrx/ObeZodu/entityWrapper.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/brepBoard.h"
#include "qrx/session/scratchPartitions.h"
#include "qrx/session/transactablePartition.h"

namespace {

struct Bystander : ObeDatabase {
    Bystander() {
        ObeSegment* segment = CreateSegment();
        ObeTxnScope transaction(this);
        partition = new (ObeMeta<QRxTransactablePartition>::Get(), segment)
            QRxTransactablePartition(true, false, true, true, false, nullptr, true, true, true);
        const QRxSetActivePartition active(partition);
        body = VEK::create<BODY>();
        tag = QRxEntityTag(partition, body);
        transaction.End();
    }

    bool IsUnharmed() const {
        return xqrx::GetPointer(qrx::GetEntityNeutralCurrency(tag)) == body &&
               qrx::PartitionOfEntity(body) == partition;
    }

    ObeRef<QRxPartition> partition;
    ENTITY* body;
    QRxEntityTag tag;
};

/// What a host does first with an opened segment: find its bodies, roll it, and delete its partition.
void Use(ObeSegment* segment) {
    if (const ObeZoduEntityContainer* container = ObeZoduEntityContainer::Of(segment)) {
        for (const auto& wrapper : container->GetWrappers()) wrapper->GetEntity();
    }
    const auto partition = ObeRef<QRxTransactablePartition>::Cast(qrx::PartitionOfObeSegmented(segment));
    if (!partition.HasTarget()) return;
    partition->RecordBrepTxnState(partition->GetMark(/*newBoardTag=*/true));
    partition->RollToRoot(/*transparent=*/true);
    partition->RollToRoot(/*transparent=*/false);
    delete partition.Get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Bystander& bystander = *new Bystander;
    const auto* bytes = reinterpret_cast<const std::byte*>(data);
    HuxResultMessageParent messages;
    try {
        ObeDatabase document;
        ObeStream input({bytes, bytes + size});
        ObeTxnScope transaction(&document);
        const std::vector<ObeSegment*> segments = Obe::LoadSegments(document, input);
        ObeStream output;
        Obe::SaveSegments(segments, output);
        for (ObeSegment* segment : segments) Use(segment);
        transaction.End();
    } catch (const HuxException&) {
        // The one way in which bad input may show.
    }
    messages.AbortMessages();
    QRxScratchPartitionManualClear::GetScratchPartitionManualClear()->Clear();
    if (!bystander.IsUnharmed()) std::abort();
    return 0;
}
