// The text writer against the binary contract of the scene interface's slot order, and a long
// fixed-seed sequence of arbitrary calls with arbitrary and null arguments.
#include "qelscene_api_file.h"

#include "vtable_entry.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using qeltest::kItaniumAbi;

// The virtual destructor takes entries 0 and 1, so slot k (k >= 1) is entry k + 1.
template <typename Member>
std::uintptr_t vtable_entry(Member member) {
  return qeltest::VtableEntry(member);
}

// Each row pairs the table entry read from a member pointer with the slot number written by hand.
// An operation inserted, removed or moved in the interface shifts the entries behind it, and the
// failing rows name where the shift begins.
TEST(WriterSlots, SlotOrderIsTheBinaryContract) {
  if (!kItaniumAbi) GTEST_SKIP() << "member pointer layout is only known on the Itanium C++ ABI";
  struct Slot {
    const char* name;
    std::uintptr_t entry;
    std::uintptr_t slot;
  };
// The name is stringized from the same token that forms the member pointer, so the label in a
// failure message cannot differ from the method that was checked.
#define QEL_SLOT(operation, number) \
  { #operation, vtable_entry(&qelScene_api::operation), number }
  const Slot slots[] = {
      QEL_SLOT(reserved_1, 1),
      QEL_SLOT(connect, 2),
      QEL_SLOT(disconnect, 3),
      QEL_SLOT(link_request, 4),
      QEL_SLOT(begin_group, 5),
      QEL_SLOT(end_group, 6),
      QEL_SLOT(begin_object, 7),
      QEL_SLOT(end_object, 8),
      QEL_SLOT(begin_geometry, 9),
      QEL_SLOT(end_geometry, 10),
      QEL_SLOT(begin_animation, 11),
      QEL_SLOT(end_animation, 12),
      QEL_SLOT(begin_load, 13),
      QEL_SLOT(end_load, 14),
      QEL_SLOT(begin_options, 15),
      QEL_SLOT(end_options, 16),
      QEL_SLOT(begin_camera, 17),
      QEL_SLOT(end_camera, 18),
      QEL_SLOT(begin_image, 19),
      QEL_SLOT(end_image, 20),
      QEL_SLOT(begin_output, 21),
      QEL_SLOT(end_output, 22),
      QEL_SLOT(begin_light, 23),
      QEL_SLOT(end_light, 24),
      QEL_SLOT(begin_accel, 25),
      QEL_SLOT(end_accel, 26),
      QEL_SLOT(transform, 27),
      QEL_SLOT(set_transform, 28),
      QEL_SLOT(scale, 29),
      QEL_SLOT(rotate, 30),
      QEL_SLOT(translate, 31),
      QEL_SLOT(begin_matrix, 32),
      QEL_SLOT(end_matrix, 33),
      QEL_SLOT(begin_material, 34),
      QEL_SLOT(use_material, 35),
      QEL_SLOT(end_material, 36),
      QEL_SLOT(assign_shader, 37),
      QEL_SLOT(assign_shader_id, 38),
      QEL_SLOT(begin_shader, 39),
      QEL_SLOT(define_shader, 40),
      QEL_SLOT(end_shader, 41),
      QEL_SLOT(current_shader, 42),
      QEL_SLOT(push_shader, 43),
      QEL_SLOT(pop_shader, 44),
      QEL_SLOT(parameter, 45),
      QEL_SLOT(link_parameter, 46),
      QEL_SLOT(inline_parameter, 47),
      QEL_SLOT(begin_array, 48),
      QEL_SLOT(end_array, 49),
      QEL_SLOT(array_element, 50),
      QEL_SLOT(reserved_51, 51),
      QEL_SLOT(reserved_52, 52),
      QEL_SLOT(reserved_53, 53),
      QEL_SLOT(attribute, 54),
      QEL_SLOT(printf, 55),
      QEL_SLOT(set_options, 56),
      QEL_SLOT(version, 57),
      QEL_SLOT(reserved_58, 58),
      QEL_SLOT(progress, 59),
      QEL_SLOT(icon, 60),
      QEL_SLOT(blob, 61),
      QEL_SLOT(id, 62),
      QEL_SLOT(flags, 63),
      QEL_SLOT(reserved_64, 64),
      QEL_SLOT(render, 65),
      QEL_SLOT(print, 66),
      QEL_SLOT(error, 67),
  };
#undef QEL_SLOT
  // Slots run from 1 to 67 because slot 0 is the destructor. The loop below only checks the rows
  // it finds, so this count is what notices a row dropped from the table.
  ASSERT_EQ(std::size(slots), 67u);
  // For example, reserved_1 in slot 1 must be entry 2, and error in slot 67 must be entry 68.
  for (const Slot& s : slots) EXPECT_EQ(s.entry, s.slot + 1) << s.name << " is not in slot " << s.slot;
  // Slots 0 to 67 fill entries 0 to 68, since the destructor takes two of them. The first method
  // added by the writer class therefore lands on entry 69.
  EXPECT_EQ(vtable_entry(&qelScene_api_file::modify_camera), 69u) << "modify_camera follows the 68 slots";
  // The writer's overrides keep the interface's entries.
  EXPECT_EQ(vtable_entry(&qelScene_api_file::error), 68u);
  // Together with error above, this checks the first and the last operation through the derived
  // class: an override reuses the entry of the method it overrides, and a changed signature would
  // have added a new entry instead.
  EXPECT_EQ(vtable_entry(&qelScene_api_file::reserved_1), 2u);
}

// Arguments for random calls: every pointer is null or points at data of the size its type reads.
class RandomCalls {
 public:
  // The fixed seed makes a failing run repeatable with the same build. Several calls draw more
  // than one argument in one argument list, and C++ leaves the order of those draws to the
  // compiler, so another compiler may see a different sequence.
  explicit RandomCalls(qelScene_api_file& writer) : writer_(writer), random_(20240611u) {
    for (std::size_t i = 0; i < sizeof scratch_; ++i) scratch_[i] = static_cast<unsigned char>(random_());
    for (auto& m : matrices_) m(3, 0) = 0.5;
    // The size stays fixed at 20 because value() fills every element and then hands out counts of
    // 0 to 19.
    text_pointers_.assign(20, nullptr);
  }

  // Case n calls the operation in slot n + 1 for n up to 66, case 67 calls modify_camera, and 68
  // falls through to the default. Nothing pairs begin with end calls, so the writer meets ends
  // without a begin, nested begins and values outside any block.
  void call() {
    switch (pick(69)) {
      case 0:
        writer_.reserved_1();
        break;
      case 1:
        writer_.connect(text(), integer(), integer());
        break;
      case 2:
        writer_.disconnect();
        break;
      case 3:
        writer_.link_request(random_(), random_(), random_());
        break;
      case 4:
        writer_.begin_group(text(), pick(2) == 0);
        break;
      case 5:
        writer_.end_group();
        break;
      case 6:
        writer_.begin_object(text(), pick(2) == 0);
        break;
      case 7:
        writer_.end_object();
        break;
      case 8:
        writer_.begin_geometry(text());
        break;
      case 9:
        writer_.end_geometry();
        break;
      case 10:
        writer_.begin_animation(text(), text());
        break;
      case 11:
        writer_.end_animation();
        break;
      case 12:
        writer_.begin_load(text());
        break;
      case 13:
        writer_.end_load();
        break;
      case 14:
        writer_.begin_options();
        break;
      case 15:
        writer_.end_options();
        break;
      case 16:
        writer_.begin_camera(text());
        break;
      case 17:
        writer_.end_camera();
        break;
      case 18:
        writer_.begin_image();
        break;
      case 19:
        writer_.end_image();
        break;
      case 20:
        writer_.begin_output(text(), text(), text());
        break;
      case 21:
        writer_.end_output();
        break;
      case 22:
        writer_.begin_light(text());
        break;
      case 23:
        writer_.end_light();
        break;
      case 24:
        writer_.begin_accel(text());
        break;
      case 25:
        writer_.end_accel();
        break;
      case 26:
        writer_.transform(matrices_[pick(4)]);
        break;
      case 27:
        writer_.set_transform(matrices_[pick(4)]);
        break;
      case 28:
        writer_.scale(real(), real(), real());
        break;
      case 29:
        writer_.rotate(real(), real(), real());
        break;
      case 30:
        writer_.translate(real(), real(), real());
        break;
      case 31:
        writer_.begin_matrix(text());
        break;
      case 32:
        writer_.end_matrix();
        break;
      case 33:
        writer_.begin_material(text(), pick(2) == 0);
        break;
      case 34:
        writer_.use_material(text());
        break;
      case 35:
        writer_.end_material();
        break;
      case 36:
        writer_.assign_shader(integer(), handle());
        break;
      case 37:
        writer_.assign_shader_id(integer(), integer());
        break;
      case 38:
        // The first argument is null in a little over half of the calls: half from this choice,
        // and a tenth of the rest from text() itself.
        writer_.begin_shader(pick(2) == 0 ? nullptr : text(), text());
        break;
      case 39:
        writer_.define_shader(text(), integer());
        break;
      case 40:
        writer_.end_shader();
        break;
      case 41:
        // Kept handles come back as arguments many calls later, often after their shader has
        // ended, so this relies on the writer keeping its shader buffers alive as long as it
        // lives.
        keep(writer_.current_shader());
        break;
      case 42:
        writer_.push_shader();
        break;
      case 43:
        writer_.pop_shader();
        break;
      case 44: {
        // The type is drawn once into a local so that the value is built for exactly the type that
        // is passed. Two separate draws would pair a type with data of another shape.
        const ParameterType type = parameter_type();
        writer_.parameter(text(), type, value(type));
        break;
      }
      case 45:
        writer_.link_parameter(text(), integer());
        break;
      case 46:
        writer_.inline_parameter(text(), handle());
        break;
      case 47:
        writer_.begin_array(text());
        break;
      case 48:
        writer_.end_array();
        break;
      case 49: {
        const ParameterType type = parameter_type();
        writer_.array_element(type, value(type));
        break;
      }
      case 50:
        writer_.reserved_51();
        break;
      case 51:
        writer_.reserved_52(random_());
        break;
      case 52:
        writer_.reserved_53();
        break;
      case 53:
        writer_.attribute(text(), text());
        break;
      case 54:
        // text() can hand out conversions such as %s and %n with no arguments behind them, so this
        // relies on the writer treating the text as plain characters and not as a format.
        writer_.printf(text());
        break;
      case 55:
        // Half of the calls pass 32 arbitrary bits, and the rest pass 0 or 0x400002. Bit 22 of the
        // latter turns indentation off, so the sequence keeps switching between indented and flat
        // output.
        writer_.set_options(pick(2) == 0 ? static_cast<std::uint32_t>(random_()) : 0x400002u * pick(2));
        break;
      case 56:
        writer_.version(static_cast<std::uint32_t>(random_()));
        break;
      case 57:
        writer_.reserved_58(pick(2) == 0);
        break;
      case 58:
        writer_.progress(text(), static_cast<float>(real()));
        break;
      case 59:
        // Pointer and count are drawn independently, so null data with a positive count and real
        // data with a negative count both occur.
        writer_.icon(bytes(), byte_count());
        break;
      case 60:
        writer_.blob(text(), bytes(), byte_count());
        break;
      case 61:
        writer_.id(static_cast<std::uint32_t>(random_()));
        break;
      case 62:
        writer_.flags(static_cast<std::uint32_t>(random_()));
        break;
      case 63:
        writer_.reserved_64();
        break;
      case 64:
        writer_.render();
        break;
      case 65:
        writer_.print(text());
        break;
      case 66:
        writer_.error(text());
        break;
      case 67:
        writer_.modify_camera(text());
        break;
      default:
        keep(writer_.current_shader());
        break;
    }
    // One call in sixteen also fetches the current shader, so the store of handles fills early in
    // the sequence.
    if (pick(16) == 0) keep(writer_.current_shader());
  }

 private:
  // Returns 0 to n - 1, and n must not be 0. The plain remainder gives the same result with every
  // standard library, whereas the standard distributions may differ between them.
  unsigned pick(unsigned n) { return static_cast<unsigned>(random_() % n); }
  // Two thirds of the draws come from the edge values, and the others are arbitrary. The smallest
  // int is written as a subtraction because the literal 0x80000000 would be unsigned.
  int integer() {
    static constexpr int kValues[] = {0, 1, 2, 3, 4, -1, 9, 0x7FFFFFFF, -0x7FFFFFFF - 1};
    return pick(3) == 0 ? static_cast<int>(random_()) : kValues[pick(9)];
  }
  // Draws 0 to 4 pick from the table, 5 gives NaN and 6 gives an infinity of either sign. The
  // table holds magnitudes on both sides of what a float can represent.
  double real() {
    static constexpr double kValues[] = {0.5, -8.125, 1e300, -1e-300, 3.4028235e38};
    const unsigned k = pick(7);
    if (k < 5) return kValues[k];
    return k == 5 ? std::nan("") : (pick(2) == 0 ? 1 : -1) * std::numeric_limits<double>::infinity();
  }
  // Draw 0 gives null and draw 9 the long text. The quote, line break and high byte entries are
  // there to reach the hex form of strings, the others the quoted form.
  const char* text() {
    static const char* const kTexts[] = {nullptr,        "",    "a", "quote\"d", "line\nbreak\r", "\xff\xfe",
                                         "50% %s %n %d", "   ", "{}"};
    const unsigned k = pick(10);
    return k < 9 ? kTexts[k] : long_text_.c_str();
  }
  // The test for an empty store must come first, because pick(0) would divide by zero.
  ShaderBuffer* handle() { return handles_.empty() || pick(4) == 0 ? nullptr : handles_[pick(handles_.size())]; }
  // Null is not stored, and the same handle may be stored more than once. The cap of 64 bounds the
  // store over a long run.
  void keep(ShaderBuffer* shader) {
    if (shader != nullptr && handles_.size() < 64) handles_.push_back(shader);
  }
  const void* bytes() { return pick(5) == 0 ? nullptr : scratch_; }
  // A third of the counts lie between 0 and -99. The others stop at 511, so they never run past
  // the 512 bytes of scratch_.
  int byte_count() { return pick(3) == 0 ? -static_cast<int>(pick(100)) : static_cast<int>(pick(sizeof scratch_)); }

  ParameterType parameter_type() {
    static constexpr std::uint32_t kTypes[] = {1,  2,  3,  4,      5,      6,       7,       8,         9,
                                               10, 11, 12, 13,     14,     15,      16,      17,        18,
                                               19, 20, 23, 0x2000, 0x4000, 0x10000, 0x18000, 0xFFFFFFFF};
    std::uint32_t type = kTypes[pick(std::size(kTypes))];
    // Only the small codes get the array bit added. The table already holds one larger code with
    // that bit set, 0x18000.
    if (type < 0x2000 && pick(3) == 0) type |= PT_ARRAY;
    // One draw in fifty replaces the code with 32 arbitrary bits, so value() needs an answer for
    // codes that no enumerator names.
    if (pick(50) == 0) type = static_cast<std::uint32_t>(random_());
    return static_cast<ParameterType>(type);
  }

  // A value of the size the type reads (or null); arrays point at a record whose data holds at
  // least `count` elements, or at null data with any count.
  const void* value(ParameterType type) {
    if (pick(10) == 0) return nullptr;
    if (is_array(type)) {
      // Without the array bit the code names the element kind. Texts need real pointers here,
      // because arbitrary bytes from scratch_ would be followed as addresses.
      const std::uint32_t element = type & ~static_cast<std::uint32_t>(PT_ARRAY);
      array_.count = pick(20);
      if (element == PT_STRING || element == PT_STRING_INDIRECT) {
        for (auto& p : text_pointers_) p = text();
        array_.data = text_pointers_.data();
      } else if (element == PT_MATRIX) {
        // The count may reach 4, the length of matrices_, and no further.
        array_.count = pick(5);
        array_.data = matrices_;
      } else {
        array_.data = scratch_;  // 20 elements of at most 24 bytes fit
      }
      // With null data the count is arbitrary, which checks that the writer looks at the pointer
      // before it trusts the count.
      if (pick(8) == 0) {
        array_.data = nullptr;
        array_.count = static_cast<std::uint32_t>(random_());
      }
      // The record is a member, like indirect_ and shader_ below, because its address is returned
      // and must stay valid after value() ends. The next call overwrites it.
      return &array_;
    }
    switch (type) {
      // A text is passed as the character pointer itself, while the indirect form passes the
      // address of a variable holding that pointer.
      case PT_STRING:
        return text();
      case PT_STRING_INDIRECT:
        indirect_ = text();
        return &indirect_;
      case PT_SHADER:
        shader_ = handle();
        return &shader_;
      case PT_MATRIX:
        return &matrices_[pick(4)];
      default:
        return scratch_;
    }
  }

  qelScene_api_file& writer_;
  std::mt19937_64 random_;
  // The alignment lets the same bytes be read as floats, ints or doubles.
  alignas(8) unsigned char scratch_[512];
  qelMatrix matrices_[4];
  std::vector<const char*> text_pointers_;
  std::vector<ShaderBuffer*> handles_;
  // 6001 characters with a line break in the middle. It is never modified, so pointers from text()
  // stay valid for the life of the object.
  const std::string long_text_ = std::string(3000, 'w') + "\n" + std::string(3000, 'v');
  ParameterArray array_{nullptr, 0};
  const char* indirect_ = nullptr;
  ShaderBuffer* shader_ = nullptr;
};

// Both rounds start from the same seed, once with binary and once with text arrays. There is no
// expected output: the run has to survive, report no failure and have written something.
TEST(WriterRandomCalls, ArbitraryCallSequencesAreSafe) {
  for (const bool binary_arrays : {true, false}) {
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
      // The inner block ends the writer before the file position is read. A writer built on a
      // FILE* leaves it open, so the test can still use the file and closes it itself.
      qelScene_api_file writer(file, binary_arrays);
      RandomCalls calls(writer);
      for (int i = 0; i < 20000; ++i) calls.call();
      EXPECT_FALSE(writer.failed());
    }
    EXPECT_GT(std::ftell(file), 0);
    std::fclose(file);
  }
}

}  // namespace
