// Saving an animated qelT mesh (one million triangles, 100 frames of positions and normals)
// against a plain fwrite of the same bytes in the same run, and what the save allocates.
#include "meshrecord.h"
#include "qeltfile.h"

#include "allocation_counter.h"
#include "bench_timing.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kFrames = 100;
constexpr std::uint32_t kTriangles = 1000000;
constexpr std::uint32_t kVertices = kTriangles / 2 + 1000;  // a grid: about two triangles per vertex

struct AnimatedMesh {
  std::vector<std::uint32_t> triangles;
  std::vector<float> positions;
  std::vector<float> normals;
  std::vector<MeshFrame> frames;
  MeshRecord record;

  AnimatedMesh()
      : triangles(3ull * kTriangles),
        positions(3ull * kVertices * kFrames),
        normals(3ull * kVertices * kFrames),
        frames(kFrames) {
    for (std::size_t i = 0; i < triangles.size(); ++i) triangles[i] = static_cast<std::uint32_t>((i * 7) % kVertices);
    for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = 0.25f * static_cast<float>(i % 4099);
    for (std::size_t i = 0; i < normals.size(); ++i) normals[i] = (i % 3) == 2 ? 1.0f : 0.0f;
    for (std::uint32_t f = 0; f < kFrames; ++f) {
      frames[f] = MeshFrame{static_cast<std::int32_t>(f),
                            0.033f * static_cast<float>(f),
                            0,
                            kTriangles,
                            f * kVertices,
                            kVertices,
                            f * kVertices,
                            kVertices,
                            0,
                            0};
    }
    init_mesh_record(&record);
    mesh_record_set_triangles(&record, kTriangles, triangles.data());
    mesh_record_set_vertices(&record, kVertices * kFrames, positions.data());
    mesh_record_set_normals(&record, kVertices * kFrames, normals.data());
    mesh_record_set_frames(&record, kFrames, frames.data());
  }
  double array_bytes() const {
    return 4.0 * static_cast<double>(triangles.size() + positions.size() + normals.size()) +
           sizeof(MeshFrame) * static_cast<double>(frames.size());
  }
};

AnimatedMesh& mesh() {
  static AnimatedMesh instance;
  return instance;
}

using qelbench::median_ratio;
using qelbench::seconds_since;

const std::string kSavePath = qelbench::bench_path("qel_bench", ".qelT");
const std::string kPlainPath = qelbench::bench_path("qel_bench", ".plain");

void plain_tag(FILE* f, std::uint32_t tag, const void* data, std::uint32_t bytes) {
  std::fwrite(&tag, 4, 1, f);
  std::fwrite(&bytes, 4, 1, f);
  std::fwrite(data, bytes, 1, f);
}

// The same bytes as the qelT file, with no header content and no checks.
double write_plain(const AnimatedMesh& m) {
  std::remove(kPlainPath.c_str());
  const auto start = std::chrono::steady_clock::now();
  FILE* f = std::fopen(kPlainPath.c_str(), "wb+");
  const unsigned char header[64] = {};
  std::fwrite(header, sizeof header, 1, f);
  plain_tag(f, 9, m.frames.data(), 40 * kFrames);
  plain_tag(f, 1, m.triangles.data(), 12 * kTriangles);
  plain_tag(f, 2, m.positions.data(), static_cast<std::uint32_t>(4 * m.positions.size()));
  plain_tag(f, 3, m.normals.data(), static_cast<std::uint32_t>(4 * m.normals.size()));
  std::fclose(f);
  return seconds_since(start);
}

long max_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Manual time is the save's; the plain write of the same bytes runs in the same iteration.
void BM_SaveAnimatedQelT(benchmark::State& state) {
  AnimatedMesh& m = mesh();
  // One untimed pair first: the first iteration would otherwise find neither file and take
  // 2.4 GB of new pages, the save always second and paying for the memory the system gives up.
  write_plain(m);
  save_mesh_record(&m.record, kSavePath.c_str(), 0);
  double save = 0;
  double plain = 0;
  long long save_peak = 0;
  long long save_allocated = 0;
  long rss_growth = 0;
  std::vector<double> saves;
  std::vector<double> plains;
  bool plain_first = true;
  for (auto _ : state) {
    // Alternating which write goes first keeps the order from favouring either.
    if (plain_first) plains.push_back(write_plain(m));
    // Each write makes a new file, as the exporter does (it never overwrites a mesh file): the
    // old file of 1.2 GB goes before the clock starts. Truncating it inside the write cost each
    // side a quarter of a second of freeing pages, the part of the time that varied most.
    std::remove(kSavePath.c_str());
    const long rss_before = max_rss_kib();
    qelbench::start_counting();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = save_mesh_record(&m.record, kSavePath.c_str(), 0);
    const double seconds = seconds_since(start);
    qelbench::stop_counting();
    if (!ok) state.SkipWithError("save_mesh_record failed");
    save_peak = std::max(save_peak, qelbench::peak_bytes());
    save_allocated = std::max(save_allocated, qelbench::allocated_bytes());
    rss_growth = std::max(rss_growth, max_rss_kib() - rss_before);
    saves.push_back(seconds);
    state.SetIterationTime(seconds);
    if (!plain_first) plains.push_back(write_plain(m));
    plain_first = !plain_first;
  }
  for (std::size_t i = 0; i < saves.size() && i < plains.size(); ++i) {
    save += saves[i];
    plain += plains[i];
  }
  state.counters["plain_ms"] = 1000.0 * plain / static_cast<double>(plains.size());
  state.counters["ratio_to_fwrite"] = median_ratio(saves, plains);
  state.counters["ratio_of_totals"] = save / plain;
  state.counters["array_MiB"] = m.array_bytes() / (1024.0 * 1024.0);
  state.counters["save_peak_alloc_bytes"] = static_cast<double>(save_peak);
  state.counters["save_alloc_bytes"] = static_cast<double>(save_allocated);
  state.counters["save_peak_to_arrays"] = static_cast<double>(save_peak) / m.array_bytes();
  state.counters["save_max_rss_growth_KiB"] = static_cast<double>(rss_growth);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * m.array_bytes()));
  std::remove(kSavePath.c_str());
  std::remove(kPlainPath.c_str());
}
BENCHMARK(BM_SaveAnimatedQelT)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);

}  // namespace
