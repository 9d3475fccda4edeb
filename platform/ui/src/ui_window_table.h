// The windows of the layer: dialogs and their controls, found by handle.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform_ui.h"

namespace qelui {

enum class WindowKind { Dialog, Button, Static, Edit, TrackBar, Other };

struct Window {
  HWND handle = nullptr;
  HWND parent = nullptr;  // a control's dialog, or a dialog's owner
  HINSTANCE module = nullptr;
  WindowKind kind = WindowKind::Other;
  std::wstring className;
  std::wstring text;
  int id = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{};  // pixels: screen for dialogs, within the dialog for controls
  bool enabled = true;
  LONG_PTR userData = 0;
  HFONT font = nullptr;
  std::vector<HWND> children;
  UINT check = BST_UNCHECKED;
  int rangeMin = 0;
  int rangeMax = 100;
  int position = 0;
  int pageSize = 20;
  int lineSize = 1;
  DLGPROC procedure = nullptr;
  LONG_PTR messageResult = 0;
  LONG_PTR dialogUser = 0;
  bool ended = false;
  INT_PTR result = 0;
};

// The kind of control that a class name makes (compared without case, as Windows does).
WindowKind KindOfClass(const std::wstring& className);

class WindowTable {
 public:
  // A new window with a fresh handle; a control is added to its parent's children.
  Window& Create(WindowKind kind, HWND parent);
  // Null for a handle that names no window.
  Window* Find(HWND handle);
  // Destroys the window and its controls.
  void Destroy(HWND handle);
  void Clear();

  HWND focus() const { return focus_; }
  void set_focus(HWND window) { focus_ = window; }

 private:
  std::map<HWND, std::unique_ptr<Window>> windows_;
  ULONG_PTR nextHandle_ = 0x10010;
  HWND focus_ = nullptr;
};

// The process's one table (the library is shared, so every module sees the same windows).
WindowTable& Windows();

}  // namespace qelui
