// The host's main window as the plug-in sees it: a handle to own message boxes and dialogs, and
// a place on the screen to centre dialogs on.
#pragma once

#include <windows.h>

namespace hostrt {

class MainWindow {
 public:
  HWND Handle() const;
  RECT Rect() const;
  // Centres child on parent (the main window when parent is null or the main window).
  static void Center(HWND child, HWND parent);
};

}  // namespace hostrt
