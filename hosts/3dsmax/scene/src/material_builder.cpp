// Builder of texture maps (bitmap, checker, gradient, noise) and materials (Standard,
// Multi/Sub-Object, parameter-block materials) through the runtime's material control API. The
// runtime keeps what is built here until its materials are reset.
#include "maxsceneload/scene_builders.h"

// Project
#include "maxsceneload/scene_loader.h"

// Host SDK and control API
#include "hostrt/materials_objects.h"

// Standard library
#include <functional>
#include <stdexcept>

namespace maxscene {

namespace {

Color ToColor(const Vector3& v) { return Color(v[0], v[1], v[2]); }

// Reads the twelve numbers as four rows of three, the layout JsonCursor::MatrixRows produces; the
// fourth row is the translation.
Matrix3 ToMatrix3(const Matrix& m) {
  return Matrix3(Point3(m[0], m[1], m[2]), Point3(m[3], m[4], m[5]), Point3(m[6], m[7], m[8]),
                 Point3(m[9], m[10], m[11]));
}

// Every map is handed over to the runtime through KeepTexmap, so the pointer returned does not own
// it and must not be deleted by the caller.
Texmap* MakeTexture(const TextureDesc& desc) {
  const std::wstring name = WideText(desc.name);
  switch (desc.kind) {
    case TextureKind::bitmap: {
      auto bitmap = std::make_unique<hostrt::BitmapTexture>(WideText(desc.file), desc.mapChannel);
      bitmap->SetName(name.c_str());
      bitmap->SetUVTransform(ToMatrix3(desc.uvTransform));
      return hostrt::KeepTexmap(std::move(bitmap));
    }
    case TextureKind::checker:
      return hostrt::KeepTexmap(hostrt::ProceduralMap::Checker(name, ToColor(desc.color1), ToColor(desc.color2),
                                                               desc.size, desc.size, desc.mapChannel));
    case TextureKind::gradient: {
      // color3 is the middle colour and color2 the end one, hence the order of the arguments
      // below. Without color3 the middle is the average of the ends: (1, 0, 0) and (0, 0, 1) give
      // (0.5, 0, 0.5).
      const Color middle = desc.color3 ? ToColor(*desc.color3) : (ToColor(desc.color1) + ToColor(desc.color2)) * 0.5f;
      return hostrt::KeepTexmap(hostrt::ProceduralMap::Gradient(name, ToColor(desc.color1), middle,
                                                                ToColor(desc.color2), 0.5f, desc.mapChannel));
    }
    case TextureKind::noise:
      return hostrt::KeepTexmap(hostrt::ProceduralMap::Noise(name, ToColor(desc.color1), ToColor(desc.color2),
                                                             desc.size, 1, desc.mapChannel));
  }
  return nullptr;
}

// The index of the Standard material's sub-texture slot of that name, or -1.
int SlotIndex(Mtl& material, const std::string& slot) {
  const std::wstring wanted = WideText(slot);
  // Names are compared exactly, including case, and the first match wins.
  for (int i = 0; i < material.NumSubTexmaps(); ++i) {
    if (std::wstring(material.GetSubTexmapSlotName(i).data()) == wanted) return i;
  }
  return -1;
}

void AddParams(hostrt::ParamBlock& block, const ParamBlockDesc& desc, const BuildContext& context) {
  for (const ParamDesc& param : desc.params) {
    const auto id = static_cast<ParamID>(param.id);
    const std::wstring name = WideText(param.name);
    // The parameter is declared before its value is set under the same id. Which setter runs
    // depends on the type held by the value, not on param.type, so the two have to agree.
    block.AddParam(id, name, name, static_cast<ParamType2>(param.type));
    if (const auto* number = std::get_if<double>(&param.value)) {
      block.SetFloat(id, static_cast<float>(*number));
    } else if (const auto* integer = std::get_if<std::int64_t>(&param.value)) {
      block.SetInt(id, static_cast<int>(*integer));
    } else if (const auto* flag = std::get_if<bool>(&param.value)) {
      // A flag is stored as the integer 1 or 0.
      block.SetInt(id, *flag ? 1 : 0);
    } else if (const auto* colour = std::get_if<Vector3>(&param.value)) {
      block.SetColor(id, ToColor(*colour));
    } else if (const auto* text = std::get_if<std::string>(&param.value)) {
      // Under type 15 a text is the name of a texture, which must already be in the context, and
      // an empty text sets a null map. Under any other type it is stored as a string.
      if (param.type == 15) {
        block.SetTexmap(id, text->empty() ? nullptr : context.textures.at(*text));
      } else {
        block.SetStr(id, WideText(*text));
      }
    }
  }
}

}  // namespace

// Fills the name-to-map table that materials and sky lights look up, so it has to run before them.
// It stops at the first refusal, with the maps made so far still in the context.
bool BuildTextures(const std::vector<TextureDesc>& textures, BuildContext& context, std::string& error) {
  for (const TextureDesc& texture : textures) {
    try {
      context.textures[texture.name] = MakeTexture(texture);
    } catch (const std::invalid_argument& refusal) {
      error = "texture \"" + texture.name + "\": refused by the runtime: " + refusal.what();
      return false;
    }
  }
  return true;
}

bool BuildMaterials(const std::vector<MaterialDesc>& materials, BuildContext& context, std::string& error) {
  std::map<std::string, const MaterialDesc*> byName;
  // The table points into `materials`, which must therefore stay unchanged while the build runs.
  for (const MaterialDesc& material : materials) byName[material.name] = &material;
  // Sub-materials first; the reader has refused cycles.
  std::function<bool(const MaterialDesc&)> build = [&](const MaterialDesc& desc) {
    // A material already built is reused, so a sub-material shared by several parents is made
    // once. For a list of A (a multi with sub B) followed by B, building A builds B first, and the
    // final loop then finds B done.
    if (context.materials.count(desc.name) != 0) return true;
    const std::wstring name = WideText(desc.name);
    try {
      switch (desc.kind) {
        case MaterialKind::standard: {
          auto standard = std::make_unique<hostrt::StandardMaterial>(name);
          standard->SetDiffuse(ToColor(desc.diffuse));
          standard->SetSpecular(ToColor(desc.specular));
          standard->SetShininessLevel(desc.shininess);
          standard->SetShinStrLevel(desc.shininessStrength);
          for (const TextureSlotDesc& slot : desc.maps) {
            const int index = SlotIndex(*standard, slot.slot);
            // The Standard material's slots are fixed, so an unknown name is an error. The
            // unfinished material is still owned by the unique_ptr and is freed on return.
            if (index < 0) {
              error = "material \"" + desc.name + "\": the Standard material has no texture slot \"" + slot.slot + "\"";
              return false;
            }
            standard->SetMap(index, context.textures.at(slot.texture), slot.enabled);
          }
          // Entered in the context only once it is complete and kept by the runtime, so materials
          // found there can be used as subs straight away.
          context.materials[desc.name] = hostrt::KeepMaterial(std::move(standard));
          return true;
        }
        case MaterialKind::multi: {
          std::vector<Mtl*> subs;
          for (const std::string& sub : desc.subMaterials) {
            // An empty name keeps its place as a null entry so that the positions of later subs do
            // not shift: "a", "", "b" gives a, null, b.
            if (sub.empty()) {
              subs.push_back(nullptr);
              continue;
            }
            // The nested call has already set `error` for the sub-material that failed, so it is
            // passed up as it is.
            if (!build(*byName.at(sub))) return false;
            subs.push_back(context.materials.at(sub));
          }
          context.materials[desc.name] =
              hostrt::KeepMaterial(std::make_unique<hostrt::MultiMaterial>(name, std::move(subs)));
          return true;
        }
        case MaterialKind::paramBlock: {
          // classId is dereferenced without a test: a description of this kind must have one.
          auto material =
              std::make_unique<hostrt::ParamBlockMaterial>(name, Class_ID((*desc.classId)[0], (*desc.classId)[1]));
          material->SetColors(ToColor(desc.diffuse), ToColor(desc.specular), desc.shininess);
          for (const TextureSlotDesc& slot : desc.maps) {
            // Here slots are created under the names given, so there is no lookup that could fail
            // as with the Standard material.
            material->AddTexmapSlot(WideText(slot.slot), context.textures.at(slot.texture), slot.enabled);
          }
          for (const ParamBlockDesc& block : desc.paramBlocks) {
            // The material takes over the new block first, and the parameters are then added
            // through the pointer it returns.
            AddParams(*material->AddParamBlock(std::make_unique<hostrt::ParamBlock>(static_cast<BlockID>(block.id))),
                      block, context);
          }
          context.materials[desc.name] = hostrt::KeepMaterial(std::move(material));
          return true;
        }
      }
    } catch (const std::invalid_argument& refusal) {
      // Control falls through to the return of false below, which ends the whole build at this
      // material.
      error = "material \"" + desc.name + "\": refused by the runtime: " + refusal.what();
    }
    return false;
  };
  for (const MaterialDesc& material : materials) {
    if (!build(material)) return false;
  }
  return true;
}

}  // namespace maxscene
