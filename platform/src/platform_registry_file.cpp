/*
 * Turns the text of an exported registry file into a map of keys and answers lookups on it.
 * Loading reads all bytes within a size limit; parsing then decodes them to code points, splits
 * them into lines and applies the lines in order, so later ones override or delete what earlier
 * ones stored. Keys are stored under their case-folded path below the hive, joined with
 * backslashes, and the hive itself has the empty path. Lookups fold the path they get in the same
 * way. A line that cannot be read is skipped and does not fail the file.
 */
#include "platform_registry_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace qelplatform {

namespace {

// With 32 bits, one wchar_t holds any code point, and kInvalid, one past the last code point
// 0x10FFFF, cannot collide with real text.
static_assert(sizeof(wchar_t) == 4, "the layer stores code points in wchar_t");

// Stands for a byte sequence that is not valid in the file's encoding; makes its line unreadable.
constexpr wchar_t kInvalid = 0x110000;

// Closes the descriptor it holds.
struct Descriptor {
  explicit Descriptor(int descriptor) : fd(descriptor) {}
  int fd;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { ::close(fd); }
};

constexpr std::wstring_view kHeader = L"Windows Registry Editor Version 5.00";

// Upper-cases ASCII and the Latin-1 letters; other characters stay as they are. 0xF7 is the
// division sign, and subtracting 0x20 would turn it into the multiplication sign 0xD7.
wchar_t fold(wchar_t c) {
  if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<wchar_t>(c - 0x20);
  return c;
}

bool is_blank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring_view trim_left(std::wstring_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  return text;
}

std::wstring_view trim_right(std::wstring_view text) {
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool equal_folded(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// Lenient UTF-8: every byte that does not start a valid sequence becomes kInvalid.
std::wstring decode_utf8(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      out += kInvalid;
      ++i;
      continue;
    }
    // The last continuation byte, at i + extra, must lie inside the input before the loop reads
    // it.
    bool valid = i + extra < bytes.size() || extra == 0;
    for (std::size_t k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (next & 0x3F);
    }
    // Smallest code point allowed for each count of extra bytes, which rejects overlong forms: C0
    // AF decodes to 0x2F, below the 0x80 that two bytes need.
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (valid && (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
      valid = false;
    }
    if (!valid) {
      out += kInvalid;
      // Only the lead byte is consumed, so a valid character right after a broken sequence is
      // still decoded.
      ++i;
      continue;
    }
    out += static_cast<wchar_t>(cp);
    i += extra + 1;
  }
  return out;
}

// UTF-16 with surrogate pairs; a lone surrogate or an odd last byte becomes kInvalid.
std::wstring decode_utf16(std::string_view bytes, bool big_endian) {
  std::wstring out;
  out.reserve(bytes.size() / 2 + 1);
  const auto unit = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return big_endian ? static_cast<char32_t>((a << 8) | b) : static_cast<char32_t>((b << 8) | a);
  };
  std::size_t i = 0;
  while (i + 1 < bytes.size()) {
    const char32_t first = unit(i);
    i += 2;
    // A second unit that is no low surrogate is not consumed here and gets decoded on its own in
    // the next round. For the pair D83D DE00 the sum is 0x10000 + 0xF400 + 0x200 = 0x1F600.
    if (first >= 0xD800 && first <= 0xDBFF && i + 1 < bytes.size()) {
      const char32_t second = unit(i);
      if (second >= 0xDC00 && second <= 0xDFFF) {
        i += 2;
        out += static_cast<wchar_t>(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
        continue;
      }
    }
    out += (first >= 0xD800 && first <= 0xDFFF) ? kInvalid : static_cast<wchar_t>(first);
  }
  if (i < bytes.size()) out += kInvalid;
  return out;
}

// The byte order mark picks the encoding and is dropped; without one the bytes are taken as UTF-8.
std::wstring decode(std::string_view bytes) {
  const auto starts_with = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  if (starts_with("\xFF\xFE")) return decode_utf16(bytes.substr(2), false);
  if (starts_with("\xFE\xFF")) return decode_utf16(bytes.substr(2), true);
  if (starts_with("\xEF\xBB\xBF")) return decode_utf8(bytes.substr(3));
  return decode_utf8(bytes);
}

// Lines end at LF; one CR before it belongs to the line end.
std::vector<std::wstring_view> split_lines(std::wstring_view text) {
  // The views point into the caller's text, which must outlive them. A final LF adds no empty last
  // line.
  std::vector<std::wstring_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find(L'\n');
    std::wstring_view line = text.substr(0, end);
    if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::wstring_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool readable(std::wstring_view line) {
  return line.find(L'\0') == std::wstring_view::npos && line.find(kInvalid) == std::wstring_view::npos;
}

// Reads a quoted text starting at text[pos] == '"'; pos ends after the closing quote.
bool read_quoted(std::wstring_view text, std::size_t& pos, std::wstring& out) {
  if (pos >= text.size() || text[pos] != L'"') return false;
  ++pos;
  while (pos < text.size()) {
    const wchar_t c = text[pos++];
    if (c == L'"') return true;
    if (c == L'\\') {
      if (pos >= text.size() || (text[pos] != L'\\' && text[pos] != L'"')) return false;
      out += text[pos++];
    } else {
      out += c;
    }
  }
  return false;
}

bool parse_dword(std::wstring_view digits, DWORD& number) {
  digits = trim_right(digits);
  // Eight hex digits fill 32 bits, so the shifts below cannot lose any. "0000001f" gives 31.
  if (digits.empty() || digits.size() > 8) return false;
  DWORD value = 0;
  for (const wchar_t c : digits) {
    DWORD digit;
    if (c >= L'0' && c <= L'9') {
      digit = static_cast<DWORD>(c - L'0');
    } else if (c >= L'a' && c <= L'f') {
      digit = static_cast<DWORD>(c - L'a' + 10);
    } else if (c >= L'A' && c <= L'F') {
      digit = static_cast<DWORD>(c - L'A' + 10);
    } else {
      return false;
    }
    value = (value << 4) | digit;
  }
  number = value;
  return true;
}

// The result has at least one component, since an empty path gives one empty component. Doubled,
// leading or trailing backslashes show up as empty components, which the callers reject.
std::vector<std::wstring_view> split_path(std::wstring_view path) {
  std::vector<std::wstring_view> components;
  while (true) {
    const std::size_t end = path.find(L'\\');
    components.push_back(path.substr(0, end));
    if (end == std::wstring_view::npos) break;
    path.remove_prefix(end + 1);
  }
  return components;
}

// Builds the map key from the first count components: Software and Foo with count 2 give
// SOFTWARE\FOO.
std::wstring folded_path(const std::vector<std::wstring_view>& components, std::size_t count) {
  std::wstring path;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) path += L'\\';
    path += fold_registry_name(components[i]);
  }
  return path;
}

// What a value line holds once read.
struct ValueLine {
  enum class Action { store, remove, skip };
  Action action = Action::skip;
  std::wstring name;
  RegistryValue value;
};

// Expects a non-empty line without leading blanks. The action stays skip unless the whole line is
// understood, so malformed lines and other data types leave an existing value untouched.
ValueLine read_value_line(std::wstring_view line) {
  ValueLine result;
  std::size_t pos = 0;
  // The default value has no name, so it is stored under the empty one.
  if (line[0] == L'@') {
    pos = 1;
  } else if (!read_quoted(line, pos, result.name)) {
    return result;
  }
  while (pos < line.size() && is_blank(line[pos])) ++pos;
  if (pos >= line.size() || line[pos] != L'=') return result;
  const std::wstring_view data = trim_left(line.substr(pos + 1));
  if (!data.empty() && data[0] == L'"') {
    std::size_t end = 0;
    if (!read_quoted(data, end, result.value.text) || !trim_right(data.substr(end)).empty()) {
      return result;
    }
    result.value.kind = RegistryValue::Kind::text;
    result.action = ValueLine::Action::store;
  } else if (trim_right(data) == L"-") {
    result.action = ValueLine::Action::remove;
  } else if (equal_folded(data.substr(0, 6), L"dword:")) {
    // Blanks are trimmed only at the end of the digits, so one right after the colon makes the
    // line unreadable.
    if (!parse_dword(data.substr(6), result.value.number)) return result;
    result.value.kind = RegistryValue::Kind::number;
    result.action = ValueLine::Action::store;
  }
  return result;
}

}  // namespace

std::wstring fold_registry_name(std::wstring_view name) {
  std::wstring folded(name);
  for (wchar_t& c : folded) c = fold(c);
  return folded;
}

// The root entry exists from the start, which find_key relies on when it calls at() for the empty
// path.
RegistryFile::RegistryFile() { keys_.emplace(std::wstring(), RegistryKey{}); }

// Creates the ancestors too: A\B\C adds A, A\B and A\B\C. As emplace leaves existing entries
// alone, a key that is named again keeps its values and its first spelling.
void RegistryFile::add_key(const std::vector<std::wstring_view>& components) {
  for (std::size_t count = 1; count <= components.size(); ++count) {
    RegistryKey key;
    key.name = std::wstring(components[count - 1]);
    keys_.emplace(folded_path(components, count), std::move(key));
  }
}

// Removes a key with all keys below it. For the hive itself everything goes, but an empty root is
// put back at once.
void RegistryFile::remove_key(const std::wstring& folded) {
  if (folded.empty()) {
    keys_.clear();
    keys_.emplace(std::wstring(), RegistryKey{});
    return;
  }
  keys_.erase(folded);
  const std::wstring prefix = folded + L'\\';
  // The search starts at the prefix with its backslash because other keys can sort between a key
  // and its subkeys: "A B" comes before "A\C", as a space is smaller than a backslash. The
  // backslash also keeps a sibling such as AB from matching.
  auto it = keys_.lower_bound(prefix);
  while (it != keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0) it = keys_.erase(it);
}

RegistryFile RegistryFile::parse(std::string_view bytes, std::wstring_view hive_name) {
  RegistryFile file;
  const std::wstring text = decode(bytes);
  const std::vector<std::wstring_view> lines = split_lines(text);
  // The first line must match exactly, apart from blanks at its end; otherwise the result is an
  // empty registry without an error.
  if (lines.empty() || trim_right(lines[0]) != kHeader) return file;

  RegistryKey* current = nullptr;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::wstring_view line = trim_left(lines[i]);
    if (line.empty() || line[0] == L';') continue;
    // Done before the checks that may skip the line, so values below a broken or foreign section
    // are dropped instead of landing in the previous key. It also means that no pointer survives
    // into a removal.
    if (line[0] == L'[') current = nullptr;
    if (!readable(line)) continue;

    if (line[0] == L'[') {
      std::wstring_view body = trim_right(line);
      if (body.size() < 2 || body.back() != L']') continue;
      body = body.substr(1, body.size() - 2);
      const bool remove = !body.empty() && body[0] == L'-';
      if (remove) body.remove_prefix(1);
      std::vector<std::wstring_view> components = split_path(body);
      // Sections of other hives are ignored. The hive name is then cut off, so a section naming
      // just the hive leaves no components and addresses the root.
      if (!equal_folded(components[0], hive_name)) continue;
      components.erase(components.begin());
      bool complete = true;
      for (const std::wstring_view component : components) complete = complete && !component.empty();
      if (!complete) continue;
      const std::wstring path = folded_path(components, components.size());
      if (remove) {
        file.remove_key(path);
      } else {
        file.add_key(components);
        // The entry exists by now, either from add_key or, for the empty path, as the root.
        current = &file.keys_[path];
      }
    } else if ((line[0] == L'"' || line[0] == L'@') && current != nullptr) {
      ValueLine value = read_value_line(line);
      const std::wstring name = fold_registry_name(value.name);
      if (value.action == ValueLine::Action::store) {
        current->values[name] = std::move(value.value);
      } else if (value.action == ValueLine::Action::remove) {
        current->values.erase(name);
      }
    }
  }
  return file;
}

// A missing file counts as an empty registry without an error. Other failures also return an empty
// one, but describe the problem in error, which is cleared first and may be null.
RegistryFile RegistryFile::load(const std::string& path, std::wstring_view hive_name, std::string* error) {
  std::string ignored;
  std::string& problem = error != nullptr ? *error : ignored;
  problem.clear();
  const auto failed = [&](const std::string& what) {
    problem = path + ": " + what;
    return RegistryFile();
  };
  // Without O_NONBLOCK a pipe that nobody writes would block the open; reads block again after.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return RegistryFile();
    return failed(std::string("the registry file cannot be opened: ") + std::strerror(errno));
  }
  // Created only once the descriptor is known to be valid; it closes it on each return below.
  const Descriptor closer{fd};
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  const std::string too_large =
      "the registry file is larger than the limit of " + std::to_string(kRegistryFileLimit) + " bytes";
  struct stat info;
  // Refuses an oversized regular file before reading it. The check in the read loop is still
  // needed for pipes and for files that grow meanwhile.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<unsigned long long>(info.st_size) > kRegistryFileLimit) {
    return failed(too_large);
  }
  std::string bytes;
  char chunk[65536];
  for (;;) {
    const ssize_t count = ::read(fd, chunk, sizeof chunk);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      // A directory opens but cannot be read; a read error leaves nothing to trust.
      return failed(std::string("the registry file cannot be read: ") + std::strerror(errno));
    }
    if (bytes.size() + static_cast<std::size_t>(count) > kRegistryFileLimit) return failed(too_large);
    bytes.append(chunk, static_cast<std::size_t>(count));
  }
  return parse(bytes, hive_name);
}

// Returns null for an unknown key and for a path with an empty component. The pointer refers to an
// entry owned by this object.
const RegistryKey* RegistryFile::find_key(std::wstring_view path) const {
  if (path.empty()) return &keys_.at(std::wstring());
  const std::vector<std::wstring_view> components = split_path(path);
  for (const std::wstring_view component : components) {
    if (component.empty()) return nullptr;
  }
  const auto it = keys_.find(folded_path(components, components.size()));
  return it == keys_.end() ? nullptr : &it->second;
}

// Lists direct children in their stored spelling, ordered by folded name. The result is empty both
// for a missing key and for one without subkeys.
std::vector<std::wstring> RegistryFile::subkey_names(std::wstring_view path) const {
  std::vector<std::wstring> names;
  if (find_key(path) == nullptr) return names;
  const std::wstring prefix = path.empty() ? std::wstring() : fold_registry_name(path) + L'\\';
  for (auto it = keys_.lower_bound(prefix); it != keys_.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    const std::wstring_view rest = std::wstring_view(it->first).substr(prefix.size());
    // An empty rest is the root itself, met when the prefix is empty; a backslash in the rest
    // marks a deeper descendant.
    if (!rest.empty() && rest.find(L'\\') == std::wstring_view::npos) names.push_back(it->second.name);
  }
  return names;
}

}  // namespace qelplatform
