// The private-profile (INI file) functions of the host's utility library, with the rules of the
// Windows functions of the same names. Paths and texts are wide; a path is opened as UTF-8.
#pragma once

#include "../coreexp.h"
#include "../strbasic.h"

#include <windows.h>

#undef GetPrivateProfileString
#undef WritePrivateProfileString
#define GetPrivateProfileString GetPrivateProfileStringW
#define WritePrivateProfileString WritePrivateProfileStringW

namespace MaxSDK {
namespace Util {

// Copies the value of pKeyName in pSection of pFileName into pReturnedString (nSize characters
// with the terminator); pDefault (null: empty, trailing blanks dropped) when the file, section or
// key is missing. A null pKeyName lists the keys of the section, a null pSection the sections,
// each name terminated and the list ended by one more terminator. Returns the number of
// characters copied without the terminator: nSize - 1 when a value was cut (nSize - 2 for a cut
// list); 0 for a null buffer or nSize 0.
UtilExport DWORD GetPrivateProfileStringW(LPCMSTR pSection, LPCMSTR pKeyName, LPCMSTR pDefault, LPMSTR pReturnedString,
                                          DWORD nSize, LPCMSTR pFileName);

// Sets pKeyName in pSection to pString, creating the file, section or key as needed and keeping
// the rest of the file as it was; a null pString removes the key, a null pKeyName the section.
// FALSE, with the old file untouched, when the file cannot be written or an argument is null.
UtilExport BOOL WritePrivateProfileStringW(LPCMSTR pSection, LPCMSTR pKeyName, LPCMSTR pString, LPCMSTR pFileName);

}  // namespace Util
}  // namespace MaxSDK
