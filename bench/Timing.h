#pragma once
// Timing for the benchmark programs.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median over runs of a book's time against its baseline's in the same run: the
// machine's speed drifts over seconds, which a ratio of two medians would take for the
// books' difference.
inline double MedianRatio(const std::vector<double>& times, const std::vector<double>& baseTimes) {
    std::vector<double> ratios;
    for (size_t run = 0; run < times.size() && run < baseTimes.size(); ++run)
        ratios.push_back(times[run] / baseTimes[run]);
    return Median(ratios);
}

// The median time of runs calls of work, in milliseconds; before and after run untimed
// around each call.
inline double MedianMilliseconds(int runs, const std::function<void()>& work, const std::function<void()>& before = {},
                                 const std::function<void()>& after = {}) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (before) before();
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (after) after();
    }
    return Median(std::move(times));
}
