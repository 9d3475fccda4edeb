// The plug-in's settings record: ten export switches kept in the INI file "orbenzaexport7.ini"
// in the host's plug-in configuration folder, and the curve-radius multiplier, which lasts while
// the plug-in is loaded. One record is shared by the plug-in object, the action callback and every
// scene exporter; the settings dialog edits it.
#pragma once

// Host SDK
#include <max.h>
#include <windows.h>

// Standard library
#include <string>

namespace Qel {

class Options {
 public:
  // Path and value buffers of the INI functions, in characters with the terminator.
  static constexpr DWORD kBufferLength = 260;

  // The defaults, then Load.
  explicit Options(Interface* ip);

  // Each switch becomes true exactly when its key holds "1"; a missing file or key keeps the
  // default. The multiplier is not touched.
  void Load();
  // Writes all ten switches as "1" or "0". A file that cannot be written is left as it was, and a
  // message box ("Error") names it and the reason; the record keeps its values. False then.
  bool Save();
  // The INI file's path into a buffer of kBufferLength characters: the configuration folder, the
  // platform's separator unless the folder already ends with it, and the file name. An empty folder
  // gives the bare file name; a folder too long for the buffer gives an empty path, which Load and
  // Save then leave alone (a cut path would name another file).
  void IniPath(MCHAR* path) const;

  // Runs the settings dialog modally; true when it ended with OK.
  bool ShowSettings();
  // The dialog's behaviour for one message.
  INT_PTR HandleDialogMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  bool hairAndFur = true;
  bool generalCurves = false;
  bool photometricLights = true;
  bool skyLights = true;
  bool bones = true;
  bool transformAnimations = true;
  bool cameraAnimations = true;
  bool deformable = true;
  bool cameras = true;
  bool layers = false;
  float curveRadiusMultiplier = 1.0f;
  Interface* ip;

 private:
  void ReadDialog(HWND window);
  void ShowMultiplier(HWND window, float value);
  float MultiplierFromTrackBar(HWND window);
};

}  // namespace Qel

// The dialog procedure of the settings dialog; the record arrives with WM_INITDIALOG and is kept
// in the window's user data. Messages before it (or with a null record) are not handled.
INT_PTR CALLBACK SettingsDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The host's private-profile functions, with the arguments passed on unchanged.
DWORD ReadIniString(LPCMSTR section, LPCMSTR key, LPCMSTR defaultText, LPMSTR buffer, DWORD size, LPCMSTR path);
BOOL WriteIniString(LPCMSTR section, LPCMSTR key, LPCMSTR text, LPCMSTR path);

// The message of a settings file that could not be written: the path, the system's text for the
// error (without its line end) and the code.
std::wstring SaveFailureText(const MCHAR* path, DWORD error);

// The multiplier of a track bar position (1 to 100): 0.0998124 * exp(0.0460705 * position) in
// single precision, about 0.1045 at 1, 0.99906 at 50 and 10.00002 at 100.
float CurveRadiusMultiplier(int position);
// The label text of a multiplier: 2 decimals below 0.5, else 1 ("0.47", "0.5", "3.2").
std::wstring MultiplierLabel(float value);
