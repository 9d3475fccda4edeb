// Notifications: functions called by the host when something happens (menus loaded or saved ...).
#pragma once

#include "MaxHeap.h"
#include "coreexp.h"

// Codes. The menu codes carry the path of the menu file (const MCHAR*) as callParam.
#define NOTIFY_APP_DEACTIVATED 0x000000EE
#define NOTIFY_CUI_MENUS_UPDATED 0x000000EF
#define NOTIFY_CUI_MENUS_PRE_SAVE 0x000000F0
#define NOTIFY_CUI_MENUS_POST_SAVE 0x000000F1
#define NOTIFY_VIEWPORT_SAFEFRAME_TOGGLE 0x000000F2
#define NOTIFY_CUI_MENUS_POST_LOAD 0x000000F5

struct NotifyInfo : MaxHeapOperators {
  int intcode;
  void* callParam;
};

typedef void (*NOTIFYPROC)(void* param, NotifyInfo* info);

// Registers proc with param for code; a triple registered already is not added twice. Returns
// TRUE, or FALSE for a null proc.
CoreExport int RegisterNotification(NOTIFYPROC proc, void* param, int code);
// Removes the registration of the triple; FALSE when there was none.
CoreExport int UnRegisterNotification(NOTIFYPROC proc, void* param, int code);
// Removes every registration of proc with param, whatever its code.
CoreExport int UnRegisterNotification(NOTIFYPROC proc, void* param);
// Calls every function registered for code, in the order of registration.
CoreExport void BroadcastNotification(int code);
CoreExport void BroadcastNotification(int code, void* callParam);
