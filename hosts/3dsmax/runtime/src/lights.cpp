// The runtime's lights: standard, photometric and sky lights.
#include "hostrt/lights_control.h"

// Project
#include "hostrt/materials_objects.h"
#include "keyed.h"
#include "runtime_object.h"

// Host SDK
#include "plugapi.h"

// Standard library
#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace hostrt {
namespace {

// Also serves as the type check for MakeStandardLight: it runs while the base class is being
// constructed, so an unknown type throws before a light exists.
Class_ID StandardLightClass(int type) {
  switch (type) {
    case OMNI_LIGHT:
      return Class_ID(OMNI_LIGHT_CLASS_ID, 0);
    case TSPOT_LIGHT:
      return Class_ID(SPOT_LIGHT_CLASS_ID, 0);
    case DIR_LIGHT:
      return Class_ID(DIR_LIGHT_CLASS_ID, 0);
    case FSPOT_LIGHT:
      return Class_ID(FSPOT_LIGHT_CLASS_ID, 0);
    case TDIR_LIGHT:
      return Class_ID(TDIR_LIGHT_CLASS_ID, 0);
    default:
      throw std::invalid_argument("MakeStandardLight: unknown standard light type " + std::to_string(type));
  }
}

// The default branch stands for TDIR_LIGHT. An unknown type can reach it too, but
// StandardLightClass throws in the same constructor call, so that name is never used.
const wchar_t* StandardLightName(int type) {
  switch (type) {
    case OMNI_LIGHT:
      return L"Omnilight";
    case TSPOT_LIGHT:
      return L"Targetspot";
    case DIR_LIGHT:
      return L"Directionallight";
    case FSPOT_LIGHT:
      return L"Freespot";
    default:
      return L"TargetDirectionallight";
  }
}

// Color and intensity are separate tracks, each either constant or keyed, while the cone values do
// not vary with time.
class StandardLightObject : public RuntimeObject<StandardLight> {
 public:
  explicit StandardLightObject(int type)
      : RuntimeObject(StandardLightClass(type), StandardLightName(type)), type_(type) {}

  int Type() override { return type_; }
  // The track intersects valid with its own interval and never widens it, so a caller can pass one
  // interval through several getters and end up with the stretch common to them.
  Point3 GetRGBColor(TimeValue t, Interval& valid) override { return color_.Value(t, &valid); }
  float GetIntensity(TimeValue t, Interval& valid) override { return intensity_.Value(t, &valid); }

  // Setting a constant drops every key of the track. Adding a key does the reverse: from the first
  // key on, the constant is no longer read.
  void SetColor(const Point3& rgb) override { color_.SetConstant(rgb); }
  void AddColorKey(TimeValue t, const Point3& rgb) override { color_.SetKey(t, rgb); }
  void SetIntensity(float intensity) override { intensity_.SetConstant(intensity); }
  // With intensity keys of 1 at tick 0 and 3 at tick 4800, tick 1200 gives 1 + 2 * 0.25 = 1.5,
  // valid for that tick alone. After tick 4800 the value stays 3.
  void AddIntensityKey(TimeValue t, float intensity) override { intensity_.SetKey(t, intensity); }
  void SetCone(float hotspot, float falloff) override {
    hotspot_ = hotspot;
    falloff_ = falloff;
  }
  float Hotspot() const override { return hotspot_; }
  float Falloff() const override { return falloff_; }

 private:
  int type_;
  Keyed<Point3> color_{Point3(255.0f, 255.0f, 255.0f)};
  Keyed<float> intensity_{1.0f};
  float hotspot_ = 43.0f;
  float falloff_ = 45.0f;
};

// Kelvin is the only value here that can be keyed; flux, radius, shape and distribution are plain
// members. The web file and its rotation live in a parameter block that the light owns and shows
// to the host.
class PhotometricLightObject : public RuntimeObject<PhotometricLight> {
 public:
  // The name follows the parity of type: even is a target light, odd a free one. The range is not
  // checked here but in MakePhotometricLight.
  explicit PhotometricLightObject(int type)
      : RuntimeObject(LIGHTSCAPE_LIGHT_CLASS, type % 2 == 0 ? L"Target_Light" : L"Free_Light"),
        type_(type),
        web_(std::make_unique<ParamBlock>(static_cast<BlockID>(PB_WEB))) {
    // The parameters are declared here, before any setter can run, because SetWebFile and
    // SetWebRotation address them by these ids.
    web_->AddParam(kWebFile, L"webFile", L"Web File", TYPE_STRING);
    web_->AddParam(kWebRotationX, L"webRotateX", L"Rotate X", static_cast<ParamType2>(TYPE_FLOAT));
    web_->AddParam(kWebRotationY, L"webRotateY", L"Rotate Y", static_cast<ParamType2>(TYPE_FLOAT));
    web_->AddParam(kWebRotationZ, L"webRotateZ", L"Rotate Z", static_cast<ParamType2>(TYPE_FLOAT));
  }

  int Type() override { return type_; }
  Point3 GetRGBColor(TimeValue t, Interval& valid) override {
    (void)t;
    (void)valid;
    // Constant white, independent of kelvin_. Leaving valid untouched is right for a constant, as
    // it puts no limit on the caller's interval.
    return Point3(255.0f, 255.0f, 255.0f);
  }
  float GetIntensity(TimeValue t, Interval& valid) override { return GetResultingIntensity(t, valid); }

  DistTypes GetDistribution() const override { return distribution_; }
  IntensityType GetIntensityType() override { return LUMENS; }
  float GetKelvin(TimeValue t, Interval& v) override { return kelvin_.Value(t, &v); }
  float GetRadius(TimeValue t, Interval& valid) const override {
    (void)t;
    (void)valid;
    return radius_;
  }
  // Returns the full number of points even when fewer are copied, so a call with a null buffer
  // asks for the size needed. With 4 points and bufSize 2, two are copied and 4 is returned.
  int GetShape(Point3* pointsOut, int bufSize) const override {
    const int count = static_cast<int>(points_.size());
    if (pointsOut != nullptr && bufSize > 0) {
      std::copy_n(points_.begin(), std::min(count, bufSize), pointsOut);
    }
    return count;
  }
  float GetResultingFlux(TimeValue t, Interval& valid) const override { return GetFlux(t, valid); }
  // Derived from flux_ on each call, so SetFlux is enough to change it. The default 1500 gives
  // 1500 / 12.566, about 119.4.
  float GetResultingIntensity(TimeValue t, Interval& valid) const override {
    // An isotropic source spreads its output over the full sphere of 4 pi steradians.
    return GetFlux(t, valid) / (4.0f * 3.14159265f);
  }
  float GetFlux(TimeValue t, Interval& valid) const override {
    (void)t;
    (void)valid;
    return flux_;
  }

  int NumParamBlocks() override { return 1; }
  // The same block is reached by index, by PB_WEB and as the only sub-animatable. Callers get a
  // plain pointer, and the light keeps ownership.
  IParamBlock2* GetParamBlock(int i) override { return i == 0 ? web_.get() : nullptr; }
  IParamBlock2* GetParamBlockByID(short id) override { return id == PB_WEB ? web_.get() : nullptr; }
  int NumSubs() override { return 1; }
  Animatable* SubAnim(int i) override { return i == 0 ? web_.get() : nullptr; }

  void SetShapePoints(std::vector<Point3> points) override { points_ = std::move(points); }
  void SetRadius(float radius) override { radius_ = radius; }
  void SetDistribution(DistTypes distribution) override { distribution_ = distribution; }
  void SetFlux(float lumen) override { flux_ = lumen; }
  void SetKelvin(float kelvin) override { kelvin_.SetConstant(kelvin); }
  void AddKelvinKey(TimeValue t, float kelvin) override { kelvin_.SetKey(t, kelvin); }
  void SetWebFile(const std::wstring& file) override { web_->SetStr(kWebFile, file); }
  void SetWebRotation(float x, float y, float z) override {
    web_->SetFloat(kWebRotationX, x);
    web_->SetFloat(kWebRotationY, y);
    web_->SetFloat(kWebRotationZ, z);
  }

 private:
  int type_;
  DistTypes distribution_ = ISOTROPIC_DIST;
  float flux_ = 1500.0f;
  float radius_ = 0.0f;
  Keyed<float> kelvin_{6500.0f};
  std::vector<Point3> points_;
  std::unique_ptr<ParamBlock> web_;
};

// Sub-animatables and parameter blocks share one list and one numbering. Slots are only ever
// appended, so an index handed out by an Add method stays valid for the light's lifetime.
class SkyLightObject : public RuntimeObject<SkyLight> {
 public:
  SkyLightObject() : RuntimeObject(SKY_LIGHT_CLASS_ID, L"Skylight") {}

  int NumSubs() override { return static_cast<int>(subs_.size()); }
  // Null has two meanings: an index out of range, or a slot made by AddOtherSub. Callers looping
  // up to NumSubs must therefore check each result.
  Animatable* SubAnim(int i) override {
    return i >= 0 && i < NumSubs() ? subs_[static_cast<std::size_t>(i)].get() : nullptr;
  }
  int NumParamBlocks() override { return NumSubs(); }
  IParamBlock2* GetParamBlock(int i) override {
    return i >= 0 && i < NumSubs() ? subs_[static_cast<std::size_t>(i)].get() : nullptr;
  }

  int AddMapBlock(Texmap* map) override {
    // The block's id is the index it is about to take, so this must come before the push_back. A
    // map, an other sub and a second map give blocks with ids 0 and 2.
    auto block = std::make_unique<ParamBlock>(static_cast<BlockID>(subs_.size()));
    block->AddParam(kSkyMapParam, L"sky_color_map", L"Sky Color Map", TYPE_TEXMAP);
    block->SetTexmap(kSkyMapParam, map);
    subs_.push_back(std::move(block));
    return NumSubs() - 1;
  }
  int AddOtherSub() override {
    // The empty slot holds a position, so a map block added later gets a higher index and the host
    // sees a sub that has no parameter block.
    subs_.push_back(nullptr);
    return NumSubs() - 1;
  }

 private:
  // Growing the list moves only the owning pointers, so block addresses already given to the host
  // stay good.
  std::vector<std::unique_ptr<ParamBlock>> subs_;
};

}  // namespace

std::unique_ptr<StandardLight> MakeStandardLight(int type) { return std::make_unique<StandardLightObject>(type); }

std::unique_ptr<PhotometricLight> MakePhotometricLight(int type) {
  // Checked before construction because the constructor takes any number and would name the light
  // by parity alone. Both ends of the range are accepted.
  if (type < LightscapeLight::TYPE_BASE || type > LightscapeLight::LAST_TYPE) {
    throw std::invalid_argument("MakePhotometricLight: unknown photometric light type " + std::to_string(type));
  }
  return std::make_unique<PhotometricLightObject>(type);
}

std::unique_ptr<SkyLight> MakeSkyLight() { return std::make_unique<SkyLightObject>(); }

}  // namespace hostrt
