#include <random>

#include <gmock/gmock.h>

#include "platform/hux/hashedMap.h"
#include "platform/hux/sequentialSet.h"

namespace {

using testing::ElementsAre;

/// Sends every key to one of the last three home slots, so that clusters are long and wrap round.
struct CollidingHash {
    std::uint32_t operator()(int key, std::uint32_t n) const { return n - 1 - key % 3; }
};

TEST(HashedTable, FollowsAPlainVectorThroughInsertionsAndBothErasures) {
    HuxSequentialSet<int, CollidingHash> set;
    std::vector<int> expected;
    std::mt19937 random(1);
    for (int step = 0; step < 2000; ++step) {
        const int key = random() % 80;
        const auto found = std::ranges::find(expected, key);
        const bool present = found != expected.end();
        ASSERT_EQ(set.contains(key), present);
        if (const int action = random() % 4; action >= 2) {
            ASSERT_EQ(set.insert(key).second, !present);
            if (!present) expected.push_back(key);
        } else {
            const bool fills_gap = action == 1 && set.bucket_count() > 0;
            ASSERT_EQ(action == 1 ? set.fast_erase(key) : set.erase(key), present ? 1u : 0u);
            if (present && fills_gap) *found = expected.back();
            if (present) expected.erase(fills_gap ? expected.end() - 1 : found);
        }
        ASSERT_TRUE(std::ranges::equal(set, expected));
    }
}

TEST(HashedMap, BuildsItsIndexAtSixteenEntriesAndNeverOverwrites) {
    HuxHashedMap<int, double> map;
    for (int key = 0; key < 15; ++key) map[key] += key;
    EXPECT_EQ(map.bucket_count(), 0u);
    EXPECT_EQ(map[-1], 0.0);
    EXPECT_EQ(map.bucket_count(), 32u);
    EXPECT_EQ(map.rbegin()->first, -1);

    EXPECT_FALSE(map.insert({7, 0.5}).second);
    EXPECT_EQ(map.find(7)->second, 7.0);
}

TEST(HashedMap, OrderIsPartOfEquality) {
    HuxHashedMap<int, double> forward, backward;
    forward[1] = forward[2] = 0;
    backward.insert(forward.rbegin(), forward.rend());
    EXPECT_NE(forward, backward);
    const auto copy = forward;
    forward.swap(backward);
    EXPECT_EQ(backward, copy);
}

TEST(HashedMultiMap, ListsTheValuesOfAKeyInInsertionOrder) {
    HuxHashedMultiMap<int, int, CollidingHash> map;
    for (int value = 0; value < 40; ++value) map.insert({value % 10, value});
    EXPECT_THAT(map.values_of(3), ElementsAre(3, 13, 23, 33));
    EXPECT_EQ(map.count(10), 0u);
}

}  // namespace
