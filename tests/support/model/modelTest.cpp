/*
 * Brings the modeler and a partition up before each test and takes them down in reverse, and turns
 * results into readable gtest messages.
 */
#include "tests/support/model/modelTest.h"

#include "platform/hux/messages.h"
#include "platform/hux/text.h"
#include "qrx/session/modeler.h"
#include "qrx/session/scratchPartitions.h"

namespace test {

namespace {

// A function, so that the modeler is running before the partition that initialises the const
// member is created.
ObeRef<QRxPartition> StartSessionWithPartition() {
    qrx::start_modeler(/*txn_observers=*/true);
    return qrx::CreateExternalAppPartition();
}

}  // namespace

ModelTest::ModelTest() : partition(StartSessionWithPartition()) { QRxActivePartition::Set(partition); }

ModelTest::~ModelTest() {
    HuxMessages::Take();
    // The active partition is switched first, so that it is not the one being deleted.
    QRxActivePartition::Set(QRxScratchPartition::GetScratchPartition());
    qrx::DeleteExternalAppPartition(partition);
    QRxScratchPartition::GetScratchPartition()->Clear();
    QRxScratchPartitionManualClear::GetScratchPartitionManualClear()->Clear();
    qrx::stop_modeler();
}

testing::AssertionResult Succeeded(const HuxResult& result) {
    return testing::AssertionResult(result.IsOk()) << testing::PrintToString(result);
}

testing::AssertionResult FailedWith(const HuxResult& result, std::uint32_t code, std::uint32_t line) {
    return testing::AssertionResult(result == code && (line == 0 || result.Line() == line))
           << testing::PrintToString(result);
}

}  // namespace test

// Declared in the global namespace beside `HuxResult`, where gtest looks for it. Code 5 reads
// 0x00000005.
void PrintTo(const HuxResult& result, std::ostream* out) {
    *out << Hux::FormatString8("0x%08X", result.Code()) << " (" << result.Source() << ':' << result.Line()
         << ')';
}
