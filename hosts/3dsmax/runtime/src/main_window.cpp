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

#ifdef _WIN32
// On Windows the real user32 shows the plug-in's dialogs and message boxes, and their owner must be
// a window it knows: a hidden top-level window of the same size, made on first use.
HWND MainWindow::Handle() const {
  static const HWND window = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QelHostMainWindow";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPEDWINDOW, kMainWindowRect.left,
                           kMainWindowRect.top, kMainWindowRect.right - kMainWindowRect.left,
                           kMainWindowRect.bottom - kMainWindowRect.top, nullptr, nullptr, windowClass.hInstance,
                           nullptr);
  }();
  return window;
}
#else
HWND MainWindow::Handle() const { return reinterpret_cast<HWND>(kMainWindowHandle); }
#endif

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
