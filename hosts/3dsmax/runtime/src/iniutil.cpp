// MaxSDK::Util::GetPrivateProfileStringW and WritePrivateProfileStringW over IniFile.
#include "Util/IniUtil.h"

#include "hostrt/text_conversion.h"
#include "ini_file.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Copies text with its terminator, cut to the buffer as Windows does; returns the count copied.
DWORD CopyValue(const std::wstring& text, LPMSTR buffer, DWORD size) {
  // Needs size of at least 1, as size - 1 would wrap on 0; the caller returns early for an empty
  // buffer. "hello" in a buffer of 4 becomes "hel" and returns 3.
  std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  std::wmemcpy(buffer, text.data(), n);
  buffer[n] = L'\0';
  return static_cast<DWORD>(n);
}

// Copies names, each terminated, and one more terminator; a cut list still ends with two.
DWORD CopyList(const std::vector<std::wstring>& names, LPMSTR buffer, DWORD size) {
  std::wstring list;
  for (const std::wstring& name : names) {
    list += name;
    list.push_back(L'\0');
  }
  // Keeps size - 2 below from wrapping; a buffer of one character has room for a terminator only.
  if (size < 2) {
    buffer[0] = L'\0';
    return 0;
  }
  // The list already holds each name's terminator. Names "a" and "bc" make 5 characters and need a
  // buffer of 6. With 5, the first 3 are copied, two terminators follow and 3 is returned.
  if (list.size() + 1 <= size) {
    std::wmemcpy(buffer, list.data(), list.size());
    buffer[list.size()] = L'\0';
    return static_cast<DWORD>(list.size());
  }
  std::wmemcpy(buffer, list.data(), size - 2);
  buffer[size - 2] = L'\0';
  buffer[size - 1] = L'\0';
  return size - 2;
}

// The Windows error code of a failed file operation, from the system's error number.
DWORD ErrorOfErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
#ifdef EDQUOT  // the Windows C runtime has no quotas
    case EDQUOT:
#endif
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    default:
      return ERROR_GEN_FAILURE;
  }
}

// A null default reads as empty. Trailing spaces go, but tabs and leading spaces stay.
std::wstring DefaultText(LPCMSTR pDefault) {
  std::wstring text = pDefault != nullptr ? pDefault : L"";
  while (!text.empty() && text.back() == L' ') text.pop_back();
  return text;
}

}  // namespace

namespace MaxSDK {
namespace Util {

DWORD GetPrivateProfileStringW(LPCMSTR pSection, LPCMSTR pKeyName, LPCMSTR pDefault, LPMSTR pReturnedString,
                               DWORD nSize, LPCMSTR pFileName) {
  if (pReturnedString == nullptr || nSize == 0) return 0;
  hostrt::IniFile file;
  // A missing and an unreadable file are treated alike: lists come out empty and a value falls
  // back to the default.
  bool read = pFileName != nullptr &&
              hostrt::IniFile::Load(hostrt::WideToUtf8(pFileName), file) == hostrt::IniFile::Status::Read;
  if (pSection == nullptr)
    return CopyList(read ? file.Sections() : std::vector<std::wstring>(), pReturnedString, nSize);
  if (pKeyName == nullptr)
    return CopyList(read ? file.Keys(pSection) : std::vector<std::wstring>(), pReturnedString, nSize);
  std::wstring value;
  // A key that is present with an empty value counts as found, so the default is not used for it.
  if (!read || !file.Find(pSection, pKeyName, value)) value = DefaultText(pDefault);
  return CopyValue(value, pReturnedString, nSize);
}

BOOL WritePrivateProfileStringW(LPCMSTR pSection, LPCMSTR pKeyName, LPCMSTR pString, LPCMSTR pFileName) {
  if (pSection == nullptr || pFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string path = hostrt::WideToUtf8(pFileName);
  hostrt::IniFile file;
  hostrt::IniFile::Status status = hostrt::IniFile::Load(path, file);
  // Missing passes through as an empty file, so that Set can start a new one.
  if (status == hostrt::IniFile::Status::Unreadable) {
    // errno is read straight after the failed call, before another call can overwrite it.
    SetLastError(ErrorOfErrno(errno));
    return FALSE;
  }
  bool changed;
  // A null key removes the whole section, whatever pString holds.
  if (pKeyName == nullptr) {
    changed = file.RemoveSection(pSection);
  } else if (pString == nullptr) {
    changed = file.RemoveKey(pSection, pKeyName);
  } else {
    changed = file.Set(pSection, pKeyName, pString);
  }
  // Skipping the write means that removing an absent key succeeds without touching the disk or
  // creating the file.
  if (!changed) return TRUE;
  if (!hostrt::ReplaceFileContents(path, file.Bytes())) {
    SetLastError(ErrorOfErrno(errno));
    return FALSE;
  }
  return TRUE;
}

}  // namespace Util
}  // namespace MaxSDK
