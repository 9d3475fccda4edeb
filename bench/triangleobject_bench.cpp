// Writing a triangle object of one million triangles into a scene file through the file sink,
// against a plain fwrite of its arrays' bytes in the same run.
#include "lightfilefactory.h"
#include "qelsceneapi_oo.h"
#include "triangleobject.h"

#include "bench_timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTriangles = 1000000;
constexpr std::size_t kVertices = kTriangles / 2 + 1000;

struct BenchMesh {
  qel::TriangleObject object{"Mesh"};
  BenchMesh() {
    // Room is given in single numbers, not in vertices: 3 * 501000 = 1503000 for the positions,
    // and two per vertex for the uvs.
    object.reserve_vertices(3 * kVertices);
    object.reserve_normals(3 * kVertices);
    object.reserve_uvs(2 * kVertices);
    object.reserve_triangles(3 * kTriangles);
    for (std::size_t v = 0; v < kVertices; ++v) {
      // The remainder keeps the values small: f is at most 4098, so x stays at or below 1024.5.
      const auto f = static_cast<float>(v % 4099);
      object.add_vertex(0.25f * f, 0.5f * f, 1.25f);
      object.add_normal(0.0f, 0.0f, 1.0f);
      object.add_uv(0.5f, 0.25f * f);
    }
    for (std::size_t t = 0; t < kTriangles; ++t) {
      const auto a = static_cast<int>((t * 7) % kVertices);
      // Each corner is wrapped on its own, so the last vertex is a valid start too: a = 500999
      // gives the corners 500999, 0 and 1.
      object.add_triangle(a, static_cast<int>((a + 1) % kVertices), static_cast<int>((a + 2) % kVertices));
    }
  }
};

// The mesh is built once, on the first call, which the benchmark makes before its loop.
qel::TriangleObject& mesh() {
  static BenchMesh instance;
  return instance.object;
}

using qelbench::median_ratio;
using qelbench::seconds_since;

const std::string kPath = qelbench::bench_path("qel_bench_object", ".nyv");
const std::string kPlainPath = qelbench::bench_path("qel_bench_object", ".plain");

template <typename T>
void plain_write(FILE* f, const std::vector<T>& v) {
  std::fwrite(v.data(), sizeof(T), v.size(), f);
}

// The baseline: four fwrite calls on the object's own arrays, with no formatting. Opening and
// closing the file are timed here as they are in write_scene.
double write_plain(const qel::TriangleObject& m) {
  const auto start = std::chrono::steady_clock::now();
  FILE* f = std::fopen(kPlainPath.c_str(), "wb+");
  plain_write(f, m.vertices());
  plain_write(f, m.triangles());
  plain_write(f, m.uvs());
  plain_write(f, m.normals());
  std::fclose(f);
  return seconds_since(start);
}

double write_scene(qel::TriangleObject& m) {
  const auto start = std::chrono::steady_clock::now();
  {
    // The block destroys scene and then sink before the clock is read, so their closing work is
    // included.
    qel::LightFileFactory sink(kPath);
    qel::qelSceneapi_oo scene(&sink);
    scene.add(m);
  }
  return seconds_since(start);
}

// Manual time is the scene file's (sink, header, validation, object block, material, close).
void BM_TriangleObjectIntoSceneFile(benchmark::State& state) {
  qel::TriangleObject& m = mesh();
  std::vector<double> scenes;
  std::vector<double> plains;
  bool plain_first = true;
  for (auto _ : state) {
    // Alternating which write goes first keeps the order from favouring either.
    if (plain_first) plains.push_back(write_plain(m));
    const double seconds = write_scene(m);
    scenes.push_back(seconds);
    state.SetIterationTime(seconds);
    if (!plain_first) plains.push_back(write_plain(m));
    // Over 21 iterations the plain write goes first 11 times and second 10 times.
    plain_first = !plain_first;
  }
  double scene = 0;
  double plain = 0;
  // Both vectors gain one entry per iteration, whichever write went first, so equal indices belong
  // to the same iteration.
  for (std::size_t i = 0; i < scenes.size() && i < plains.size(); ++i) {
    scene += scenes[i];
    plain += plains[i];
  }
  state.counters["plain_ms"] = 1000.0 * plain / static_cast<double>(plains.size());
  // The median hardly moves with a single slow iteration, while the ratio of totals does: of the
  // ratios 1.1, 1.2 and 5 it reports 1.2.
  state.counters["ratio_to_fwrite"] = median_ratio(scenes, plains);
  state.counters["ratio_of_totals"] = scene / plain;
  // Throughput is based on the object's memory_size(), not on the length of the written scene
  // file.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * m.memory_size()));
  // Removed only after the last iteration, so later iterations reopen files that already exist.
  std::remove(kPath.c_str());
  std::remove(kPlainPath.c_str());
}
BENCHMARK(BM_TriangleObjectIntoSceneFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

}  // namespace
