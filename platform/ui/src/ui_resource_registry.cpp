/*
 * Keeps at most one resource table per loaded module and finds it again by module handle. The key
 * comes from the address of the table itself, so a caller registers without naming its module, and
 * a lookup only compares that key with the handle. One mutex guards the list for registering,
 * unregistering and finding.
 */
#include "ui_resource_registry.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <mutex>
#include <vector>

namespace qelui {

namespace {

struct Registration {
  const void* module;  // the module's link map
  const ResourceTable* table;
};

// Modules register while they load, which may happen on any thread.
std::mutex registry_mutex;
std::vector<Registration> registrations;

// With RTLD_DL_LINKMAP, dladdr1 yields the link map of the loaded object that contains the
// address. An address outside them all, such as one on the heap, gives null.
const void* ModuleOf(const void* address) {
  Dl_info info;
  struct link_map* map = nullptr;
  if (::dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) return nullptr;
  return map;
}

}  // namespace

void RegisterResources(const ResourceTable* table) {
  if (table == nullptr) return;
  const void* module = ModuleOf(table);
  if (module == nullptr) {
    std::fprintf(stderr, "qelplatformui: the resources of %s lie in no loaded module\n", table->script);
    return;
  }
  const std::lock_guard<std::mutex> lock(registry_mutex);
  for (const Registration& known : registrations) {
    if (known.module == module) {
      std::fprintf(stderr, "qelplatformui: a module holds the resources of both %s and %s; %s is ignored\n",
                   known.table->script, table->script, table->script);
      return;
    }
  }
  registrations.push_back({module, table});
}

void UnregisterResources(const ResourceTable* table) {
  const std::lock_guard<std::mutex> lock(registry_mutex);
  // Matches the table and not its module: a table that was ignored as a module's second is not in
  // the list, so unregistering it leaves the first one in place.
  for (auto it = registrations.begin(); it != registrations.end(); ++it) {
    if (it->table == table) {
      registrations.erase(it);
      return;
    }
  }
}

const ResourceTable* FindResources(HINSTANCE module) {
  if (module == nullptr) return nullptr;
  const std::lock_guard<std::mutex> lock(registry_mutex);
  for (const Registration& known : registrations) {
    if (known.module == static_cast<const void*>(module)) return known.table;
  }
  return nullptr;
}

// BestLanguage replaces its choice only for a higher rank, so of two British entries, both 2, the
// first one stays.
int LanguageRank(WORD language) {
  if (language == MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)) return 3;
  if (PRIMARYLANGID(language) == LANG_ENGLISH) return 2;
  if (PRIMARYLANGID(language) == LANG_NEUTRAL) return 1;
  return 0;
}

}  // namespace qelui
