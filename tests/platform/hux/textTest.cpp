#include <gtest/gtest.h>

#include "platform/hux/guid.h"
#include "platform/hux/text.h"

namespace {

TEST(Text, SurvivesBothEncodingsAndReplacesWhatIsInvalid) {
    const std::wstring text = L"a\u00E9\u20AC\U0001F527";
    EXPECT_EQ(HuxText::ToUtf16(text).size(), 5u);
    EXPECT_EQ(HuxText::FromUtf16(HuxText::ToUtf16(text)), text);
    EXPECT_EQ(HuxText::FromUtf8(HuxText::ToUtf8(text)), text);
    EXPECT_EQ(HuxText::FromUtf8("a\xFF"
                                "b\xE2\x82"),
              L"a\uFFFDb\uFFFD");
}

TEST(Guid, EveryBitChangesTheName) {
    std::set<std::wstring> names;
    for (int bit = 0; bit < 128; ++bit) {
        HuxGUID guid;
        guid.bytes[bit / 8] = 1 << bit % 8;
        wchar_t name[HuxGUID::kNameCapacity];
        guid.GetName(name);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 128u);
}

}  // namespace
