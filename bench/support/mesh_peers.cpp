/*
 * Times two ways of welding separate triangle corners into shared vertices, both on one stored
 * mesh that neither changes, so the calls can be repeated in any order. For the model importer,
 * reading a small placeholder file makes a custom loader build a scene from memory, and the clock
 * covers the post-processing after it. For the optimiser, the corners are packed into one float
 * buffer beforehand and the clock covers its three remap calls.
 */
#include "mesh_peers.h"

#include "bench_timing.h"

#include <assimp/BaseImporter.h>
#include <assimp/importerdesc.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <meshoptimizer.h>
#include <assimp/Importer.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace qelbench {

namespace {

// A loader of the model importer that reads no file: it hands over the prepared corners as one
// mesh, so that only the post-processing is timed.
class PreparedLoader : public Assimp::BaseImporter {
 public:
  explicit PreparedLoader(const CornerMesh& mesh) : mesh(mesh) {
    std::memset(&description, 0, sizeof(description));
    description.mName = "prepared corners";
    // Has to match the ending of the placeholder path, since the importer uses the extension to
    // find a loader.
    description.mFileExtensions = "qelbenchcorners";
  }
  bool CanRead(const std::string&, Assimp::IOSystem*, bool) const override { return true; }
  const aiImporterDesc* GetInfo() const override { return &description; }

 protected:
  void InternReadFile(const std::string&, aiScene* scene, Assimp::IOSystem*) override {
    const auto corners = static_cast<unsigned>(mesh.corners());
    auto* out = new aiMesh;
    out->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    out->mNumVertices = corners;
    out->mVertices = new aiVector3D[corners];
    // The block copy relies on aiVector3D being three packed floats.
    std::memcpy(static_cast<void*>(out->mVertices), mesh.positions.data(), sizeof(float) * 3 * corners);
    if (!mesh.normals.empty()) {
      out->mNormals = new aiVector3D[corners];
      std::memcpy(static_cast<void*>(out->mNormals), mesh.normals.data(), sizeof(float) * 3 * corners);
    }
    out->mTextureCoords[0] = new aiVector3D[corners];
    out->mNumUVComponents[0] = 2;
    for (unsigned i = 0; i < corners; ++i) {
      out->mTextureCoords[0][i] = aiVector3D(mesh.uvs[2 * i], mesh.uvs[2 * i + 1], 0.0f);
    }
    out->mNumFaces = corners / 3;
    out->mFaces = new aiFace[out->mNumFaces];
    // Faces share no corners yet: face 2 takes 6, 7 and 8. Joining and smoothing both expect this
    // unshared form.
    for (unsigned f = 0; f < out->mNumFaces; ++f) {
      out->mFaces[f].mNumIndices = 3;
      out->mFaces[f].mIndices = new unsigned[3]{3 * f, 3 * f + 1, 3 * f + 2};
    }
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh* [1] { out };
    // The mesh keeps its default material index of 0, which needs a material to refer to.
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial* [1] { new aiMaterial };
    scene->mRootNode = new aiNode("corners");
    scene->mRootNode->mNumMeshes = 1;
    scene->mRootNode->mMeshes = new unsigned[1]{0};
  }

 private:
  const CornerMesh& mesh;
  aiImporterDesc description;
};

}  // namespace

struct MeshPeers::Importer {
  Assimp::Importer importer;
  // The importer asks for an existing file before it hands the name to a loader.
  std::string path = bench_path("qel_bench_peer", ".qelbenchcorners");

  explicit Importer(const CornerMesh& mesh) {
    importer.RegisterLoader(new PreparedLoader(mesh));  // the importer owns its loaders
    std::ofstream(path) << "corners\n";
  }
  ~Importer() { std::remove(path.c_str()); }
};

// Members initialise in the header's order, so mesh is filled before the loader takes a reference
// to it, and it outlives the importer on destruction.
MeshPeers::MeshPeers(CornerMesh corners) : mesh(std::move(corners)), importer(std::make_unique<Importer>(mesh)) {}

// Defined here because unique_ptr needs the complete Importer type to delete it.
MeshPeers::~MeshPeers() = default;

double MeshPeers::assimp(bool smoothNormals, std::size_t* vertices) {
  // Flags of 0 ask for no post-processing yet, so copying the corners into a scene stays outside
  // the timed span.
  if (importer->importer.ReadFile(importer->path, 0) == nullptr) {
    throw std::runtime_error("the model importer took no mesh: " + std::string(importer->importer.GetErrorString()));
  }
  const unsigned flags = static_cast<unsigned>(aiProcess_JoinIdenticalVertices) |
                         (smoothNormals ? static_cast<unsigned>(aiProcess_GenSmoothNormals) : 0u);
  const auto start = std::chrono::steady_clock::now();
  const aiScene* scene = importer->importer.ApplyPostProcessing(flags);
  const double seconds = seconds_since(start);
  if (scene == nullptr || scene->mNumMeshes != 1) {
    throw std::runtime_error("the model importer's post-processing failed: " +
                             std::string(importer->importer.GetErrorString()));
  }
  *vertices = scene->mMeshes[0]->mNumVertices;
  importer->importer.FreeScene();
  return seconds;
}

double MeshPeers::meshoptimizer(std::size_t* vertices) {
  // One interleaved vertex per corner, as the remap compares whole vertices.
  const bool normals = !mesh.normals.empty();
  // Floats per corner: 3 + 3 + 2 with normals, 3 + 2 without. The uv takes the last two places, at
  // offset 6 or 3.
  const std::size_t stride = normals ? 8 : 5;
  const std::size_t corners = mesh.corners();
  std::vector<float> interleaved(stride * corners);
  for (std::size_t i = 0; i < corners; ++i) {
    float* v = &interleaved[stride * i];
    std::memcpy(v, &mesh.positions[3 * i], 3 * sizeof(float));
    if (normals) std::memcpy(v + 3, &mesh.normals[3 * i], 3 * sizeof(float));
    std::memcpy(v + stride - 2, &mesh.uvs[2 * i], 2 * sizeof(float));
  }
  // The outputs are sized for the worst case, no two corners equal, and allocated before the clock
  // starts.
  std::vector<unsigned> remap(corners);
  std::vector<float> remapped(stride * corners);
  std::vector<unsigned> indices(corners);
  const auto start = std::chrono::steady_clock::now();
  // The null index array means corner i is index i. Two triangles sharing an edge, with equal
  // normals and uvs there, have 6 corners and give unique = 4.
  const std::size_t unique =
      meshopt_generateVertexRemap(remap.data(), nullptr, corners, interleaved.data(), corners, stride * sizeof(float));
  meshopt_remapVertexBuffer(remapped.data(), interleaved.data(), corners, stride * sizeof(float), remap.data());
  meshopt_remapIndexBuffer(indices.data(), nullptr, corners, remap.data());
  const double seconds = seconds_since(start);
  *vertices = unique;
  return seconds;
}

}  // namespace qelbench
