// Reading a script or header file: its text as UTF-8 lines without comments.
#pragma once

#include <string>
#include <vector>

#include "rc_error.h"

namespace qelrc {

struct SourceText {
  std::vector<std::string> lines;  // line i is line i + 1 of the file
  bool wide = false;               // the file had a byte-order mark: its encoding is known, code_page changes nothing
};

// Reads the file (UTF-8, with or without a byte-order mark, or UTF-16 with one) and blanks its
// comments, keeping the line numbers. A missing file is an error at includer (the line that
// named it); an unterminated comment or bad UTF-16 one at the file itself.
SourceText ReadSource(const std::string& path, const Location& includer);

}  // namespace qelrc
