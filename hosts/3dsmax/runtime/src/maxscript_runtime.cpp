// ExecuteMAXScriptScript: runs a script text against the live scene. Each call runs in a fresh
// interpreter, so script globals do not carry from one call to the next.
#include "maxscript/maxscript.h"

// Project
#include "hostrt/text_conversion.h"
#include "maxscript_binding.h"
#include "maxscript_interpreter.h"

// Host SDK
#include "GetCOREInterface.h"
#include "ifnpub.h"
#include "maxapi.h"

// Standard library
#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The script's value as the host hands it back: numbers, booleans and strings; anything else void.
void SetResult(const mxs::Value& value, FPValue* fpv) {
  if (fpv == nullptr) {
    return;
  }
  fpv->Free();
  switch (value.kind()) {
    case mxs::ValueKind::Boolean:
      fpv->type = FPValue::TYPE_BOOL_VALUE;
      fpv->i = value.asBoolean() ? 1 : 0;
      break;
    case mxs::ValueKind::Integer:
      fpv->type = FPValue::TYPE_INT_VALUE;
      fpv->i = static_cast<int>(value.asInteger());
      break;
    case mxs::ValueKind::Float:
      fpv->type = FPValue::TYPE_FLOAT_VALUE;
      fpv->f = static_cast<float>(value.asNumber());
      break;
    case mxs::ValueKind::String: {
      const std::wstring text = hostrt::Utf8ToWide(value.asText());
      auto* copy = new MCHAR[text.size() + 1];
      std::copy(text.begin(), text.end(), copy);
      copy[text.size()] = 0;
      fpv->type = FPValue::TYPE_STRING_VALUE;
      fpv->s = copy;
      break;
    }
    default:
      break;
  }
}

BOOL RunScript(const MCHAR* s, BOOL quietErrors, FPValue* fpv) {
  if (s == nullptr) {
    return FALSE;
  }
  Interface* ip = GetCOREInterface();
  hostrt::ScriptScene scene(ip != nullptr ? ip->GetTime() : 0);
  mxs::Interpreter interpreter(scene);
  const mxs::RunResult result = interpreter.run(hostrt::WideToUtf8(s));
  if (result.ok) {
    SetResult(result.result, fpv);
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
  (void)logQuietErrors;
  return RunScript(s, quietErrors, fpv);
}
#else
BOOL ExecuteMAXScriptScript(const MCHAR* s, BOOL quietErrors, FPValue* fpv, BOOL logQuietErrors) {
  (void)logQuietErrors;
  return RunScript(s, quietErrors, fpv);
}
#endif
