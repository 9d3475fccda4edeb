// The names that the Windows resource headers give a script (windows.h, winres.h, commctrl.h ...):
// styles, standard ids, languages and the track bar class.
#pragma once

#include <string>

namespace qelrc {

struct BuiltinSymbol {
  const char* name;
  long long value;
  const char* text;  // non-null for a name that stands for a text (a class name)
};

// The built-in symbol of that name, or null.
const BuiltinSymbol* FindBuiltin(const std::string& name);

// Headers of the Windows resource environment, whose names are built in instead of read.
bool IsSystemHeader(const std::string& name);

}  // namespace qelrc
