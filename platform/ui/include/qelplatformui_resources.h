// The tables of a module's resources, as the resource compiler generates them from a resource
// script; the generated source registers its table when the module is loaded, so that the module
// handle finds it. Only generated code uses this header.
#pragma once

#include <cstddef>

#include "platform_types.h"
#include "platform_ui_export.h"

namespace qelui {

struct StringResource {
  WORD id;
  WORD language;
  const wchar_t* text;
  std::size_t length;
};

struct ControlTemplate {
  const wchar_t* className;
  const wchar_t* text;
  int id;
  DWORD style;
  DWORD exStyle;
  short x;
  short y;
  short cx;
  short cy;
};

struct DialogTemplate {
  WORD id;              // 0 when the dialog is named
  const wchar_t* name;  // null when the dialog is numbered
  WORD language;
  DWORD style;
  DWORD exStyle;
  short x;
  short y;
  short cx;
  short cy;
  const wchar_t* caption;
  WORD fontSize;
  const wchar_t* fontFace;
  const ControlTemplate* controls;
  std::size_t controlCount;
};

struct ResourceTable {
  const char* script;  // the resource script the tables come from, for messages
  const StringResource* strings;
  std::size_t stringCount;
  const DialogTemplate* dialogs;
  std::size_t dialogCount;
};

// Registers the table for the module that contains it (found from the table's own address);
// a second table of the same module is refused with a message on standard error.
WINUSERAPI void RegisterResources(const ResourceTable* table);
WINUSERAPI void UnregisterResources(const ResourceTable* table);

// Holds the registration of one table for the lifetime of the module.
class ResourceRegistration {
 public:
  explicit ResourceRegistration(const ResourceTable* table) : table_(table) { RegisterResources(table_); }
  ~ResourceRegistration() { UnregisterResources(table_); }
  ResourceRegistration(const ResourceRegistration&) = delete;
  ResourceRegistration& operator=(const ResourceRegistration&) = delete;

 private:
  const ResourceTable* table_;
};

}  // namespace qelui
