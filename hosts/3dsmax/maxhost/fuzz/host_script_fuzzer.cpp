// libFuzzer target of the script interpreter as the host runs it: through the runtime's
// ExecuteMAXScriptScript, bound to the live host scene (the example scene, with hair, lights and a
// spline, loaded afresh for every input) and with the interpreter's limits as the host sets them.
// Any input runs or fails; it never crashes, hangs or leaks.
#include "maxsceneload/scene_loader.h"

#include "hostrt/reset.h"
#include "maxscript/maxscript.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  if (!maxscene::LoadSceneFile(QEL_FUZZ_SCENE, error)) {
    std::fprintf(stderr, "host script fuzzer: %s\n", error.c_str());
    std::abort();
  }
  // Bytes as Latin-1 characters: every input is a text the host could be handed.
  std::wstring source(data, data + size);
  source.erase(std::find(source.begin(), source.end(), L'\0'), source.end());
#if MAX_RELEASE >= 24000
  ExecuteMAXScriptScript(source.c_str(), MAXScript::ScriptSource::NonEmbedded, TRUE, nullptr, FALSE);
#else
  ExecuteMAXScriptScript(source.c_str(), TRUE, nullptr, FALSE);
#endif
  hostrt::ResetHost();
  return 0;
}
