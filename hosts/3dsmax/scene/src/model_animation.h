// Node animation of a model file sampled at the host's frames: the position, rotation and scale
// keys of a channel give the node's parent-relative transform at any host time.
#pragma once

// Third party
#include <assimp/anim.h>
#include <assimp/matrix4x4.h>

// Standard library
#include <cstdint>
#include <string>
#include <vector>

namespace maxscene {

class ModelAnimation {
 public:
  // The animation's channels and its length; a rate of 0 (the file gives none) counts as 25
  // ticks a second, the importer's own assumption.
  explicit ModelAnimation(const aiAnimation& animation);

  // The channel that moves the node of that name, or null.
  const aiNodeAnim* Channel(const std::string& nodeName) const;
  // The last host tick of the animation (0 for an animation without length); false when it lies
  // beyond the host's time range.
  bool EndTick(std::int32_t& end) const;
  // The node's transform at host tick t: the channel's keys (linear between position and scale
  // keys, spherical between rotation keys, the nearest key outside them), and the node's own
  // transform for a track the channel leaves empty.
  aiMatrix4x4 TransformAt(const aiNodeAnim& channel, const aiMatrix4x4& rest, std::int32_t t) const;

 private:
  double TicksPerSecond() const;
  const aiAnimation& animation_;
};

}  // namespace maxscene
