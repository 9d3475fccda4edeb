// The common controls are always known to the layer; initialising them only checks the call.
#include "commctrl.h"

#include "platform_errors.h"

void WINAPI InitCommonControls() {}

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls) {
  if (controls == nullptr || controls->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
