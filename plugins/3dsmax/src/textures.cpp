// Own header
#include "textures.h"

// Project
#include "conversions.h"
#include "materialtable.h"
#include "pathseparator.h"
#include "scopeexit.h"
#include "smartmaterial.h"

// Host SDK
#include <Util/Path.h>
#include <bitmap.h>
#include <imtl.h>
#include <mesh.h>
#include <stdmat.h>
#include <strclass.h>
#include <windows.h>

// Standard library
#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

namespace {

// Paths baked while the plug-in is loaded, shared by all exports; never cleared.
std::set<std::wstring> bakedPaths;

constexpr int kBakeSize = 1024;

const wchar_t* FileWord(int kind) {
  switch (kind) {
    case kBumpTexture:
      return L"bump";
    case kSpecularTexture:
      return L"specular";
    case kOpacityTexture:
      return L"opacity";
    default:
      return L"diffuse";
  }
}

void SetTexturePath(qel::SmartMaterial& material, int kind, std::string path) {
  switch (kind) {
    case kBumpTexture:
      material.set_bump_texture(std::move(path));
      break;
    case kSpecularTexture:
      material.set_specular_texture(std::move(path));
      break;
    case kOpacityTexture:
      material.set_opacity_texture(std::move(path));
      break;
    default:
      material.set_diffuse_texture(std::move(path));
      break;
  }
}

// The texture path of a bitmap texture: its file resolved to an absolute path, or empty when the
// texture has no loaded image.
std::string BitmapTexturePath(BitmapTex& texture, TimeValue time) {
  Bitmap* bitmap = texture.GetBitmap(time);
  if (bitmap == nullptr || bitmap->Storage() == nullptr) {
    return std::string();
  }
  BitmapInfo info(texture.GetMapName());
  info.SetCurrentFrame(0);
  bitmap->Storage()->GetImageInfo(&info, 0);
  const MaxSDK::Util::Path path = info.GetPathEx();
  return ToNarrow(path.GetResolvedAbsolutePath().GetCStr());
}

// The material's name as part of a baked file name: a path separator in it would put the file
// outside the texture folder, so each becomes an underscore.
std::wstring FileNamePart(const MCHAR* name) {
  std::wstring part = name != nullptr ? name : L"";
  std::replace(part.begin(), part.end(), L'/', L'_');
  std::replace(part.begin(), part.end(), L'\\', L'_');
  return part;
}

// Creates the folder that will hold the file at path when it is missing; failures show up when
// the image is written. The path is handed over in the host's narrow code page, which is the
// platform's own narrow encoding for file names.
void CreateParentFolder(const std::wstring& path) {
#ifdef _WIN32
  // Windows names files in UTF-16: the wide path is taken as it is.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
#else
  const CStr narrow = WStr(path.c_str()).ToCStr();
  const std::filesystem::path folder = std::filesystem::path(std::string(narrow.data())).parent_path();
#endif
  if (!folder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
  }
}

}  // namespace

bool IsBitmapTexture(Texmap* map) { return map != nullptr && map->ClassID() == Class_ID(BMTEX_CLASS_ID, 0); }

void ConvertTexture(MaterialRecord& record, Mtl* mtl, Mesh& mesh, Texmap* map, int kind) {
  if (map == nullptr) {
    return;
  }
  const int ch = map->GetMapChannel();
  if (!mesh.mapSupport(ch)) {
    return;
  }
  const MaterialRecord::Channel entry = MaterialRecord::ChannelOfKind(kind);
  record.channel[entry] = ch;
  BitmapTex* bitmapTexture = IsBitmapTexture(map) ? dynamic_cast<BitmapTex*>(map) : nullptr;
  if (bitmapTexture != nullptr) {
    map->GetUVTransform(record.uvTransform);
    std::string path = BitmapTexturePath(*bitmapTexture, record.time);
    if (!path.empty()) {
      SetTexturePath(*record.material, kind, std::move(path));
    }
    return;
  }
  const std::wstring path = TexturesFolder() + FileNamePart(mtl->GetName().data()) + L"_" + FileWord(kind) + L".png";
  BakeTexture(record, map, path);
  SetTexturePath(*record.material, kind, ToNarrow(path.c_str()));
  record.channel[entry] = map->GetMapChannel();
}

void BakeTexture(MaterialRecord& record, Texmap* map, const std::wstring& path) {
  (void)record;
  if (bakedPaths.count(path) != 0) {
    return;
  }
  bakedPaths.insert(path);
  CreateParentFolder(path);
  BitmapInfo info;
  info.SetName(path.c_str());
  info.SetType(BMM_TRUE_32);
  info.SetWidth(kBakeSize);
  info.SetHeight(kBakeSize);
  Bitmap* bitmap = TheManager != nullptr ? TheManager->Create(&info) : nullptr;
  if (bitmap == nullptr) {
    bakedPaths.erase(path);
    return;
  }
  ScopeExit release([bitmap] { bitmap->DeleteThis(); });
  map->RenderBitmap(0, bitmap, 1.0f, FALSE);
  const bool written = bitmap->OpenOutput(&info) == BMMRES_SUCCESS &&
                       bitmap->Write(&info, BMM_SINGLEFRAME) == BMMRES_SUCCESS;
  bitmap->Close(&info);
  if (!written) {
    // Not taken for a baked file, so a later export tries again.
    bakedPaths.erase(path);
  }
}

std::wstring TexturesFolder() {
  std::wstring folder;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tarsel\\Orbenza 11", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    ScopeExit close([key] { RegCloseKey(key); });
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, L"ResourceFolder", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_SZ && size >= 2) {
      std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
      DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
      if (RegQueryValueExW(key, L"ResourceFolder", nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &bytes) ==
          ERROR_SUCCESS) {
        folder = text.data();
      }
    }
  }
  return folder + kPathSeparator + L"textures" + kPathSeparator;
}
