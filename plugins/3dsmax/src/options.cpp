// Own header
#include "options.h"

// Project
#include "nyvexport_main.h"
#include "pathseparator.h"
#include "resource.h"

// Host SDK
#include <Util/IniUtil.h>
#include <commctrl.h>

// Standard library
#include <cmath>
#include <cstdio>
#include <cwchar>

namespace {

// IniPath appends this name to the configuration folder. Its 18 characters count towards the
// 260-character path buffer.
const MCHAR* const kIniFileName = _M("orbenzaexport7.ini");

// The ten switches with their INI places, in the order they are read and written.
struct SwitchEntry {
  const MCHAR* section;
  const MCHAR* key;
  // A pointer to the member, so that Load and Save can run through one table and reach the field
  // with this->*entry.value.
  bool Qel::Options::*value;
  // The value Load takes when the file or the key is missing. It has to agree with the initialiser
  // of the same member in options.h, because that one stands when Load returns early on an empty
  // path.
  bool defaultValue;
};

// Section and key are the names on disk: renaming one here makes Load miss the value stored under
// the old name and fall back to the default. A new switch needs a row here to be loaded and saved,
// and a row in the check box tables to be editable.
const SwitchEntry kSwitches[] = {
    {_M("Curves"), _M("HairAndFur"), &Qel::Options::hairAndFur, true},
    {_M("Curves"), _M("GeneralCurves"), &Qel::Options::generalCurves, false},
    {_M("Lights"), _M("PhotometricLights"), &Qel::Options::photometricLights, true},
    {_M("Lights"), _M("SkyLights"), &Qel::Options::skyLights, true},
    {_M("Animation"), _M("Bones"), &Qel::Options::bones, true},
    {_M("Animation"), _M("TransformAnimations"), &Qel::Options::transformAnimations, true},
    {_M("Animation"), _M("CameraAnimations"), &Qel::Options::cameraAnimations, true},
    {_M("Animation"), _M("Deformable"), &Qel::Options::deformable, true},
    {_M("General"), _M("cameras"), &Qel::Options::cameras, true},
    {_M("General"), _M("Layers"), &Qel::Options::layers, false},
};

// Check boxes of the dialog with their switches. skyLights has none.
struct CheckBoxEntry {
  int id;
  bool Qel::Options::*value;
};

// The check boxes of the curves group, shown and read before the track bar.
const CheckBoxEntry kCurveBoxes[] = {
    {IDC_HAIR_AND_FUR, &Qel::Options::hairAndFur},
    {IDC_GENERAL_CURVES, &Qel::Options::generalCurves},
};

// The other check boxes in the order the dialog shows them.
const CheckBoxEntry kShownBoxes[] = {
    {IDC_PHOTOMETRIC_LIGHTS, &Qel::Options::photometricLights},
    {IDC_LAYERS, &Qel::Options::layers},
    {IDC_BONES, &Qel::Options::bones},
    {IDC_TRANSFORM_ANIMATIONS, &Qel::Options::transformAnimations},
    {IDC_CAMERA_ANIMATIONS, &Qel::Options::cameraAnimations},
    {IDC_DEFORMABLE, &Qel::Options::deformable},
    {IDC_CAMERAS, &Qel::Options::cameras},
};

// ... and in the order OK reads them.
const CheckBoxEntry kReadBoxes[] = {
    {IDC_PHOTOMETRIC_LIGHTS, &Qel::Options::photometricLights},
    {IDC_BONES, &Qel::Options::bones},
    {IDC_TRANSFORM_ANIMATIONS, &Qel::Options::transformAnimations},
    {IDC_CAMERA_ANIMATIONS, &Qel::Options::cameraAnimations},
    {IDC_DEFORMABLE, &Qel::Options::deformable},
    {IDC_CAMERAS, &Qel::Options::cameras},
    {IDC_LAYERS, &Qel::Options::layers},
};

// These ends match the range CurveRadiusMultiplier is tuned for: about a tenth at 1, about ten at
// 100, and close to 1 at the start position of 50.
constexpr int kTrackBarMinimum = 1;
constexpr int kTrackBarMaximum = 100;
constexpr int kTrackBarStart = 50;

}  // namespace

DWORD ReadIniString(LPCMSTR section, LPCMSTR key, LPCMSTR defaultText, LPMSTR buffer, DWORD size, LPCMSTR path) {
  return MaxSDK::Util::GetPrivateProfileStringW(section, key, defaultText, buffer, size, path);
}

BOOL WriteIniString(LPCMSTR section, LPCMSTR key, LPCMSTR text, LPCMSTR path) {
  return MaxSDK::Util::WritePrivateProfileStringW(section, key, text, path);
}

// For the path C:\a.ini and error 5 on an English system the result is: Could not save the
// settings to "C:\a.ini": Access is denied. (error 5). When the system has no text for the code,
// the number follows the colon directly.
std::wstring SaveFailureText(const MCHAR* path, DWORD error) {
  wchar_t reason[512] = L"";
  std::wstring text = std::wstring(L"Could not save the settings to \"") + path + L"\": ";
  // Inserts are ignored because no arguments are passed: a system text with a placeholder such as
  // %1 keeps it literally instead of reading an argument that does not exist.
  if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, reason,
                     sizeof reason / sizeof reason[0], nullptr) != 0) {
    std::wstring sentence = reason;
    // System messages end with a line break, which would push the error number onto a line of its
    // own. The loop also stops on an empty string, so a text made of blanks alone is handled.
    while (!sentence.empty() && (sentence.back() == L'\n' || sentence.back() == L'\r' || sentence.back() == L' ')) {
      sentence.pop_back();
    }
    text += sentence + L" ";
  }
  return text + L"(error " + std::to_wstring(error) + L")";
}

// The scale is exponential, so each step multiplies the value by the same factor, exp(0.0460705)
// or about 1.047. Fifty steps make a factor of about ten, which puts 1 in the middle of the bar
// and gives small and large radii equal room.
float CurveRadiusMultiplier(int position) {
  return 0.0998124033f * std::exp(0.0460705012f * static_cast<float>(position));
}

// The limit is tested before rounding: 0.499 is below it and prints as "0.50", while 0.5 itself
// prints as "0.5".
std::wstring MultiplierLabel(float value) {
  wchar_t text[64];
  std::swprintf(text, sizeof text / sizeof text[0], value < 0.5f ? L"%.2f" : L"%.1f", static_cast<double>(value));
  return text;
}

namespace Qel {

// Load needs ip for the configuration folder, so it runs in the body, after the pointer and the
// default values of all members are set.
Options::Options(Interface* ip) : ip(ip) { Load(); }

void Options::IniPath(MCHAR* path) const {
  // Emptied first, so that the early return below leaves the empty path that Load and Save test
  // for.
  path[0] = 0;
  const MCHAR* folder = ip->GetDir(APP_PLUGCFG_DIR);
  const std::size_t folderLength = folder != nullptr ? std::wcslen(folder) : 0;
  const bool needsSeparator = folderLength > 0 && folder[folderLength - 1] != kPathSeparator;
  const std::size_t length = folderLength + (needsSeparator ? 1 : 0) + std::wcslen(kIniFileName);
  // The length excludes the terminator, so 259 characters still fit and 260 do not. A folder of
  // 240 characters without a final separator gives 240 + 1 + 18 = 259 and passes; one of 241 is
  // refused.
  if (length >= kBufferLength) return;
  if (folderLength > 0) std::wcscpy(path, folder);
  if (needsSeparator) {
    path[folderLength] = kPathSeparator;
    // The separator has overwritten the terminator of the copied folder, and wcscat needs a new
    // one to find the end.
    path[folderLength + 1] = 0;
  }
  std::wcscat(path, kIniFileName);
}

void Options::Load() {
  MCHAR path[kBufferLength];
  IniPath(path);
  if (path[0] == 0) return;
  for (const SwitchEntry& entry : kSwitches) {
    MCHAR value[kBufferLength] = {};
    ReadIniString(entry.section, entry.key, entry.defaultValue ? _M("1") : _M("0"), value, kBufferLength, path);
    // The comparison is exact: a value such as "true" or "01" reads as false, even for a switch
    // whose default is true.
    this->*entry.value = std::wcscmp(value, _M("1")) == 0;
  }
}

bool Options::Save() {
  MCHAR path[kBufferLength];
  IniPath(path);
  if (path[0] == 0) return true;
  for (const SwitchEntry& entry : kSwitches) {
    if (!WriteIniString(entry.section, entry.key, this->*entry.value ? _M("1") : _M("0"), path)) {
      // The first failure tells the user; the later keys would fail for the same reason.
      const DWORD error = GetLastError();
      // The error code was fetched before this line because building the text and opening the box
      // make system calls that can replace the last error.
      MessageBoxW(ip->GetMAXHWnd(), SaveFailureText(path, error).c_str(), _M("Error"), MB_ICONERROR | MB_OK);
      return false;
    }
  }
  return true;
}

// The dialog returns what EndDialog was given: 1 for OK, 0 for Cancel. A dialog that cannot be
// created yields 0 or -1, so the comparison with 1 counts that as not confirmed. The record must
// outlive the call, since the dialog works on it through the pointer passed here.
bool Options::ShowSettings() {
  return DialogBoxParamW(hInstance, MAKEINTRESOURCEW(IDD_SETTINGS), ip->GetMAXHWnd(), SettingsDlgProc,
                         reinterpret_cast<LPARAM>(this)) == 1;
}

void Options::ShowMultiplier(HWND window, float value) {
  SetDlgItemTextW(window, IDC_CURVE_RADIUS_LABEL, MultiplierLabel(value).c_str());
}

float Options::MultiplierFromTrackBar(HWND window) {
  const LRESULT position = SendMessageW(GetDlgItem(window, IDC_CURVE_RADIUS), TBM_GETPOS, 0, 0);
  return CurveRadiusMultiplier(static_cast<int>(position));
}

void Options::ReadDialog(HWND window) {
  for (const CheckBoxEntry& box : kCurveBoxes) {
    this->*box.value = IsDlgButtonChecked(window, box.id) == BST_CHECKED;
  }
  curveRadiusMultiplier = MultiplierFromTrackBar(window);
  for (const CheckBoxEntry& box : kReadBoxes) {
    this->*box.value = IsDlgButtonChecked(window, box.id) == BST_CHECKED;
  }
}

INT_PTR Options::HandleDialogMessage(HWND window, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      CenterWindow(window, GetParent(window));
      SetFocus(window);
      for (const CheckBoxEntry& box : kCurveBoxes) {
        CheckDlgButton(window, box.id, this->*box.value ? BST_CHECKED : BST_UNCHECKED);
      }
      // The track bar always starts in the middle, whatever the multiplier holds.
      HWND trackBar = GetDlgItem(window, IDC_CURVE_RADIUS);
      // The three messages are posted and handled in this order after initialisation. The range
      // has to come before the position, because the track bar clamps a position to the range it
      // has at that moment.
      PostMessageW(trackBar, TBM_SETRANGEMIN, TRUE, kTrackBarMinimum);
      PostMessageW(trackBar, TBM_SETRANGEMAX, TRUE, kTrackBarMaximum);
      PostMessageW(trackBar, TBM_SETPOS, TRUE, kTrackBarStart);
      // The label is set directly, as the posted position has not reached the track bar yet.
      // Position 50 gives 0.99906, which prints as the same "1.0".
      ShowMultiplier(window, 1.0f);
      for (const CheckBoxEntry& box : kShownBoxes) {
        CheckDlgButton(window, box.id, this->*box.value ? BST_CHECKED : BST_UNCHECKED);
      }
      return TRUE;
    }
    // The notification's sender and code are not examined. The result depends on the track bar's
    // position alone, so repeated notifications give the same value.
    case WM_NOTIFY:
      // The multiplier follows the track bar at once and stays even if the dialog is cancelled.
      curveRadiusMultiplier = MultiplierFromTrackBar(window);
      ShowMultiplier(window, curveRadiusMultiplier);
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // The controls are read while the dialog still exists, and before Save, which writes the
          // record and not the dialog. ShowSettings returns true even when the file cannot be
          // written; Save tells the user itself.
          ReadDialog(window);
          EndDialog(window, 1);
          Save();
          return TRUE;
        // The check boxes are not read, so the switches keep their values. The Escape key and the
        // close box arrive here too, since the system's dialog handling turns both into IDCANCEL.
        case IDCANCEL:
          EndDialog(window, 0);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace Qel

INT_PTR CALLBACK SettingsDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Qel::Options* options = nullptr;
  if (message == WM_INITDIALOG) {
    options = reinterpret_cast<Qel::Options*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, lParam);
  } else {
    options = reinterpret_cast<Qel::Options*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  }
  // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG. The user data is still
  // zero then, and FALSE leaves them to the default handling.
  if (options == nullptr) return FALSE;
  return options->HandleDialogMessage(window, message, wParam, lParam);
}
