// ExecuteMAXScriptScript: runs a script text against the live scene. Each call runs in a fresh
// interpreter, so script globals do not carry from one call to the next.
#include "maxscript/maxscript.h"

// Project
#include "maxscript_binding.h"
#include "maxscript_interpreter.h"
#include "text_conversion.h"

// Host SDK
#include "GetCOREInterface.h"
#include "maxapi.h"

// Standard library
#include <cstdio>
#include <string>

namespace {

BOOL RunScript(const MCHAR* s, BOOL quietErrors) {
  if (s == nullptr) {
    return FALSE;
  }
  Interface* ip = GetCOREInterface();
  hostrt::ScriptScene scene(ip != nullptr ? ip->GetTime() : 0);
  mxs::Interpreter interpreter(scene);
  const mxs::RunResult result = interpreter.run(hostrt::WideToUtf8(s));
  if (result.ok) {
    return TRUE;
  }
  // The listener's report; a quiet run keeps it to itself (there is no log here to keep it in).
  if (!quietErrors) {
    std::fputs(result.report.c_str(), stderr);
    std::fflush(stderr);
  }
  return FALSE;
}

}  // namespace

#if MAX_RELEASE >= 24000
BOOL ExecuteMAXScriptScript(const MCHAR* s, MAXScript::ScriptSource scriptSource, BOOL quietErrors, FPValue* fpv,
                            BOOL logQuietErrors) {
  (void)scriptSource;
  (void)fpv;
  (void)logQuietErrors;
  return RunScript(s, quietErrors);
}
#else
BOOL ExecuteMAXScriptScript(const MCHAR* s, BOOL quietErrors, FPValue* fpv, BOOL logQuietErrors) {
  (void)fpv;
  (void)logQuietErrors;
  return RunScript(s, quietErrors);
}
#endif
