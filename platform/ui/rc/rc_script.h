// What a resource script defines: its strings and dialogs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rc_error.h"

namespace qelrc {

struct StringEntry {
  std::uint16_t id = 0;
  std::uint16_t language = 0;
  std::u32string text;
  Location where;
};

struct ControlEntry {
  std::u32string className;
  std::u32string text;
  int id = 0;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogEntry {
  std::uint16_t id = 0;  // when name is empty
  std::string name;      // a dialog named instead of numbered, in upper case
  std::uint16_t language = 0;
  bool extended = false;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::u32string caption;
  int fontSize = 0;
  std::u32string fontFace;
  std::vector<ControlEntry> controls;
  Location where;
};

struct ResourceScript {
  std::vector<StringEntry> strings;
  std::vector<DialogEntry> dialogs;
};

}  // namespace qelrc
