// Reading of lights: standard lights, photometric lights (types 532 to 543) and the sky light.
#include "scene_parse_parts.h"

#include <map>
#include <string>

namespace maxscene {

// The member list accepts what any kind of light may have; the checks after the kind is known then
// refuse what does not fit it. Members left out keep the defaults of LightDesc.
LightDesc ReadLight(const JsonCursor& at) {
  at.ExpectObject({"type", "kind", "lightType", "color", "intensity", "distribution", "lumen", "kelvin", "radius",
                   "shape", "webFile", "webRotation", "environment"},
                  "a light");
  static const std::map<std::string, LightKind> kKinds = {{"omni", LightKind::omni},
                                                          {"spot", LightKind::spot},
                                                          {"directional", LightKind::directional},
                                                          {"photometric", LightKind::photometric},
                                                          {"sky", LightKind::sky}};
  const JsonCursor kindAt = at.At("kind");
  const auto kind = kKinds.find(kindAt.String("a light kind"));
  // Fail throws, so the iterator is dereferenced below only when the kind was found.
  if (kind == kKinds.end()) kindAt.Fail("a light kind (omni, spot, directional, photometric, sky)");
  LightDesc light;
  light.kind = kind->second;
  // Gives each kind a starting type number, which stands when the file has no "lightType". A
  // photometric light without one ends up as 533, a spot as 1.
  switch (light.kind) {
    case LightKind::omni:
      light.type = 0;
      break;
    case LightKind::spot:
      light.type = 1;
      break;
    case LightKind::directional:
      light.type = 2;
      break;
    case LightKind::photometric:
      light.type = 533;
      break;
    case LightKind::sky:
      light.type = 0;
      break;
  }
  const bool photometric = light.kind == LightKind::photometric;
  // Reports the first of these members that is present, at its own place in the file, rather than
  // dropping it silently.
  for (const char* member : {"distribution", "lumen", "kelvin", "radius", "shape", "webFile", "webRotation"}) {
    if (!photometric && at.Has(member)) at.At(member).Fail("no such member on a light that is not photometric");
  }
  // Once this has passed, an "environment" member can only belong to a sky light, so the read at
  // the end does not ask for the kind again.
  if (light.kind != LightKind::sky && at.Has("environment")) {
    at.At("environment").Fail("no environment on a light that is not a sky light");
  }
  if (at.Has("lightType")) {
    // The two ranges do not overlap, so a number cannot contradict the photometric kind: 540 is
    // refused on an omni light and 1 on a photometric one.
    light.type = photometric ? static_cast<int>(at.At("lightType").Integer(532, 543, "a photometric light type"))
                             : static_cast<int>(at.At("lightType").Integer(0, 531, "a standard light type"));
  }
  // Colour, intensity and kelvin may be keyed over time, whereas lumen, radius and the web
  // rotation are single values.
  if (at.Has("color")) light.color = ReadAnimatedVector(at.At("color"), "a colour [r, g, b] of 0 to 255");
  if (at.Has("intensity")) light.intensity = ReadAnimatedFloat(at.At("intensity"), "an intensity");
  if (at.Has("distribution")) {
    light.distribution = static_cast<int>(at.At("distribution").Integer(0, 3, "a distribution code"));
  }
  if (at.Has("lumen")) light.lumen = at.At("lumen").FloatAtLeast(0.0f, true, "a luminous output in lumen");
  if (at.Has("kelvin")) light.kelvin = ReadAnimatedFloat(at.At("kelvin"), "a colour temperature in kelvin");
  if (at.Has("radius")) light.radius = at.At("radius").FloatAtLeast(0.0f, true, "a radius");
  if (at.Has("shape")) {
    const JsonCursor shape = at.At("shape");
    // No minimum or maximum is given, so an empty shape is accepted and leaves no points.
    const std::size_t count = shape.ExpectArray("an array of shape points");
    for (std::size_t i = 0; i < count; ++i) light.shape.push_back(shape.At(i).Vector("a point [x, y, z]"));
  }
  if (at.Has("webFile")) light.webFile = at.At("webFile").String("a web file name");
  if (at.Has("webRotation")) light.webRotation = at.At("webRotation").Vector("rotations [x, y, z] in degrees");
  if (at.Has("environment")) light.environmentTexture = at.At("environment").String("a texture name", false);
  return light;
}

}  // namespace maxscene
