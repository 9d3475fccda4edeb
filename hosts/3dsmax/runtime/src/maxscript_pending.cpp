// The script runner until the interpreter is part of the runtime: every script fails.
#include "maxscript/maxscript.h"

#include <cstdio>

#if MAX_RELEASE >= 24000
BOOL ExecuteMAXScriptScript(const MCHAR* s, MAXScript::ScriptSource scriptSource, BOOL quietErrors, FPValue* fpv,
                            BOOL logQuietErrors) {
  (void)scriptSource;
#else
BOOL ExecuteMAXScriptScript(const MCHAR* s, BOOL quietErrors, FPValue* fpv, BOOL logQuietErrors) {
#endif
  (void)s;
  (void)quietErrors;
  (void)fpv;
  (void)logQuietErrors;
  std::fputs("MAXScript is not available in this host\n", stderr);
  return FALSE;
}
