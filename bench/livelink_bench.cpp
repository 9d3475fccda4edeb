// The live road of the library alone against the file road, in the same run: a scene through the
// live-link sink, the live-link library and loopback TCP into a renderer that only drains the
// stream (support/drain_receiver.h), against the same scene through the file sink into a new
// file. Two scenes: one triangle object of one million triangles, and 10,000 small objects.
#include "lightfilefactory.h"
#include "qelsceneapi_oo.h"
#include "repeatlinkfactory.h"
#include "triangleobject.h"

#include "bench_timing.h"
#include "drain_receiver.h"
#include "livetest_support.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using qelbench::median_ratio;
using qelbench::seconds_since;

constexpr std::size_t kBigTriangles = 1000000;
constexpr std::size_t kBigVertices = kBigTriangles / 2 + 1000;
constexpr std::size_t kSmallObjects = 10000;

struct BenchScene {
  std::vector<std::unique_ptr<qel::TriangleObject>> objects;
};

std::unique_ptr<BenchScene> big_mesh_scene() {
  auto scene = std::make_unique<BenchScene>();
  auto object = std::make_unique<qel::TriangleObject>("Mesh");
  object->reserve_vertices(3 * kBigVertices);
  object->reserve_normals(3 * kBigVertices);
  object->reserve_uvs(2 * kBigVertices);
  object->reserve_triangles(3 * kBigTriangles);
  for (std::size_t v = 0; v < kBigVertices; ++v) {
    const auto f = static_cast<float>(v % 4099);
    object->add_vertex(0.25f * f, 0.5f * f, 1.25f);
    object->add_normal(0.0f, 0.0f, 1.0f);
    object->add_uv(0.5f, 0.25f * f);
  }
  for (std::size_t t = 0; t < kBigTriangles; ++t) {
    const auto a = static_cast<int>((t * 7) % kBigVertices);
    object->add_triangle(a, static_cast<int>((a + 1) % kBigVertices), static_cast<int>((a + 2) % kBigVertices));
  }
  scene->objects.push_back(std::move(object));
  return scene;
}

// Boxes: 8 corners with normals, 12 triangles each.
std::unique_ptr<BenchScene> small_objects_scene() {
  static const int kBoxTriangles[36] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                        1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
  auto scene = std::make_unique<BenchScene>();
  for (std::size_t i = 0; i < kSmallObjects; ++i) {
    auto object = std::make_unique<qel::TriangleObject>("Box" + std::to_string(i));
    const auto x = static_cast<float>(i % 100);
    const auto y = static_cast<float>(i / 100);
    for (int corner = 0; corner < 8; ++corner) {
      const float dx = (corner == 1 || corner == 2 || corner == 5 || corner == 6) ? 1.0f : 0.0f;
      const float dy = (corner == 2 || corner == 3 || corner == 6 || corner == 7) ? 1.0f : 0.0f;
      const float dz = corner >= 4 ? 1.0f : 0.0f;
      object->add_vertex(x + dx, y + dy, dz);
      object->add_normal(dx - 0.5f, dy - 0.5f, dz - 0.5f);
    }
    for (int t = 0; t < 12; ++t) {
      object->add_triangle(kBoxTriangles[3 * t], kBoxTriangles[3 * t + 1], kBoxTriangles[3 * t + 2]);
    }
    scene->objects.push_back(std::move(object));
  }
  return scene;
}

const BenchScene& scene_for(int which) {
  static const std::unique_ptr<BenchScene> big = big_mesh_scene();
  static const std::unique_ptr<BenchScene> small = small_objects_scene();
  return which == 0 ? *big : *small;
}

void add_all(qel::qelSceneapi_oo& scene, const BenchScene& content) {
  for (const auto& object : content.objects) scene.add(*object);
}

// A renderer of major 11 registered in a registry file of the benchmark's own (through
// TARSEL_REGISTRY_HKCU/HKLM), whose live-link port the drain-only receiver holds.
struct LiveRenderer {
  qeltest::ScratchFolder dir;
  livetest::PortRange ports{1};
  livetest::TestRegistry registry{dir};
  qelbench::DrainReceiver receiver{ports.first()};
  LiveRenderer() {
    livetest::Installation installation;
    // The program must exist for the installation to count; it is never started, since an
    // instance runs.
    installation.bin_name = dir.file("renderer");
    livetest::write_file(installation.bin_name, "not started\n");
    installation.bin_folder = livetest::folder_of(QEL_LIVELINK_LIBRARY);
    installation.resource_folder = dir.make_dir("resources");
    installation.first_port = ports.first();
    installation.last_port = ports.last();
    registry.write({installation});
  }
};

const std::string kFilePath = qelbench::bench_path("qel_bench_live", ".nyv");

double file_road(const BenchScene& content, std::uint64_t* bytes) {
  std::remove(kFilePath.c_str());  // a new file each time, as an export makes
  const auto start = std::chrono::steady_clock::now();
  {
    qel::LightFileFactory sink(kFilePath);
    qel::qelSceneapi_oo scene(&sink);
    add_all(scene, content);
  }
  const double seconds = seconds_since(start);
  struct stat info {};
  *bytes = ::stat(kFilePath.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  return seconds;
}

// The whole live transfer: the instance look-up, the connection, the scene and the verdict.
double live_road(const BenchScene& content, std::string* error) {
  const auto start = std::chrono::steady_clock::now();
  qel::RepeatLinkFactory sink;
  sink.set_version_range(11, 11);
  sink.set_use_any_instance(true);
  sink.set_retries(1);
  {
    qel::qelSceneapi_oo scene(&sink);
    if (scene.api() == nullptr) {
      *error = sink.last_error();
      return 0;
    }
    add_all(scene, content);
  }
  sink.close();
  const double seconds = seconds_since(start);
  if (!sink.last_error().empty()) *error = sink.last_error();
  return seconds;
}

// Manual time is the live road's; the file road of the same scene runs in the same iteration.
void BM_LiveRoadAgainstFileRoad(benchmark::State& state) {
  const BenchScene& content = scene_for(static_cast<int>(state.range(0)));
  LiveRenderer renderer;
  if (!renderer.receiver.listening()) {
    state.SkipWithError("the drain-only receiver could not listen");
    return;
  }
  std::vector<double> lives;
  std::vector<double> files;
  std::uint64_t file_bytes = 0;
  std::string error;
  bool file_first = true;
  for (auto _ : state) {
    // Alternating which road goes first keeps the order from favouring either.
    if (file_first) files.push_back(file_road(content, &file_bytes));
    const double seconds = live_road(content, &error);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
    lives.push_back(seconds);
    state.SetIterationTime(seconds);
    if (!file_first) files.push_back(file_road(content, &file_bytes));
    file_first = !file_first;
  }
  std::remove(kFilePath.c_str());
  if (!error.empty()) return;
  double live = 0;
  double file = 0;
  for (std::size_t i = 0; i < lives.size() && i < files.size(); ++i) {
    live += lives[i];
    file += files[i];
  }
  // The file holds the scene text and its four header lines; the live stream only the text.
  if (renderer.receiver.faults() != 0 || renderer.receiver.scenes() != lives.size() ||
      renderer.receiver.last_scene_bytes() == 0 || renderer.receiver.last_scene_bytes() >= file_bytes) {
    state.SkipWithError("the receiver did not get every scene whole");
    return;
  }
  state.counters["file_ms"] = 1000.0 * file / static_cast<double>(files.size());
  state.counters["ratio_to_file"] = median_ratio(lives, files);
  state.counters["ratio_of_totals"] = live / file;
  state.counters["scene_MB"] = static_cast<double>(renderer.receiver.last_scene_bytes()) / 1e6;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * renderer.receiver.last_scene_bytes()));
}
BENCHMARK(BM_LiveRoadAgainstFileRoad)
    ->ArgName("scene")  // 0: one object of a million triangles, 1: 10,000 small objects
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

}  // namespace
