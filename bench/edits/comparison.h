#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <limits>
#include <string>

namespace bench {

/// One cost of ours beside the cost that it is measured against.
struct Comparison {
    double ours;
    double reference;
    /// Where the reference includes the engine's validity check: the engine's operation alone, else 0.
    double bare = 0.0;
};

/// Registers a row, which is met when ours is at most `limit` times the reference.
struct Row {
    Row(std::string name, std::string unit, double limit, std::function<Comparison()> measure);
};

template <class Work>
double milliseconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// The least that `trial` returns: other load on the machine only ever adds time.
template <class Trial>
double best_of(int trials, Trial trial) {
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < trials; ++i) best = std::min(best, trial());
    return best;
}

/// The least that each of the trials returns, run in turns, so that a burst of other load on the machine
/// falls on all sides alike rather than on one side's block of trials.
template <class... Trials>
std::array<double, sizeof...(Trials)> best_of_each(int trials, Trials... each) {
    std::array<double, sizeof...(Trials)> best;
    best.fill(std::numeric_limits<double>::max());
    for (int i = 0; i < trials; ++i) {
        std::size_t side = 0;
        ((best[side] = std::min(best[side], each()), ++side), ...);
    }
    return best;
}

}  // namespace bench
