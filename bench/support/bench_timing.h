// What the benchmarks share: where their files go, a stopwatch and the median of paired ratios.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace qelbench {

// A path for a benchmark's file: in memory-backed /dev/shm when there is one, so that the disk's
// write-back does not decide a comparison; QEL_BENCH_DIR chooses another folder. The process id
// keeps parallel runs apart.
std::string bench_path(const std::string& stem, const std::string& extension);

double seconds_since(std::chrono::steady_clock::time_point start);

// The median of the per-iteration ratios measured[i] / plain[i]: each measurement is compared
// with the plain write next to it, so that a change of load between iterations cancels out.
// 0 without pairs.
double median_ratio(const std::vector<double>& measured, const std::vector<double>& plain);

}  // namespace qelbench
