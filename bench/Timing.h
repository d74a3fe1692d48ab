#pragma once
// Timing for the benchmark programs.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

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
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
