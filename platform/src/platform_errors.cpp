#include "platform_errors.h"

#include <cwchar>

namespace {

thread_local DWORD last_error = ERROR_SUCCESS;

struct ErrorText {
  DWORD code;
  const wchar_t* text;
};

// The codes the layer and the host stand-in set, each with a sentence of its own.
constexpr ErrorText kErrorTexts[] = {
    {ERROR_SUCCESS, L"The operation succeeded."},
    {ERROR_FILE_NOT_FOUND, L"The file does not exist."},
    {ERROR_PATH_NOT_FOUND, L"The folder of the path does not exist."},
    {ERROR_ACCESS_DENIED, L"Access to the file or folder is denied."},
    {ERROR_INVALID_HANDLE, L"The handle is not valid."},
    {ERROR_NOT_ENOUGH_MEMORY, L"There is not enough memory for the operation."},
    {ERROR_GEN_FAILURE, L"The device failed to carry out the operation."},
    {ERROR_NOT_SUPPORTED, L"The operation is not supported."},
    {ERROR_INVALID_PARAMETER, L"A parameter is not valid."},
    {ERROR_DISK_FULL, L"The disk is full."},
    {ERROR_INSUFFICIENT_BUFFER, L"The buffer is too small for the data."},
    {ERROR_ALREADY_EXISTS, L"The file or folder exists already."},
    {ERROR_FILENAME_EXCED_RANGE, L"The file name is too long."},
    {ERROR_NOT_FOUND, L"The element was not found."},
    {ERROR_CANCELLED, L"The operation was cancelled."},
};

}  // namespace

DWORD GetLastError() { return last_error; }

void SetLastError(DWORD error) { last_error = error; }

DWORD FormatMessageW(DWORD flags, const void*, DWORD message_id, DWORD, LPWSTR buffer, DWORD size, va_list*) {
  if ((flags & ~static_cast<DWORD>(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS)) != 0 ||
      (flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || buffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.code != message_id) continue;
    const std::size_t length = std::wcslen(entry.text) + 2;  // with CR LF
    if (length + 1 > size) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    std::wcscpy(buffer, entry.text);
    std::wcscat(buffer, L"\r\n");
    return static_cast<DWORD>(length);
  }
  SetLastError(ERROR_MR_MID_NOT_FOUND);
  return 0;
}
