// The host's main window and CenterWindow.
#include "main_window.h"

#include "winutil.h"

#include <cstdint>

namespace hostrt {
namespace {

// The main window has no window of the user-interface layer behind it: a fixed handle names it,
// and it covers a full-HD screen.
const std::uintptr_t kMainWindowHandle = 0x4D41580;
constexpr RECT kMainWindowRect = {0, 0, 1920, 1080};

}  // namespace

HWND MainWindow::Handle() const { return reinterpret_cast<HWND>(kMainWindowHandle); }

RECT MainWindow::Rect() const { return kMainWindowRect; }

void MainWindow::Center(HWND child, HWND parent) {
  RECT childRect;
  if (child == nullptr || !GetWindowRect(child, &childRect)) return;
  RECT parentRect = kMainWindowRect;
  if (parent != nullptr && parent != reinterpret_cast<HWND>(kMainWindowHandle) && !GetWindowRect(parent, &parentRect)) {
    parentRect = kMainWindowRect;
  }
  LONG width = childRect.right - childRect.left;
  LONG height = childRect.bottom - childRect.top;
  int x = static_cast<int>(parentRect.left + (parentRect.right - parentRect.left - width) / 2);
  int y = static_cast<int>(parentRect.top + (parentRect.bottom - parentRect.top - height) / 2);
  SetWindowPos(child, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace hostrt

void CenterWindow(HWND hWndChild, HWND hWndParent) { hostrt::MainWindow::Center(hWndChild, hWndParent); }
