// What the conversion of one host material yields: the renderer material, the map channels its
// textures read their coordinates from, and the texture kinds that name those textures.
#pragma once

// Host SDK
#include <geom/matrix3.h>
#include <maxtypes.h>

// Standard library
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

namespace qel {
class SmartMaterial;
}
class Mtl;

// Texture kinds as ConvertTexture takes them.
enum TextureKind { kDiffuseTexture = 0, kBumpTexture = 1, kSpecularTexture = 2, kOpacityTexture = 3 };

// Longest empty-material name, in characters; longer names are cut.
constexpr std::size_t kMaxEmptyMaterialName = 255;

struct MaterialRecord {
  // Indices of MaterialRecord::channel.
  enum Channel { kDiffuseChannel = 0, kOpacityChannel = 1, kBumpChannel = 2, kSpecularChannel = 3 };

  explicit MaterialRecord(TimeValue time, std::wstring sceneFile = std::wstring())
      : time(time), sceneFile(std::move(sceneFile)) {}

  bool HasDiffuseChannel() const { return channel[kDiffuseChannel] >= 0; }
  bool HasOpacityChannel() const { return channel[kOpacityChannel] >= 0; }
  bool HasBumpChannel() const { return channel[kBumpChannel] >= 0; }
  // The channel entry of a texture kind.
  static Channel ChannelOfKind(int kind);

  Matrix3 uvTransform;
  Mtl* mtl = nullptr;
  std::array<int, 4> channel{-1, -1, -1, -1};
  std::shared_ptr<qel::SmartMaterial> material;
  // The name of an empty material, at most kMaxEmptyMaterialName characters.
  std::string name;
  TimeValue time;
  // The chosen scene file (empty on the live road); without a renderer installation baked
  // textures go beside it.
  std::wstring sceneFile;
};
