/*
 * Decides which menu entries count as recently used by comparing the sessions since the last use
 * with a threshold that grows with the use count.
 */
#include "ui/MenuUsage.h"

#include <algorithm>

namespace {
struct ScheduleStep {
    int fromUseCount;
    int threshold;
};
// Ordered by use count; the last step holds for every higher count.
constexpr ScheduleStep kPrioritySchedule[] = {
    {0, 3}, {2, 6}, {3, 9}, {4, 12}, {6, 17}, {9, 23}, {14, 31},
};
}  // namespace

int PriorityThreshold(int useCount) {
    int threshold = kPrioritySchedule[0].threshold;
    // No early exit: the last step reached wins, so the table must stay in ascending order. A
    // count of 5 passes the steps 0, 2, 3 and 4 and gives 12.
    for (const ScheduleStep& step : kPrioritySchedule)
        if (useCount >= step.fromUseCount) threshold = step.threshold;
    return threshold;
}

bool IsRecentlyUsed(const UsageData& usage, int sessionCount) {
    return sessionCount - usage.lastSession < PriorityThreshold(usage.useCount);
}

std::vector<bool> RecentlyUsedEntries(const std::vector<MenuEntryUsage>& entries, int sessionCount) {
    const int count = static_cast<int>(entries.size());
    // The range check lets a separator at either end of the list ask for a missing neighbour.
    auto entryCounts = [&](int i) {
        return i >= 0 && i < count && !entries[i].separator && IsRecentlyUsed(entries[i].usage, sessionCount);
    };
    std::vector<bool> recent(entries.size());
    for (int i = 0; i < count; ++i)
        recent[i] = entries[i].separator ? entryCounts(i - 1) || entryCounts(i + 1) : entryCounts(i);
    return recent;
}

void MarkUsed(UsageData& usage, int sessionCount) {
    ++usage.useCount;
    usage.lastSession = sessionCount;
}
