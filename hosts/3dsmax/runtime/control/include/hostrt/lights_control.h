// Control API of the runtime's lights: standard lights (omni, spot, directional), photometric
// lights with their shape, distribution, luminous output and colour temperature, and the sky
// light with its environment map. Make one with std::make_unique and give it to a node with
// hostrt::SetNodeObject; the scene owns it from then on.
#pragma once

// Host SDK
#include "genlight.h"
#include "lslights.h"
#include "object.h"

// Standard library
#include <memory>
#include <string>
#include <vector>

class Texmap;

namespace hostrt {

// Class id of the sky light.
#define SKY_LIGHT_CLASS_ID Class_ID(0x7BF61478, 0x522E4705)

// Ids of the photometric web block: the file name and the rotations about X, Y and Z in degrees.
enum PhotometricWebParam { kWebFile = 0, kWebRotationX = 1, kWebRotationY = 2, kWebRotationZ = 3 };

// Parameter 2 of every sky-light block holds the environment map.
constexpr short kSkyMapParam = 2;

// A standard light of type OMNI_LIGHT, TSPOT_LIGHT, DIR_LIGHT, FSPOT_LIGHT or TDIR_LIGHT (any
// other type is refused with std::invalid_argument). Its class id follows the type; colour
// (0..255 per channel, white by default) and intensity (1 by default) are keyed over time. The
// cone of a spot light is its hotspot and falloff, full angles in degrees; a directional light's
// are the radii of its beam (43 and 45 by default, as the host's).
class StandardLight : public GenLight {
 public:
  virtual void SetColor(const Point3& rgb) = 0;
  virtual void AddColorKey(TimeValue t, const Point3& rgb) = 0;
  virtual void SetIntensity(float intensity) = 0;
  virtual void AddIntensityKey(TimeValue t, float intensity) = 0;
  virtual void SetCone(float hotspot, float falloff) = 0;
  virtual float Hotspot() const = 0;
  virtual float Falloff() const = 0;
};
std::unique_ptr<StandardLight> MakeStandardLight(int type);

// A photometric light of a type from TARGET_POINT_TYPE to CYLINDER_TYPE (others are refused
// with std::invalid_argument). Defaults: isotropic distribution, 1500 lumen, 6500 K, radius 0,
// no shape points, white filter colour, no web file.
class PhotometricLight : public LightscapeLight {
 public:
  virtual void SetShapePoints(std::vector<Point3> points) = 0;
  virtual void SetRadius(float radius) = 0;
  virtual void SetDistribution(DistTypes distribution) = 0;
  virtual void SetFlux(float lumen) = 0;
  virtual void SetKelvin(float kelvin) = 0;
  virtual void AddKelvinKey(TimeValue t, float kelvin) = 0;
  // The web block (id 3): file name and rotations.
  virtual void SetWebFile(const std::wstring& file) = 0;
  virtual void SetWebRotation(float x, float y, float z) = 0;
};
std::unique_ptr<PhotometricLight> MakePhotometricLight(int type);

// The sky light: its sub-animatables are version-2 parameter blocks, each holding a texture map
// at parameter kSkyMapParam. It converts to its own class only.
class SkyLight : public LightObject {
 public:
  // Appends a block whose map is map (may be null); returns the block's sub-animatable index.
  virtual int AddMapBlock(Texmap* map) = 0;
  // Appends a sub-animatable that is no parameter block (null), as sub-controllers are.
  virtual int AddOtherSub() = 0;
};
std::unique_ptr<SkyLight> MakeSkyLight();

}  // namespace hostrt
