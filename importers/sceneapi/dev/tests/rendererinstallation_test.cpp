#include "rendererinstallation.h"

#include "mark_watch.h"
#include "registry_seed.h"
#include "scoped_environment.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Widens char by char, which gives the right text for ASCII only, so the scratch folder's path has
// to be ASCII.
std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

enum class Hive { user, machine };

// What of an installation exists on disk.
enum class Damage { none, no_program, no_resources };

// An aggregate, so that the tables can write {"Orbenza 11"} for an undamaged installation. The
// subkey also serves as the name of the folder on disk and as the BinFolder value.
struct Installation {
  std::string subkey;  // below SOFTWARE\Tarsel
  Damage damage = Damage::none;
};

// Each test gets its own folder, its own hive files (absent until written) and its own mark folder.
class Installations : public ::testing::Test {
 protected:
  Installations() { fs::create_directories(folder_ / "marks"); }
  // A started mark program is released and waited for here, before the members restore the
  // variables and remove the folder.
  ~Installations() override {
    // Written even when no program was started, which does no harm. A started program waits for
    // this file, also when a failed assertion ended the test early.
    std::ofstream(folder_ / "marks" / "release") << "go\n";
    // The wait depends on the started file, so tests that launch nothing do not sit through the
    // time limit.
    if (fs::exists(folder_ / "marks" / "started")) marks::wait_for_file(folder_ / "marks" / "done", 2000);
  }

  static std::string section(Hive hive, const std::string& subkey) {
    return std::string("[") + (hive == Hive::user ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE") + "\\SOFTWARE\\Tarsel" +
           (subkey.empty() ? "" : "\\" + subkey) + "]\r\n";
  }

  // The lines of an installation subkey whose program and resource folder exist (unless
  // damaged); "BinFolder" holds the subkey's name so that tests see which one was chosen.
  std::string installation(Hive hive, const Installation& entry, const std::string& extra = "") {
    const fs::path place = folder_ / (hive == Hive::user ? "user" : "machine") / entry.subkey;
    fs::create_directories(place / "resources");
    std::ofstream(place / "orbenza") << "program\n";
    if (entry.damage == Damage::no_program) fs::remove(place / "orbenza");
    if (entry.damage == Damage::no_resources) fs::remove(place / "resources");
    return section(hive, entry.subkey) + "\"BinName\"=" + qeltest::RegistryText((place / "orbenza").string()) + "\r\n" +
           "\"BinFolder\"=" + qeltest::RegistryText(entry.subkey) + "\r\n" +
           "\"ResourceFolder\"=" + qeltest::RegistryText((place / "resources").string()) + "\r\n" + extra;
  }

  static qeltest::RegistryHive seed_hive(Hive hive) {
    return hive == Hive::user ? qeltest::RegistryHive::user : qeltest::RegistryHive::machine;
  }

  void write_hive(Hive hive, const std::string& body) {
    registry_.write(seed_hive(hive), "Windows Registry Editor Version 5.00\r\n\r\n" + body);
  }

  // "<BinFolder>|<major>" of the best installation, or "none".
  static std::wstring choice(int min, int max) {
    // The -99 is a value no case expects, so a major that was never set shows up in the result, as
    // in "Orbenza 12|-99".
    int major = -99;
    const std::wstring folder = RendererInstallation::instance().bin_folder(major, min, max);
    return folder.empty() ? L"none" : folder + L"|" + std::to_wstring(major);
  }

  // A folder of exactly length characters below the test's folder.
  std::string folder_of_length(std::size_t length) {
    std::string path = (folder_ / "long").string();
    while (path.size() < length) {
      // A step adds a slash and up to 200 characters, which keeps names below the usual limit of
      // 255. From 40 characters to 259, the first step adds 201 and the second a slash and 17
      // more.
      std::size_t chunk = std::min<std::size_t>(200, length - path.size() - 1);
      // From 57 characters to 259, a full chunk would end at 258 and leave room for a bare slash
      // only. With 199 the path reaches 257 and "/d" completes it.
      if (length - path.size() - 1 - chunk == 1) --chunk;  // leave room for a last "/d"
      path += "/" + std::string(chunk, 'd');
    }
    fs::create_directories(path);
    return path;
  }

  // The folder first: members go in reverse order, so it is removed last.
  qeltest::ScratchFolder scratch_;
  const fs::path folder_{scratch_.path()};
  qeltest::RegistrySeed registry_{scratch_.path()};
  qeltest::ScopedEnvironment mark_dir_{"QEL_MARK_DIR", (folder_ / "marks").string()};
};

TEST_F(Installations, NoInstallationAtAllGivesNothing) {
  const auto& renderer = RendererInstallation::instance();
  struct Case {
    const char* name;
    // No value means that no hive file is written at all, while an empty string gives files that
    // hold just the header line.
    std::optional<std::string> user_body;
  };
  // The case without files has to stay first, because the later ones leave their hive files in
  // place for the rest of the loop.
  const Case cases[] = {
      {"no registry files", std::nullopt},
      {"files without keys", std::string()},
      {"keys without installations", section(Hive::user, "") + "\"OrbenzaVersion\"=\"Orbenza 11\"\r\n"},
      {"an installation whose program is gone", installation(Hive::user, {"Orbenza 11", Damage::no_program})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.user_body) {
      write_hive(Hive::user, *c.user_body);
      write_hive(Hive::machine, "");
    }
    HKEY key = HKEY_CURRENT_USER;  // stands for a key the caller still holds
    int major = -99;
    // A failed lookup must leave the caller's variables as they were: the key, the major and both
    // ports keep the values set before the call.
    EXPECT_EQ(renderer.open_best_key(key, major, 5, 20), 1168);
    EXPECT_EQ(key, HKEY_CURRENT_USER);
    EXPECT_EQ(major, -99);
    EXPECT_EQ(renderer.bin_name(5, 20), L"");
    EXPECT_EQ(renderer.bin_folder(major, 5, 20), L"");
    EXPECT_EQ(major, -99);
    EXPECT_EQ(renderer.resource_folder(5, 20), L"");
    int first = -99;
    int last = -99;
    // -3 says that there is no installation. An installation without ports gives -2 instead, as
    // the port test shows.
    EXPECT_EQ(renderer.live_link_ports(first, last, 5, 20), -3);
    EXPECT_EQ(first, -99);
    EXPECT_EQ(last, -99);
    EXPECT_FALSE(renderer.launch(5, 20));
  }
}

TEST_F(Installations, HigherMajorWinsAcrossHivesAndTheUserWinsTies) {
  struct Case {
    const char* name;
    std::vector<int> user;
    std::vector<int> machine;
    std::wstring expected;
    bool from_user;
  };
  const Case cases[] = {
      {"only the machine's", {}, {12}, L"Orbenza 12|12", false},
      {"the machine's is higher", {11}, {12}, L"Orbenza 12|12", false},
      {"the user's is higher", {12}, {11}, L"Orbenza 12|12", true},
      {"equal majors", {11}, {11}, L"Orbenza 11|11", true},
      {"only the user's", {11}, {}, L"Orbenza 11|11", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string user;
    std::string machine;
    // The extra value tells the hives apart where both hold the same subkey.
    for (int major : c.user)
      user += installation(Hive::user, {"Orbenza " + std::to_string(major)}, "\"Hive\"=\"user\"\r\n");
    for (int major : c.machine) machine += installation(Hive::machine, {"Orbenza " + std::to_string(major)});
    write_hive(Hive::user, user);
    write_hive(Hive::machine, machine);
    EXPECT_EQ(choice(5, 20), c.expected);
    HKEY key = nullptr;
    int major = 0;
    ASSERT_EQ(RendererInstallation::instance().open_best_key(key, major, 5, 20), 0);
    wchar_t hive[16] = L"";
    DWORD size = sizeof hive;
    const bool from_user =
        RegQueryValueExW(key, L"Hive", nullptr, nullptr, reinterpret_cast<LPBYTE>(hive), &size) == ERROR_SUCCESS;
    EXPECT_EQ(from_user, c.from_user);
    RegCloseKey(key);
  }
}

TEST_F(Installations, CandidatesOfOneHiveAndTheirFallbacks) {
  const std::vector<Installation> usual = {{"Orbenza 11"}, {"Orbenza 12"}, {"Orbenza 14"}};
  const std::string active = "\"OrbenzaActivePath\"=";
  const std::string version = "\"OrbenzaVersion\"=";
  struct Case {
    const char* name;
    std::vector<Installation> installations;
    std::string root_values;
    int min;
    int max;
    std::wstring expected;
  };
  const Case cases[] = {
      {"the highest major", usual, "", 5, 20, L"Orbenza 14|14"},
      {"the highest major in the range", usual, "", 5, 12, L"Orbenza 12|12"},
      {"the active path before higher majors", usual, active + qeltest::RegistryText("/opt/tarsel/Orbenza 11/"), 5, 20,
       L"Orbenza 11|11"},
      {"an active path with backslashes", usual,
       active + qeltest::RegistryText("C:\\Program Files\\Tarsel\\Orbenza 11\\"), 5, 20, L"Orbenza 11|11"},
      {"an active path out of range falls back to the version", usual,
       active + qeltest::RegistryText("/opt/Orbenza 14/") + "\r\n" + version + qeltest::RegistryText("Orbenza 11"), 5,
       12, L"Orbenza 11|11"},
      {"a version out of range falls back to the enumeration", usual,
       active + qeltest::RegistryText("/opt/Orbenza 14/") + "\r\n" + version + qeltest::RegistryText("Orbenza 14"), 5,
       12, L"Orbenza 12|12"},
      {"only Orbenza 11 for 11 to 11", usual,
       active + qeltest::RegistryText("/opt/Orbenza 12/") + "\r\n" + version + qeltest::RegistryText("Orbenza 12"), 11,
       11, L"Orbenza 11|11"},
      {"the version names its subkey", usual, version + qeltest::RegistryText("Orbenza 12"), 5, 20, L"Orbenza 12|12"},
      {"an active path without an installation", usual, active + qeltest::RegistryText("/opt/tarsel/Orbenza 13/"), 5,
       20, L"Orbenza 14|14"},
      {"an active path without a number", usual, active + qeltest::RegistryText("/opt/tarsel/current"), 5, 20,
       L"Orbenza 14|14"},
      {"a version without digits after its blank",
       {{"Orbenza x"}},
       version + qeltest::RegistryText("Orbenza x"),
       5,
       20,
       L"none"},
      {"a version naming another subkey",
       {{"Custom 9"}},
       version + qeltest::RegistryText("Custom 9"),
       5,
       20,
       L"Custom 9|9"},
      {"major 0 is never taken", {{"Orbenza 0"}}, version + qeltest::RegistryText("Orbenza 0"), 0, 20, L"none"},
      {"a deleted program is skipped",
       {{"Orbenza 11"}, {"Orbenza 12", Damage::no_program}},
       "",
       5,
       20,
       L"Orbenza 11|11"},
      {"a missing resource folder is skipped",
       {{"Orbenza 11"}, {"Orbenza 12", Damage::no_resources}},
       "",
       5,
       20,
       L"Orbenza 11|11"},
      {"a damaged active installation falls back",
       {{"Orbenza 11"}, {"Orbenza 12", Damage::no_program}},
       active + qeltest::RegistryText("/opt/Orbenza 12/"),
       5,
       20,
       L"Orbenza 11|11"},
      {"names that only look like installations",
       {{"Orbenza 011"}, {"Orbenza  12"}, {"Orbenza 12 beta"}, {"Orbenza"}},
       "",
       5,
       20,
       L"none"},
      {"subkey names compare case-insensitively", {{"ORBENZA 11"}}, "", 5, 20, L"ORBENZA 11|11"},
      {"the widest range", usual, "", INT_MIN, INT_MAX, L"Orbenza 14|14"},
      {"an empty range", usual, "", 12, 11, L"none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string body = section(Hive::user, "") + c.root_values + "\r\n";
    for (const Installation& entry : c.installations) body += installation(Hive::user, entry);
    write_hive(Hive::user, body);
    EXPECT_EQ(choice(c.min, c.max), c.expected);
    fs::remove_all(folder_ / "user");
  }
}

TEST(MajorFromPath, NumberAfterTheLastLetterOfTheNameUpToTheLastSeparator) {
  struct Case {
    const wchar_t* path;
    int expected;
  };
  const Case cases[] = {
      {L"/opt/tarsel/Orbenza 11/", 11},
      {L"/opt/tarsel/Orbenza 11", 11},
      {L"C:\\Program Files\\Tarsel\\Orbenza 11\\", 11},
      {L"C:\\Orbenza 11", 11},
      {L"/opt/Orbenza 11/bin", 0},  // the last such letter is the n of bin
      {L"/opt/Orbenza/11", -1},     // the separator follows the letter at once
      {L"/tmp/x11", -1},            // none of the letters
      {L"Orbenza 11", -1},          // no separator
      {L"C:\\x\\Orbenza\\11", -1},  // the backslash follows the letter at once
      {L"/x\\Orbenza\\11", 0},      // but with a slash anywhere, backslashes are no separators
      {L"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
    EXPECT_EQ(RendererInstallation::major_from_path(c.path), c.expected);
  }
}

TEST_F(Installations, ValuesLongerThanTheirBuffersCountAsMissing) {
  const auto& renderer = RendererInstallation::instance();
  struct Case {
    const char* name;
    std::size_t resources_length;
    bool valid;
    bool resources_read;
  };
  const Case cases[] = {
      {"259 characters fit the reader", 259, true, true},
      {"260 characters do not", 260, true, false},
      {"300 characters validate but do not read", 300, true, false},
      {"1023 characters still validate", 1023, true, false},
      {"1024 characters do not", 1024, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string resources = folder_of_length(c.resources_length);
    ASSERT_EQ(resources.size(), c.resources_length);
    const std::string program = (folder_ / "orbenza").string();
    std::ofstream(program) << "program\n";
    write_hive(Hive::user, section(Hive::user, "Orbenza 11") + "\"BinName\"=" + qeltest::RegistryText(program) +
                               "\r\n\"ResourceFolder\"=" + qeltest::RegistryText(resources) + "\r\n");
    EXPECT_EQ(renderer.bin_name(5, 20), c.valid ? wide(program) : L"");
    EXPECT_EQ(renderer.resource_folder(5, 20), c.resources_read ? wide(resources) : L"");
  }
  // The program's path follows the same limits: readable up to 259 characters.
  const std::string resources = folder_of_length(40);
  for (const std::size_t length : {259u, 300u}) {
    SCOPED_TRACE(length);
    const std::string program = folder_of_length(length - 2) + "/p";
    std::ofstream(program) << "program\n";
    write_hive(Hive::user, section(Hive::user, "Orbenza 11") + "\"BinName\"=" + qeltest::RegistryText(program) +
                               "\r\n\"ResourceFolder\"=" + qeltest::RegistryText(resources) + "\r\n");
    EXPECT_EQ(renderer.bin_name(5, 20), length == 259 ? wide(program) : L"");
    EXPECT_EQ(renderer.resource_folder(5, 20), wide(resources)) << "the installation is valid";
    EXPECT_EQ(renderer.launch(5, 20), false) << "no program to start";
  }
}

TEST_F(Installations, LiveLinkPortsAsNumbersOrTexts) {
  const std::string first = "\"LiveLinkPort\"=";
  const std::string last = "\"LiveLinkMaxPort\"=";
  struct Case {
    const char* name;
    std::string values;
    int result;
    int first;
    int last;
  };
  const Case cases[] = {
      {"numbers", first + "dword:00001388\r\n" + last + "dword:0000138c\r\n", 0, 5000, 5004},
      {"texts", first + "\"5000\"\r\n" + last + "\"5004\"\r\n", 0, 5000, 5004},
      {"only the first, a number", first + "dword:00001388\r\n", -1, 5000, -99},
      {"only the first, a text", first + "\"5000\"\r\n", -1, 5000, -99},
      {"a number, then a text", first + "dword:00001388\r\n" + last + "\"5004\"\r\n", -1, 5000, -99},
      {"a text, then a number", first + "\"5000\"\r\n" + last + "dword:0000138c\r\n", -1, 5000, -99},
      {"text with blanks and more after the digits", first + "\"  5001x\"\r\n" + last + "\"5004\"\r\n", 0, 5001, 5004},
      {"text without digits", first + "\"none\"\r\n" + last + "\"5004\"\r\n", 0, 0, 5004},
      {"255 characters fit", first + qeltest::RegistryText(std::string(251, ' ') + "5000") + "\r\n", -1, 5000, -99},
      {"256 characters do not", first + qeltest::RegistryText(std::string(252, ' ') + "5000") + "\r\n", -2, -99, -99},
      {"no ports", "", -2, -99, -99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_hive(Hive::user, installation(Hive::user, {"Orbenza 11"}, c.values));
    int first_port = -99;
    int last_port = -99;
    EXPECT_EQ(RendererInstallation::instance().live_link_ports(first_port, last_port, 5, 20), c.result);
    EXPECT_EQ(first_port, c.first);
    EXPECT_EQ(last_port, c.last);
  }
}

TEST_F(Installations, LaunchStartsTheRegisteredProgramAndReturnsAtOnce) {
  const std::string resources = (folder_ / "resources").string();
  fs::create_directories(resources);
  write_hive(Hive::machine, section(Hive::machine, "Orbenza 11") +
                                "\"BinName\"=" + qeltest::RegistryText(QEL_MARK_PROGRAM) +
                                "\r\n\"ResourceFolder\"=" + qeltest::RegistryText(resources) + "\r\n");
  // The program waits for its release, so launch returning shows that it does not wait for it.
  ASSERT_TRUE(RendererInstallation::instance().launch(5, 20));
  const std::optional<marks::Started> started = marks::read_started(folder_ / "marks");
  ASSERT_TRUE(started.has_value());
  EXPECT_NE(marks::process_state(started->pid), 'Z');
  std::ofstream(folder_ / "marks" / "release") << "go\n";
  ASSERT_TRUE(marks::wait_for_file(folder_ / "marks" / "done"));
  EXPECT_TRUE(marks::wait_until_gone(started->pid)) << "no zombie is left once it ends";
  EXPECT_FALSE(RendererInstallation::instance().launch(12, 20)) << "no installation in that range";
}

TEST_F(Installations, OpenBestKeyClosesTheKeyTheCallerHeldAndNothingIsCached) {
  write_hive(Hive::user, installation(Hive::user, {"Orbenza 11"}));
  HKEY held = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Tarsel", 0, KEY_READ, &held), ERROR_SUCCESS);
  HKEY key = held;
  int major = 0;
  ASSERT_EQ(RendererInstallation::instance().open_best_key(key, major, 5, 20), 0);
  EXPECT_NE(key, held);
  EXPECT_EQ(major, 11);
  EXPECT_EQ(RegCloseKey(held), ERROR_INVALID_HANDLE) << "already closed by open_best_key";
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  EXPECT_EQ(choice(5, 20), L"Orbenza 11|11");
  write_hive(Hive::user, installation(Hive::user, {"Orbenza 11"}) + installation(Hive::user, {"Orbenza 12"}));
  EXPECT_EQ(choice(5, 20), L"Orbenza 12|12") << "an installation added while running is seen";
  registry_.remove(qeltest::RegistryHive::user);
  EXPECT_EQ(choice(5, 20), L"none");
}

TEST_F(Installations, PathAndFileFunctions) {
  EXPECT_EQ(path_join(L".", L"sceneapi.log"), std::wstring(L".") + path_separator + L"sceneapi.log");
  const std::wstring ending = std::wstring(L"/var/log") + path_separator;
  EXPECT_EQ(path_join(ending, L"x"), ending + path_separator + L"x") << "a separator at the end is not looked at";
  EXPECT_EQ(path_join(L"", L"x"), std::wstring(1, path_separator) + L"x");

  const std::wstring file = wide((folder_ / "kilobyte").string());
  std::ofstream(folder_ / "kilobyte", std::ios::binary) << std::string(1024, 'x');
  const std::wstring missing = wide((folder_ / "missing").string());
  const std::wstring directory = wide(folder_.string());
  EXPECT_TRUE(file_exists(file));
  EXPECT_FALSE(file_exists(missing));
  EXPECT_FALSE(file_exists(directory)) << "a folder is no file";
  EXPECT_FALSE(file_exists(L""));
  EXPECT_TRUE(dir_exists(directory));
  EXPECT_FALSE(dir_exists(file));
  EXPECT_FALSE(dir_exists(missing));
  EXPECT_EQ(file_size(file), 1024);
  EXPECT_EQ(file_size(missing), 0);
  EXPECT_EQ(file_size(directory), 0);
}

TEST(Numbers, TextToIntAndBack) {
  struct Case {
    const wchar_t* text;
    int base;
    int expected;
  };
  const Case cases[] = {
      {L"42", 10, 42},
      {L"  42x", 10, 42},
      {L"\t-7", 10, -7},
      {L"+5", 10, 5},
      {L"", 10, 0},
      {L"abc", 10, 0},
      {L"-", 10, 0},
      {L"ff", 16, 255},
      {L"0x1F", 16, 31},
      {L"017", 8, 15},
      {L"99999999999", 10, INT_MAX},
      {L"-99999999999", 10, INT_MIN},
      {L"12", 1, 0},
      {L"12", 37, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)) + " base " + std::to_string(c.base));
    EXPECT_EQ(wstring_to_int(c.text, c.base), c.expected);
  }
  EXPECT_EQ(int_to_wstring(-8), L"-8");
  EXPECT_EQ(int_to_wstring(INT_MIN), L"-2147483648");
  EXPECT_EQ(int_to_wstring(0), L"0");
}

}  // namespace
