/*
 * Checks how RegistryFile turns the bytes of a registry export into keys and values, and what it
 * skips. The in-memory tests build a document, pass it through parse for the HKEY_CURRENT_USER
 * hive and look up keys and values; the last two tests go through load with paths on disk. A
 * damaged value line costs only that line, a rejected section also costs the values below it, and
 * a wrong header or an oversized file costs everything. Names are looked up in folded form, so
 * tests that reach into values directly ask for capitals.
 */
#include "platform_registry_file.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using qelplatform::RegistryFile;
using qelplatform::RegistryKey;
using qelplatform::RegistryValue;

// Ends with its own line end, so a body can be appended directly.
const std::string kHeader = "Windows Registry Editor Version 5.00\n";
constexpr wchar_t kHive[] = L"HKEY_CURRENT_USER";

RegistryFile parse(const std::string& bytes) { return RegistryFile::parse(bytes, kHive); }

// A literal with its NUL characters kept.
template <std::size_t N>
std::string bytes(const char (&text)[N]) {
  // N counts the terminating NUL of the literal, so N - 1 drops just that one; building the string
  // from a plain pointer would stop at the first NUL inside the text.
  return std::string(text, N - 1);
}

// UTF-8 test text as UTF-16 bytes, with the byte-order mark.
std::string utf16(const std::string& utf8, bool big_endian) {
  // Works in two passes, UTF-8 to code points and code points to 16-bit units. The input has to be
  // valid UTF-8 with every sequence complete, as the continuation bytes are taken without a check.
  std::u32string points;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // The mask keeps the payload bits of the lead byte: 1F, 0F or 07 when one, two or three bytes
    // follow. For C3 A4 extra is 1, C3 & 1F gives 3, and (3 << 6) | 24 gives E4, the letter a with
    // two dots.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    points += cp;
    i += extra + 1;
  }
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  const auto put = [&](unsigned unit) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += big_endian ? high : low;
    bytes += big_endian ? low : high;
  };
  for (const char32_t cp : points) {
    if (cp >= 0x10000) {
      // Code points beyond FFFF take two units. For 1F600 the rest after subtracting 10000 is
      // F600; its upper bits 3D give D83D and its lower ten bits 200 give DE00.
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put(cp);
    }
  }
  return bytes;
}

// missing_key and missing_value are kept apart because a skipped value line must still leave the
// key of its section in place, while a removed key must be gone altogether.
enum class Expect { missing_key, missing_value, text, number };

// key is the path below the hive, empty for the root, and value is the name before folding. text
// and number count only for the expectation of the same name.
struct ValueCase {
  const char* name;
  std::string body;  // after the header line
  std::wstring key;
  std::wstring value;
  Expect expect;
  std::wstring text = L"";
  DWORD number = 0;
};

TEST(RegistryFile, ValueLinesReadAsTheFormatSaysOrCountAsMissing) {
  const std::string a = "[HKEY_CURRENT_USER\\A]\n";
  const std::string long_text(1 << 20, 'x');
  // The rows that look up w after a bad section check that its values do not slip into key A, the
  // section before. In the row with a backslash before the end, the backslash escapes the closing
  // quote, so the text never ends. A hex value may run on over lines that end in a backslash; the
  // row after it checks that reading resumes at the right line.
  const ValueCase cases[] = {
      {"text", a + "\"v\"=\"hello\"\n", L"A", L"v", Expect::text, L"hello"},
      {"default value", a + "@=\"d\"\n", L"A", L"", Expect::text, L"d"},
      {"escaped backslash and quote", a + "\"v\"=\"C:\\\\x\\\"y\"\n", L"A", L"v", Expect::text, L"C:\\x\"y"},
      {"escape in the name", a + "\"a\\\"b\"=\"1\"\n", L"A", L"a\"b", Expect::text, L"1"},
      {"unknown escape", a + "\"v\"=\"a\\nb\"\n", L"A", L"v", Expect::missing_value},
      {"backslash before the end", a + "\"v\"=\"a\\\"\n", L"A", L"v", Expect::missing_value},
      {"unterminated text", a + "\"v\"=\"abc\n", L"A", L"v", Expect::missing_value},
      {"unterminated name", a + "\"v=\"1\"\n", L"A", L"v", Expect::missing_value},
      {"text after the value", a + "\"v\"=\"a\" x\n", L"A", L"v", Expect::missing_value},
      {"no equals sign", a + "\"v\" \"a\"\n", L"A", L"v", Expect::missing_value},
      {"blanks around", a + "  \"v\" = \"a  \"\t \n", L"A", L"v", Expect::text, L"a  "},
      {"empty text", a + "\"v\"=\"\"\n", L"A", L"v", Expect::text, L""},
      {"dword of eight digits", a + "\"v\"=dword:0000abcd\n", L"A", L"v", Expect::number, L"", 0xabcd},
      {"dword in capitals", a + "\"v\"=DWORD:FFFFFFFF\n", L"A", L"v", Expect::number, L"", 0xFFFFFFFF},
      {"dword of one digit", a + "\"v\"=dword:7 \n", L"A", L"v", Expect::number, L"", 7},
      {"dword of nine digits", a + "\"v\"=dword:000000001\n", L"A", L"v", Expect::missing_value},
      {"dword not hex", a + "\"v\"=dword:12g4\n", L"A", L"v", Expect::missing_value},
      {"dword empty", a + "\"v\"=dword:\n", L"A", L"v", Expect::missing_value},
      {"dword negative", a + "\"v\"=dword:-1\n", L"A", L"v", Expect::missing_value},
      {"binary value", a + "\"v\"=hex:01,02,\\\n  03,04\n", L"A", L"v", Expect::missing_value},
      {"after a binary value", a + "\"v\"=hex:01,\\\n  03\n\"w\"=\"ok\"\n", L"A", L"w", Expect::text, L"ok"},
      {"expandable text", a + "\"v\"=hex(2):41,00,00,00\n", L"A", L"v", Expect::missing_value},
      {"comment", a + "; \"v\"=\"x\"\n", L"A", L"v", Expect::missing_value},
      {"value before any section", "\"v\"=\"x\"\n" + a, L"", L"v", Expect::missing_value},
      {"repeated value, last wins", a + "\"v\"=\"one\"\n\"v\"=\"two\"\n", L"A", L"v", Expect::text, L"two"},
      {"value names fold case", a + "\"Value\"=\"x\"\n", L"A", L"VALUE", Expect::text, L"x"},
      {"repeated section adds", a + "\"v\"=\"1\"\n[HKEY_CURRENT_USER\\B]\n[HKEY_CURRENT_USER\\a]\n\"w\"=\"2\"\n", L"A",
       L"v", Expect::text, L"1"},
      {"repeated section adds the new value", a + "\"v\"=\"1\"\n[HKEY_CURRENT_USER\\a]\n\"w\"=\"2\"\n", L"A", L"w",
       Expect::text, L"2"},
      {"removed value", a + "\"v\"=\"x\"\n\"v\"=-\n", L"A", L"v", Expect::missing_value},
      {"removed key", "[HKEY_CURRENT_USER\\A\\B]\n\"v\"=\"x\"\n[-HKEY_CURRENT_USER\\A]\n", L"A\\B", L"v",
       Expect::missing_key},
      {"removed key made again", "[-HKEY_CURRENT_USER\\A]\n[HKEY_CURRENT_USER\\A\\B]\n\"v\"=\"x\"\n", L"A\\B", L"v",
       Expect::text, L"x"},
      {"values after a removal are skipped", "[-HKEY_CURRENT_USER\\A]\n\"v\"=\"x\"\n", L"A", L"v", Expect::missing_key},
      {"another hive's section", "[HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"x\"\n", L"A", L"v", Expect::missing_key},
      {"another hive's values stay out", a + "[HKEY_LOCAL_MACHINE\\A]\n\"w\"=\"2\"\n", L"A", L"w",
       Expect::missing_value},
      {"empty path component", a + "[HKEY_CURRENT_USER\\A\\\\B]\n\"w\"=\"2\"\n", L"A", L"w", Expect::missing_value},
      {"section without its bracket", a + "[HKEY_CURRENT_USER\\B\n\"w\"=\"2\"\n", L"A", L"w", Expect::missing_value},
      {"section with a trailing backslash", "[HKEY_CURRENT_USER\\B\\]\n\"w\"=\"2\"\n", L"B", L"w", Expect::missing_key},
      {"parent keys exist", "[HKEY_CURRENT_USER\\A\\B\\C]\n", L"A\\B", L"v", Expect::missing_value},
      {"key names fold case", "[HKEY_CURRENT_USER\\Software\\Tarsel]\n\"v\"=\"x\"\n", L"SOFTWARE\\TARSEL", L"v",
       Expect::text, L"x"},
      {"hive name folds case", "[hkey_current_user\\A]\n\"v\"=\"x\"\n", L"A", L"v", Expect::text, L"x"},
      {"Latin-1 letters fold case", "[HKEY_CURRENT_USER\\\xc3\xa4]\n\"v\"=\"x\"\n", L"\u00c4", L"v", Expect::text,
       L"x"},
      {"hive root", "[HKEY_CURRENT_USER]\n\"v\"=\"r\"\n", L"", L"v", Expect::text, L"r"},
      {"leading blanks", "   [HKEY_CURRENT_USER\\A]  \n\t\"v\"=\"x\"\n", L"A", L"v", Expect::text, L"x"},
      {"NUL in a line", a + bytes("\"v\"=\"a\0b\"\n"), L"A", L"v", Expect::missing_value},
      {"line after a NUL", a + bytes("\"v\"=\"a\0b\"\n\"w\"=\"ok\"\n"), L"A", L"w", Expect::text, L"ok"},
      {"NUL in a section line", a + bytes("[HKEY_CURRENT_USER\\B\0]\n\"w\"=\"2\"\n"), L"A", L"w",
       Expect::missing_value},
      {"invalid UTF-8", a + "\"v\"=\"\xff\"\n", L"A", L"v", Expect::missing_value},
      {"overlong UTF-8", a + "\"v\"=\"\xc0\xaf\"\n", L"A", L"v", Expect::missing_value},
      {"UTF-8 after an invalid line", a + "\"v\"=\"\xff\"\n\"w\"=\"\xc3\xa4\xf0\x9f\x98\x80\"\n", L"A", L"w",
       Expect::text, L"\u00e4\U0001F600"},
      {"very long line", a + "\"v\"=\"" + long_text + "\"\n", L"A", L"v", Expect::text,
       std::wstring(long_text.begin(), long_text.end())},
      {"CR LF line ends", "[HKEY_CURRENT_USER\\A]\r\n\"v\"=\"x\"\r\n\"w\"=dword:00000002\r\n", L"A", L"v", Expect::text,
       L"x"},
      {"CR inside a line is kept", a + "\"v\"=\"x\ry\"\n", L"A", L"v", Expect::text, L"x\ry"},
      {"no line end at the end", a + "\"v\"=\"x\"", L"A", L"v", Expect::text, L"x"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RegistryFile file = parse(kHeader + c.body);
    const RegistryKey* key = file.find_key(c.key);
    if (c.expect == Expect::missing_key) {
      EXPECT_EQ(key, nullptr);
      continue;
    }
    ASSERT_NE(key, nullptr);
    // values is keyed by folded names, so the name from the case has to be folded the same way;
    // looking up v as written would miss it.
    const auto it = key->values.find(qelplatform::fold_registry_name(c.value));
    if (c.expect == Expect::missing_value) {
      EXPECT_EQ(it, key->values.end());
      continue;
    }
    ASSERT_NE(it, key->values.end());
    if (c.expect == Expect::text) {
      EXPECT_EQ(it->second.kind, RegistryValue::Kind::text);
      EXPECT_TRUE(it->second.text == c.text);
    } else {
      EXPECT_EQ(it->second.kind, RegistryValue::Kind::number);
      EXPECT_EQ(it->second.number, c.number);
    }
  }
}

// The text of value v of key A, or "<missing>".
std::wstring value_of_a(const RegistryFile& file) {
  const RegistryKey* key = file.find_key(L"A");
  if (key == nullptr) return L"<missing>";
  // A missing key and a missing value give the same answer, so a test that must tell them apart
  // asks find_key as well.
  const auto it = key->values.find(L"V");
  return it == key->values.end() ? L"<missing>" : it->second.text;
}

TEST(RegistryFile, EncodingsAndTheHeaderLine) {
  const std::string body = "[HKEY_CURRENT_USER\\A]\r\n\"v\"=\"\xc3\xa4\xf0\x9f\x98\x80\"\r\n";
  const std::wstring value = L"\u00e4\U0001F600";
  struct Case {
    const char* name;
    std::string bytes;
    std::wstring expected;
  };
  // The row cut in a code unit has one odd byte after the last line end, so the value line before
  // it is already complete and still counts. In the row without a mark, substr(2) removes the two
  // mark bytes, and the header is then no longer recognised.
  const Case cases[] = {
      {"UTF-8 without mark", kHeader + body, value},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + kHeader + body, value},
      {"UTF-16 little endian, as the registry editor writes", utf16(kHeader + body, false), value},
      {"UTF-16 big endian", utf16(kHeader + body, true), value},
      {"header with trailing blanks", "Windows Registry Editor Version 5.00  \r\n" + body, value},
      {"no header", body, L"<missing>"},
      {"header not on the first line", "\n" + kHeader + body, L"<missing>"},
      {"older header", "REGEDIT4\n" + body, L"<missing>"},
      {"header in other case", "windows registry editor version 5.00\n" + body, L"<missing>"},
      {"empty file", "", L"<missing>"},
      {"only the header", kHeader, L"<missing>"},
      {"UTF-16 without mark", utf16(kHeader + body, false).substr(2), L"<missing>"},
      {"UTF-16 cut in a code unit", utf16(kHeader + body, false) + "x", value},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(value_of_a(parse(c.bytes)) == c.expected);
  }
}

TEST(RegistryFile, BrokenUtf16SkipsOnlyItsLine) {
  // A lone high surrogate (D800 followed by 'x') in the first value line.
  std::string bytes = utf16(kHeader + "[HKEY_CURRENT_USER\\A]\n\"w\"=\"", false);
  // Little-endian bytes written out by hand: 00 D8 is the unit D800, followed by x, the closing
  // quote and the line end. The explicit lengths 2 and 6 are needed because the pieces contain
  // NUL.
  bytes += std::string("\x00\xD8", 2) + std::string("x\0\"\0\n\0", 6);
  // Drops the second byte-order mark, which would otherwise stand inside the text in front of the
  // name.
  bytes += utf16("\"v\"=\"ok\"", false).substr(2);
  const RegistryFile file = parse(bytes);
  const RegistryKey* key = file.find_key(L"A");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->values.count(L"W"), 0u);
  EXPECT_TRUE(value_of_a(file) == L"ok");
  // An odd byte at the end spoils only the last line.
  const RegistryFile odd = parse(utf16(kHeader + "[HKEY_CURRENT_USER\\A]\n\"v\"=\"ok\"", false) + "\x41");
  // With no line end after the value, the odd byte belongs to the value line, unlike in the
  // encoding table, where a line end comes first.
  EXPECT_TRUE(value_of_a(odd) == L"<missing>");
  EXPECT_NE(odd.find_key(L"A"), nullptr);
}

TEST(RegistryFile, KeysAndTheirSubkeys) {
  const RegistryFile file = parse(kHeader +
                                  "[HKEY_CURRENT_USER\\Soft\\b]\n"
                                  "[HKEY_CURRENT_USER\\soft\\C]\n"
                                  "[HKEY_CURRENT_USER\\SOFT\\B\\deep]\n"
                                  "[HKEY_CURRENT_USER\\Soft x]\n");
  // b comes before C only by folded names; plain character order would put the capital C first.
  // The later spelling B adds deep below the same key without renaming it.
  EXPECT_EQ(file.subkey_names(L"soft"), (std::vector<std::wstring>{L"b", L"C"}))
      << "first spelling kept, ordered by folded name, only direct subkeys";
  // Soft x is a key of its own, since only a backslash separates path components.
  EXPECT_EQ(file.subkey_names(L""), (std::vector<std::wstring>{L"Soft", L"Soft x"}));
  EXPECT_EQ(file.subkey_names(L"Soft\\B\\deep"), std::vector<std::wstring>{});
  EXPECT_EQ(file.subkey_names(L"absent"), std::vector<std::wstring>{});
  EXPECT_NE(file.find_key(L""), nullptr);
  // find_key takes a path literally: an empty component at the end, in front or inside finds
  // nothing.
  EXPECT_EQ(file.find_key(L"Soft\\"), nullptr);
  EXPECT_EQ(file.find_key(L"\\Soft"), nullptr);
  EXPECT_EQ(file.find_key(L"Soft\\\\b"), nullptr);
  EXPECT_NE(RegistryFile().find_key(L""), nullptr) << "the hive's root always exists";
}

TEST(RegistryFile, LoadsFilesAndTreatsUnreadableOnesAsEmpty) {
  const qeltest::ScratchFolder folder;
  const std::string path = folder.file("hive.reg");
  {
    // The block closes the stream, so that its buffer is written out before load opens the path.
    std::ofstream out(path, std::ios::binary);
    out << utf16(kHeader + "[HKEY_CURRENT_USER\\A]\r\n\"v\"=\"x\"\r\n", false);
  }
  EXPECT_TRUE(value_of_a(RegistryFile::load(path, kHive)) == L"x");
  EXPECT_TRUE(value_of_a(RegistryFile::load(folder.file("absent.reg"), kHive)) == L"<missing>");
  EXPECT_TRUE(value_of_a(RegistryFile::load(folder.path(), kHive)) == L"<missing>") << "a folder";
}

TEST(RegistryFile, FilesBeyondTheLimitAndWithoutEndAreRefusedWithTheFileNamed) {
  const qeltest::ScratchFolder folder;
  const std::string large = folder.file("large.reg");
  {
    std::ofstream out(large, std::ios::binary);
    out << kHeader << "[HKEY_CURRENT_USER\\A]\n\"v\"=\"x\"\n";
  }
  // Sparse: one byte past the limit, after a readable key.
  ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(qelplatform::kRegistryFileLimit + 1)), 0);
  const std::string limit = std::to_string(qelplatform::kRegistryFileLimit);
  struct Case {
    const char* name;
    std::string path;
  };
  for (const Case& c : {Case{"beyond the limit", large}, Case{"a device without end", "/dev/zero"}}) {
    std::string error;
    // The key at the start of the large file would be readable, so a missing value shows that the
    // file is refused as a whole and not cut at the limit.
    EXPECT_TRUE(value_of_a(RegistryFile::load(c.path, kHive, &error)) == L"<missing>") << c.name;
    EXPECT_EQ(error, c.path + ": the registry file is larger than the limit of " + limit + " bytes") << c.name;
  }
  // Filled beforehand to show that load clears the text when there is nothing to report.
  std::string error = "stale";
  RegistryFile::load(folder.file("absent.reg"), kHive, &error);
  EXPECT_EQ(error, "") << "a missing file is no error";
  RegistryFile::load(folder.path(), kHive, &error);
  // rfind from position 0 matches only at the start, so the test pins the path and the fixed words
  // and leaves the reason after them open.
  EXPECT_EQ(error.rfind(folder.path() + ": the registry file cannot be read: ", 0), 0u) << error;
}

}  // namespace
