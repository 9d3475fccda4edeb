// The private-profile functions against the rules of the Windows functions: reading, writing that
// keeps the rest of the file, UTF-16 files, and writes that fail without harm.
#include "Util/IniUtil.h"
#include "strclass.h"

#include "program_run.h"
#include "scratch_folder.h"

#include <windows.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The names in the folder.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(folder))) {
    names.push_back(entry.path().filename().u8string());
  }
  return names;
}

class IniFixture : public ::testing::Test {
 protected:
  // A test that takes the write permission away gives it back before the folder goes.
  void TearDown() override { AllowWrites(); }
  void AllowWrites() {
#ifdef _WIN32
    SetFileAttributesW(WidePath().c_str(), FILE_ATTRIBUTE_NORMAL);
#else
    chmod(folder_.c_str(), 0755);
#endif
  }
  void WriteBytes(const std::string& bytes) {
    std::ofstream out(path_, std::ios::binary);
    out << bytes;
  }
  std::string ReadBytes() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::wstring WidePath() const { return CStr(path_.c_str()).ToWStr().data(); }
  std::wstring Get(const wchar_t* section, const wchar_t* key, const wchar_t* fallback, DWORD size = 260,
                   DWORD* count = nullptr) {
    std::vector<wchar_t> buffer(size + 1, L'#');
    DWORD n = MaxSDK::Util::GetPrivateProfileStringW(section, key, fallback, buffer.data(), size, WidePath().c_str());
    if (count != nullptr) *count = n;
    return std::wstring(buffer.data(), n);
  }
  BOOL Put(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
    return MaxSDK::Util::WritePrivateProfileStringW(section, key, value, WidePath().c_str());
  }

  qeltest::ScratchFolder scratch_;
  std::string folder_ = scratch_.path();
  std::string path_ = folder_ + "/orbenzaexport7.ini";
};

TEST_F(IniFixture, ReadingFollowsTheWindowsRules) {
  WriteBytes(
      "outside=0\r\n"
      "[Curves]\r\n"
      "HairAndFur=yes\r\n"
      "  GeneralCurves   =   1  \r\n"
      "Quoted=\"  kept blanks  \"\r\n"
      "HalfQuoted=\"open\r\n"
      ";Commented=1\r\n"
      "  ;Indented=1\r\n"
      "Inline=1 ; not a comment\r\n"
      "Twice=first\r\n"
      "Twice=second\r\n"
      "Empty=\r\n"
      "[ curves ]\r\n"
      "Second=1\r\n"
      "[General]\n"
      "cameras=0\n");
  struct Case {
    const char* name;
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* fallback;
    std::wstring expected;
  };
  const Case cases[] = {
      {"plain value", L"Curves", L"HairAndFur", L"1", L"yes"},
      {"names without case", L"cURVES", L"hairandfur", L"1", L"yes"},
      {"blanks around key and value", L"Curves", L"GeneralCurves", L"0", L"1"},
      {"one pair of quotes removed", L"Curves", L"Quoted", L"", L"  kept blanks  "},
      {"an unclosed quote stays", L"Curves", L"HalfQuoted", L"", L"\"open"},
      {"comment line", L"Curves", L";Commented", L"d", L"d"},
      {"comment after blanks", L"Curves", L"Indented", L"d", L"d"},
      {"semicolon inside a value", L"Curves", L"Inline", L"", L"1 ; not a comment"},
      {"first of two keys", L"Curves", L"Twice", L"", L"first"},
      {"empty value is no default", L"Curves", L"Empty", L"d", L""},
      {"second section of the same name is not read", L"Curves", L"Second", L"d", L"d"},
      {"key outside a section", L"", L"outside", L"d", L"d"},
      {"LF line ends", L"General", L"cameras", L"1", L"0"},
      {"missing key", L"General", L"Layers", L"0", L"0"},
      {"missing section", L"Lights", L"SkyLights", L"1", L"1"},
      {"default loses trailing blanks", L"Lights", L"SkyLights", L"on  ", L"on"},
      {"null default", L"Lights", L"SkyLights", nullptr, L""},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key, c.fallback), c.expected) << c.name;
}

TEST_F(IniFixture, ResultIsCutToTheBuffer) {
  WriteBytes("[S]\r\nk=abcdef\r\n");
  struct Case {
    const char* name;
    DWORD size;
    std::wstring expected;
    DWORD count;
  };
  const Case cases[] = {
      {"room to spare", 260, L"abcdef", 6},
      {"exact fit", 7, L"abcdef", 6},
      {"one short", 6, L"abcde", 5},
      {"terminator only", 1, L"", 0},
  };
  for (const Case& c : cases) {
    DWORD count = 99;
    EXPECT_EQ(Get(L"S", L"k", L"", c.size, &count), c.expected) << c.name;
    EXPECT_EQ(count, c.count) << c.name;
  }
  wchar_t none[1];
  EXPECT_EQ(MaxSDK::Util::GetPrivateProfileStringW(L"S", L"k", L"", none, 0, WidePath().c_str()), 0u);
  EXPECT_EQ(MaxSDK::Util::GetPrivateProfileStringW(L"S", L"k", L"", nullptr, 10, WidePath().c_str()), 0u);
}

TEST_F(IniFixture, NullNamesListSectionsAndKeys) {
  WriteBytes("[A]\r\nx=1\r\ny=2\r\n[B]\r\n[a]\r\nz=3\r\n");
  DWORD count = 0;
  EXPECT_EQ(Get(nullptr, nullptr, L"", 260, &count), std::wstring(L"A\0B\0", 4));
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(Get(L"a", nullptr, L"", 260, &count), std::wstring(L"x\0y\0", 4));
  // A cut list keeps its two terminators: size - 2 characters.
  std::vector<wchar_t> buffer(4, L'#');
  EXPECT_EQ(MaxSDK::Util::GetPrivateProfileStringW(L"A", nullptr, L"", buffer.data(), 4, WidePath().c_str()), 2u);
  EXPECT_EQ(std::wstring(buffer.data(), 4), std::wstring(L"x\0\0\0", 4));
}

TEST_F(IniFixture, WriteCreatesTheFileAndKeepsEverythingElse) {
  EXPECT_EQ(Get(L"Curves", L"HairAndFur", L"1"), L"1") << "missing file";
  EXPECT_TRUE(Put(L"Curves", L"HairAndFur", L"0"));
  EXPECT_EQ(ReadBytes(), "[Curves]\r\nHairAndFur=0\r\n");

  WriteBytes("; settings\r\n[Curves]\r\nHairAndFur=1\r\n; after\r\n\r\n[Lights]\r\nSkyLights=1");
  struct Step {
    const char* name;
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
    std::string expected;
  };
  const Step steps[] = {
      {"replace keeps the key's spelling", L"curves", L"HAIRANDFUR", L"0",
       "; settings\r\n[Curves]\r\nHairAndFur=0\r\n; after\r\n\r\n[Lights]\r\nSkyLights=1"},
      {"new key after the section's last line", L"Curves", L"GeneralCurves", L"1",
       "; settings\r\n[Curves]\r\nHairAndFur=0\r\n; after\r\nGeneralCurves=1\r\n\r\n[Lights]\r\nSkyLights=1"},
      {"the last line without end gets one", L"Lights", L"PhotometricLights", L"0",
       "; settings\r\n[Curves]\r\nHairAndFur=0\r\n; after\r\nGeneralCurves=1\r\n\r\n[Lights]\r\nSkyLights=1\r\n"
       "PhotometricLights=0\r\n"},
      {"new section at the end", L"General", L"cameras", L"1",
       "; settings\r\n[Curves]\r\nHairAndFur=0\r\n; after\r\nGeneralCurves=1\r\n\r\n[Lights]\r\nSkyLights=1\r\n"
       "PhotometricLights=0\r\n[General]\r\ncameras=1\r\n"},
      {"null value removes the key", L"Curves", L"GeneralCurves", nullptr,
       "; settings\r\n[Curves]\r\nHairAndFur=0\r\n; after\r\n\r\n[Lights]\r\nSkyLights=1\r\n"
       "PhotometricLights=0\r\n[General]\r\ncameras=1\r\n"},
      {"null key removes the section", L"Lights", nullptr, nullptr,
       "; settings\r\n[Curves]\r\nHairAndFur=0\r\n; after\r\n\r\n[General]\r\ncameras=1\r\n"},
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(Put(s.section, s.key, s.value)) << s.name;
    EXPECT_EQ(ReadBytes(), s.expected) << s.name;
  }
}

TEST_F(IniFixture, WriteOfTheFirstOfTwoSectionsAndLineFeedFiles) {
  WriteBytes("[A]\nx=1\n[B]\ny=2\n[A]\nx=3\n");
  EXPECT_TRUE(Put(L"A", L"x", L"5"));
  EXPECT_TRUE(Put(L"A", L"w", L"6"));
  EXPECT_EQ(ReadBytes(), "[A]\nx=5\nw=6\n[B]\ny=2\n[A]\nx=3\n");
}

TEST_F(IniFixture, ALoneCarriageReturnEndsALineAndWritesKeepTheFilesLineEnds) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;  // once General.cameras is 1 and General.Layers is 0
  };
  const Case cases[] = {
      {"carriage returns", "[General]\rcameras=0\r; kept\r", "[General]\rcameras=1\r; kept\rLayers=0\r"},
      {"carriage returns, last line open", "[General]\rcameras=0", "[General]\rcameras=1\rLayers=0\r"},
      {"mixed, each line keeps its own", "[General]\r\ncameras=0\r[Curves]\nHairAndFur=1\n",
       "[General]\r\ncameras=1\rLayers=0\r\n[Curves]\nHairAndFur=1\n"},
      {"line feed then carriage return: an empty line between", "[General]\n\rcameras=0\n",
       "[General]\n\rcameras=1\nLayers=0\n"},
  };
  for (const Case& c : cases) {
    WriteBytes(c.before);
    EXPECT_TRUE(Get(L"General", L"cameras", L"default") == L"0") << c.name;
    EXPECT_TRUE(Get(L"General", nullptr, L"") == std::wstring(L"cameras") + L'\0') << c.name;
    EXPECT_TRUE(Put(L"General", L"cameras", L"1")) << c.name;
    EXPECT_TRUE(Put(L"General", L"Layers", L"0")) << c.name;
    EXPECT_EQ(ReadBytes(), c.after) << c.name;
  }
}

TEST_F(IniFixture, WrittenFileReadsBackThroughConfigParser) {
  WriteBytes("; kept\r\n[Animation]\r\nBones=1\r\n");
  const wchar_t* keys[][3] = {{L"Curves", L"HairAndFur", L"1"},
                              {L"Curves", L"GeneralCurves", L"0"},
                              {L"Animation", L"Bones", L"0"},
                              {L"General", L"cameras", L"1"},
                              {L"General", L"Layers", L"0"}};
  for (const auto& k : keys) ASSERT_TRUE(Put(k[0], k[1], k[2]));
  const qeltest::ProgramRun run =
      qeltest::RunBuildMachineProgram(QEL_PYTHON, {QEL_INI_DUMP_SCRIPT, qeltest::BuildMachinePath(path_)}, folder_);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Animation|Bones|0\n"
            "Curves|HairAndFur|1\n"
            "Curves|GeneralCurves|0\n"
            "General|cameras|1\n"
            "General|Layers|0\n");
}

std::string Utf16(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>((c >> 8) & 0xFF));
  }
  return out;
}

TEST_F(IniFixture, Utf16FilesStayUtf16) {
  const std::string bom = "\xFF\xFE";
  WriteBytes(bom + Utf16(L"[Curves]\r\nHairAndFur=0\r\nName=Caf\u00e9\r\n"));
  EXPECT_EQ(Get(L"Curves", L"HairAndFur", L"1"), L"0");
  EXPECT_EQ(Get(L"Curves", L"Name", L""), L"Caf\u00e9");
  EXPECT_TRUE(Put(L"Curves", L"GeneralCurves", L"1"));
  EXPECT_EQ(ReadBytes(), bom + Utf16(L"[Curves]\r\nHairAndFur=0\r\nName=Caf\u00e9\r\nGeneralCurves=1\r\n"));
}

TEST_F(IniFixture, FailedWritesLeaveTheOldFileAndSetTheLastError) {
  // The folder of the path is a regular file: nothing can be created there.
  std::string blocker = folder_ + "/plain";
  std::ofstream(blocker) << "x";
  const std::string inside = blocker + "/settings.ini";
  const std::string missing = folder_ + "/missing/settings.ini";
  struct Case {
    const char* name;
    const wchar_t* section;
    std::wstring path;
    bool nullPath;
    DWORD error;
  };
  const Case cases[] = {
      {"folder is a file", L"A", std::wstring(inside.begin(), inside.end()), false, ERROR_PATH_NOT_FOUND},
      {"folder missing", L"A", std::wstring(missing.begin(), missing.end()), false, ERROR_PATH_NOT_FOUND},
      {"path is a folder", L"A", std::wstring(folder_.begin(), folder_.end()), false, ERROR_ACCESS_DENIED},
      {"no path", L"A", L"", true, ERROR_INVALID_PARAMETER},
      {"no section", nullptr, WidePath(), false, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(MaxSDK::Util::WritePrivateProfileStringW(c.section, L"k", L"v", c.nullPath ? nullptr : c.path.c_str()))
        << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
}

TEST_F(IniFixture, NonAsciiPathsNameTheFileByTheirCharacters) {
  // Outside the BMP too: one wchar_t here, a surrogate pair on Windows.
  path_ = folder_ + "/Einstellungen \xc3\xa4\xe6\x97\xa5\xf0\x9f\x98\x80.ini";
  ASSERT_TRUE(Put(L"Curves", L"HairAndFur", L"1"));
  EXPECT_EQ(Get(L"Curves", L"HairAndFur", L"0"), L"1");
  EXPECT_EQ(Entries(folder_), std::vector<std::string>{"Einstellungen \xc3\xa4\xe6\x97\xa5\xf0\x9f\x98\x80.ini"});
}

#ifdef _WIN32
TEST_F(IniFixture, AFileInUseLeavesTheOldFileAndSaysAccessIsDenied) {
  // The file is open elsewhere, shared with readers only: it cannot be replaced meanwhile.
  WriteBytes("[A]\r\nk=old\r\n");
  const HANDLE held = CreateFileW(WidePath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  SetLastError(0);
  const BOOL written = Put(L"A", L"k", L"new");
  const DWORD error = GetLastError();
  CloseHandle(held);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ReadBytes(), "[A]\r\nk=old\r\n");
  EXPECT_EQ(Entries(folder_), std::vector<std::string>{"orbenzaexport7.ini"});
}
#endif

#ifdef _WIN32
// The read-only attribute of a folder does not bind on Windows; that of the file refuses writes.
TEST_F(IniFixture, ReadOnlyFileLeavesTheOldFile) {
  // The old file stays as it was, and no temporary is left beside it.
  WriteBytes("[A]\r\nk=old\r\n");
  ASSERT_NE(SetFileAttributesW(WidePath().c_str(), FILE_ATTRIBUTE_READONLY), 0);
#else
TEST_F(IniFixture, ReadOnlyFolderLeavesTheOldFile) {
  // The old file stays as it was, and no temporary is left beside it.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  WriteBytes("[A]\r\nk=old\r\n");
  ASSERT_EQ(chmod(folder_.c_str(), 0555), 0);
#endif
  SetLastError(0);
  EXPECT_FALSE(Put(L"A", L"k", L"new"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  AllowWrites();
  EXPECT_EQ(ReadBytes(), "[A]\r\nk=old\r\n");
  EXPECT_EQ(Entries(folder_), std::vector<std::string>{"orbenzaexport7.ini"});
}

}  // namespace
