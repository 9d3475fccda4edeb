/*
 * Picks file locations, measures elapsed time and reduces paired timings to one robust ratio for
 * the benchmarks.
 */
#include "bench_timing.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace qelbench {

std::string bench_path(const std::string& stem, const std::string& extension) {
  std::string folder;
  // A folder from the environment is taken as it stands; the writability test applies only to
  // /dev/shm, with /tmp as the fallback.
  if (const char* chosen = std::getenv("QEL_BENCH_DIR")) {
    folder = chosen;
  } else {
    folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  }
  return folder + "/" + stem + "_" + std::to_string(getpid()) + extension;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median_ratio(const std::vector<double>& measured, const std::vector<double>& plain) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < measured.size() && i < plain.size(); ++i) {
    ratios.push_back(measured[i] / plain[i]);
  }
  if (ratios.empty()) return 0;
  std::sort(ratios.begin(), ratios.end());
  const std::size_t middle = ratios.size() / 2;
  // An even count averages the two middle values: 1, 2, 4, 8 gives 3.
  return ratios.size() % 2 == 1 ? ratios[middle] : 0.5 * (ratios[middle - 1] + ratios[middle]);
}

}  // namespace qelbench
