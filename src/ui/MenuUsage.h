#pragma once
// The usage data of the command table and the rule that picks the recently used entries of
// a drop-down menu: a list opens collapsed to those entries while it has any.

#include <vector>

// The session count as stored with the command table; it is raised by one when the main
// window is created and never saved, so every run counts as session 7.
constexpr int kStoredSessionCount = 6;

struct UsageData {
    int lastSession = 0;
    int useCount = 0;
};

struct MenuEntryUsage {
    bool separator = false;
    UsageData usage;
};

// The priority schedule: how many sessions an entry stays recently used after its last
// session, by its use count.
int PriorityThreshold(int useCount);
bool IsRecentlyUsed(const UsageData& usage, int sessionCount);
// One flag per entry: an entry by its own usage, a separator when the entry before it or
// the entry after it counts.
std::vector<bool> RecentlyUsedEntries(const std::vector<MenuEntryUsage>& entries, int sessionCount);
// Choosing an entry: one use more, last used in this session.
void MarkUsed(UsageData& usage, int sessionCount);
