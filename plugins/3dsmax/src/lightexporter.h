// Converts host light nodes into scene content: photometric point, web, shape, sphere and
// cylinder lights and standard omni lights; keeps the environment image of a sky light for the
// camera export. One exporter serves one export action (or one frame file).
#pragma once

// Project
#include "options.h"

// Host SDK
#include "max.h"

// Standard library
#include <cstdint>
#include <memory>
#include <string>

namespace qel {
class qelSceneapi_oo;
}

class LightscapeLight;
class GenLight;

// The file to use for name: name itself when it exists, else the first asset folder of the kind
// that holds it (a folder gets the platform's separator before the name), else an empty string.
MSTR FindAssetFile(Interface* ip, int kind, MSTR name);

class LightExporter {
 public:
  LightExporter(std::shared_ptr<Qel::Options> options, Interface* ip);

  // Writes what the light of node becomes at time t; lights of other kinds, and those whose
  // switch is off, write nothing. Every call advances the light counter.
  void ExportLight(INode* node, qel::qelSceneapi_oo& oo, TimeValue t);

  // Emissive meshes of lights with an extent; the node is passed through and not read.
  void ExportShapeLight(LightscapeLight* light, INode* node, qel::qelSceneapi_oo& oo, TimeValue t, std::string nodeName,
                        const std::string& lightName);
  // A cylinder whose point list has fewer than two points writes nothing.
  void ExportCylinderLight(LightscapeLight* light, INode* node, qel::qelSceneapi_oo& oo, TimeValue t,
                           std::string nodeName, const std::string& lightName);
  void ExportSphereLight(LightscapeLight* light, INode* node, qel::qelSceneapi_oo& oo, TimeValue t,
                         std::string nodeName, const std::string& lightName);

  // Path of the last sky-light environment image found; the camera export reads it.
  std::string environmentPath;

 private:
  void ExportPointLight(LightscapeLight* light, qel::qelSceneapi_oo& oo, TimeValue t, const std::string& nodeName,
                        const std::string& lightName);
  void ExportOmniLight(GenLight* light, qel::qelSceneapi_oo& oo, TimeValue t, const std::string& nodeName,
                       const std::string& lightName);
  void ReadSkyLight(Object* obj, TimeValue t);

  std::shared_ptr<Qel::Options> options;
  Interface* ip;
  std::uint32_t lightCounter = 0;
};
