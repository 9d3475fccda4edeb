// Sampling of a model file's node animation at host ticks.
#include "model_animation.h"

// Third party
#include <assimp/quaternion.h>

// Standard library
#include <algorithm>
#include <cmath>
#include <limits>

namespace maxscene {

namespace {

// At 30 frames a second one frame is 160 of these ticks.
constexpr double kHostTicksPerSecond = 4800.0;

// The keys around time: the last key at or before it and the next one, with the blend factor.
template <typename KeyT>
void Bracket(const KeyT* keys, unsigned count, double time, unsigned& before, unsigned& after, float& factor) {
  // Needs at least one key, sorted by time. The search finds the first key strictly later than
  // `time`, so a key exactly at `time` becomes `before` with factor 0.
  const KeyT* end = keys + count;
  const KeyT* next = std::upper_bound(keys, end, time, [](double t, const KeyT& key) { return t < key.mTime; });
  // Before the first key that key is held, and after the last one likewise below: both indices are
  // equal, so nothing is extrapolated.
  if (next == keys) {
    before = after = 0;
    factor = 0.0f;
    return;
  }
  if (next == end) {
    before = after = count - 1;
    factor = 0.0f;
    return;
  }
  after = static_cast<unsigned>(next - keys);
  before = after - 1;
  const double span = keys[after].mTime - keys[before].mTime;
  // With keys at 10 and 20, time 15 gives factor 0.5. The test on the span keeps the division away
  // from zero.
  factor = span > 0.0 ? static_cast<float>((time - keys[before].mTime) / span) : 0.0f;
}

aiVector3D VectorAt(const aiVectorKey* keys, unsigned count, double time) {
  unsigned before = 0, after = 0;
  float factor = 0.0f;
  Bracket(keys, count, time, before, after, factor);
  return keys[before].mValue + (keys[after].mValue - keys[before].mValue) * factor;
}

// Blends along the sphere and normalizes the result, so that rounding does not bring scale into
// the matrix built from it.
aiQuaternion RotationAt(const aiQuatKey* keys, unsigned count, double time) {
  unsigned before = 0, after = 0;
  float factor = 0.0f;
  Bracket(keys, count, time, before, after, factor);
  aiQuaternion rotation;
  aiQuaternion::Interpolate(rotation, keys[before].mValue, keys[after].mValue, factor);
  return rotation.Normalize();
}

}  // namespace

// Only a reference is kept, so the animation must outlive this object.
ModelAnimation::ModelAnimation(const aiAnimation& animation) : animation_(animation) {}

double ModelAnimation::TicksPerSecond() const {
  return animation_.mTicksPerSecond > 0.0 ? animation_.mTicksPerSecond : 25.0;
}

// Compares names exactly and returns the first match. The pointer belongs to the animation.
const aiNodeAnim* ModelAnimation::Channel(const std::string& nodeName) const {
  for (unsigned i = 0; i < animation_.mNumChannels; ++i) {
    const aiNodeAnim* channel = animation_.mChannels[i];
    if (channel != nullptr && nodeName == channel->mNodeName.C_Str()) return channel;
  }
  return nullptr;
}

bool ModelAnimation::EndTick(std::int32_t& end) const {
  // Rounded up so that the last tick is not before the end of the motion: a duration of 50 at 25
  // ticks a second is 2 seconds, or tick 9600.
  const double ticks = std::ceil(animation_.mDuration / TicksPerSecond() * kHostTicksPerSecond);
  // Written as a negated comparison so that NaN is refused too. `end` is left untouched on
  // failure.
  if (!(ticks >= 0.0) || ticks > static_cast<double>(std::numeric_limits<std::int32_t>::max())) return false;
  end = static_cast<std::int32_t>(ticks);
  return true;
}

aiMatrix4x4 ModelAnimation::TransformAt(const aiNodeAnim& channel, const aiMatrix4x4& rest, std::int32_t t) const {
  // Host ticks become seconds and then file ticks: tick 2400 at a rate of 25 is 12.5.
  const double time = t / kHostTicksPerSecond * TicksPerSecond();
  aiVector3D scale, position;
  aiQuaternion rotation;
  // The rest transform is split first and each part is replaced only if its track has keys, so a
  // channel with rotation keys alone keeps the node's own position and scale.
  rest.Decompose(scale, rotation, position);
  if (channel.mNumPositionKeys > 0) position = VectorAt(channel.mPositionKeys, channel.mNumPositionKeys, time);
  if (channel.mNumRotationKeys > 0) rotation = RotationAt(channel.mRotationKeys, channel.mNumRotationKeys, time);
  if (channel.mNumScalingKeys > 0) scale = VectorAt(channel.mScalingKeys, channel.mNumScalingKeys, time);
  return aiMatrix4x4(scale, rotation, position);
}

}  // namespace maxscene
