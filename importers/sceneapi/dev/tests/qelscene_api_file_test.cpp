// The text writer's output layer: strings, blobs, values of every type, arrays, indentation,
// length limits, the numeric locale and the two constructors.
#include "qelscene_api_file.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scratch_folder.h"
#include "writer_output.h"

namespace {

using namespace std::string_literals;

// One double quote, line break or high byte turns the whole text into hex, not just that
// character: a"b becomes the bytes 61 22 62 behind the prefix xX.
TEST(WriterStrings, QuotedOrHexByContent) {
  struct Case {
    const char* name;
    const char* text;
    std::string expected;
  };
  const Case cases[] = {
      {"plain", "box", "\"box\""},          {"empty", "", "\"\""},
      {"null is empty", nullptr, "\"\""},   {"double quote", "a\"b", "xX612262"},
      {"line feed", "a\nb", "xX610a62"},    {"carriage return", "\r", "xX0d"},
      {"high bytes", "\xc3\xa9", "xXc3a9"}, {"percent is no format", "50%s", "\"50%s\""},
  };
  for (const Case& c : cases) {
    WriterOutput out;
    out->write_string(c.text);
    EXPECT_EQ(out.all(), c.expected) << c.name;
  }
}

TEST(WriterStrings, QuotedFormIsIndentedHexFormNever) {
  WriterOutput out;
  // A new writer has option bit 22 set, which suppresses indentation. Without clearing it the two
  // levels below would leave no trace in the output.
  out->set_options(0);
  out->indent_more();
  out->indent_more();
  out->write_string("box");
  out->write_string("a\"b");
  out->write_string_unindented("box");
  // Two levels give two spaces before the first text. The hex text and the explicitly unindented
  // one follow directly, although the level has not changed.
  EXPECT_EQ(out.all(), "  \"box\"xX612262\"box\"");
}

TEST(WriterStrings, BlobsAreLowerCaseHex) {
  const unsigned char bytes[] = {0x00, 0xab, 0x10, 0xff};
  WriterOutput out;
  out->write_blob(bytes, 4);
  // A negative count and null data both leave the bare prefix bX, so the count of 7 in the next
  // call is not used to read anything.
  out->write_blob(bytes, -3);
  out->write_blob(nullptr, 7);
  out->icon(bytes, 2);
  out->blob("thumb", bytes, 1);
  // A null name is written as nothing, but the space that separates it from the data stays.
  out->blob(nullptr, bytes, 1);
  EXPECT_EQ(out.all(), "bX00ab10ffbXbXicon bX00ab\nthumb bX00\n bX00\n");
}

// One value of every type, written as a shader-style parameter at top level.
TEST(WriterValues, EveryTypeInShaderStyle) {
  const qelColor colour(0.5f, 0.25f, 1.25f);
  const float four[4] = {0.5f, 0.25f, 1.25f, -8.125f};
  const float half = 0.5f, nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
  // The limit sits at the largest float itself: FLT_MAX and its negative are written as -1 like
  // NaN and infinity, while 3.4e38 just below still prints as a number.
  const float largest = FLT_MAX, below_largest = 3.4e38f, minus_largest = -FLT_MAX;
  // A single double is not held to the float limit, so 1e300 is written out in full. Inside an
  // array the same value becomes -1.
  const double half_double = 0.5, huge_double = 1e300;
  const qelVector vector(0.5, 0.25, -8.125);
  const int minus_three = -3, two = 2, zero = 0;
  // The bits are printed as a signed int, so 0xFFFFFFFF comes out as -1.
  const unsigned all_bits = 0xFFFFFFFFu;
  qelMatrix matrix;
  matrix(3, 0) = 1.25;
  matrix(3, 1) = 1e-50;  // converted to float, so it prints as 0
  const char* text = "wood";
  const int pair[2] = {1, -2}, triple[3] = {1, -2, 3}, quad[4] = {1, -2, 3, -4};

  struct Case {
    const char* name;
    ParameterType type;
    const void* value;
    const char* expected;
  };
  const Case cases[] = {
      {"colour", PT_COLOR, &colour, "0.5 0.25 1.25"},
      {"four floats", PT_FLOAT4, four, "0.5 0.25 1.25 -8.125"},
      {"four floats alt", PT_FLOAT4_ALT, four, "0.5 0.25 1.25 -8.125"},
      {"float", PT_FLOAT, &half, "0.5"},
      {"float nan", PT_FLOAT, &nan, "-1"},
      {"float inf", PT_FLOAT, &inf, "-1"},
      {"float largest", PT_FLOAT, &largest, "-1"},
      {"float minus largest", PT_FLOAT, &minus_largest, "-1"},
      {"float below largest", PT_FLOAT, &below_largest, "3.4e+38"},
      {"double", PT_DOUBLE, &half_double, "0.5000000000000000"},
      {"double huge keeps its value", PT_DOUBLE, &huge_double, nullptr},
      {"vector", PT_VECTOR, &vector, "0.5 0.25 -8.125"},
      {"int", PT_INT, &minus_three, "-3"},
      {"uint prints signed", PT_UINT, &all_bits, "-1"},
      {"switch 2 is on", PT_BOOL, &two, "on"},
      {"switch 0 is off", PT_BOOL, &zero, "off"},
      {"matrix as floats", PT_MATRIX, &matrix, "1 0 0 0 0 1 0 0 0 0 1 0 1.25 0 0 1"},
      {"text", PT_STRING, text, "\"wood\""},
      {"text hex", PT_STRING, "a\"b", "xX612262"},
      {"text null", PT_STRING, nullptr, "\"\""},
      {"text indirect", PT_STRING_INDIRECT, &text, "\"wood\""},
      {"text indirect null", PT_STRING_INDIRECT, nullptr, "\"\""},
      {"two floats", PT_FLOAT2, four, "0.5 0.25"},
      {"two ints", PT_INT2, pair, "1 -2"},
      {"three ints", PT_INT3, triple, "1 -2 3"},
      {"four ints", PT_INT4, quad, "1 -2 3 -4"},
      {"null float", PT_FLOAT, nullptr, ""},
      {"null shader handle", PT_SHADER, nullptr, ""},
  };
  for (const Case& c : cases) {
    WriterOutput out;
    // Even a null value counts as written: the call returns true and the name and the separators
    // are still there, with nothing between them.
    EXPECT_TRUE(out->parameter("p", c.type, c.value)) << c.name;
    // A null expectation marks the huge double. Its decimal form has 301 digits before the point,
    // so only the ends are compared: the name with the leading 1, and the last 19 characters,
    // which are the point, 16 zeros, the comma and the line feed.
    if (c.expected == nullptr) {
      std::string all = out.all();
      EXPECT_EQ(all.substr(0, 5), "\"p\" 1") << c.name;
      EXPECT_EQ(all.substr(all.size() - 19), ".0000000000000000,\n") << c.name;
      continue;
    }
    // The s suffix makes the first operand a std::string, since two character pointers cannot be
    // added.
    EXPECT_EQ(out.all(), "\"p\" "s + c.expected + ",\n") << c.name;
  }
}

TEST(WriterValues, TypesWithoutValueFormWriteNameAndSeparators) {
  const int anything = 7;
  const ParameterArray record{&anything, 1};
  // The list mixes single and array codes. 0x18003 is the float array code 0x8003 with one further
  // bit set, which shows that a type must match exactly to get a value written.
  for (std::uint32_t code : {8u, 11u, 12u, 19u, 20u, 21u, 22u, 0x2000u, 0x4000u, 0x8008u, 0x8011u, 0x18003u}) {
    WriterOutput out;
    const ParameterType type = static_cast<ParameterType>(code);
    // A type with the array bit gets a real record, because its pointer is taken as a
    // ParameterArray and not as the data itself. The cast gives both branches a common pointer
    // type.
    EXPECT_TRUE(out->parameter("p", type, is_array(type) ? static_cast<const void*>(&record) : &anything));
    EXPECT_EQ(out.all(), "\"p\" ,\n") << "type " << code;
  }
}

// Counting elements from 0, the line breaks after 8 and after 16, which makes the first line nine
// long and the next ones eight. If the last element falls on a break, as with a count of nine, the
// line feed comes without a comma.
TEST(WriterArrays, TextArraysBreakAfterNineThenEight) {
  std::vector<float> floats;
  for (int i = 1; i <= 18; ++i) floats.push_back(static_cast<float>(i));
  struct Case {
    const char* name;
    std::uint32_t count;
    const char* expected;
  };
  const Case cases[] = {
      {"empty", 0, "[ ] "},
      {"three", 3, "[ 1,2,3 ] "},
      {"nine: last element breaks too", 9, "[ 1,2,3,4,5,6,7,8,9 \n] "},
      {"ten", 10, "[ 1,2,3,4,5,6,7,8,9,\n10 ] "},
      {"eighteen", 18, "[ 1,2,3,4,5,6,7,8,9,\n10,11,12,13,14,15,16,17,\n18 ] "},
  };
  for (const Case& c : cases) {
    WriterOutput out;
    const ParameterArray array{floats.data(), c.count};
    out->write_value(PT_FLOAT_ARRAY, &array);
    EXPECT_EQ(out.all(), c.expected) << c.name;
  }
}

TEST(WriterArrays, TextElementFormsByType) {
  const qelColor colours[2] = {{0.5f, 0.25f, 1.25f}, {1.0f, 0.0f, -8.125f}};
  const float four[8] = {0.5f, 0.25f, 1.25f, -8.125f, 1, 2, 3, 4};
  // The second and third elements are both written as -1, by the same rule as single floats.
  const float floats[3] = {0.5f, std::nanf(""), FLT_MAX};
  // Unlike a single double, an array element beyond the float range is replaced: 1e300 becomes -1,
  // as does the infinity.
  const double doubles[4] = {0.5, 1e300, -std::numeric_limits<double>::infinity(), -8.125};
  const qelVector vectors[2] = {{0.5, 0.25, 1.25}, {1, 2, 3}};
  const int ints[3] = {-3, 0, 7};
  // Any nonzero value counts as on, including -1. Arrays write 1 and 0 where a single switch
  // writes on and off.
  const int switches[3] = {2, 0, -1};
  const unsigned uints[2] = {1, 0xFFFFFFFFu};
  struct Case {
    const char* name;
    ParameterType element;
    const void* data;
    std::uint32_t count;
    const char* expected;
  };
  const Case cases[] = {
      {"colours", PT_COLOR, colours, 2, "[ 0.5 0.25 1.25,1 0 -8.125 ] "},
      {"four floats", PT_FLOAT4, four, 2, "[ 0.5 0.25 1.25 -8.125,1 2 3 4 ] "},
      {"floats with -1 rule", PT_FLOAT, floats, 3, "[ 0.5,-1,-1 ] "},
      {"doubles with -1 rule", PT_DOUBLE, doubles, 4,
       "[ 0.5000000000000000,-1.0000000000000000,-1.0000000000000000,-8.1250000000000000 ] "},
      {"vectors", PT_VECTOR, vectors, 2, "[ 0.5 0.25 1.25,1 2 3 ] "},
      {"ints", PT_INT, ints, 3, "[ -3,0,7 ] "},
      {"switches as 1 and 0", PT_BOOL, switches, 3, "[ 1,0,1 ] "},
      {"uints print signed", PT_UINT, uints, 2, "[ 1,-1 ] "},
      {"null data with a huge count", PT_FLOAT, nullptr, 0xFFFFFFFFu, "[ ] "},
  };
  for (const Case& c : cases) {
    WriterOutput out;
    const ParameterArray array{c.data, c.count};
    out->write_value(array_of(c.element), &array);
    EXPECT_EQ(out.all(), c.expected) << c.name;
  }
  WriterOutput out;
  // A missing record is a separate case from a record with null data, and both give the empty
  // brackets.
  out->write_value(PT_FLOAT_ARRAY, nullptr);
  EXPECT_EQ(out.all(), "[ ] ") << "null record";
}

TEST(WriterArrays, MatrixArraysOnePerLineAsDoubles) {
  qelMatrix matrices[2];
  // A single matrix is converted to float first, so there the same 1e-50 prints as 0.
  matrices[1](3, 2) = 1e-50;  // arrays print the doubles themselves
  const ParameterArray array{matrices, 2};
  WriterOutput out;
  out->set_options(0);
  out->indent_more();
  out->write_value(PT_MATRIX_ARRAY, &array);
  // The first matrix follows the bracket and its space, then gets one more space for the
  // indentation level, hence the two spaces. Every matrix but the last ends in a comma and a line
  // feed.
  EXPECT_EQ(out.all(),
            "[  1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ,\n"
            " 1 0 0 0 0 1 0 0 0 0 1 0 0 0 1e-50 1 \n] ");
  const ParameterArray none{matrices, 0};
  // With binary arrays on, an empty matrix array still has the text form, whereas an empty float
  // array gets a block header with count 0.
  WriterOutput empty(true);
  empty->write_value(PT_MATRIX_ARRAY, &none);
  EXPECT_EQ(empty.all(), "[ ] ");
}

TEST(WriterArrays, TextArraysOneTextPerLine) {
  const char* texts[10] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j\n"};
  WriterOutput out(true);  // texts are never binary
  out->set_options(0x2);   // indentation on
  out->indent_more();
  const ParameterArray array{texts, 10};
  out->write_value(static_cast<ParameterType>(PT_ARRAY | PT_STRING), &array);
  // The texts start at the line's beginning although the level is 1 and indentation is on. The
  // last element has a space instead of the comma, and its line feed forces the hex form.
  EXPECT_EQ(out.all(), "[ \"a\",\n\"b\",\n\"c\",\n\"d\",\n\"e\",\n\"f\",\n\"g\",\n\"h\",\n\"i\", \nxX6a0a \n] ");
}

// A binary array is a header with a kind letter and a count, followed by the raw memory of the
// elements. Colours are counted by component, so two of them give 6.
TEST(WriterArrays, BinaryBlocksByKind) {
  const qelColor colours[2] = {{0.5f, 0.25f, 1.25f}, {1.0f, 0.0f, -8.125f}};
  const float floats[2] = {0.5f, std::nanf("")};  // raw: no -1 rule
  const double doubles[2] = {0.5, 1e300};
  const int ints[3] = {-3, 0, 7};
  const unsigned uints[1] = {0xFFFFFFFFu};
  struct Case {
    const char* name;
    ParameterType element;
    const void* data;
    std::uint32_t count;
    std::string expected;
  };
  const Case cases[] = {
      {"colours count components", PT_COLOR, colours, 2, block_header('c', 6) + bytes_of(colours, 2)},
      {"floats", PT_FLOAT, floats, 2, block_header('f', 2) + bytes_of(floats, 2)},
      {"empty floats", PT_FLOAT, floats, 0, block_header('f', 0)},
      {"null data", PT_FLOAT, nullptr, 0xFFFFFFFFu, block_header('f', 0)},
      {"doubles", PT_DOUBLE, doubles, 2, block_header('r', 2) + bytes_of(doubles, 2)},
      {"ints", PT_INT, ints, 3, block_header('i', 3) + bytes_of(ints, 3)},
      {"uints", PT_UINT, uints, 1, block_header('i', 1) + bytes_of(uints, 1)},
  };
  for (const Case& c : cases) {
    WriterOutput out(true);
    const ParameterArray array{c.data, c.count};
    EXPECT_TRUE(out->parameter("a", array_of(c.element), &array)) << c.name;
    EXPECT_EQ(out.all(), "\"a\" [ " + c.expected + "] ,\n") << c.name;
  }
  // Vectors and switches have no binary form.
  const int switches[2] = {2, 0};
  // Binary arrays are switched on here, yet the switches still come out as text.
  const ParameterArray array{switches, 2};
  WriterOutput out(true);
  out->write_value(static_cast<ParameterType>(PT_ARRAY | PT_BOOL), &array);
  EXPECT_EQ(out.all(), "[ 1,0 ] ");
}

TEST(WriterIndentation, FormattedWritesIndentEveryLine) {
  WriterOutput out;
  out->indent_more();
  out->indent_more();
  out->write_formatted("a\nb\n");
  // fresh() returns only what was written since it was last asked, so each check below sees its
  // own writes alone.
  EXPECT_EQ(out.fresh(), "a\nb\n") << "no indentation while option bit 22 is set";
  out->set_options(0);
  out->write_formatted("a\nb\n");
  EXPECT_EQ(out.fresh(), "  a\n  b\n");
  out->write_formatted("%s", "");
  EXPECT_EQ(out.fresh(), "  ") << "the empty text writes the indentation alone";
  out->write_plain("a\n%d\n", 5);
  out->write_raw("c\nd", 3);
  EXPECT_EQ(out.fresh(), "a\n5\nc\nd") << "plain and raw writes never indent";
  // One call more than there are levels. If the level fell to -1, the single indent_more() below
  // would bring it back to 0 and the y line would have no space.
  out->indent_less();
  out->indent_less();
  out->indent_less();
  out->write_formatted("x\n");
  out->indent_more();
  out->write_formatted("y\n");
  EXPECT_EQ(out.fresh(), "x\n y\n") << "the level never goes below 0";
}

// The text is 2097152 characters long. Formatting stops at 1048574, two short of 2 to the power of
// 20, while the calls that take a finished text write it whole.
TEST(WriterLimits, OnlyFormattingIsCutTextsPassWhole) {
  const std::string big(0x200000, 'x');
  WriterOutput out;
  out->write_formatted("%s", big.c_str());
  EXPECT_EQ(out.fresh().size(), 1048574u);
  out->printf(big.c_str());
  EXPECT_EQ(out.fresh(), big);
  out->write_string(big.c_str());
  EXPECT_EQ(out.fresh(), "\"" + big + "\"");
  out->parameter("p", PT_STRING, big.c_str());
  EXPECT_EQ(out.fresh(), "\"p\" \"" + big + "\",\n");
}

// The input is 900000 characters, below the 1048574 where formatted text is cut, but three spaces
// on each of the 300000 lines double it to 1800000. Neither the growth nor the end of an internal
// buffer may lose or split the indentation.
TEST(WriterLimits, IndentedCopyLargerThanTheIndentBuffer) {
  std::string lines;
  std::string expected;
  for (int i = 0; i < 300000; ++i) {
    lines += "ab\n";
    expected += "   ab\n";
  }
  WriterOutput out;
  out->set_options(0);
  for (int i = 0; i < 3; ++i) out->indent_more();
  out->printf(lines.c_str());
  EXPECT_EQ(out.all(), expected);
}

TEST(WriterLocale, NumbersUseAPointAndTheLocaleIsRestored) {
  // Copied into a string because a later setlocale call may overwrite the text its result points
  // to.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  // This locale uses a decimal comma, so a number formatted under it would read 0,5 and break the
  // written format.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  std::string written;
  {
    // The writer lives only inside this block: the numeric locale is C while it exists, and the
    // check after the block sees the German one restored.
    WriterOutput out;
    const float f = 0.5f;
    const double d = 1.25;
    const qelColor c(0.5f, 0.25f, 1.25f);
    const float floats[2] = {0.5f, -8.125f};
    const ParameterArray array{floats, 2};
    out->parameter("f", PT_FLOAT, &f);
    out->parameter("d", PT_DOUBLE, &d);
    out->parameter("c", PT_COLOR, &c);
    out->parameter("a", PT_FLOAT_ARRAY, &array);
    out->scale(d, d, d);
    out->progress("p", 0.5f);
    written = out.all();
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  }
  EXPECT_EQ(written,
            "\"f\" 0.5,\n\"d\" 1.2500000000000000,\n\"c\" 0.5 0.25 1.25,\n\"a\" [ 0.5,-8.125 ] ,\n"
            "scale 1.25 1.25 1.25\nprogress \"p\" 0.500\n\n");
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "de_DE.UTF-8");
  // The locale belongs to the whole process, so it is put back for the tests that run after this
  // one.
  std::setlocale(LC_NUMERIC, before.c_str());
}

// Without a file the text goes nowhere, but shader bookkeeping and the rules for nesting must
// still give callers the same answers.
TEST(WriterFile, NullFileWritesNothingButKeepsState) {
  qelScene_api_file writer(static_cast<FILE*>(nullptr), true);
  EXPECT_TRUE(writer.begin_shader(nullptr, "t"));
  ShaderBuffer* shader = writer.current_shader();
  ASSERT_NE(shader, nullptr);
  const float f = 0.5f;
  EXPECT_TRUE(writer.parameter("p", PT_FLOAT, &f));
  writer.end_shader();
  // The handle outlives end_shader() and remains the current shader. Its text is null because
  // nothing was captured without a file.
  EXPECT_EQ(shader->text(), nullptr);
  EXPECT_EQ(writer.current_shader(), shader);
  EXPECT_TRUE(writer.begin_object("o", true));
  // A camera is refused while an object is open and accepted again once the object has ended.
  EXPECT_FALSE(writer.begin_camera(nullptr));
  writer.end_object();
  EXPECT_TRUE(writer.begin_camera(nullptr));
}

// Binary mode keeps the bytes as they are, so the comparison also covers the line endings.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(WriterFile, PathConstructorOwnsItsFile) {
  const qeltest::ScratchFolder dir;
  const std::filesystem::path path = dir.file("scene.nyv");
  {
    qelScene_api_file writer(path.string(), true);
    writer.version(9);
  }
  EXPECT_EQ(read_file(path), "version 9\n\n");
}

TEST(WriterFile, UnopenablePathFallsBackToStandardOutput) {
  testing::internal::CaptureStdout();
  {
    // The folder does not exist, so opening the file for writing fails. The constructor reports no
    // error and the scene goes to standard output, which the writer has to leave open when it
    // ends.
    qelScene_api_file writer("/nonexistent-folder/scene.nyv", true);
    writer.version(9);
  }
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "version 9\n\n");
}

}  // namespace
