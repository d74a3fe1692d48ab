#include "logic/settings/DesktopRefresh.h"

#include <QProcess>
#include <QStandardPaths>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

const int kToolTimeoutMs = 15000;

void RunToolIfPresent(const RefreshTool& tool) {
    const QString program = QStandardPaths::findExecutable(tool.name);
    if (program.isEmpty()) return;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, tool.arguments);
    if (!process.waitForFinished(kToolTimeoutMs)) process.kill();
    process.waitForFinished(1000);
}

void RunTools(const std::vector<RefreshTool>& tools) {
    try {
        for (const RefreshTool& tool : tools) RunToolIfPresent(tool);
    } catch (...) {
        // Memory ran out, say: the databases stay as they were, as when a tool fails.
    }
}

// The thread of the last refresh, joined before the next one starts and at the end.
class RefreshThread {
public:
    static RefreshThread& Instance() {
        static RefreshThread thread;
        return thread;
    }
    ~RefreshThread() { Wait(); }

    void Start(std::vector<RefreshTool> tools) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (thread_.joinable()) thread_.join();
        try {
            thread_ = std::thread([tools] { RunTools(tools); });
        } catch (const std::system_error&) {
            RunTools(tools);  // no thread to be had: the caller waits, as without one
        }
    }
    void Wait() {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (thread_.joinable()) thread_.join();
    }

private:
    RefreshThread() = default;

    std::mutex mutex_;
    std::thread thread_;
};

}  // namespace

void RefreshInBackground(std::vector<RefreshTool> tools) { RefreshThread::Instance().Start(std::move(tools)); }

void WaitForDesktopRefresh() { RefreshThread::Instance().Wait(); }
