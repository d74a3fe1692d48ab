#pragma once
// The fonts' first use, taken off the start-up's path: the platform's font configuration
// is read on a thread of its own from the start of the process, and once the application
// exists the same thread fills the font database and looks up the fonts the windows draw
// with, while the windows are being built. The windows' first text then finds them ready;
// nothing about the fonts is changed, only read earlier.

#include <QFont>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class FontWarmUp {
public:
    // Starts reading the font configuration.
    FontWarmUp();
    // Waits for the thread; the application must still exist if FillDatabase was called.
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // The application exists: the font database is filled and these fonts are looked up.
    void FillDatabase(std::vector<QFont> fonts);
    // Waits until the thread is done (at once when nothing was asked of it beyond reading
    // the configuration), so that the application can go.
    void Finish();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable asked_;
    bool answered_ = false;  // FillDatabase or Finish was called
    std::vector<QFont> fonts_;
    bool fill_ = false;
    std::thread thread_;
};
