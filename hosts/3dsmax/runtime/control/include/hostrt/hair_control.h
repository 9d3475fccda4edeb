// Control API of the hair and fur modifier: the hair's thickness, colours and variations, and
// the conversion of its strands into a new spline shape node.
#pragma once

// Project
#include "hostrt/scene_modifier.h"

// Host SDK
#include "color.h"
#include "maxtypes.h"

class INode;

namespace hostrt {

// The class name scripts find the modifier by.
constexpr const wchar_t* kHairModifierClass = L"Hair_and_Fur";

struct HairSettings {
  float rootThickness = 15.0f;
  float tipThickness = 0.0f;
  // Colours as scripts see them, 0..255 per channel.
  Color rootColor = Color(64.0f, 44.0f, 28.0f);
  Color tipColor = Color(153.0f, 127.0f, 89.0f);
  float hueVariation = 10.0f;
  float valueVariation = 50.0f;
  // Strand shape: at most strandCount strands (one per mesh vertex, in vertex order), each of
  // strandSegments Bezier segments and strandLength scene units long.
  int strandCount = 1000;
  int strandSegments = 2;
  float strandLength = 10.0f;
};

// Put it on a geometry node with hostrt::AddNodeModifier; it passes the object on unchanged.
class HairModifier : public Modifier {
 public:
  HairModifier();
  explicit HairModifier(const HairSettings& settings);

  HairSettings& Settings() { return settings_; }
  const HairSettings& Settings() const { return settings_; }

  // A new node under the root, named after instance, whose spline shape holds one open strand
  // per vertex of instance's evaluated mesh at time t (world space, identity transform), growing
  // along world +Z from the vertex with a small bend that depends only on the vertex index. A
  // node whose object gives no mesh yields a shape without splines. Throws
  // std::invalid_argument for a null node, and std::bad_alloc (before anything is made) when the
  // strands would hold more than kMaxHairKnots knots, as the host runs out of memory near the
  // modifier's limits.
  INode* ConvertHairsToSplines(INode* instance, TimeValue t = 0);

  static constexpr long long kMaxHairKnots = 1LL << 26;

 private:
  HairSettings settings_;
};

}  // namespace hostrt
