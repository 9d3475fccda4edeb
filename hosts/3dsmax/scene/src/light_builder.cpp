// Builder of lights (standard, photometric and sky lights) through the runtime's light control API.
#include "maxsceneload/scene_builders.h"

// Project
#include "maxsceneload/scene_loader.h"

// Host SDK and control API
#include "hostrt/lights_control.h"

// Standard library
#include <stdexcept>

namespace maxscene {

namespace {

Point3 ToPoint3(const Vector3& v) { return Point3(v[0], v[1], v[2]); }

// Colour and intensity are handled separately, so one may be keyed while the other is constant. A
// keyed track passes on its keys alone; the constant setter is not called for it.
std::unique_ptr<Object> MakeStandard(const LightDesc& desc) {
  std::unique_ptr<hostrt::StandardLight> light = hostrt::MakeStandardLight(desc.type);
  if (desc.color.keyed) {
    for (const Key<Vector3>& key : desc.color.keys) light->AddColorKey(key.time, ToPoint3(key.value));
  } else {
    light->SetColor(ToPoint3(desc.color.first()));
  }
  if (desc.intensity.keyed) {
    for (const Key<float>& key : desc.intensity.keys) light->AddIntensityKey(key.time, key.value);
  } else {
    light->SetIntensity(desc.intensity.first());
  }
  light->SetCone(desc.hotspot, desc.falloff);
  return light;
}

std::unique_ptr<Object> MakePhotometric(const LightDesc& desc) {
  std::unique_ptr<hostrt::PhotometricLight> light = hostrt::MakePhotometricLight(desc.type);
  std::vector<Point3> points;
  for (const Vector3& point : desc.shape) points.push_back(ToPoint3(point));
  light->SetShapePoints(std::move(points));
  light->SetRadius(desc.radius);
  // The number is cast unchecked, so it must already be a value of DistTypes.
  light->SetDistribution(static_cast<LightscapeLight::DistTypes>(desc.distribution));
  light->SetFlux(desc.lumen);
  // Only the colour temperature can be keyed here; flux, radius and web rotation are set once.
  if (desc.kelvin.keyed) {
    for (const Key<float>& key : desc.kelvin.keys) light->AddKelvinKey(key.time, key.value);
  } else {
    light->SetKelvin(desc.kelvin.first());
  }
  light->SetWebFile(WideText(desc.webFile));
  light->SetWebRotation(desc.webRotation[0], desc.webRotation[1], desc.webRotation[2]);
  return light;
}

}  // namespace

// BuildTextures must have filled the context before a sky light with an environment texture is
// built: an unknown name makes at() throw std::out_of_range, which the handler below does not
// take. Only std::invalid_argument becomes null with `error` set.
std::unique_ptr<Object> BuildLightObject(const LightDesc& desc, BuildContext& context, std::string& error) {
  try {
    switch (desc.kind) {
      case LightKind::omni:
      case LightKind::spot:
      case LightKind::directional:
        return MakeStandard(desc);
      case LightKind::photometric:
        return MakePhotometric(desc);
      case LightKind::sky: {
        std::unique_ptr<hostrt::SkyLight> sky = hostrt::MakeSkyLight();
        // An empty name means no environment texture, and the sky light is then made without a map
        // block.
        if (!desc.environmentTexture.empty()) sky->AddMapBlock(context.textures.at(desc.environmentTexture));
        return sky;
      }
    }
  } catch (const std::invalid_argument& refusal) {
    error = std::string("the light is refused by the runtime: ") + refusal.what();
  }
  return nullptr;
}

}  // namespace maxscene
