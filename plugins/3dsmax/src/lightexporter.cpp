/*
 * Sorts a light node by class and writes it through the scene API as an object with a tiny
 * placeholder triangle and an emitting material. Photometric lights are tested first, then sky
 * lights, then omni lights; photometric lights with an extent go to their own export methods. A
 * sky light writes nothing and only leaves its image path in environmentPath, so lights have to be
 * exported before that path is read. The point and omni methods share the order object, geometry,
 * material, shader, and close them in reverse through a common helper.
 */
#include "lightexporter.h"

// Project
#include "conversions.h"
#include "lightcolor.h"
#include "lightvalues.h"
#include "pathseparator.h"
#include "sceneapi.h"
#include "textconversion.h"

// Host SDK
#include "AssetManagement/AssetType.h"
#include "Util/Path.h"
#include "bitmap.h"
#include "genlight.h"
#include "iparamb2.h"
#include "lslights.h"
#include "stdmat.h"

// Platform
#ifdef _WIN32
#include <io.h>
#endif
#include <windows.h>

// Standard library
#include <cstdint>
#include <utility>

namespace {

const Class_ID kPhotometricLightClass(0x30331006, 0x02454BD3);
const Class_ID kSkyLightClass(0x7BF61478, 0x522E4705);
const Class_ID kOmniLightClass(0x1011, 0);
const Class_ID kBitmapTextureClass(0x240, 0);
constexpr SClass_ID kParameterBlockSuperClass = 0x82;

constexpr int kPhotometricWebAsset = 3;
constexpr short kWebParamBlock = 3;
constexpr ParamID kWebFileParam = 0;
constexpr ParamID kWebRotationX = 1;
constexpr ParamID kWebRotationY = 2;
constexpr ParamID kWebRotationZ = 3;
constexpr ParamID kSkyMapParam = 2;

// Mode 0 asks only whether the path exists, not whether it can be read.
bool FileExists(const MSTR& name) { return _access(name.ToCStr().data(), 0) != -1; }

// Three points on one line: the renderer needs an object to carry the light material.
void WritePlaceholderGeometry(qelScene_api* api) {
  float vertices[9];
  for (int i = 0; i < 3; ++i) {
    for (int c = 0; c < 3; ++c) {
      // Gives the points (0, 0, 0), (0.001, 0.001, 0.001) and (0.002, 0.002, 0.002), so the
      // triangle has no area.
      vertices[3 * i + c] = 0.001f * static_cast<float>(i);
    }
  }
  const int triangles[3] = {0, 1, 2};
  api->begin_geometry("triangles");
  // The count is in vertices, not floats: 3 stands for the nine values above.
  const ParameterArray vertexArray{vertices, 3};
  // Three floats a vertex: the element type of a colour array.
  api->parameter("vertices", PT_COLOR_ARRAY, &vertexArray);
  const ParameterArray triangleArray{triangles, 3};
  api->parameter("triangles", PT_INT_ARRAY, &triangleArray);
  api->end_geometry();
}

// Ends the inline surface shader and makes it the material's surface.
void FinishSurfaceShader(qelScene_api* api) {
  api->end_shader();
  // Fetched after the shader is ended and assigned while the material is still open, so
  // end_material has to come last.
  ShaderBuffer* handle = api->current_shader();
  api->assign_shader(0, handle);
  api->end_material();
}

}  // namespace

MSTR FindAssetFile(Interface* ip, int kind, MSTR name) {
  // The name is tried as given before any folder, so a full path that exists is not searched for.
  if (FileExists(name)) {
    return name;
  }
  const auto assetType = static_cast<MaxSDK::AssetManagement::AssetType>(kind);
  const int count = ip->GetAssetDirCount(assetType);
  for (int i = 0; i < count; ++i) {
    MSTR dir = ip->GetAssetDir(i, assetType);
    // On Windows a folder may end in a slash as well; it needs no second separator then.
    bool endsWithSeparator = dir.EndsWith(kPathSeparator, true);
#ifdef _WIN32
    endsWithSeparator = endsWithSeparator || dir.EndsWith(L'/', true);
#endif
    // A folder "maps" needs the separator to give "maps\a.ies" on Windows, while "maps/" already
    // gives "maps/a.ies".
    if (!endsWithSeparator) {
      dir += kPathSeparator;
    }
    MSTR candidate = dir + name;
    if (FileExists(candidate)) {
      return candidate;
    }
  }
  // The empty string is the sign for "not found"; ExportPointLight tests for it with isNull.
  return MSTR();
}

LightExporter::LightExporter(std::shared_ptr<Qel::Options> options, Interface* ip)
    : options(std::move(options)), ip(ip) {}

void LightExporter::ExportLight(INode* node, qel::qelSceneapi_oo& oo, TimeValue t) {
  const ObjectState& state = node->EvalWorldState(t, TRUE);
  Object* obj = state.obj;
  const std::string nodeName = ToNarrow(node->GetName());
  // The counter is part of the material name, so two lights on nodes of the same name get
  // different materials: "Lamp" at counter 4 becomes "Lamp4".
  const std::string lightName = nodeName + std::to_string(lightCounter);
  // Advanced before any early return, so the numbering does not change when a light is switched
  // off or has no object.
  ++lightCounter;
  if (obj == nullptr) {
    return;
  }

  // Each path through this branch returns, so a photometric light is not tried as a sky or omni
  // light, even when its switch is off.
  if (obj->IsSubClassOf(kPhotometricLightClass)) {
    if (!options->photometricLights) {
      return;
    }
    auto* light = static_cast<LightscapeLight*>(obj);
    switch (light->Type()) {
      case LightscapeLight::TARGET_AREA_TYPE:
      case LightscapeLight::AREA_TYPE:
        ExportShapeLight(light, node, oo, t, nodeName, lightName);
        return;
      case LightscapeLight::CYLINDER_TYPE:
        ExportCylinderLight(light, node, oo, t, nodeName, lightName);
        return;
      case LightscapeLight::SPHERE_TYPE:
        ExportSphereLight(light, node, oo, t, nodeName, lightName);
        return;
      case LightscapeLight::TARGET_POINT_TYPE:
      case LightscapeLight::POINT_TYPE:
        ExportPointLight(light, oo, t, nodeName, lightName);
        return;
      default:
        return;
    }
  }

  // With the sky-light switch off, the object goes on to the omni test below.
  if (options->skyLights && obj->CanConvertToType(kSkyLightClass)) {
    ReadSkyLight(obj, t);
    return;
  }

  if (obj->CanConvertToType(kOmniLightClass) && static_cast<GenLight*>(obj)->Type() == 0) {
    ExportOmniLight(static_cast<GenLight*>(obj), oo, t, nodeName, lightName);
  }
}

void LightExporter::ExportPointLight(LightscapeLight* light, qel::qelSceneapi_oo& oo, TimeValue t,
                                     const std::string& nodeName, const std::string& lightName) {
  qelScene_api* api = oo.api();
  bool isIes = false;
  MSTR file;
  IParamBlock2* web = nullptr;
  // A web light becomes an IES light only if its file name ends in "ies", in either case, and the
  // file is found. Otherwise it is written as a plain point light with its lumen value and colour.
  if (light->GetDistribution() == LightscapeLight::WEB_DIST) {
    web = light->GetParamBlockByID(kWebParamBlock);
    // The string may be null, both without a parameter block and without a value; the next line
    // turns that into an empty name.
    const MCHAR* webFile = web != nullptr ? web->GetStr(kWebFileParam, 0, 0) : nullptr;
    file = MSTR(webFile != nullptr ? webFile : L"");
    if (file.EndsWith(MSTR(L"ies"), false)) {
      file = FindAssetFile(ip, kPhotometricWebAsset, file);
      isIes = !file.isNull();
    }
  }

  api->begin_object(nodeName.c_str(), true);
  if (isIes) {
    qelMatrix m;
    // web cannot be null here, because isIes requires a file name that was read from it. The X
    // angle is offset by a quarter turn: a stored 30 becomes 120.
    const float rotationX = 90.0f + web->GetFloat(kWebRotationX, 0, 0);
    const double x = rotationX;
    const double y = web->GetFloat(kWebRotationY, 0, 0);
    const double z = web->GetFloat(kWebRotationZ, 0, 0);
    m.rotate_degrees(x, y, z);
    api->transform(m);
  }
  WritePlaceholderGeometry(api);
  api->begin_material(lightName.c_str(), true);
  if (isIes) {
    api->begin_shader(nullptr, "qel_ies_light");
    const CStr path = file.ToCStr();
    api->parameter("file", PT_STRING, path.data());
  } else {
    api->begin_shader(nullptr, "qel_point_light");
    // The flag goes with the quantity sent as power: 1 here with the lumen value, 0 in
    // ExportOmniLight with the intensity.
    api_set_bool(api, "lumen", 1);
    api_set_int(api, "power", SaturatedInt(LightLumen(light, 0)));
    const LightRgb color = LightColor(light, t);
    api_set_color_ref(api, "color", qelColor(color.r, color.g, color.b));
  }
  FinishSurfaceShader(api);
  api->end_object();
}

void LightExporter::ExportOmniLight(GenLight* light, qel::qelSceneapi_oo& oo, TimeValue t, const std::string& nodeName,
                                    const std::string& lightName) {
  qelScene_api* api = oo.api();
  api->begin_object(nodeName.c_str(), true);
  WritePlaceholderGeometry(api);
  api->begin_material(lightName.c_str(), true);
  api->begin_shader(nullptr, "qel_point_light");
  api_set_bool(api, "lumen", 0);
  api_set_int(api, "power", SaturatedInt(LightIntensity(light, t)));
  const LightRgb color = LightRgbColor(light, 0);
  // These components are scaled down by 255, so 51 becomes 0.2. ExportPointLight has no such step
  // because its colour already has 1 as its upper limit.
  api_set_color_ref(api, "color",
                    qelColor(static_cast<float>(color.r / 255.0), static_cast<float>(color.g / 255.0),
                             static_cast<float>(color.b / 255.0)));
  FinishSurfaceShader(api);
  api->end_object();
}

// Each bitmap found overwrites environmentPath, so the last one wins. A sky light without a usable
// bitmap leaves the path of an earlier light in place.
void LightExporter::ReadSkyLight(Object* obj, TimeValue t) {
  for (int i = 0; i < obj->NumSubs(); ++i) {
    Animatable* sub = obj->SubAnim(i);
    if (sub == nullptr || sub->SuperClassID() != kParameterBlockSuperClass) {
      continue;
    }
    auto* block = dynamic_cast<IParamBlock2*>(sub);
    if (block == nullptr) {
      continue;
    }
    // Starts as null, so a parameter that yields no map is caught by the test below. The class
    // test there is also what permits the cast to BitmapTex.
    Texmap* map = nullptr;
    Interval validity;
    block->GetValue(kSkyMapParam, 0, map, validity, 0);
    if (map == nullptr || map->ClassID() != kBitmapTextureClass) {
      continue;
    }
    auto* texture = static_cast<BitmapTex*>(map);
    Bitmap* bitmap = texture->GetBitmap(t);
    BitmapInfo info(texture->GetMapName());
    info.SetCurrentFrame(0);
    // The image information comes from the bitmap's storage, so a map whose image could not be
    // loaded is passed over.
    if (bitmap == nullptr || bitmap->Storage() == nullptr) {
      continue;
    }
    // Has to come before the path is read, since it fills info from the loaded image.
    bitmap->Storage()->GetImageInfo(&info, 0);
    environmentPath = ToNarrowPath(info.GetPathEx().GetResolvedAbsolutePath().GetCStr());
  }
}
