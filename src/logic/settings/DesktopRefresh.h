#pragma once
// The desktop's MIME and desktop-entry databases refreshed by their tools beside the
// program, on a thread of their own: update-mime-database alone takes 60-80 ms, which the
// first start need not wait for before it shows its window. The refreshes run one after
// another in the order asked; the program waits for them before it ends.

#include <QString>
#include <QStringList>
#include <vector>

struct RefreshTool {
    QString name;  // looked up along the PATH; a tool that is not installed is passed over
    QStringList arguments;
};

// Runs the tools one after another, each stopped after 15 s, beside the caller.
void RefreshInBackground(std::vector<RefreshTool> tools);
// Returns once the refreshes asked so far are done.
void WaitForDesktopRefresh();
