// GUP's default operations.
#include "gup.h"

#include "GetCOREInterface.h"
#include "hostrt/text_conversion.h"
#include "maxscript/maxscript.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The text of a script file (UTF-8), or nothing when it cannot be read.
bool ReadScriptFile(const MCHAR* file, std::wstring& text) {
  if (file == nullptr) return false;
  // The wide name goes through UTF-8 to u8path, which reads it as UTF-8 whatever the system's
  // narrow encoding is. Binary mode keeps the line ends as they are in the file.
  std::ifstream in(std::filesystem::u8path(hostrt::WideToUtf8(file)), std::ios::binary);
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  text = hostrt::Utf8ToWide(bytes);
  return true;
}

// True when the script system reports success; the two branches differ only in the script source
// argument, which the newer SDK requires.
bool RunScript(const std::wstring& text) {
#if MAX_RELEASE >= 24000
  return ExecuteMAXScriptScript(text.c_str(), MAXScript::ScriptSource::NonEmbedded) != FALSE;
#else
  return ExecuteMAXScriptScript(text.c_str()) != FALSE;
#endif
}

}  // namespace

GUP::GUP() = default;
GUP::~GUP() = default;

HINSTANCE GUP::MaxInst() { return nullptr; }
HWND GUP::MaxWnd() { return GetCOREInterface()->GetMAXHWnd(); }
DllDir* GUP::MaxDllDir() { return nullptr; }
Interface* GUP::Max() { return GetCOREInterface(); }
BitmapManager* GUP::Bmi() { return nullptr; }

int GUP::EnumTree(ITreeEnumProc* proc) {
  (void)proc;
  // No node is visited and proc is not called.
  return 0;
}

#if MAX_RELEASE >= 24000
bool GUP::ExecuteStringScript(const MCHAR* string, MAXScript::ScriptSource scriptSource) {
  // The null test comes first, so a null string gives false without reaching the script system.
  return string != nullptr && ExecuteMAXScriptScript(string, scriptSource) != FALSE;
}
#else
bool GUP::ExecuteStringScript(const MCHAR* string) {
  return string != nullptr && ExecuteMAXScriptScript(string) != FALSE;
}
#endif

#if MAX_RELEASE >= 25000
bool GUP::ExecuteFileScript(const MCHAR* file, MSTR* captured_error_message) {
  std::wstring text;
  if (!ReadScriptFile(file, text)) {
    // The message is optional and is written only when the file cannot be read; the outcome of
    // running the script comes back through the return value alone.
    if (captured_error_message != nullptr) {
      *captured_error_message = (std::wstring(L"cannot read script file ") + (file != nullptr ? file : L"")).c_str();
    }
    return false;
  }
  return RunScript(text);
}

bool GUP::ExecuteScriptAsset(const MaxSDK::AssetManagement::AssetUser& asset, MSTR* captured_error_message) {
  // Script assets are not resolved by this host.
  (void)asset;
  if (captured_error_message != nullptr) *captured_error_message = L"script assets are not supported";
  return false;
}
#else
bool GUP::ExecuteFileScript(const MCHAR* file) {
  std::wstring text;
  // A file that cannot be read gives false and nothing is run.
  return ReadScriptFile(file, text) && RunScript(text);
}
#endif

DWORD_PTR GUP::Control(DWORD parameter) {
  (void)parameter;
  return 0;
}

IOResult GUP::Save(ISave* isave) {
  (void)isave;
  // A plug-in that does not override this writes no data and still reports success.
  return IO_OK;
}

IOResult GUP::Load(ILoad* iload) {
  (void)iload;
  return IO_OK;
}
