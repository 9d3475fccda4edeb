// The plug-in's resource script, compiled into this program and read through its own handle.
#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

#include "resource.h"
#include "ui_test_support.h"

namespace {

// Resets the scripted user around each test. No steps are queued, because the dialog procedure
// below ends the dialog itself.
class PluginResources : public uitest::UiTest {};

TEST_F(PluginResources, TheStringTableHoldsTheExactTexts) {
  const HMODULE program = GetModuleHandleW(nullptr);
  struct Case {
    UINT id;
    const wchar_t* text;
  };
  const Case cases[] = {
      {1, L"NYVExp"},
      {2, L"Normal"},
      {9, L"Orbenza NYV File Exporter for 3D Studio Max"},
      {10, L"Update"},
      {12, L"Export"},
      {15, L"Settings"},
      {102, L"Render"},
      {103, L"Export Animation "},
      {105, L"Orbenza"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    wchar_t buffer[256];
    // The result is the length without the terminator: 6 for "Update", and 17 for "Export
    // Animation " because its trailing blank counts.
    EXPECT_EQ(LoadStringW(program, c.id, buffer, 256), static_cast<int>(std::wcslen(c.text)));
    EXPECT_STREQ(buffer, c.text);
  }
  wchar_t buffer[256];
  // 0 lies below the first id, 3, 11 and 104 fall between ids that exist, and 116 is the settings
  // dialog's id, which must not be found as a string.
  for (const UINT missing : {0u, 3u, 11u, 104u, 116u}) {
    SCOPED_TRACE(missing);
    EXPECT_EQ(LoadStringW(program, missing, buffer, 256), 0);
  }
}

// One expected control, with its position relative to the dialog's top left corner. The kind is
// compared for buttons only, so other classes carry 0.
struct ControlOutline {
  int id;
  const wchar_t* className;
  const wchar_t* text;
  int x, y, cx, cy;
  DWORD kind;  // button type, or 0
};

// The dialog's controls in tab order, as the settings dialog lays them out (dialog units).
const ControlOutline kOutline[] = {
    {1024, L"Button", L"Curves", 7, 7, 163, 72, BS_GROUPBOX},
    {1025, L"Button", L"Export Hair and Fur as curves", 16, 22, 111, 10, BS_AUTOCHECKBOX},
    {1028, L"Button", L"Export general curves", 16, 32, 87, 10, BS_AUTOCHECKBOX},
    {-1, L"Static", L"Curve radius multiplier", 16, 46, 72, 8, 0},
    {1029, L"msctls_trackbar32", L"", 54, 58, 107, 15, 0},
    {1031, L"Static", L"", 16, 61, 34, 8, 0},
    {1033, L"Button", L"Lights", 7, 83, 163, 34, BS_GROUPBOX},
    {1034, L"Button", L"Export photometric lights", 16, 99, 96, 10, BS_AUTOCHECKBOX},
    {1039, L"Button", L"Animations", 7, 124, 163, 69, BS_GROUPBOX},
    {1035, L"Button", L"Export bones", 16, 141, 59, 10, BS_AUTOCHECKBOX},
    {1036, L"Button", L"Export transform animations", 16, 152, 107, 10, BS_AUTOCHECKBOX},
    {1037, L"Button", L"Export camera animations", 16, 164, 99, 10, BS_AUTOCHECKBOX},
    {1040, L"Button", L"Export Deformable Geometry", 16, 177, 126, 10, BS_AUTOCHECKBOX},
    {1027, L"Button", L"General", 7, 196, 163, 52, BS_GROUPBOX},
    {1032, L"Button", L"Export Cameras", 16, 212, 67, 10, BS_AUTOCHECKBOX},
    {1038, L"Button", L"Export Layers", 16, 226, 61, 10, BS_AUTOCHECKBOX},
    {IDOK, L"Button", L"OK", 120, 255, 50, 14, BS_DEFPUSHBUTTON},
    {IDCANCEL, L"Button", L"Cancel", 57, 255, 50, 14, BS_PUSHBUTTON},
};

// Carries results out of the dialog procedure. The handles in controls are dead once
// DialogBoxParamW returns, so after that only their number is of use.
struct Layout {
  std::wstring caption;
  RECT dialog{};
  std::vector<HWND> controls;
};

// Does all its work in WM_INITDIALOG, the message whose lParam is the value given to
// DialogBoxParamW, here the address of the test's Layout. For other messages lParam means
// something else, so the early return has to come before the cast.
INT_PTR CALLBACK Inspect(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* layout = reinterpret_cast<Layout*>(lParam);
  wchar_t caption[64];
  GetWindowTextW(dialog, caption, 64);
  layout->caption = caption;
  GetWindowRect(dialog, &layout->dialog);
  // Walks the child windows from first to last sibling. The order matters, because control i is
  // compared with row i of the outline.
  for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr; control = GetWindow(control, GW_HWNDNEXT)) {
    layout->controls.push_back(control);
  }
  // Checked here while the dialog exists.
  for (std::size_t i = 0; i < layout->controls.size() && i < std::size(kOutline); ++i) {
    // The loop ends with the shorter of the two lists, so a missing or extra control cannot cause
    // a read past the end; the test compares the counts afterwards.
    const ControlOutline& expected = kOutline[i];
    const HWND control = layout->controls[i];
    SCOPED_TRACE(expected.id);
    EXPECT_EQ(GetDlgCtrlID(control), expected.id);
    wchar_t text[64];
    GetClassNameW(control, text, 64);
    EXPECT_STREQ(text, expected.className);
    GetWindowTextW(control, text, 64);
    EXPECT_STREQ(text, expected.text);
    RECT rect{};
    GetWindowRect(control, &rect);
    // Both rectangles are in screen coordinates, hence the subtraction. Dialog units become pixels
    // by 6/4 across and 13/8 down, multiplied first and then cut to whole numbers: 7 units across
    // give 42 / 4 = 10, and 7 down give 91 / 8 = 11.
    EXPECT_EQ(rect.left - layout->dialog.left, expected.x * 6 / 4);
    EXPECT_EQ(rect.top - layout->dialog.top, expected.y * 13 / 8);
    EXPECT_EQ(rect.right - rect.left, expected.cx * 6 / 4);
    EXPECT_EQ(rect.bottom - rect.top, expected.cy * 13 / 8);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
    // The same low style bits have other meanings for labels and track bars, so they are read as a
    // button type for this class only.
    if (std::wstring(expected.className) == L"Button") {
      EXPECT_EQ(style & BS_TYPEMASK, expected.kind);
    }
    // Check boxes, buttons and the track bar are tab stops; labels and group boxes are not.
    const bool tabStop =
        (std::wstring(expected.className) == L"Button" && expected.kind != BS_GROUPBOX) || expected.id == 1029;
    EXPECT_EQ((style & WS_TABSTOP) != 0, tabStop);
    if (expected.id == 1029) {
      // The horizontal style, TBS_HORZ, is zero and cannot be tested for, so the check is that the
      // vertical bit is absent.
      EXPECT_EQ(style & TBS_VERT, 0u) << "horizontal";
      EXPECT_EQ(style & TBS_NOTICKS, static_cast<DWORD>(TBS_NOTICKS));
    }
  }
  // This procedure reacts to no button press, so this call is what closes the dialog; its 1
  // becomes the result of DialogBoxParamW.
  EndDialog(dialog, 1);
  return TRUE;
}

TEST_F(PluginResources, TheSettingsDialogHasEveryControlOfTheOutline) {
  Layout layout;
  EXPECT_EQ(DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SETTINGS), nullptr, Inspect,
                            reinterpret_cast<LPARAM>(&layout)),
            1);
  EXPECT_EQ(IDD_SETTINGS, 116);
  EXPECT_EQ(layout.caption, L"Orbenza Nyv Export");
  // 177 units across give 1062 / 4 = 265 pixels, and 276 down give 3588 / 8 = 448, both rounded
  // down.
  EXPECT_EQ(layout.dialog.right - layout.dialog.left, 177 * 6 / 4);
  EXPECT_EQ(layout.dialog.bottom - layout.dialog.top, 276 * 13 / 8);
  EXPECT_EQ(layout.controls.size(), std::size(kOutline));
}

}  // namespace
