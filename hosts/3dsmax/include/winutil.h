// Window helpers of the host's utility library.
#pragma once

#include "coreexp.h"

#include <windows.h>

// Centres a window on its parent (on the main window when parent is null).
UtilExport void CenterWindow(HWND hWndChild, HWND hWndParent);
