// The plug-in's conversions against the library writing the same data directly, in the same run:
// the "Export" road of 10,000 keyed nodes that hold target objects (in a second run with a
// one-triangle mesh on every leaf), the mesh conversion of a host mesh of one million triangles (with
// smoothing groups, and with a specified normal on every corner; beside it the model importer's and
// the mesh optimiser's welding of the same mesh), and the vertex-animated export of 100 frames of a
// mesh of 100,000 triangles against saving the same qelT file (and a frame against one conversion of
// its mesh), each with what the conversion allocates. Every run checks that both of its sides write
// the same bytes.
#include "materialtable.h"
#include "nyvexport_main.h"
#include "sceneexporter.h"

#include "allocation_counter.h"
#include "bench_timing.h"
#include "defaultrtmodule.h"
#include "deformabletriangleanimation.h"
#include "diffuse.h"
#include "fbxanimation.h"
#include "lightfilefactory.h"
#include "mesh_peers.h"
#include "meshrecord.h"
#include "qelsceneapi_oo.h"
#include "qelt_reader.h"
#include "qeltfile.h"
#include "scoped_environment.h"
#include "scratch_folder.h"
#include "smartmaterial.h"
#include "triangleobject.h"

#include <benchmark/benchmark.h>

#include <GetCOREInterface.h>
#include <bitmap.h>
#include <max.h>
#include <stdmat.h>
#include <triobj.h>
#include <windows.h>

#include <hostrt/core_control.h>
#include <hostrt/geometry_objects.h>
#include <hostrt/materials_objects.h>
#include <hostrt/scene_control.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using qelbench::median_ratio;
using qelbench::seconds_since;

constexpr int kTicksPerFrame = 160;
constexpr int kFrames = 100;
// The duration the exporter gives every animation of the range: frames times 33 ms.
const float kDuration = static_cast<float>(static_cast<float>(kFrames) * 33 * 0.001);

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
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<std::uint64_t>(size);
}

// The file's bytes; empty when it cannot be read.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Empty when both files hold the same bytes, else what differs.
std::string compare_files(const std::string& measured, const std::string& direct) {
  const std::string a = file_bytes(measured);
  const std::string b = file_bytes(direct);
  if (a.empty()) return "no output in " + measured;
  if (a == b) return std::string();
  const auto difference = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return "the export (" + std::to_string(a.size()) + " bytes) and the direct write (" + std::to_string(b.size()) +
         " bytes) differ from byte " + std::to_string(difference.first - a.begin());
}

// --- The "Export" road of a hierarchy of animated nodes ---

constexpr int kNodes = 10000;
constexpr int kDepth = 8;

// A node's parent-relative translation at frame f. Every value and every sum along a chain is exact
// in single precision, so the host's products and inverses give back exactly these values and the
// direct write can state them without the host.
Point3 Moving(int node, int frame) {
  return Point3(static_cast<float>(node % 17), 0.25f * static_cast<float>(frame), 0.5f);
}

bool IsLeaf(int node) { return node % kDepth == kDepth - 1 || node + 1 == kNodes; }

std::string NodeName(int node) { return "Node" + std::to_string(node); }

hostrt::MeshDescription one_triangle() {
  hostrt::MeshDescription d;
  d.vertices = {Point3(0.0f, 0.0f, 0.0f), Point3(1.0f, 0.0f, 0.0f), Point3(0.0f, 1.0f, 0.0f)};
  d.faces.push_back({{0, 1, 2}, 1, 0});
  return d;
}

// 10,000 nodes in chains of depth 8 below the root, each keyed at every frame. Every node holds a
// target object (geometry the dispatch converts to nothing), so that each writes its transform;
// with leafMeshes the last node of each chain holds a one-triangle editable mesh instead, so that
// the whole chain has exported something and writes its keys.
void build_hierarchy(bool leafMeshes) {
  INode* chain[kDepth] = {};
  for (int i = 0; i < kNodes; ++i) {
    const int level = i % kDepth;
    const std::string name = NodeName(i);
    INode* node = hostrt::CreateNode(std::wstring(name.begin(), name.end()), level == 0 ? nullptr : chain[level - 1]);
    if (leafMeshes && IsLeaf(i)) {
      hostrt::SetNodeObject(node, hostrt::MakeEditableMesh(one_triangle()));
    } else {
      hostrt::SetTargetObject(node);
    }
    for (int f = 0; f < kFrames; ++f) {
      Matrix3 tm;
      tm.IdentityMatrix();
      tm.SetTrans(Moving(i, f));
      hostrt::AddNodeTMKey(node, f * kTicksPerFrame, tm);
    }
    chain[level] = node;
  }
}

qelMatrix Translation(const Point3& p) {
  qelMatrix m;
  m(3, 0) = p.x;
  m(3, 1) = p.y;
  m(3, 2) = p.z;
  return m;
}

// What the export writes for one node, made before the clock starts: its transform at time 0 and,
// with a mesh below it, its keys (each relative to that transform) and the leaf's mesh with the
// material the exporter gives a node without one.
struct DirectNode {
  std::string name;
  qelMatrix transform;
  std::unique_ptr<qel::TriangleObject> mesh;
  std::unique_ptr<qel::FBXAnimation> keys;
};

std::vector<DirectNode> direct_hierarchy(bool leafMeshes) {
  std::vector<DirectNode> nodes(kNodes);
  for (int i = 0; i < kNodes; ++i) {
    DirectNode& node = nodes[static_cast<std::size_t>(i)];
    node.name = NodeName(i);
    node.transform = Translation(Moving(i, 0));
    if (!leafMeshes) continue;
    if (IsLeaf(i)) {
      node.mesh = std::make_unique<qel::TriangleObject>(node.name);
      const hostrt::MeshDescription triangle = one_triangle();
      for (const Point3& p : triangle.vertices) {
        node.mesh->add_vertex(p.x, p.y, p.z);
        node.mesh->add_normal(0.0f, 0.0f, 1.0f);
      }
      node.mesh->add_triangle(0, 1, 2);
      auto material = std::make_shared<qel::SmartMaterial>(node.name + " - EmptyMaterial#0 : 0:0:0");
      material->set_diffuse_color(0.0f, 0.0f, 0.0f);
      node.mesh->set_material(material);
    }
    node.keys = std::make_unique<qel::FBXAnimation>(node.name + "3ds_animation", 0.0f, kDuration, true);
    for (int f = 0; f < kFrames; ++f) {
      node.keys->add_key(33 * f, Translation(Point3(0.0f, 0.25f * static_cast<float>(f), 0.0f)));
    }
  }
  return nodes;
}

// The library alone, in the walk's order: a node's group holds its children's groups, then its
// mesh, its transform and its keys.
void write_hierarchy_level(qel::qelSceneapi_oo& scene, std::vector<DirectNode>& nodes, int index, int level) {
  DirectNode& node = nodes[static_cast<std::size_t>(index)];
  scene.begin_group(node.name);
  if (level + 1 < kDepth && index + 1 < kNodes) write_hierarchy_level(scene, nodes, index + 1, level + 1);
  if (node.mesh) node.mesh->write(scene);
  scene.set_transform(node.transform);
  if (node.keys) node.keys->write(scene);
  scene.end_group();
}

// The render-settings node the export adds first, for the host's default units (inches).
std::unique_ptr<qel::DefaultRTModule> export_settings() {
  auto module = std::make_unique<qel::DefaultRTModule>();
  module->set_import_mode(true);
  module->set_import_merge_groups(false);
  module->set_import_merge_objects(true);
  module->set_import_up_vector(2);
  module->set_meter_scale(39.37008f);
  module->set_import_keep_original(true);
  module->set_import_center_geometry(false);
  module->set_import_adjust_camera(true);
  module->set_import_adjust_environment(true);
  module->set_ext(false);
  return module;
}

double write_hierarchy_directly(const std::string& path, std::vector<DirectNode>& nodes) {
  std::remove(path.c_str());
  const std::unique_ptr<qel::DefaultRTModule> module = export_settings();
  const auto start = std::chrono::steady_clock::now();
  {
    qel::LightFileFactory sink(path);
    qel::qelSceneapi_oo scene(&sink);
    scene.add(*module);
    scene.begin_group("object");
    scene.api()->flags(0);
    for (int i = 0; i < kNodes; i += kDepth) write_hierarchy_level(scene, nodes, i, 0);
    scene.end_group();
  }
  return seconds_since(start);
}

double export_hierarchy(const std::string& path, const std::shared_ptr<Qel::Options>& options) {
  std::remove(path.c_str());
  const auto start = std::chrono::steady_clock::now();
  SceneExporter(GetCOREInterface(), hostrt::SceneRoot(), options, {}).Export(path, false, true, false);
  return seconds_since(start);
}

// state.range(0): 0 without geometry (groups and transforms), 1 with a one-triangle mesh on every
// leaf (also the leaves' meshes and every node's keys).
void BM_ExportHierarchyAgainstDirectWrite(benchmark::State& state) {
  const bool leafMeshes = state.range(0) != 0;
  Host host;
  build_hierarchy(leafMeshes);
  std::vector<DirectNode> nodes = direct_hierarchy(leafMeshes);
  const std::shared_ptr<Qel::Options> options = host.options();
  const std::string exported = qelbench::bench_path("qel_bench_hierarchy_export", ".nyv");
  const std::string direct = qelbench::bench_path("qel_bench_hierarchy_direct", ".nyv");
  // One untimed pair first, which also proves that both sides write the same file.
  qelbench::start_counting();
  export_hierarchy(exported, options);
  qelbench::stop_counting();
  const long long export_peak = qelbench::peak_bytes();
  const long long export_allocated = qelbench::allocated_bytes();
  write_hierarchy_directly(direct, nodes);
  std::string difference = compare_files(exported, direct);
  if (!difference.empty()) {
    state.SkipWithError(difference.c_str());
    return;
  }
  const Totals totals = run_pairs(
      state, [&] { return export_hierarchy(exported, options); },
      [&] { return write_hierarchy_directly(direct, nodes); });
  // The last pair as well, in case a side writes differently once it has run.
  difference = compare_files(exported, direct);
  if (!difference.empty()) state.SkipWithError(difference.c_str());
  totals.report(state);
  state.counters["export_MB"] = static_cast<double>(file_size(exported)) / 1e6;
  state.counters["export_peak_MB"] = static_cast<double>(export_peak) / 1e6;
  state.counters["export_alloc_MB"] = static_cast<double>(export_allocated) / 1e6;
  std::remove(exported.c_str());
  std::remove(direct.c_str());
}
BENCHMARK(BM_ExportHierarchyAgainstDirectWrite)
    ->ArgName("leaf_meshes")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

// --- The mesh conversion of a host mesh of one million triangles ---

constexpr int kGrid = 708;  // 708 x 708 corners, two triangles per cell: 1,000,000 triangles

// A flat grid (so that every welded normal is exactly straight up) with one smoothing group and its
// uvs on map channel 1; with specifiedNormals every corner also has an explicit normal, straight up,
// one per grid corner (what the model loader makes of a file with normals).
hostrt::MeshDescription grid_mesh(bool specifiedNormals) {
  hostrt::MeshDescription d;
  hostrt::MeshDescription::MapChannel uvs;
  uvs.channel = 1;
  for (int y = 0; y < kGrid; ++y) {
    for (int x = 0; x < kGrid; ++x) {
      d.vertices.emplace_back(static_cast<float>(x), static_cast<float>(y), 0.0f);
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
  if (specifiedNormals) {
    hostrt::MeshDescription::SpecifiedNormals spec;
    spec.normals.assign(d.vertices.size(), Point3(0.0f, 0.0f, 1.0f));
    spec.explicitFlags.assign(d.vertices.size(), true);
    for (const auto& face : d.faces) spec.faces.push_back({face.v[0], face.v[1], face.v[2]});
    d.specifiedNormals = std::move(spec);
  }
  return d;
}

// The grid as face corners for the peers, with the specified normals when it has them.
qelbench::CornerMesh grid_corners(const hostrt::MeshDescription& d) {
  qelbench::CornerMesh corners;
  for (std::size_t f = 0; f < d.faces.size(); ++f) {
    for (int k = 0; k < 3; ++k) {
      const Point3& p = d.vertices[static_cast<std::size_t>(d.faces[f].v[k])];
      const Point3& uv = d.maps[0].vertices[static_cast<std::size_t>(d.maps[0].faces[f][k])];
      corners.positions.insert(corners.positions.end(), {p.x, p.y, p.z});
      corners.uvs.insert(corners.uvs.end(), {uv.x, uv.y});
      if (d.specifiedNormals) {
        const Point3& n = d.specifiedNormals->normals[static_cast<std::size_t>(d.specifiedNormals->faces[f][k])];
        corners.normals.insert(corners.normals.end(), {n.x, n.y, n.z});
      }
    }
  }
  return corners;
}

// What the export writes for the grid, built directly: one output vertex per grid corner, numbered
// in the order the faces first reach them, with its position, the normal straight up and its uv.
std::unique_ptr<qel::TriangleObject> grid_object(const hostrt::MeshDescription& d,
                                                 std::shared_ptr<qel::Material> material) {
  auto object = std::make_unique<qel::TriangleObject>("Grid");
  std::vector<int> output(d.vertices.size(), -1);
  std::vector<int> order;
  std::vector<int> triangles;
  for (const auto& face : d.faces) {
    for (const int v : face.v) {
      if (output[v] < 0) {
        output[v] = static_cast<int>(order.size());
        order.push_back(v);
      }
      triangles.push_back(output[v]);
    }
  }
  for (const int v : order) {
    object->add_vertex(d.vertices[v].x, d.vertices[v].y, d.vertices[v].z);
    object->add_normal(0.0f, 0.0f, 1.0f);
    object->add_uv(d.maps[0].vertices[v].x, d.maps[0].vertices[v].y);
  }
  object->set_triangles(triangles.data(), triangles.size());
  object->set_material(std::move(material));
  return object;
}

double output_array_bytes(const qel::TriangleObject& object) {
  return 4.0 * static_cast<double>(object.vertices().size() + object.normals().size() + object.uvs().size() +
                                   object.triangles().size());
}

// A small PNG for the grid's bitmap texture.
void write_image(const std::string& path) {
  const std::wstring wide(path.begin(), path.end());
  BitmapInfo info(wide.c_str());
  info.SetWidth(2);
  info.SetHeight(2);
  Bitmap* bitmap = TheManager->Create(&info);
  bitmap->OpenOutput(&info);
  bitmap->Write(&info);
  bitmap->DeleteThis();
}

// The median of a list of times, in milliseconds.
double median_ms(const std::vector<double>& seconds) {
  return 1000.0 * median_ratio(seconds, std::vector<double>(seconds.size(), 1.0));
}

// state.range(0): 0 for the grid with one smoothing group, 1 for the grid whose every corner has a
// specified normal. Both sides write to the folder the other benchmarks use (bench_path). The peers
// run on the same mesh as face corners in the first runs, beside the pairs.
void BM_ExportMeshAgainstDirectWrite(benchmark::State& state) {
  // QEL_BENCH_PEER_RUNS=0 leaves the peers out (under an instruction counter, for one).
  const char* peerRuns = std::getenv("QEL_BENCH_PEER_RUNS");
  const std::size_t kPeerRuns = peerRuns != nullptr ? std::strtoul(peerRuns, nullptr, 10) : 3;
  Host host;
  const hostrt::MeshDescription description = grid_mesh(state.range(0) != 0);
  INode* node = hostrt::CreateNode(L"Grid");
  auto* tri = dynamic_cast<TriObject*>(hostrt::SetNodeObject(node, hostrt::MakeEditableMesh(description)));
  // The material's bitmap reads map channel 1, so the export writes the uvs too.
  const std::string image = host.dir.file("grid.png");
  write_image(image);
  auto* material = hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"Grey"));
  material->SetMap(
      ID_DI, hostrt::KeepTexmap(std::make_unique<hostrt::BitmapTexture>(std::wstring(image.begin(), image.end()), 1)));
  hostrt::SetNodeMaterial(node, material);
  const std::shared_ptr<Qel::Options> options = host.options();
  const std::string exported = qelbench::bench_path("qel_bench_mesh_export", ".nyv");
  // The direct side writes the material the export makes of the host material for that scene file.
  const std::unique_ptr<qel::TriangleObject> object = grid_object(
      description, CreateMaterialTable(tri->GetMesh(), node, 0, std::wstring(exported.begin(), exported.end()))
                       ->Record(0)
                       ->material);
  qelbench::MeshPeers peers(grid_corners(description));
  const std::string direct = qelbench::bench_path("qel_bench_mesh_direct", ".nyv");
  long long export_peak = 0;
  std::vector<double> assimp_join;
  std::vector<double> assimp_smooth_join;
  std::vector<double> meshopt_remap;
  std::size_t peer_vertices[3] = {};
  // One exporter for every run, as one export converts mesh after mesh: the first run is its first
  // mesh (first_ms), which also pays for the pages of the working memory; the later ones find it.
  SceneExporter exporter(GetCOREInterface(), hostrt::SceneRoot(), options, {});
  const Totals totals = run_pairs(
      state,
      [&] {
        std::remove(exported.c_str());
        exporter.sink = std::make_unique<qel::LightFileFactory>(exported);
        exporter.wrapper = std::make_unique<qel::qelSceneapi_oo>(exporter.sink.get());
        qelbench::start_counting();
        const auto start = std::chrono::steady_clock::now();
        exporter.ExportMesh(node);
        exporter.wrapper.reset();
        exporter.sink.reset();
        const double seconds = seconds_since(start);
        qelbench::stop_counting();
        export_peak = std::max(export_peak, qelbench::peak_bytes());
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
        const double seconds = seconds_since(start);
        if (meshopt_remap.size() < kPeerRuns) {
          meshopt_remap.push_back(peers.meshoptimizer(&peer_vertices[0]));
          assimp_join.push_back(peers.assimp(false, &peer_vertices[1]));
          assimp_smooth_join.push_back(peers.assimp(true, &peer_vertices[2]));
        }
        return seconds;
      });
  totals.report(state);
  if (!totals.measured.empty() && !totals.direct.empty()) {
    // The first conversion against the direct write's median.
    const double first_seconds = totals.measured.front();
    const std::vector<double> first(totals.direct.size(), first_seconds);
    state.counters["first_ms"] = 1000.0 * first_seconds;
    state.counters["first_ratio_to_direct"] = median_ratio(first, totals.direct);
    // The peers against the conversion's median (the exporter's later runs, which find their memory).
    const std::vector<double> later(totals.measured.begin() + 1, totals.measured.end());
    const double export_ms = median_ms(later.empty() ? totals.measured : later);
    state.counters["export_ms"] = export_ms;
    if (!meshopt_remap.empty()) {
      state.counters["meshopt_remap_ms"] = median_ms(meshopt_remap);
      state.counters["assimp_join_ms"] = median_ms(assimp_join);
      state.counters["assimp_smooth_join_ms"] = median_ms(assimp_smooth_join);
      state.counters["export_to_meshopt"] = export_ms / median_ms(meshopt_remap);
      state.counters["export_to_assimp_join"] = export_ms / median_ms(assimp_join);
      state.counters["export_to_assimp_smooth_join"] = export_ms / median_ms(assimp_smooth_join);
      state.counters["meshopt_vertices"] = static_cast<double>(peer_vertices[0]);
      state.counters["assimp_vertices"] = static_cast<double>(peer_vertices[2]);
    }
  }
  state.counters["arrays_MB"] = output_array_bytes(*object) / 1e6;
  state.counters["export_peak_MB"] = static_cast<double>(export_peak) / 1e6;
  state.counters["peak_to_arrays"] = static_cast<double>(export_peak) / output_array_bytes(*object);
  state.counters["export_MB"] = static_cast<double>(file_size(exported)) / 1e6;
  state.counters["direct_MB"] = static_cast<double>(file_size(direct)) / 1e6;
  const std::string difference = compare_files(exported, direct);
  if (!difference.empty()) state.SkipWithError(difference.c_str());
  std::remove(exported.c_str());
  std::remove(direct.c_str());
}
BENCHMARK(BM_ExportMeshAgainstDirectWrite)
    ->ArgName("specified_normals")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

// --- The vertex-animated export of a mesh of 100,000 triangles over 100 frames ---

constexpr int kCellsX = 250;
constexpr int kCellsY = 200;  // 250 x 200 cells, two triangles each: 100,000 triangles

// The grid at frame f: a wave that moves across it, so every vertex changes every frame.
hostrt::MeshDescription wave_mesh(int frame) {
  hostrt::MeshDescription d;
  d.vertices.reserve(static_cast<std::size_t>((kCellsX + 1) * (kCellsY + 1)));
  for (int y = 0; y <= kCellsY; ++y) {
    for (int x = 0; x <= kCellsX; ++x) {
      const float height = std::sin(0.1f * static_cast<float>(x + y) + 0.2f * static_cast<float>(frame));
      d.vertices.emplace_back(static_cast<float>(x), static_cast<float>(y), height);
    }
  }
  d.faces.reserve(2u * kCellsX * kCellsY);
  for (int y = 0; y < kCellsY; ++y) {
    for (int x = 0; x < kCellsX; ++x) {
      const int a = y * (kCellsX + 1) + x;
      const int b = a + 1;
      const int c = a + kCellsX + 2;
      const int e = a + kCellsX + 1;
      d.faces.push_back({{a, b, c}, 1, 0});
      d.faces.push_back({{a, c, e}, 1, 0});
    }
  }
  return d;
}

// A renderer installation in a registry file of the benchmark's own (TARSEL_REGISTRY_HKCU; the
// machine's hive names no file), whose resource folder lies in memory-backed storage like the
// other benchmark files, with the "Animations" folder the vertex-animated meshes go below.
struct RendererResources {
  std::string root = qelbench::bench_path("qel_bench_renderer", "");
  std::string animations = root + "/resources/Animations";
  std::string meshes = animations + "/3ds max";
  qeltest::ScopedEnvironment user_hive{"TARSEL_REGISTRY_HKCU", root + "/hkcu.reg"};
  qeltest::ScopedEnvironment machine_hive{"TARSEL_REGISTRY_HKLM", root + "/hklm.reg"};

  RendererResources() {
    std::filesystem::create_directories(meshes);
    const std::string program = root + "/orbenza";
    std::ofstream(program) << "never started\n";
    std::ofstream reg(root + "/hkcu.reg");
    reg << "Windows Registry Editor Version 5.00\r\n\r\n"
        << "[HKEY_CURRENT_USER\\SOFTWARE\\Tarsel]\r\n\r\n"
        << "[HKEY_CURRENT_USER\\SOFTWARE\\Tarsel\\Orbenza 11]\r\n"
        << "\"BinName\"=\"" << program << "\"\r\n"
        << "\"ResourceFolder\"=\"" << root << "/resources\"\r\n";
  }
  ~RendererResources() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  RendererResources(const RendererResources&) = delete;
  RendererResources& operator=(const RendererResources&) = delete;

  // The mesh files written so far, in name order.
  std::vector<std::string> mesh_files() const {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(meshes, error)) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
  }
  void remove_mesh_files() const {
    for (const std::string& file : mesh_files()) std::remove(file.c_str());
  }
};

// The direct side's record: the arrays of the qelT file, held here, and a record over them.
struct DirectMesh {
  qelt::File arrays;
  std::vector<MeshFrame> frames;
  MeshRecord record;

  explicit DirectMesh(qelt::File file) : arrays(std::move(file)) {
    for (const qelt::Frame& f : arrays.frames) {
      frames.push_back(MeshFrame{f.index, f.time, f.first_triangle, f.triangle_count, f.first_vertex, f.vertex_count,
                                 f.first_normal, f.normal_count, f.first_uv, f.uv_count});
    }
    init_mesh_record(&record);
    mesh_record_set_vertices(&record, static_cast<std::uint32_t>(arrays.positions.size() / 3), arrays.positions.data());
    if (!arrays.normals.empty()) {
      mesh_record_set_normals(&record, static_cast<std::uint32_t>(arrays.normals.size() / 3), arrays.normals.data());
    }
    if (!arrays.uvs.empty()) {
      mesh_record_set_uvs(&record, static_cast<std::uint32_t>(arrays.uvs.size() / 2), arrays.uvs.data());
    }
    mesh_record_set_triangles(&record, static_cast<std::uint32_t>(arrays.triangles.size() / 3),
                              arrays.triangles.data());
    if (!arrays.normal_indices.empty()) mesh_record_set_normal_triangles(&record, arrays.normal_indices.data());
    if (!arrays.uv_indices.empty()) mesh_record_set_uv_triangles(&record, arrays.uv_indices.data());
    mesh_record_set_frames(&record, static_cast<std::uint32_t>(frames.size()), frames.data());
  }
  double array_bytes() const {
    return 4.0 * static_cast<double>(arrays.triangles.size() + arrays.positions.size() + arrays.normals.size() +
                                     arrays.uvs.size() + arrays.normal_indices.size() + arrays.uv_indices.size()) +
           sizeof(MeshFrame) * static_cast<double>(frames.size());
  }
};

// The library's own vertex-animated node over the same frames, as the export hands them over (one
// welded mesh per frame, the placeholder material): what the library adds to the plain save when it
// gathers the frames into one record.
std::unique_ptr<qel::DeformableTriangleAnimation> library_node(const DirectMesh& mesh, const std::string& folder) {
  auto node = std::make_unique<qel::DeformableTriangleAnimation>("Wave", 0.0f, kDuration, folder, "3ds max");
  node->set_material(std::make_shared<qel::Diffuse>("PLACEHOLDER"));
  const std::vector<int> triangles(mesh.arrays.triangles.begin(), mesh.arrays.triangles.end());
  for (const MeshFrame& frame : mesh.frames) {
    auto sample = std::make_shared<qel::TriangleObject>("temp");
    sample->set_vertices(mesh.arrays.positions.data() + 3ull * frame.first_vertex, 3ull * frame.vertex_count);
    sample->set_normals(mesh.arrays.normals.data() + 3ull * frame.first_normal, 3ull * frame.normal_count);
    sample->set_triangles(triangles.data(), triangles.size());
    node->add_frame({sample, frame.index});
    node->add_timestamp(33.0f * static_cast<float>(frame.index));
  }
  return node;
}

// Manual time is the export's: the "Export" road with the deformable switch on, which samples the
// node at every frame and writes one qelT file and a scene file naming it. The direct side saves the
// same qelT file from a record over the same per-frame arrays, made before the clock starts; the
// library's own node over those frames is timed as well (library_ms), unpaired.
void BM_ExportDeformableAgainstQelTSave(benchmark::State& state) {
  RendererResources resources;
  Host host;
  INode* wave = hostrt::CreateNode(L"Wave");
  {
    std::vector<hostrt::DeformableKey> keys;
    for (int f = 0; f < kFrames; ++f) keys.push_back({f * kTicksPerFrame, wave_mesh(f)});
    hostrt::SetNodeObject(wave, hostrt::MakeDeformableMesh(std::move(keys)));
  }
  const std::shared_ptr<Qel::Options> options = host.options();
  options->deformable = true;
  const std::string scene = qelbench::bench_path("qel_bench_deformable", ".nyv");
  const std::string direct_path = resources.animations + "/direct.qelT";

  const auto run_export = [&] {
    std::remove(scene.c_str());
    const auto start = std::chrono::steady_clock::now();
    SceneExporter(GetCOREInterface(), hostrt::SceneRoot(), options, {}).Export(scene, false, true, false);
    return seconds_since(start);
  };

  // One untimed export first, counting what it allocates; its file gives the direct side its arrays.
  qelbench::start_counting();
  run_export();
  qelbench::stop_counting();
  const long long export_peak = qelbench::peak_bytes();
  const long long export_allocated = qelbench::allocated_bytes();
  const std::vector<std::string> written = resources.mesh_files();
  if (written.size() != 1) {
    state.SkipWithError(("the export wrote " + std::to_string(written.size()) + " qelT files, not one").c_str());
    return;
  }
  const std::string exported = written.front();
  std::unique_ptr<DirectMesh> mesh;
  try {
    mesh = std::make_unique<DirectMesh>(qelt::read(file_bytes(exported)));
  } catch (const std::exception& error) {
    state.SkipWithError((exported + ": " + error.what()).c_str());
    return;
  }
  if (mesh->frames.size() != static_cast<std::size_t>(kFrames) ||
      mesh->arrays.triangles.size() != 6u * kCellsX * kCellsY) {
    state.SkipWithError("the qelT file does not hold 100 frames of 100,000 triangles");
    return;
  }
  const std::uint64_t exported_size = file_size(exported);

  const auto save_directly = [&] {
    std::remove(direct_path.c_str());
    const auto start = std::chrono::steady_clock::now();
    const bool saved = save_new_mesh_record(&mesh->record, direct_path.c_str(), 0);
    const double seconds = seconds_since(start);
    if (!saved) state.SkipWithError(("could not save " + direct_path).c_str());
    return seconds;
  };
  qelbench::start_counting();
  save_directly();
  qelbench::stop_counting();
  const long long direct_peak = qelbench::peak_bytes();
  const std::string difference = compare_files(exported, direct_path);
  if (!difference.empty()) {
    state.SkipWithError(difference.c_str());
    return;
  }
  // The library's node over the same frames, timed on its own; once also compared with the export.
  const std::string library_folder = resources.root + "/library";
  std::filesystem::create_directories(library_folder);
  const auto save_through_library = [&](std::string* difference) {
    const std::unique_ptr<qel::DeformableTriangleAnimation> node = library_node(*mesh, library_folder);
    const auto start = std::chrono::steady_clock::now();
    node->write_mesh_file();
    const double seconds = seconds_since(start);
    if (!node->mesh_file_written()) state.SkipWithError("the library's node wrote no qelT file");
    if (difference != nullptr) *difference = compare_files(exported, node->mesh_file_path());
    std::remove(node->mesh_file_path().c_str());
    return seconds;
  };
  std::string library_difference;
  save_through_library(&library_difference);
  if (!library_difference.empty()) {
    state.SkipWithError(("the library's node: " + library_difference).c_str());
    return;
  }
  resources.remove_mesh_files();
  std::remove(direct_path.c_str());

  std::vector<double> library_saves;
  // Each side's files go before the other side runs, so that neither pays for freeing the other's.
  const Totals totals = run_pairs(
      state,
      [&] {
        const double seconds = run_export();
        const std::vector<std::string> files = resources.mesh_files();
        if (files.size() != 1 || files.front() != exported || file_size(exported) != exported_size) {
          state.SkipWithError("an export wrote another qelT file than the first");
        }
        resources.remove_mesh_files();
        return seconds;
      },
      [&] {
        const double seconds = save_directly();
        std::remove(direct_path.c_str());
        library_saves.push_back(save_through_library(nullptr));
        return seconds;
      });
  totals.report(state);
  const std::vector<double> seconds_of_one(library_saves.size(), 1.0);
  state.counters["library_ms"] = 1000.0 * median_ratio(library_saves, seconds_of_one);
  state.counters["library_ratio_to_direct"] = median_ratio(library_saves, totals.direct);
  state.counters["qelT_MB"] = static_cast<double>(exported_size) / 1e6;
  state.counters["arrays_MB"] = mesh->array_bytes() / 1e6;
  state.counters["export_peak_MB"] = static_cast<double>(export_peak) / 1e6;
  state.counters["export_alloc_MB"] = static_cast<double>(export_allocated) / 1e6;
  state.counters["peak_to_arrays"] = static_cast<double>(export_peak) / mesh->array_bytes();
  state.counters["direct_peak_KB"] = static_cast<double>(direct_peak) / 1e3;
  std::remove(scene.c_str());
  // What a frame may cost: one conversion of the frame's mesh by ExportMesh, without its write (the
  // median of the later of ten runs of one exporter), plus the frame's share of the direct save.
  INode* frame = hostrt::CreateNode(L"Frame");
  hostrt::SetNodeObject(frame, hostrt::MakeEditableMesh(wave_mesh(0)));
  SceneExporter converter(GetCOREInterface(), hostrt::SceneRoot(), options, {});
  std::vector<double> conversions;
  for (int run = 0; run < 10; ++run) {
    const auto start = std::chrono::steady_clock::now();
    converter.ExportMesh(frame);
    if (run > 0) conversions.push_back(seconds_since(start));
  }
  const double conversion_ms = median_ms(conversions);
  const double frame_ms = median_ms(totals.measured) / kFrames;
  const double budget_ms = conversion_ms + median_ms(totals.direct) / kFrames;
  state.counters["frame_ms"] = frame_ms;
  state.counters["frame_conversion_ms"] = conversion_ms;
  state.counters["frame_budget_ms"] = budget_ms;
  state.counters["frame_to_budget"] = frame_ms / budget_ms;
  // What the host itself spends on a frame before the conversion sees it, and which the converted
  // editable mesh above does not pay: its evaluation and its conversion to a triangle object (here
  // a copy of the frame's mesh), released again.
  std::vector<double> host_frames;
  for (int f = 0; f < kFrames; ++f) {
    const TimeValue t = f * kTicksPerFrame;
    const auto start = std::chrono::steady_clock::now();
    Object* object = wave->EvalWorldState(t, TRUE).obj;
    Object* converted = object->ConvertToType(t, Class_ID(TRIOBJ_CLASS_ID, 0));
    if (converted != object) converted->DeleteMe();
    host_frames.push_back(seconds_since(start));
  }
  state.counters["frame_host_ms"] = median_ms(host_frames);
}
BENCHMARK(BM_ExportDeformableAgainstQelTSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
