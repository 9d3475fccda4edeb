// GUP: a global utility plug-in, created and started by the host at start-up. The order of the
// virtual operations is the host's binary contract (2023 adds one before Start).
#pragma once

#include "baseinterface.h"
#include "maxtypes.h"
#include "strclass.h"

#include <windows.h>

#if MAX_RELEASE >= 24000
#include "maxscript/ScriptSource.h"
#endif

class Interface;
class DllDir;
class BitmapManager;
class ITreeEnumProc;
namespace MaxSDK {
namespace AssetManagement {
class AssetUser;
}
}  // namespace MaxSDK

// Results of Start.
#define GUPRESULT_KEEP 0x00
#define GUPRESULT_NOKEEP 0x01
#define GUPRESULT_ABORT 0x03

class GUP : public InterfaceServer {
 public:
  GUPExport GUP();
  GUPExport virtual ~GUP();

  GUPExport virtual HINSTANCE MaxInst();
  GUPExport virtual HWND MaxWnd();
  GUPExport virtual DllDir* MaxDllDir();
  GUPExport virtual Interface* Max();
  GUPExport virtual BitmapManager* Bmi();
  GUPExport virtual int EnumTree(ITreeEnumProc* proc);
#if MAX_RELEASE >= 24000
  GUPExport virtual bool ExecuteStringScript(const MCHAR* string, MAXScript::ScriptSource scriptSource);
#else
  GUPExport virtual bool ExecuteStringScript(const MCHAR* string);
#endif
#if MAX_RELEASE >= 25000
  GUPExport virtual bool ExecuteFileScript(const MCHAR* file, MSTR* captured_error_message = nullptr);
  GUPExport virtual bool ExecuteScriptAsset(const MaxSDK::AssetManagement::AssetUser& asset,
                                            MSTR* captured_error_message = nullptr);
#else
  GUPExport virtual bool ExecuteFileScript(const MCHAR* file);
#endif
  // GUPRESULT_KEEP keeps the plug-in loaded.
  GUPExport virtual DWORD Start() = 0;
  GUPExport virtual void Stop() = 0;
  GUPExport virtual DWORD_PTR Control(DWORD parameter);
  GUPExport virtual IOResult Save(ISave* isave);
  GUPExport virtual IOResult Load(ILoad* iload);
  GUPExport virtual void DeleteThis() = 0;
};
