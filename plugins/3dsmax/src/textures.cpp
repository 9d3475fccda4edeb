// Own header
#include "textures.h"

// Project
#include "conversions.h"
#include "log.h"
#include "pathseparator.h"
#include "rendererinstallation.h"
#include "rendererversion.h"
#include "scopeexit.h"
#include "smartmaterial.h"
#include "textconversion.h"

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
#include <cstdio>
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
  return ToNarrowPath(path.GetResolvedAbsolutePath().GetCStr());
}

// The material's name as part of a baked file name, in the narrow path form: a path separator in
// it would put the file outside the texture folder, so each becomes an underscore. The
// replacement follows the conversion, which is what may produce a separator.
std::string FileNamePart(const MCHAR* name) {
  std::string part = ToNarrowPath(name);
  std::replace(part.begin(), part.end(), '/', '_');
  std::replace(part.begin(), part.end(), '\\', '_');
  return part;
}

// Creates the folder that will hold the file at path when it is missing. False, with the reason,
// when it cannot be made. The path is handed over in the narrow path form.
bool CreateParentFolder(const std::wstring& path, std::string& reason) {
#ifdef _WIN32
  // Windows names files in UTF-16: the wide path is taken as it is.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
#else
  const std::filesystem::path folder = std::filesystem::path(ToNarrowPath(path.c_str())).parent_path();
#endif
  if (folder.empty()) {
    return true;
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    reason = "the folder \"" + folder.string() + "\" could not be made: " + error.message();
    return false;
  }
  return true;
}

// The name of the record's renderer material; empty without one.
std::string MaterialName(const MaterialRecord& record) {
  return record.material != nullptr ? record.material->name() : std::string();
}

// A failed bake goes to the library's log; while no log file is open, to standard error.
void ReportFailedBake(const MaterialRecord& record, const std::wstring& path, const std::string& reason) {
  const std::string text = "the texture of material \"" + MaterialName(record) + "\" could not be baked into \"" +
                           ToNarrowPath(path.c_str()) + "\": " + reason;
  if (Output2FILE::log_file() != nullptr) {
    QEL_LOG(LL_ERROR) << text;
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

// The folder of a file path, with its closing separator; empty for a bare file name.
std::wstring FolderOf(const std::wstring& file) {
  const std::size_t separator = file.find_last_of(kPathSeparators);
  return separator == std::wstring::npos ? std::wstring() : file.substr(0, separator + 1);
}

}  // namespace

bool IsBitmapTexture(Texmap* map) { return map != nullptr && map->ClassID() == Class_ID(BMTEX_CLASS_ID, 0); }

void ConvertTexture(MaterialRecord& record, Mtl* mtl, Mesh& mesh, Texmap* map, int kind) {
  if (map == nullptr) {
    return;
  }
  const int ch = map->GetMapChannel();
  if (!mesh.mapSupport(ch)) {
    QEL_LOG(LL_WARNING) << "the " << ToNarrowPath(FileWord(kind)) << " texture of material \"" << MaterialName(record)
                        << "\" is left out: the mesh has no map channel " << ch;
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
    } else {
      QEL_LOG(LL_WARNING) << "the " << ToNarrowPath(FileWord(kind)) << " texture of material \"" << MaterialName(record)
                          << "\" is left out: its image \"" << ToNarrowPath(bitmapTexture->GetMapName())
                          << "\" is not loaded";
    }
    return;
  }
  record.channel[entry] = map->GetMapChannel();
  const std::string file = FileNamePart(mtl->GetName().data()) + "_" + ToNarrowPath(FileWord(kind)) + ".png";
  const std::wstring folder = TexturesFolder(record.sceneFile);
  if (folder.empty()) {
    ReportFailedBake(record, CStr(file.c_str()).ToWStr().data(), "there is no texture folder");
    return;
  }
  // The scene names the file by the narrow form it is baked under.
  const std::string path = ToNarrowPath(folder.c_str()) + file;
  if (BakeTexture(record, map, CStr(path.c_str()).ToWStr().data())) {
    SetTexturePath(*record.material, kind, path);
  }
}

bool BakeTexture(MaterialRecord& record, Texmap* map, const std::wstring& path) {
  if (bakedPaths.count(path) != 0) {
    return true;
  }
  std::string reason;
  if (!CreateParentFolder(path, reason)) {
    ReportFailedBake(record, path, reason);
    return false;
  }
  BitmapInfo info;
  info.SetName(path.c_str());
  info.SetType(BMM_TRUE_32);
  info.SetWidth(kBakeSize);
  info.SetHeight(kBakeSize);
  Bitmap* bitmap = TheManager != nullptr ? TheManager->Create(&info) : nullptr;
  if (bitmap == nullptr) {
    ReportFailedBake(record, path, "the host could not create the bitmap");
    return false;
  }
  ScopeExit release([bitmap] { bitmap->DeleteThis(); });
  map->RenderBitmap(0, bitmap, 1.0f, FALSE);
  BMMRES result = bitmap->OpenOutput(&info);
  if (result == BMMRES_SUCCESS) {
    result = bitmap->Write(&info, BMM_SINGLEFRAME);
  }
  bitmap->Close(&info);
  if (result != BMMRES_SUCCESS) {
    // Not taken for a baked file, so a later export tries again.
    ReportFailedBake(record, path, "the image could not be written (bitmap result " + std::to_string(result) + ")");
    return false;
  }
  bakedPaths.insert(path);
  return true;
}

std::wstring TexturesFolder(const std::wstring& sceneFile) {
  std::wstring folder;
  HKEY key = nullptr;
  const std::wstring keyName = L"SOFTWARE\\Tarsel\\Orbenza " + std::to_wstring(kRendererMajor);
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyName.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    ScopeExit close([key] { RegCloseKey(key); });
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, L"ResourceFolder", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ &&
        size >= 2) {
      std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
      DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
      if (RegQueryValueExW(key, L"ResourceFolder", nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &bytes) ==
          ERROR_SUCCESS) {
        folder = text.data();
      }
    }
  }
  if (folder.empty()) {
    // The installation the live link reaches, which may be the current user's.
    folder = RendererInstallation::instance().resource_folder(kRendererMajor, kRendererMajor);
  }
  if (!folder.empty()) {
    return folder + kPathSeparator + L"textures" + kPathSeparator;
  }
  if (!sceneFile.empty()) {
    return FolderOf(sceneFile) + L"textures" + kPathSeparator;
  }
  return std::wstring();
}
