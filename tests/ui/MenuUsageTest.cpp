/*
 * Checks the rule by which a menu entry counts as recently used: the number of sessions since its
 * last use must stay below a threshold that grows with its use count. The tests go from the
 * thresholds to single entries, then to separators within a list, then to an entry chosen during
 * the run.
 */
#include <gtest/gtest.h>

#include "ui/MenuUsage.h"

namespace {
constexpr int kRunSession = kStoredSessionCount + 1;

TEST(MenuUsage, PriorityScheduleByUseCount) {
    // Both ends of most steps: 4 and 5 uses give 12, 6 to 8 give 17, 14 and more give 31.
    const std::pair<int, int> cases[] = {{0, 3},  {1, 3},  {2, 6},  {3, 9},   {4, 12},  {5, 12},
                                         {6, 17}, {8, 17}, {9, 23}, {13, 23}, {14, 31}, {100, 31}};
    for (const auto& [useCount, threshold] : cases)
        EXPECT_EQ(PriorityThreshold(useCount), threshold) << "use count " << useCount;
}

// Without uses the threshold is 3: session 5 lies 7 - 5 = 2 back and counts, session 4 lies 3 back
// and does not.
TEST(MenuUsage, FreshRunCountsLastSessionFiveAndAbove) {
    EXPECT_EQ(kRunSession, 7);
    EXPECT_TRUE(IsRecentlyUsed({6, 0}, kRunSession));
    EXPECT_TRUE(IsRecentlyUsed({5, 0}, kRunSession));
    EXPECT_FALSE(IsRecentlyUsed({4, 0}, kRunSession));
    EXPECT_FALSE(IsRecentlyUsed({0, 0}, kRunSession));
    // More uses keep an entry longer: two uses reach back six sessions.
    EXPECT_TRUE(IsRecentlyUsed({2, 2}, kRunSession));
    EXPECT_FALSE(IsRecentlyUsed({1, 2}, kRunSession));
}

// One recent neighbour on either side is enough.
TEST(MenuUsage, SeparatorFollowsItsNeighbours) {
    const MenuEntryUsage old{false, {0, 0}};
    const MenuEntryUsage recent{false, {6, 0}};
    const MenuEntryUsage separator{true, {6, 0}};  // its own value does not count
    EXPECT_EQ(RecentlyUsedEntries({recent, separator, old}, kRunSession), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(RecentlyUsedEntries({old, separator, recent}, kRunSession), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(RecentlyUsedEntries({old, separator, old}, kRunSession), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(RecentlyUsedEntries({separator, old}, kRunSession), (std::vector<bool>{false, false}));
}

TEST(MenuUsage, ChosenEntryCountsForTheRestOfTheRun) {
    UsageData usage;
    ASSERT_FALSE(IsRecentlyUsed(usage, kRunSession));
    MarkUsed(usage, kRunSession);
    EXPECT_EQ(usage.useCount, 1);
    EXPECT_EQ(usage.lastSession, kRunSession);
    EXPECT_TRUE(IsRecentlyUsed(usage, kRunSession));
    // Not saved: the next run starts from the stored values again, where it is old.
    EXPECT_FALSE(IsRecentlyUsed(UsageData{}, kRunSession));
}
}  // namespace
