// Sending the host's notifications.
#pragma once

#include "notify.h"

#include <string>

namespace hostrt {

// Sends a menu notification (NOTIFY_CUI_MENUS_PRE_SAVE, _POST_SAVE, _POST_LOAD) as the host does,
// with the path of the menu file (a const MCHAR*) as callParam.
void SendMenuNotification(int code);
// The menu file path passed with menu notifications (default: MaxMenus.mnux in the UI folder).
void SetMenuFilePath(const std::wstring& path);
// The number of functions registered for code.
int NotificationCount(int code);

}  // namespace hostrt
