// Running script texts of the host's scripting language.
#pragma once

#include "../coreexp.h"
#include "../strbasic.h"

#include <windows.h>

#if MAX_RELEASE >= 24000
#include "ScriptSource.h"
#endif

class FPValue;

// Runs the script s. With quietErrors an error is not reported to the user (and logged when
// logQuietErrors); fpv, when given, receives the script's result. FALSE when the script fails.
#if MAX_RELEASE >= 24000
ScripterExport BOOL ExecuteMAXScriptScript(const MCHAR* s, MAXScript::ScriptSource scriptSource,
                                           BOOL quietErrors = FALSE, FPValue* fpv = nullptr,
                                           BOOL logQuietErrors = TRUE);
#else
// The older SDKs take the text as MCHAR*; const is taken here so literals may be passed.
ScripterExport BOOL ExecuteMAXScriptScript(const MCHAR* s, BOOL quietErrors = FALSE, FPValue* fpv = nullptr,
                                           BOOL logQuietErrors = TRUE);
#endif
