#include "document.h"

#include <fstream>
#include <iterator>
#include <span>

#include "platform/hux/text.h"
#include "platform/obe/persistence.h"
#include "platform/obe/stream.h"

void Require(const HuxResult& result) {
    if (!result.IsOk())
        throw std::runtime_error(Hux::FormatString8("the library answered 0x%08X", result.Code()));
}

Document::Document() {
    CreateSegment();
    Require(Edit([&] {
        Make<QRxTransactablePartition>(
            /*persistent=*/true, /*saveActiveEntsOnly=*/false, /*allowChildTxns=*/true,
            /*allowPerSegmentRoll=*/false, /*allowUndoDelete=*/true, /*checker=*/nullptr,
            /*addToPartitionRegister=*/true, /*addToSegmentMap=*/true, /*withHistoryStream=*/true);
        Segment()->SetRoot(Obe::eEntityContainerRoot, Make<ObeZoduEntityContainer>());
        return HuxResult();
    }));
}

Document::Document(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(file), {});
    const std::span bytes = std::as_bytes(std::span(text));
    ObeStream stream({bytes.begin(), bytes.end()});
    Require(Edit([&] {
        Obe::LoadSegments(*this, stream);
        return HuxResult();
    }));
}

HuxResult Document::Edit(const std::function<HuxResult()>& edit) {
    ObeTxnScope transaction(this);
    const HuxResult result = edit();
    return result.IsOk() ? transaction.End() : result;
}

void Document::Save(const std::string& path) const {
    ObeStream stream;
    Obe::SaveSegments(Segments(), stream);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(stream.Bytes().data()), std::ssize(stream.Bytes()));
    if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

void Document::AddBody(const QRxBODY& body) {
    ObeZoduEntityContainer::Of(Segment())->AddWrapper(
        Make<ObeZoduEntityWrapper>(body, /*nodeId=*/1u, Wbx::eSolidBody, Wbx::eResultBody));
}
