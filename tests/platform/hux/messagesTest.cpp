#include <gmock/gmock.h>

#include "platform/hux/messages.h"
#include "platform/hux/result.h"

namespace {

constexpr HuxError kFailure{"file", 0xE0120147, 10};
constexpr HuxWarning kWarning{"file", 0xA0120269, 20};

TEST(Messages, AScopeDiscardsOnlyWhatWasPostedInsideIt) {
    HuxMessages::Take();
    const HuxResult before = kWarning;
    HuxResultMessageParent scope;
    EXPECT_FALSE(scope.HasPendingMessages());
    const HuxResult inside = kFailure;
    EXPECT_TRUE(scope.HasPendingMessages());

    scope.AbortMessages();
    const HuxResult after(HuxErrorN{"file", 0xE0120001, 30}, "narrow", std::wstring(L"wide"));

    EXPECT_TRUE(before.IsWarning() && !before.IsError() && !before.IsOk());
    EXPECT_TRUE(inside.IsError());
    EXPECT_EQ(HuxMessages::Find(inside), nullptr);
    const std::vector<HuxMessage> messages = HuxMessages::Take();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].line, 20u);
    EXPECT_THAT(messages[1].arguments, testing::ElementsAre(L"narrow", L"wide"));
}

TEST(Messages, UnreadMessagesDoNotPileUp) {
    for (std::size_t i = 0; i <= HuxMessages::kCapacity; ++i) HuxResult{kFailure};
    EXPECT_EQ(HuxMessages::Take().size(), HuxMessages::kCapacity);
}

}  // namespace
