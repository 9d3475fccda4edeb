// LoadStringW over the registered string tables.
#include "platform_ui_strings.h"

#include <algorithm>

#include "ui_resource_registry.h"

int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size) {
  if (buffer == nullptr || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Done before the lookups, so that a failed call leaves an empty text. With size 0 the buffer is
  // really the address of a pointer and no character may be written to it.
  if (size > 0) buffer[0] = L'\0';
  const qelui::ResourceTable* table = qelui::FindResources(instance);
  if (table == nullptr || table->stringCount == 0) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
  }
  const qelui::StringResource* found = qelui::BestLanguage(
      table->strings, table->stringCount, [id](const qelui::StringResource& entry) { return entry.id == id; });
  // An empty string is no string to the resource compiler either.
  if (found == nullptr || found->length == 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  // Size 0 asks for a pointer to the table's own text instead of a copy, with the full length as
  // the result.
  if (size == 0) {
    *reinterpret_cast<LPCWSTR*>(buffer) = found->text;
    return static_cast<int>(found->length);
  }
  // One place is kept for the terminator: eight characters into a buffer of five give min(8, 4) =
  // 4.
  const std::size_t count = std::min<std::size_t>(found->length, static_cast<std::size_t>(size) - 1);
  std::copy_n(found->text, count, buffer);
  buffer[count] = L'\0';
  return static_cast<int>(count);
}
