// Writing scene data through the wrapper and the file sink, against plain fwrite of the same bytes.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "sceneapi.h"

#include "bench_timing.h"

namespace {

constexpr std::size_t kTriangles = 1000000;
constexpr std::size_t kVertices = kTriangles / 2 + 1000;

struct Mesh {
  std::vector<float> vertices, uvs, normals;
  std::vector<int> triangles;
  Mesh() : vertices(kVertices * 3), uvs(kVertices * 2), normals(kVertices * 3), triangles(kTriangles * 3) {
    for (std::size_t i = 0; i < vertices.size(); ++i) vertices[i] = 0.25f * static_cast<float>(i % 97);
    for (std::size_t i = 0; i < uvs.size(); ++i) uvs[i] = 0.5f * static_cast<float>(i % 3);
    for (std::size_t i = 0; i < normals.size(); ++i) normals[i] = (i % 3) == 1 ? 1.0f : 0.0f;
    // 7 shares no factor with the 501,000 vertices, so the indices step through the whole range
    // and wrap inside it: i = 71,572 gives 501,004, which becomes 4.
    for (std::size_t i = 0; i < triangles.size(); ++i) triangles[i] = static_cast<int>((i * 7) % kVertices);
  }
};

// Built on the first call and then reused, so filling the arrays happens once, before the timed
// loop.
const Mesh& mesh() {
  static const Mesh instance;
  return instance;
}

using qelbench::seconds_since;

const std::string kPath = qelbench::bench_path("qel_bench_scene", ".nyv");
const std::string kPlainPath = qelbench::bench_path("qel_bench_scene", ".plain");

double write_through_wrapper(const Mesh& m) {
  const auto start = std::chrono::steady_clock::now();
  {
    // The inner scope destroys the scene and then the sink before the clock is read, so work left
    // to their destructors counts as writing time. The sink comes first because the scene is given
    // its address and has to go away before it.
    qel::LightFileFactory sink(kPath);
    qel::qelSceneapi_oo scene(&sink);
    scene.api()->begin_object("mesh", true);
    scene.api()->begin_geometry("mesh");
    scene.set_array("vertices", m.vertices);
    scene.set_array("triangles", m.triangles);
    scene.set_array("uvs", m.uvs);
    scene.set_array("normals", m.normals);
    scene.api()->end_geometry();
    scene.api()->end_object();
  }
  return seconds_since(start);
}

template <typename T>
void plain_write(FILE* f, const std::vector<T>& v) {
  std::fwrite(v.data(), sizeof(T), v.size(), f);
}

double write_plain(const Mesh& m) {
  const auto start = std::chrono::steady_clock::now();
  FILE* f = std::fopen(kPlainPath.c_str(), "wb+");
  plain_write(f, m.vertices);
  plain_write(f, m.triangles);
  plain_write(f, m.uvs);
  plain_write(f, m.normals);
  // Closing before the clock is read makes the final flush of the stdio buffer part of the
  // measured time.
  std::fclose(f);
  return seconds_since(start);
}

// Manual time is the wrapper's; the plain write of the same bytes runs in the same iteration.
void BM_MeshArraysThroughWrapper(benchmark::State& state) {
  const Mesh& m = mesh();
  double wrapper = 0, plain = 0;
  for (auto _ : state) {
    const double w = write_through_wrapper(m);
    plain += write_plain(m);
    wrapper += w;
    state.SetIterationTime(w);
  }
  state.counters["plain_ms"] = 1000.0 * plain / static_cast<double>(state.iterations());
  // A ratio of summed times, so slow iterations weigh more: 0.6 s against 0.4 s in total gives
  // 1.5.
  state.counters["ratio_to_fwrite"] = wrapper / plain;
  // One iteration counts 4,008,000 floats and 3,000,000 ints at 4 bytes, 28,032,000 bytes; the
  // array names passed to the wrapper are left out.
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations()) *
      static_cast<int64_t>((m.vertices.size() + m.uvs.size() + m.normals.size()) * 4 + m.triangles.size() * 4));
  std::remove(kPath.c_str());
  std::remove(kPlainPath.c_str());
}
BENCHMARK(BM_MeshArraysThroughWrapper)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Parameters per second: plain style inside an object, shader style inside geometry.
void BM_Parameters(benchmark::State& state) {
  // Argument 1 opens an object and 0 a geometry. That open block is the only difference between
  // the runs, as both set the same four parameters.
  const bool plain = state.range(0) == 1;
  qel::LightFileFactory sink("/dev/null");
  qel::qelSceneapi_oo scene(&sink);
  qelScene_api* api = scene.api();
  if (plain) {
    api->begin_object("o", true);
  } else {
    api->begin_geometry("g");
  }
  // Built before the loop, so that constructing these strings is not timed with the calls.
  const std::string names[4] = {"roughness", "diffuse", "visible", "texture"};
  const std::string texture = "maps/wood.png";
  for (auto _ : state) {
    scene.set_parameter(names[0], 0.25f);
    scene.set_parameter(names[1], qelColor(0.5f, 0.25f, 1.25f));
    scene.set_parameter(names[2], true);
    scene.set_parameter(names[3], texture);
  }
  // An iteration sets four parameters, so 1,000 iterations count as 4,000 items.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 4);
  state.SetLabel(plain ? "plain style" : "shader style");
}
BENCHMARK(BM_Parameters)->Arg(1)->Arg(0);

}  // namespace
