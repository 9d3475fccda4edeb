/*
 * Checks the registry calls of windows.h, which here read their keys from text files, one per
 * hive. The fixture points TARSEL_REGISTRY_HKCU and TARSEL_REGISTRY_HKLM at files in a scratch
 * folder; tests write those files, open keys with RegOpenKeyExW and then query, enumerate and
 * close them, comparing results and error codes. An open key keeps the contents it was opened on,
 * while a hive root looks at its file anew, so the order of writing and opening decides what a
 * test sees. One test sets the variables aside to check the default paths.
 */
#include "windows.h"

#include "scoped_environment.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

class Registry : public ::testing::Test {
 protected:
  // Only names the file; it does not exist until a test writes it, which is how a hive without a
  // file is tested.
  std::string user_file() const { return (folder_ / "hkcu.reg").string(); }
  std::string machine_file() const { return (folder_ / "hklm.reg").string(); }

  // Replaces any earlier contents. The temporary stream is closed at the end of the statement, so
  // the next open finds the whole text.
  static void write(const std::string& path, const std::string& body) {
    std::ofstream(path, std::ios::binary) << "Windows Registry Editor Version 5.00\r\n" << body;
  }

  // The folder first: members go in reverse order, so the hive variables are restored before it
  // is removed.
  qeltest::ScratchFolder scratch_;
  const std::filesystem::path folder_{scratch_.path()};
  // Built from folder_ through user_file, so it has to be declared after folder_.
  qeltest::ScopedEnvironment user_{"TARSEL_REGISTRY_HKCU", user_file()};
  qeltest::ScopedEnvironment machine_{"TARSEL_REGISTRY_HKLM", machine_file()};
};

// The text of a value, or the error code as text.
std::wstring query_text(HKEY key, const wchar_t* name) {
  wchar_t buffer[64];
  // In bytes, as RegQueryValueExW counts them. A value that does not fit comes back as an error
  // text, not cut.
  DWORD size = sizeof buffer;
  DWORD type = REG_NONE;
  const LONG result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
  if (result != ERROR_SUCCESS) return L"error " + std::to_wstring(result);
  if (type != REG_SZ) return L"type " + std::to_wstring(type);
  // Relies on the terminator that is stored and counted with a text.
  return buffer;
}

TEST_F(Registry, OpensKeysOfBothHivesFromTheirOwnFiles) {
  write(user_file(), "[HKEY_CURRENT_USER\\SOFTWARE\\Tarsel\\Orbenza 11]\r\n\"v\"=\"user\"\r\n");
  write(machine_file(), "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarsel]\r\n\"v\"=\"machine\"\r\n");
  struct Case {
    const char* name;
    HKEY root;
    const wchar_t* path;
    std::wstring expected;
  };
  // The last row opens a key that exists only because a key below it is in the file; error 2 is
  // ERROR_FILE_NOT_FOUND and comes from the query, not from the open.
  const Case cases[] = {
      {"user key", HKEY_CURRENT_USER, L"SOFTWARE\\Tarsel\\Orbenza 11", L"user"},
      {"machine key", HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tarsel", L"machine"},
      {"trailing backslash", HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tarsel\\", L"machine"},
      {"other case", HKEY_CURRENT_USER, L"software\\TARSEL\\orbenza 11", L"user"},
      {"parent key without values", HKEY_CURRENT_USER, L"SOFTWARE\\Tarsel", L"error 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(c.root, c.path, 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_TRUE(query_text(key, L"V") == c.expected);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  }
  HKEY tarsel = nullptr;
  HKEY installation = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Tarsel", 0, KEY_READ, &tarsel), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExW(tarsel, L"Orbenza 11", 0, KEY_READ, &installation), ERROR_SUCCESS)
      << "a subkey opens below an open key";
  EXPECT_TRUE(query_text(installation, L"v") == L"user");
  RegCloseKey(installation);
  RegCloseKey(tarsel);
}

TEST_F(Registry, BufferSizesHoldInCharacters) {
  write(user_file(), "[HKEY_CURRENT_USER\\A]\n\"text\"=\"abcde\"\n\"number\"=dword:00001388\n\"empty\"=\"\"\n");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"A", 0, KEY_READ, &key), ERROR_SUCCESS);

  wchar_t fits[6];  // five characters and the terminator
  // Sizes are in bytes: with the four-byte wchar_t of Linux this is 6 * 4 = 24.
  DWORD size = sizeof fits;
  DWORD type = REG_NONE;
  ASSERT_EQ(RegQueryValueExW(key, L"text", nullptr, &type, reinterpret_cast<LPBYTE>(fits), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, sizeof fits);
  EXPECT_EQ(std::wstring(fits), L"abcde");

  wchar_t small[5] = {L'Z', L'Z', L'Z', L'Z', L'Z'};
  // Set anew before the call, since the one before wrote its result into it. Five characters are
  // 20 bytes, one terminator short of the 24 needed.
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExW(key, L"text", nullptr, &type, reinterpret_cast<LPBYTE>(small), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof fits) << "the size needed";
  EXPECT_EQ(std::wstring(small, 5), L"ZZZZZ") << "a value that does not fit is not copied";

  // Without a buffer the call just reports the size needed, and a size of 0 is no error.
  size = 0;
  EXPECT_EQ(RegQueryValueExW(key, L"text", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, sizeof fits);
  EXPECT_EQ(RegQueryValueExW(key, L"text", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);

  DWORD number = 0;
  size = sizeof number;
  ASSERT_EQ(RegQueryValueExW(key, L"number", nullptr, &type, reinterpret_cast<LPBYTE>(&number), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(number, 5000u);
  size = 3;
  EXPECT_EQ(RegQueryValueExW(key, L"number", nullptr, &type, reinterpret_cast<LPBYTE>(&number), &size),
            ERROR_MORE_DATA);
  size = sizeof number;
  EXPECT_EQ(RegQueryValueExW(key, L"text", nullptr, &type, reinterpret_cast<LPBYTE>(&number), &size), ERROR_MORE_DATA)
      << "a text does not fit a number's four bytes";
  size = sizeof number;
  // An empty text is just its terminator, four bytes, and so fits a DWORD exactly: success and a
  // size of 4 do not prove a number.
  ASSERT_EQ(RegQueryValueExW(key, L"empty", nullptr, &type, reinterpret_cast<LPBYTE>(&number), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ)) << "callers tell a number by its type";
  RegCloseKey(key);
}

TEST_F(Registry, MissingThingsAndBadArgumentsGiveTheirCodes) {
  write(user_file(), "[HKEY_CURRENT_USER\\A\\B]\n\"v\"=\"x\"\n");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"A", 0, KEY_READ, &key), ERROR_SUCCESS);
  HKEY closed = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"A", 0, KEY_READ, &closed), ERROR_SUCCESS);
  // No open succeeds between this close and the last use of closed, so its value cannot meanwhile
  // belong to a new key.
  ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
  const HKEY bogus = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x1234));
  DWORD size = 4;
  DWORD reserved = 0;
  BYTE data[4];

  HKEY result = key;  // overwritten with null on failure
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"A\\C", 0, KEY_READ, &result), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"A", 0, KEY_READ, &result), ERROR_FILE_NOT_FOUND) << "no file";
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"\\A", 0, KEY_READ, &result), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"A\\\\B", 0, KEY_READ, &result), ERROR_FILE_NOT_FOUND);
  // A mask with a bit beyond KEY_READ is refused even though key A exists.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"A", 0, KEY_READ | 0x0002, &result), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"A", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegOpenKeyExW(bogus, L"A", 0, KEY_READ, &result), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegOpenKeyExW(closed, L"B", 0, KEY_READ, &result), ERROR_INVALID_HANDLE);

  // The value v belongs to A\B, so key A is valid but does not have it.
  EXPECT_EQ(RegQueryValueExW(key, L"v", nullptr, nullptr, data, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExW(key, L"v", &reserved, nullptr, data, &size), ERROR_INVALID_PARAMETER);
  // Data without a size gives the call no way to know how much room there is.
  EXPECT_EQ(RegQueryValueExW(key, L"v", nullptr, nullptr, data, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExW(bogus, L"v", nullptr, nullptr, data, &size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegQueryValueExW(closed, L"v", nullptr, nullptr, data, &size), ERROR_INVALID_HANDLE);

  EXPECT_EQ(RegCloseKey(closed), ERROR_INVALID_HANDLE) << "a second close";
  EXPECT_EQ(RegCloseKey(bogus), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
  HKEY root = nullptr;
  // A null path opens the root itself.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_READ, &root), ERROR_SUCCESS)
      << "a hive's root exists without a file";
  RegCloseKey(root);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(Registry, FilesAreReadAtEveryOpenAndOpenKeysKeepWhatTheySaw) {
  write(user_file(), "[HKEY_CURRENT_USER\\A]\n\"v\"=\"first\"\n");
  HKEY before = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"A", 0, KEY_READ, &before), ERROR_SUCCESS);
  write(user_file(), "[HKEY_CURRENT_USER\\A]\n\"v\"=\"second\"\n[HKEY_CURRENT_USER]\n\"r\"=\"root\"\n");
  HKEY after = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"A", 0, KEY_READ, &after), ERROR_SUCCESS);
  EXPECT_TRUE(query_text(before, L"v") == L"first");
  EXPECT_TRUE(query_text(after, L"v") == L"second");
  EXPECT_TRUE(query_text(HKEY_CURRENT_USER, L"r") == L"root") << "a root reads its file at each query";
  // With the file gone a new open fails, but after still answers from what was read when it was
  // opened.
  std::filesystem::remove(user_file());
  HKEY gone = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"A", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(query_text(after, L"v") == L"second");
  RegCloseKey(before);
  RegCloseKey(after);
}

TEST_F(Registry, EnumeratesSubkeysInOrder) {
  write(user_file(),
        "[HKEY_CURRENT_USER\\T\\Orbenza 9]\n[HKEY_CURRENT_USER\\T\\orbenza 11]\n"
        "[HKEY_CURRENT_USER\\T\\Orbenza 10\\bin]\n");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"t", 0, KEY_READ, &key), ERROR_SUCCESS);
  std::vector<std::wstring> names;
  for (DWORD index = 0;; ++index) {
    wchar_t name[32];
    // Counted in characters here, unlike the bytes of RegQueryValueExW. It goes in as the room
    // with the terminator and comes out as the length without it, so it needs its start value
    // again in each round.
    DWORD size = 32;
    const LONG result = RegEnumKeyExW(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(result, ERROR_SUCCESS);
    EXPECT_EQ(size, std::wcslen(name));
    names.push_back(name);
  }
  // The order goes by character, not by number: 1 comes before 9, so 10 and 11 precede 9. Orbenza
  // 10 is known only through its subkey bin, which is not listed itself.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Orbenza 10", L"orbenza 11", L"Orbenza 9"}));
  wchar_t tiny[10];
  DWORD size = 10;  // "Orbenza 10" needs 11 with its terminator
  EXPECT_EQ(RegEnumKeyExW(key, 0, tiny, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  EXPECT_EQ(RegEnumKeyExW(key, 0, nullptr, &size, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
  EXPECT_EQ(RegEnumKeyExW(key, 0, tiny, &size, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, HiveFilesDefaultToTheConfigurationFolders) {
  const qeltest::ScopedEnvironment no_user("TARSEL_REGISTRY_HKCU", "");
  const qeltest::ScopedEnvironment no_machine("TARSEL_REGISTRY_HKLM", std::nullopt);
  const qeltest::ScopedEnvironment home("HOME", "/home/someone");
  {
    const qeltest::ScopedEnvironment config("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(registry_hive_file(HKEY_CURRENT_USER), "/home/someone/.config/tarsel/registry.reg");
  }
  {
    // A relative path is passed over, and the folder below HOME is used as if the variable were
    // not set.
    const qeltest::ScopedEnvironment config("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(registry_hive_file(HKEY_CURRENT_USER), "/home/someone/.config/tarsel/registry.reg");
  }
  EXPECT_EQ(registry_hive_file(HKEY_LOCAL_MACHINE), "/etc/tarsel/registry.reg");
  EXPECT_EQ(registry_hive_file(reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x1234))), "");

  const qeltest::ScopedEnvironment config("XDG_CONFIG_HOME", folder_.string());
  std::filesystem::create_directories(folder_ / "tarsel");
  write((folder_ / "tarsel" / "registry.reg").string(), "[HKEY_CURRENT_USER\\A]\n\"v\"=\"xdg\"\n");
  EXPECT_EQ(registry_hive_file(HKEY_CURRENT_USER), (folder_ / "tarsel" / "registry.reg").string());
  HKEY key = nullptr;
  // Goes beyond the name: the open must really read the default file.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"A", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_TRUE(query_text(key, L"v") == L"xdg");
  RegCloseKey(key);
}

TEST_F(Registry, HandlesStayApartAcrossThreads) {
  write(user_file(), "[HKEY_CURRENT_USER\\A]\n\"v\"=\"x\"\n");
  std::vector<std::thread> threads;
  // One slot per thread, sized before any thread starts, so that no two threads write the same
  // element and no lock is needed.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    // failures is shared by reference, but t is copied because the loop changes it while the
    // threads run.
    threads.emplace_back([&failures, t] {
      for (int i = 0; i < 100; ++i) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"A", 0, KEY_READ, &key) != ERROR_SUCCESS ||
            query_text(key, L"v") != L"x" || RegCloseKey(key) != ERROR_SUCCESS) {
          ++failures[static_cast<std::size_t>(t)];
        }
      }
    });
  }
  // Joined before the counts are read and before the fixture removes the file that the threads
  // open.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
