// The registered resource tables of the loaded modules, found by module handle.
#pragma once

#include "platform_ui.h"
#include "qelplatformui_resources.h"

namespace qelui {

// The table of the module whose handle this is (the handle LoadLibraryW returned, which on this
// system is the module's link map); null for a module without resources or a foreign handle.
const ResourceTable* FindResources(HINSTANCE module);

// The entry of the table whose language suits best (US English, then English, then neutral,
// then the first), among those that match; null when none matches.
template <typename Entry, typename Match>
const Entry* BestLanguage(const Entry* entries, std::size_t count, Match match);

int LanguageRank(WORD language);

template <typename Entry, typename Match>
const Entry* BestLanguage(const Entry* entries, std::size_t count, Match match) {
  const Entry* best = nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    if (!match(entries[i])) continue;
    if (best == nullptr || LanguageRank(entries[i].language) > LanguageRank(best->language)) best = &entries[i];
  }
  return best;
}

}  // namespace qelui
