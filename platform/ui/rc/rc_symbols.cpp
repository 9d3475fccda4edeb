/*
 * Supplies the names a script may use without defining them: a fixed table of window styles,
 * dialog ids, language ids and control class names, and a list of the headers that would normally
 * declare them. The two belong together, since the preprocessor skips an #include of a listed
 * header and relies on the table for its names. Most entries carry a number; the TRACKBAR_CLASS
 * names carry a text and the value 0. RC_INVOKED is present with the value 1, so #ifdef RC_INVOKED
 * holds in every script and headers can hide their C++ parts from it.
 */
#include "rc_symbols.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "commctrl.h"
#include "platform_ui_messages.h"
#include "platform_ui_strings.h"

namespace qelrc {

namespace {

// The values come from the layer's own headers, so a script and the code that shows it agree.
const BuiltinSymbol kSymbols[] = {
    {"IDOK", IDOK, nullptr},
    {"IDCANCEL", IDCANCEL, nullptr},
    {"IDABORT", IDABORT, nullptr},
    {"IDRETRY", IDRETRY, nullptr},
    {"IDIGNORE", IDIGNORE, nullptr},
    {"IDYES", IDYES, nullptr},
    {"IDNO", IDNO, nullptr},
    {"IDCLOSE", IDCLOSE, nullptr},
    {"IDHELP", IDHELP, nullptr},
    {"IDTRYAGAIN", IDTRYAGAIN, nullptr},
    {"IDCONTINUE", IDCONTINUE, nullptr},
    {"IDC_STATIC", IDC_STATIC, nullptr},
    {"WS_OVERLAPPED", WS_OVERLAPPED, nullptr},
    {"WS_POPUP", WS_POPUP, nullptr},
    {"WS_CHILD", WS_CHILD, nullptr},
    {"WS_MINIMIZE", WS_MINIMIZE, nullptr},
    {"WS_VISIBLE", WS_VISIBLE, nullptr},
    {"WS_DISABLED", WS_DISABLED, nullptr},
    {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS, nullptr},
    {"WS_CLIPCHILDREN", WS_CLIPCHILDREN, nullptr},
    {"WS_MAXIMIZE", WS_MAXIMIZE, nullptr},
    {"WS_CAPTION", WS_CAPTION, nullptr},
    {"WS_BORDER", WS_BORDER, nullptr},
    {"WS_DLGFRAME", WS_DLGFRAME, nullptr},
    {"WS_VSCROLL", WS_VSCROLL, nullptr},
    {"WS_HSCROLL", WS_HSCROLL, nullptr},
    {"WS_SYSMENU", WS_SYSMENU, nullptr},
    {"WS_THICKFRAME", WS_THICKFRAME, nullptr},
    {"WS_GROUP", WS_GROUP, nullptr},
    {"WS_TABSTOP", WS_TABSTOP, nullptr},
    {"WS_MINIMIZEBOX", WS_MINIMIZEBOX, nullptr},
    {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX, nullptr},
    {"WS_OVERLAPPEDWINDOW", WS_OVERLAPPEDWINDOW, nullptr},
    {"WS_POPUPWINDOW", WS_POPUPWINDOW, nullptr},
    {"WS_EX_DLGMODALFRAME", WS_EX_DLGMODALFRAME, nullptr},
    {"WS_EX_TOPMOST", WS_EX_TOPMOST, nullptr},
    {"WS_EX_TRANSPARENT", WS_EX_TRANSPARENT, nullptr},
    {"WS_EX_TOOLWINDOW", WS_EX_TOOLWINDOW, nullptr},
    {"WS_EX_WINDOWEDGE", WS_EX_WINDOWEDGE, nullptr},
    {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE, nullptr},
    {"WS_EX_CONTEXTHELP", WS_EX_CONTEXTHELP, nullptr},
    {"WS_EX_STATICEDGE", WS_EX_STATICEDGE, nullptr},
    {"WS_EX_APPWINDOW", WS_EX_APPWINDOW, nullptr},
    {"DS_ABSALIGN", DS_ABSALIGN, nullptr},
    {"DS_SYSMODAL", DS_SYSMODAL, nullptr},
    {"DS_LOCALEDIT", DS_LOCALEDIT, nullptr},
    {"DS_SETFONT", DS_SETFONT, nullptr},
    {"DS_MODALFRAME", DS_MODALFRAME, nullptr},
    {"DS_NOIDLEMSG", DS_NOIDLEMSG, nullptr},
    {"DS_SETFOREGROUND", DS_SETFOREGROUND, nullptr},
    {"DS_3DLOOK", DS_3DLOOK, nullptr},
    {"DS_FIXEDSYS", DS_FIXEDSYS, nullptr},
    {"DS_NOFAILCREATE", DS_NOFAILCREATE, nullptr},
    {"DS_CONTROL", DS_CONTROL, nullptr},
    {"DS_CENTER", DS_CENTER, nullptr},
    {"DS_CENTERMOUSE", DS_CENTERMOUSE, nullptr},
    {"DS_CONTEXTHELP", DS_CONTEXTHELP, nullptr},
    {"DS_SHELLFONT", DS_SHELLFONT, nullptr},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON, nullptr},
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON, nullptr},
    {"BS_CHECKBOX", BS_CHECKBOX, nullptr},
    {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX, nullptr},
    {"BS_RADIOBUTTON", BS_RADIOBUTTON, nullptr},
    {"BS_3STATE", BS_3STATE, nullptr},
    {"BS_AUTO3STATE", BS_AUTO3STATE, nullptr},
    {"BS_GROUPBOX", BS_GROUPBOX, nullptr},
    {"BS_USERBUTTON", BS_USERBUTTON, nullptr},
    {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON, nullptr},
    {"BS_PUSHBOX", BS_PUSHBOX, nullptr},
    {"BS_OWNERDRAW", BS_OWNERDRAW, nullptr},
    {"BS_TYPEMASK", BS_TYPEMASK, nullptr},
    {"BS_LEFTTEXT", BS_LEFTTEXT, nullptr},
    {"BS_TEXT", BS_TEXT, nullptr},
    {"BS_LEFT", BS_LEFT, nullptr},
    {"BS_RIGHT", BS_RIGHT, nullptr},
    {"BS_CENTER", BS_CENTER, nullptr},
    {"BS_TOP", BS_TOP, nullptr},
    {"BS_BOTTOM", BS_BOTTOM, nullptr},
    {"BS_VCENTER", BS_VCENTER, nullptr},
    {"BS_PUSHLIKE", BS_PUSHLIKE, nullptr},
    {"BS_MULTILINE", BS_MULTILINE, nullptr},
    {"BS_NOTIFY", BS_NOTIFY, nullptr},
    {"BS_FLAT", BS_FLAT, nullptr},
    {"SS_LEFT", SS_LEFT, nullptr},
    {"SS_CENTER", SS_CENTER, nullptr},
    {"SS_RIGHT", SS_RIGHT, nullptr},
    {"SS_ICON", SS_ICON, nullptr},
    {"SS_BLACKRECT", SS_BLACKRECT, nullptr},
    {"SS_SIMPLE", SS_SIMPLE, nullptr},
    {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP, nullptr},
    {"SS_NOPREFIX", SS_NOPREFIX, nullptr},
    {"SS_NOTIFY", SS_NOTIFY, nullptr},
    {"SS_CENTERIMAGE", SS_CENTERIMAGE, nullptr},
    {"SS_SUNKEN", SS_SUNKEN, nullptr},
    {"ES_LEFT", ES_LEFT, nullptr},
    {"ES_CENTER", ES_CENTER, nullptr},
    {"ES_RIGHT", ES_RIGHT, nullptr},
    {"ES_MULTILINE", ES_MULTILINE, nullptr},
    {"ES_AUTOHSCROLL", ES_AUTOHSCROLL, nullptr},
    {"ES_READONLY", ES_READONLY, nullptr},
    {"ES_NUMBER", ES_NUMBER, nullptr},
    {"TBS_AUTOTICKS", TBS_AUTOTICKS, nullptr},
    {"TBS_VERT", TBS_VERT, nullptr},
    {"TBS_HORZ", TBS_HORZ, nullptr},
    {"TBS_TOP", TBS_TOP, nullptr},
    {"TBS_BOTTOM", TBS_BOTTOM, nullptr},
    {"TBS_LEFT", TBS_LEFT, nullptr},
    {"TBS_RIGHT", TBS_RIGHT, nullptr},
    {"TBS_BOTH", TBS_BOTH, nullptr},
    {"TBS_NOTICKS", TBS_NOTICKS, nullptr},
    {"TBS_ENABLESELRANGE", TBS_ENABLESELRANGE, nullptr},
    {"TBS_FIXEDLENGTH", TBS_FIXEDLENGTH, nullptr},
    {"TBS_NOTHUMB", TBS_NOTHUMB, nullptr},
    {"TBS_TOOLTIPS", TBS_TOOLTIPS, nullptr},
    {"TBS_REVERSED", TBS_REVERSED, nullptr},
    {"TBS_DOWNISLEFT", TBS_DOWNISLEFT, nullptr},
    {"TBS_NOTIFYBEFOREMOVE", TBS_NOTIFYBEFOREMOVE, nullptr},
    {"TBS_TRANSPARENTBKGND", TBS_TRANSPARENTBKGND, nullptr},
    {"LANG_NEUTRAL", LANG_NEUTRAL, nullptr},
    {"LANG_GERMAN", LANG_GERMAN, nullptr},
    {"LANG_ENGLISH", LANG_ENGLISH, nullptr},
    {"LANG_FRENCH", LANG_FRENCH, nullptr},
    {"SUBLANG_NEUTRAL", SUBLANG_NEUTRAL, nullptr},
    {"SUBLANG_DEFAULT", SUBLANG_DEFAULT, nullptr},
    {"SUBLANG_SYS_DEFAULT", SUBLANG_SYS_DEFAULT, nullptr},
    {"SUBLANG_ENGLISH_US", SUBLANG_ENGLISH_US, nullptr},
    {"SUBLANG_ENGLISH_UK", SUBLANG_ENGLISH_UK, nullptr},
    {"SUBLANG_GERMAN", SUBLANG_GERMAN, nullptr},
    {"SUBLANG_FRENCH", SUBLANG_FRENCH, nullptr},
    {"TRACKBAR_CLASS", 0, "msctls_trackbar32"},
    {"TRACKBAR_CLASSA", 0, "msctls_trackbar32"},
    {"TRACKBAR_CLASSW", 0, "msctls_trackbar32"},
    {"RC_INVOKED", 1, nullptr},
};

// Headers that are never opened, even if a file of that name lies in an include directory. The
// entries must be in lower case, because IsSystemHeader lowers the name before it compares. When a
// header is added here, the names that scripts need from it must be in kSymbols as well: a name in
// neither the table nor a #define counts as 0 in a condition and is not defined for #ifdef.
constexpr const char* kSystemHeaders[] = {"windows.h",  "winres.h", "winresrc.h", "winuser.h", "winuser.rh",
                                          "commctrl.h", "afxres.h", "winnt.h",    "winver.h",  "dlgs.h"};

}  // namespace

// Searches the table from the front, comparing the exact spelling, so "idok" does not find IDOK.
// The result points into the static table: it stays valid for the whole run of the program and
// must not be freed. A script's own #define of the same name wins in conditions and in script
// text, because the preprocessor expands macros before a builtin is looked up.
const BuiltinSymbol* FindBuiltin(const std::string& name) {
  const auto found = std::find_if(std::begin(kSymbols), std::end(kSymbols),
                                  [&name](const BuiltinSymbol& symbol) { return name == symbol.name; });
  // Callers must test the pointer and not the value, since 0 is a valid value. For TRACKBAR_CLASS,
  // defined(TRACKBAR_CLASS) gives 1 because an entry exists, while the bare name in a condition
  // gives 0.
  return found != std::end(kSymbols) ? found : nullptr;
}

// Expects a file name without folders; Include cuts off everything up to the last slash or
// backslash first. Case is ignored because scripts spell these headers in different ways:
// "Windows.h" becomes "windows.h" and matches.
bool IsSystemHeader(const std::string& name) {
  std::string lower;
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  for (const char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // lower is a std::string, so each entry is compared by its text; with two plain char pointers
  // std::find would compare addresses.
  return std::find(std::begin(kSystemHeaders), std::end(kSystemHeaders), lower) != std::end(kSystemHeaders);
}

}  // namespace qelrc
