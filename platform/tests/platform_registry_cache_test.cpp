/*
 * Checks when RegistryFileCache hands out the file it has already parsed and when it reads the
 * file again. The helpers write a registry file with one value and set its times back; the tests
 * then compare the shared pointers from get, where the same pointer means no new read. A removed
 * or refused file still gives an object to look in, not null.
 */
#include "platform_registry_cache.h"

#include "scratch_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using qelplatform::RegistryFile;
using qelplatform::RegistryFileCache;

constexpr wchar_t kHive[] = L"HKEY_CURRENT_USER";

void write(const std::string& path, const std::string& value) {
  std::ofstream(path, std::ios::binary) << "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"v\"=\""
                                        << value << "\"\n";
}

// Sets the modification time seconds_ago before now, as a file edited long before.
void age(const std::string& path, long seconds_ago) {
  timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= seconds_ago;
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::wstring value(const std::shared_ptr<const RegistryFile>& file) {
  const qelplatform::RegistryKey* key = file->find_key(L"A");
  // Value names are stored folded to capitals, so the v in the file is found as V.
  if (key == nullptr || key->values.count(L"V") == 0) return L"<missing>";
  return key->values.at(L"V").text;
}

TEST(RegistryFileCache, KeepsASettledFileUntilItChanges) {
  const qeltest::ScratchFolder folder;
  const std::string path = folder.file("hive.reg");
  RegistryFileCache cache;
  std::string error;
  write(path, "one");
  // An hour-old time makes the file a settled one; reuse of the parsed object is checked only for
  // a file of this kind.
  age(path, 3600);
  const std::shared_ptr<const RegistryFile> first = cache.get(path, kHive, error);
  EXPECT_TRUE(value(first) == L"one");
  EXPECT_EQ(cache.get(path, kHive, error), first) << "an unchanged file is not read again";

  struct Change {
    const char* name;
    void (*make)(const std::string& path);
    const wchar_t* expected;
  };
  const Change changes[] = {
      {"same size, other time",
       [](const std::string& p) {
         // one and two have the same length, so the size gives nothing away; the modification time
         // moves from one hour back to two.
         write(p, "two");
         age(p, 7200);
       },
       L"two"},
      {"replaced by another file",
       [](const std::string& p) {
         write(p + ".new", "three");
         age(p + ".new", 7200);
         std::rename((p + ".new").c_str(), p.c_str());
       },
       L"three"},
      {"just written, same size", [](const std::string& p) { write(p, "four"); }, L"four"},
      {"written again in the same moment", [](const std::string& p) { write(p, "five"); }, L"five"},
  };
  std::shared_ptr<const RegistryFile> last = cache.get(path, kHive, error);
  for (const Change& change : changes) {
    change.make(path);
    const std::shared_ptr<const RegistryFile> now = cache.get(path, kHive, error);
    EXPECT_TRUE(value(now) == change.expected) << change.name;
    // last still owns the former object, so a freshly parsed one cannot turn up at the same
    // address.
    EXPECT_NE(now, last) << change.name;
    last = now;
  }
  std::remove(path.c_str());
  EXPECT_TRUE(value(cache.get(path, kHive, error)) == L"<missing>") << "a removed file";
  EXPECT_EQ(error, "");
}

TEST(RegistryFileCache, ErrorsAreKeptWithTheFile) {
  std::string error;
  RegistryFileCache cache;
  // /dev/zero never ends, so the read has to stop at the limit by itself.
  EXPECT_TRUE(value(cache.get("/dev/zero", kHive, error)) == L"<missing>");
  EXPECT_NE(error.find("/dev/zero: the registry file is larger than the limit"), std::string::npos) << error;
}

}  // namespace
