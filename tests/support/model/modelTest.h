#pragma once

#include <ostream>

#include <gmock/gmock.h>

#include "platform/hux/result.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/partition.h"

namespace test {

/// A running session, and a fresh partition that is active for the whole test. Afterwards that partition and
/// the ordinary and manual-clear scratch partitions are emptied, and the pending messages are dropped.
class ModelTest : public testing::Test {
protected:
    ModelTest();
    ~ModelTest() override;

    const ObeRef<QRxPartition> partition;
};

/// For `EXPECT_TRUE`; a failure shows the code, source and line.
testing::AssertionResult Succeeded(const HuxResult& result);
/// A `line` of 0 is not compared.
testing::AssertionResult FailedWith(const HuxResult& result, std::uint32_t code, std::uint32_t line = 0);

}  // namespace test

void PrintTo(const HuxResult& result, std::ostream* out);

#define EXPECT_OK(result) EXPECT_TRUE(test::Succeeded(result))
#define ASSERT_OK(result) ASSERT_TRUE(test::Succeeded(result))
