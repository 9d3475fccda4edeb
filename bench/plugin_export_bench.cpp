// The plug-in's conversions against the library writing the same data directly, in the same run:
// the "Export" road of 10,000 keyed nodes without geometry, the mesh conversion of a host mesh of one million
// triangles (with what it allocates), each against a plain scene file of the same content.
#include "nyvexport_main.h"
#include "sceneexporter.h"

#include "bench_timing.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <GetCOREInterface.h>
#include <max.h>
#include <windows.h>

#include <hostrt/core_control.h>
#include <hostrt/geometry_objects.h>
#include <hostrt/materials_objects.h>
#include <hostrt/scene_control.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Counting allocator, as in qelt_bench.cpp: while `counting` is on, the peak of the bytes held.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<long long> live{0};
std::atomic<long long> peak{0};

void note_allocation(void* pointer) {
  if (pointer == nullptr || !counting.load(std::memory_order_relaxed)) return;
  const long long now = live += static_cast<long long>(malloc_usable_size(pointer));
  long long high = peak.load();
  while (now > high && !peak.compare_exchange_weak(high, now)) {
  }
}

void note_release(void* pointer) {
  if (pointer == nullptr || !counting.load(std::memory_order_relaxed)) return;
  live -= static_cast<long long>(malloc_usable_size(pointer));
}

}  // namespace

extern "C" {
void* malloc(std::size_t size) {
  void* pointer = __libc_malloc(size);
  note_allocation(pointer);
  return pointer;
}
void* calloc(std::size_t count, std::size_t size) {
  void* pointer = __libc_calloc(count, size);
  note_allocation(pointer);
  return pointer;
}
void* realloc(void* old, std::size_t size) {
  note_release(old);
  void* pointer = __libc_realloc(old, size);
  note_allocation(pointer);
  return pointer;
}
void free(void* pointer) {
  note_release(pointer);
  __libc_free(pointer);
}
}

namespace {

using qelbench::median_ratio;
using qelbench::seconds_since;

constexpr int kTicksPerFrame = 160;
constexpr int kFrames = 100;

// The host as the plug-in finds it: module handle, a configuration folder, an empty scene.
struct Host {
  qeltest::ScratchFolder dir;
  Host() {
    hostrt::ResetHost();
    hostrt::ResetScene();
    DllMain(GetModuleHandleW(nullptr), DLL_PROCESS_ATTACH, nullptr);
    const std::string config = dir.make_dir("plugcfg");
    hostrt::SetPluginConfigDir(std::wstring(config.begin(), config.end()));
    hostrt::SetSceneTicksPerFrame(kTicksPerFrame);
    hostrt::SetAnimationRange(0, (kFrames - 1) * kTicksPerFrame);
    hostrt::SetSceneTime(0);
  }
  ~Host() { hostrt::ResetHost(); }
  std::shared_ptr<Qel::Options> options() const {
    auto options = std::make_shared<Qel::Options>(GetCOREInterface());
    options->hairAndFur = false;
    options->cameras = false;
    return options;
  }
};

struct Totals {
  std::vector<double> measured;
  std::vector<double> direct;
  void report(benchmark::State& state) const {
    double m = 0;
    double d = 0;
    for (std::size_t i = 0; i < measured.size() && i < direct.size(); ++i) {
      m += measured[i];
      d += direct[i];
    }
    state.counters["direct_ms"] = 1000.0 * d / static_cast<double>(direct.size());
    state.counters["ratio_to_direct"] = median_ratio(measured, direct);
    state.counters["ratio_of_totals"] = m / d;
  }
};

// Runs both sides once per iteration, alternating which goes first; manual time is the
// plug-in's side.
template <typename Measured, typename Direct>
Totals run_pairs(benchmark::State& state, Measured measured, Direct direct) {
  Totals totals;
  bool direct_first = true;
  for (auto _ : state) {
    if (direct_first) totals.direct.push_back(direct());
    const double seconds = measured();
    totals.measured.push_back(seconds);
    state.SetIterationTime(seconds);
    if (!direct_first) totals.direct.push_back(direct());
    direct_first = !direct_first;
  }
  return totals;
}

std::uint64_t file_size(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  return size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

// --- The "Export" road of a hierarchy of animated nodes without geometry ---

constexpr int kNodes = 10000;
constexpr int kDepth = 8;

// A node's parent-relative transform at frame f: a translation that moves with the frame.
Matrix3 Moving(int node, int frame) {
  Matrix3 tm;
  tm.IdentityMatrix();
  tm.SetTrans(Point3(static_cast<float>(node % 17), 0.01f * static_cast<float>(frame), 0.5f));
  return tm;
}

// 10,000 nodes in chains of depth 8 below the root, each keyed at every frame.
void build_hierarchy() {
  INode* chain[kDepth] = {};
  for (int i = 0; i < kNodes; ++i) {
    const int level = i % kDepth;
    INode* node = hostrt::CreateNode(L"Node" + std::to_wstring(i), level == 0 ? nullptr : chain[level - 1]);
    for (int f = 0; f < kFrames; ++f) hostrt::AddNodeTMKey(node, f * kTicksPerFrame, Moving(i, f));
    chain[level] = node;
  }
}

// The library alone, writing what the export writes for nodes without an object: the walk's
// nested groups. (The walk writes a node's transform and keys only for a node with an object
// whose conversion wrote something, or with such a descendant.)
void write_hierarchy_level(qel::qelSceneapi_oo& scene, int first, int level) {
  scene.begin_group("Node" + std::to_string(first));
  if (level + 1 < kDepth && first + 1 < kNodes) write_hierarchy_level(scene, first + 1, level + 1);
  scene.end_group();
}

double write_hierarchy_directly(const std::string& path) {
  std::remove(path.c_str());
  const auto start = std::chrono::steady_clock::now();
  {
    qel::LightFileFactory sink(path);
    qel::qelSceneapi_oo scene(&sink);
    scene.begin_group("object");
    scene.api()->flags(0x8400);
    for (int i = 0; i < kNodes; i += kDepth) write_hierarchy_level(scene, i, 0);
    scene.end_group();
  }
  return seconds_since(start);
}

void BM_ExportHierarchyAgainstDirectWrite(benchmark::State& state) {
  Host host;
  build_hierarchy();
  const std::shared_ptr<Qel::Options> options = host.options();
  const std::string exported = host.dir.file("export.nyv");
  const std::string direct = host.dir.file("direct.nyv");
  const Totals totals = run_pairs(
      state,
      [&] {
        std::remove(exported.c_str());
        const auto start = std::chrono::steady_clock::now();
        SceneExporter(GetCOREInterface(), hostrt::SceneRoot(), options, {}).Export(exported, false, true, false);
        return seconds_since(start);
      },
      [&] { return write_hierarchy_directly(direct); });
  totals.report(state);
  state.counters["export_MB"] = static_cast<double>(file_size(exported)) / 1e6;
  state.counters["direct_MB"] = static_cast<double>(file_size(direct)) / 1e6;
}
BENCHMARK(BM_ExportHierarchyAgainstDirectWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

// --- The mesh conversion of a host mesh of one million triangles ---

constexpr int kGrid = 708;  // 708 x 708 corners, two triangles per cell: 1,000,000 triangles

hostrt::MeshDescription grid_mesh() {
  hostrt::MeshDescription d;
  hostrt::MeshDescription::MapChannel uvs;
  uvs.channel = 1;
  for (int y = 0; y < kGrid; ++y) {
    for (int x = 0; x < kGrid; ++x) {
      d.vertices.emplace_back(static_cast<float>(x), static_cast<float>(y), 0.01f * static_cast<float>((x * y) % 7));
      uvs.vertices.emplace_back(static_cast<float>(x) / kGrid, static_cast<float>(y) / kGrid, 0.0f);
    }
  }
  for (int y = 0; y + 1 < kGrid; ++y) {
    for (int x = 0; x + 1 < kGrid; ++x) {
      const int a = y * kGrid + x;
      const int b = a + 1;
      const int c = a + kGrid + 1;
      const int e = a + kGrid;
      d.faces.push_back({{a, b, c}, 1, 0});
      d.faces.push_back({{a, c, e}, 1, 0});
      uvs.faces.push_back({a, b, c});
      uvs.faces.push_back({a, c, e});
    }
  }
  d.maps.push_back(std::move(uvs));
  return d;
}

// The same content as the library's triangle object: the welded corners are the grid's corners.
std::unique_ptr<qel::TriangleObject> grid_object(const hostrt::MeshDescription& d) {
  auto object = std::make_unique<qel::TriangleObject>("Grid");
  for (const Point3& p : d.vertices) {
    object->add_vertex(p.x, p.y, p.z);
    object->add_normal(0.0f, 0.0f, 1.0f);
  }
  for (const Point3& uv : d.maps[0].vertices) object->add_uv(uv.x, uv.y);
  for (const auto& face : d.faces) object->add_triangle(face.v[0], face.v[1], face.v[2]);
  return object;
}

double output_array_bytes(const qel::TriangleObject& object) {
  return 4.0 * static_cast<double>(object.vertices().size() + object.normals().size() + object.uvs().size() +
                                   object.triangles().size());
}

void BM_ExportMeshAgainstDirectWrite(benchmark::State& state) {
  Host host;
  const hostrt::MeshDescription description = grid_mesh();
  INode* node = hostrt::CreateNode(L"Grid");
  hostrt::SetNodeObject(node, hostrt::MakeEditableMesh(description));
  hostrt::SetNodeMaterial(node, hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"Grey")));
  const std::unique_ptr<qel::TriangleObject> object = grid_object(description);
  const std::shared_ptr<Qel::Options> options = host.options();
  const std::string exported = host.dir.file("mesh.nyv");
  const std::string direct = host.dir.file("direct.nyv");
  long long export_peak = 0;
  const Totals totals = run_pairs(
      state,
      [&] {
        std::remove(exported.c_str());
        SceneExporter exporter(GetCOREInterface(), hostrt::SceneRoot(), options, {});
        exporter.sink = std::make_unique<qel::LightFileFactory>(exported);
        exporter.wrapper = std::make_unique<qel::qelSceneapi_oo>(exporter.sink.get());
        live = 0;
        peak = 0;
        counting = true;
        const auto start = std::chrono::steady_clock::now();
        exporter.ExportMesh(node);
        exporter.wrapper.reset();
        exporter.sink.reset();
        const double seconds = seconds_since(start);
        counting = false;
        export_peak = std::max(export_peak, peak.load());
        return seconds;
      },
      [&] {
        std::remove(direct.c_str());
        const auto start = std::chrono::steady_clock::now();
        {
          qel::LightFileFactory sink(direct);
          qel::qelSceneapi_oo scene(&sink);
          scene.add(*object);
        }
        return seconds_since(start);
      });
  totals.report(state);
  state.counters["arrays_MB"] = output_array_bytes(*object) / 1e6;
  state.counters["export_peak_MB"] = static_cast<double>(export_peak) / 1e6;
  state.counters["peak_to_arrays"] = static_cast<double>(export_peak) / output_array_bytes(*object);
  state.counters["export_MB"] = static_cast<double>(file_size(exported)) / 1e6;
  state.counters["direct_MB"] = static_cast<double>(file_size(direct)) / 1e6;
}
BENCHMARK(BM_ExportMeshAgainstDirectWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
