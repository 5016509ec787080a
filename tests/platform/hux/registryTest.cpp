#include <gtest/gtest.h>

#include "platform/hux/registry.h"

namespace {

using namespace HuxPref_Reg;

TEST(Registry, ReadsBackWhatWasWrittenAndRefusesTheRest) {
    HuxScopedKey key, parent, read_only, missing;
    ASSERT_TRUE(CreateKey(HKEY_CURRENT_USER, L"Test\\<a> & \"b\"", key.Receive()).IsOk());
    ASSERT_TRUE(Write(key, L"third", 1.0 / 3).IsOk());
    ASSERT_TRUE(OpenKey(HKEY_CURRENT_USER, L"Test", kRead, parent.Receive()).IsOk());
    ASSERT_TRUE(OpenKey(parent, L"<a> & \"b\"", kRead, read_only.Receive()).IsOk());

    double third = 0;
    std::int32_t number = 7;
    EXPECT_TRUE(Read(read_only, L"third", third).IsOk());
    EXPECT_EQ(third, 1.0 / 3);
    EXPECT_TRUE(Read(key, L"third", number).IsError());
    EXPECT_TRUE(Read(key, L"absent", number).IsError());
    EXPECT_EQ(number, 7);
    EXPECT_TRUE(Write(read_only, L"third", 1.0).IsError());
    EXPECT_TRUE(OpenKey(parent, L"absent", kRead, missing.Receive()).IsError());
}

}  // namespace
