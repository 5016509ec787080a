#include <random>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "platform/vek/math/addressSet.h"

namespace VEK {
namespace {

// Neighbouring addresses, as entities made one after another have, crowd the runs in which a removal must
// move later addresses back; the set must agree with a plain one through growth and thousands of removals.
TEST(AddressSet, AgreesWithASetOfNodesThroughGrowthAndRemovals) {
    std::vector<std::uint64_t> storage(6000);
    std::mt19937 random(7);
    AddressSet set;
    std::unordered_set<const void*> expected;
    for (int round = 0; round < 60000; ++round) {
        const void* address = &storage[random() % storage.size()];
        if (expected.contains(address)) {
            set.remove(address);
            expected.erase(address);
        } else {
            set.add(address);
            expected.insert(address);
        }
        if (round % 997 == 0) {
            for (const std::uint64_t& slot : storage)
                ASSERT_EQ(set.contains(&slot), expected.contains(&slot)) << "round " << round;
        }
    }
    EXPECT_EQ(set.size(), expected.size());
    // Removing most of them shrinks the table, which must still hold the rest.
    for (std::size_t i = 0; i < storage.size(); ++i) {
        if (i % 97 != 0) set.remove(&storage[i]);
    }
    for (std::size_t i = 0; i < storage.size(); ++i)
        ASSERT_EQ(set.contains(&storage[i]), i % 97 == 0 && expected.contains(&storage[i])) << i;
    for (const std::uint64_t& slot : storage) set.remove(&slot);
    EXPECT_EQ(set.size(), 0u);
    EXPECT_FALSE(set.contains(&storage[0]));
    EXPECT_FALSE(set.contains(nullptr));
}

}  // namespace
}  // namespace VEK
