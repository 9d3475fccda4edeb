// The INI file model and its atomic replacement.
#include "ini_file.h"

#include "text_conversion.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace hostrt {
namespace {

constexpr std::size_t npos = std::string::npos;

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring TrimBlanks(const std::wstring& text) {
  std::size_t first = 0;
  while (first < text.size() && IsBlank(text[first])) ++first;
  std::size_t last = text.size();
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// Case folding of ASCII and Latin-1 letters; the names the system uses are ASCII.
wchar_t Fold(wchar_t c) {
  if ((c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<wchar_t>(c + 32);
  return c;
}

void AppendUtf16Unit(std::string& out, unsigned unit, bool bigEndian) {
  char lo = static_cast<char>(unit & 0xFF);
  char hi = static_cast<char>((unit >> 8) & 0xFF);
  out.push_back(bigEndian ? hi : lo);
  out.push_back(bigEndian ? lo : hi);
}

}  // namespace

bool SameName(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

IniFile::Status IniFile::Load(const std::string& path, IniFile& file) {
  file = IniFile();
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return errno == ENOENT ? Status::Missing : Status::Unreadable;
  if (!S_ISREG(info.st_mode)) return Status::Unreadable;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return Status::Unreadable;
  std::string bytes;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
  bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) return Status::Unreadable;
  file.Parse(bytes);
  return Status::Read;
}

void IniFile::Parse(const std::string& bytes) {
  std::size_t at = 0;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    encoding_ = Encoding::Utf16LE;
    bom_ = bytes.substr(0, 2);
    at = 2;
  } else if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
             static_cast<unsigned char>(bytes[1]) == 0xFF) {
    encoding_ = Encoding::Utf16BE;
    bom_ = bytes.substr(0, 2);
    at = 2;
  } else if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    bom_ = bytes.substr(0, 3);
    at = 3;
  }
  const std::size_t unit = encoding_ == Encoding::Utf8 ? 1 : 2;
  bool eolKnown = false;
  while (at < bytes.size()) {
    // One line: up to and including the next line feed (a trailing odd byte stays in the line).
    std::size_t end = at;
    std::wstring text;
    bool ended = false;
    std::string utf8;
    while (end + unit <= bytes.size()) {
      unsigned code;
      if (unit == 1) {
        code = static_cast<unsigned char>(bytes[end]);
      } else {
        unsigned b0 = static_cast<unsigned char>(bytes[end]);
        unsigned b1 = static_cast<unsigned char>(bytes[end + 1]);
        code = encoding_ == Encoding::Utf16LE ? (b0 | (b1 << 8)) : ((b0 << 8) | b1);
      }
      end += unit;
      if (code == L'\n') {
        ended = true;
        break;
      }
      if (unit == 1) {
        utf8.push_back(static_cast<char>(code));
      } else if (code >= 0xD800 && code <= 0xDBFF && end + 2 <= bytes.size()) {
        unsigned b0 = static_cast<unsigned char>(bytes[end]);
        unsigned b1 = static_cast<unsigned char>(bytes[end + 1]);
        unsigned low = encoding_ == Encoding::Utf16LE ? (b0 | (b1 << 8)) : ((b0 << 8) | b1);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          end += 2;
          text.push_back(static_cast<wchar_t>(0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00)));
        } else {
          text.push_back(static_cast<wchar_t>(0xFFFD));
        }
      } else if (code >= 0xD800 && code <= 0xDFFF) {
        text.push_back(static_cast<wchar_t>(0xFFFD));
      } else {
        text.push_back(static_cast<wchar_t>(code));
      }
    }
    if (!ended && end < bytes.size()) end = bytes.size();
    if (unit == 1) text = Utf8ToWide(utf8);
    Line line;
    line.ended = ended;
    if (ended && !text.empty() && text.back() == L'\r') text.pop_back();
    if (ended && !eolKnown) {
      // New lines take the file's own line end: that of its first line.
      eolKnown = true;
      std::size_t crAt = end - 2 * unit;
      bool crlf = end - at >= 2 * unit &&
                  (unit == 1 ? bytes[crAt] == '\r'
                             : (encoding_ == Encoding::Utf16LE ? (bytes[crAt] == '\r' && bytes[crAt + 1] == 0)
                                                               : (bytes[crAt] == 0 && bytes[crAt + 1] == '\r')));
      eol_ = crlf ? L"\r\n" : L"\n";
    }
    line.text = text;
    line.raw = bytes.substr(at, end - at);
    Classify(line);
    lines_.push_back(line);
    at = end;
  }
}

void IniFile::Classify(Line& line) {
  std::wstring trimmed = TrimBlanks(line.text);
  line.kind = Kind::Other;
  if (trimmed.empty() || trimmed[0] == L';') return;
  if (trimmed[0] == L'[') {
    std::size_t close = trimmed.find(L']');
    line.kind = Kind::Section;
    line.name = TrimBlanks(trimmed.substr(1, close == npos ? npos : close - 1));
    return;
  }
  std::size_t equals = trimmed.find(L'=');
  if (equals == npos) return;
  line.kind = Kind::Key;
  line.name = TrimBlanks(trimmed.substr(0, equals));
  std::wstring value = TrimBlanks(trimmed.substr(equals + 1));
  if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') value = value.substr(1, value.size() - 2);
  line.value = value;
}

std::string IniFile::Encode(const std::wstring& text) const {
  if (encoding_ == Encoding::Utf8) return WideToUtf8(text);
  std::string out;
  bool bigEndian = encoding_ == Encoding::Utf16BE;
  for (wchar_t c : text) {
    unsigned code = static_cast<unsigned>(c);
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code >= 0x10000) {
      code -= 0x10000;
      AppendUtf16Unit(out, 0xD800 + (code >> 10), bigEndian);
      AppendUtf16Unit(out, 0xDC00 + (code & 0x3FF), bigEndian);
    } else {
      AppendUtf16Unit(out, code, bigEndian);
    }
  }
  return out;
}

IniFile::Line IniFile::MakeLine(const std::wstring& text) const {
  Line line;
  line.text = text;
  line.raw = Encode(text + eol_);
  line.ended = true;
  Classify(line);
  return line;
}

void IniFile::EnsureEnded(std::size_t index) {
  if (index >= lines_.size() || lines_[index].ended) return;
  lines_[index].raw += Encode(eol_);
  lines_[index].ended = true;
}

std::size_t IniFile::FindSection(const std::wstring& section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::Section && SameName(lines_[i].name, section)) return i;
  }
  return npos;
}

std::size_t IniFile::SectionEnd(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
  return i;
}

std::size_t IniFile::FindKey(std::size_t header, const std::wstring& key) const {
  std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::Key && SameName(lines_[i].name, key)) return i;
  }
  return npos;
}

bool IniFile::Find(const std::wstring& section, const std::wstring& key, std::wstring& value) const {
  std::size_t header = FindSection(section);
  if (header == npos) return false;
  std::size_t at = FindKey(header, key);
  if (at == npos) return false;
  value = lines_[at].value;
  return true;
}

std::vector<std::wstring> IniFile::Sections() const {
  std::vector<std::wstring> names;
  for (const Line& line : lines_) {
    if (line.kind != Kind::Section) continue;
    bool seen = false;
    for (const std::wstring& name : names) seen = seen || SameName(name, line.name);
    if (!seen) names.push_back(line.name);
  }
  return names;
}

std::vector<std::wstring> IniFile::Keys(const std::wstring& section) const {
  std::vector<std::wstring> names;
  std::size_t header = FindSection(section);
  if (header == npos) return names;
  std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::Key) names.push_back(lines_[i].name);
  }
  return names;
}

bool IniFile::Set(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
  std::size_t header = FindSection(section);
  if (header == npos) {
    if (!lines_.empty()) EnsureEnded(lines_.size() - 1);
    lines_.push_back(MakeLine(L"[" + section + L"]"));
    lines_.push_back(MakeLine(key + L"=" + value));
    return true;
  }
  std::size_t at = FindKey(header, key);
  if (at != npos) {
    // The key keeps its spelling and its line end.
    Line& line = lines_[at];
    std::wstring text = line.name + L"=" + value;
    if (text == line.text) return false;
    Line changed = MakeLine(text);
    const std::string crlf = Encode(L"\r\n");
    bool endsCrlf = line.raw.size() >= crlf.size() && line.raw.compare(line.raw.size() - crlf.size(), npos, crlf) == 0;
    changed.ended = line.ended;
    changed.raw = Encode(line.ended ? text + (endsCrlf ? L"\r\n" : L"\n") : text);
    line = changed;
    return true;
  }
  // A new key follows the last line of the section that is not blank.
  std::size_t end = SectionEnd(header);
  std::size_t last = header;
  for (std::size_t i = header + 1; i < end; ++i) {
    if (!TrimBlanks(lines_[i].text).empty()) last = i;
  }
  EnsureEnded(last);
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(last + 1), MakeLine(key + L"=" + value));
  return true;
}

bool IniFile::RemoveKey(const std::wstring& section, const std::wstring& key) {
  std::size_t header = FindSection(section);
  if (header == npos) return false;
  std::size_t at = FindKey(header, key);
  if (at == npos) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}

bool IniFile::RemoveSection(const std::wstring& section) {
  std::size_t header = FindSection(section);
  if (header == npos) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
               lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
  return true;
}

std::string IniFile::Bytes() const {
  std::string out = bom_;
  for (const Line& line : lines_) out += line.raw;
  return out;
}

#ifdef _WIN32
// A new file beside the old one, flushed, then moved over it in one step.
bool ReplaceFileContents(const std::string& path, const std::string& bytes) {
  const std::wstring target = Utf8ToWide(path);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring temporary = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(++counter);
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return false;
    }
    bool ok = true;
    std::size_t written = 0;
    while (ok && written < bytes.size()) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
      DWORD n = 0;
      ok = WriteFile(file, bytes.data() + written, chunk, &n, nullptr) != FALSE && n > 0;
      written += n;
    }
    ok = ok && FlushFileBuffers(file) != FALSE;
    ok = CloseHandle(file) != FALSE && ok;
    ok = ok && MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    if (!ok) DeleteFileW(temporary.c_str());
    return ok;
  }
  return false;
}
#else
bool ReplaceFileContents(const std::string& path, const std::string& bytes) {
  // Write through a link to the file it names, so that the link stays.
  std::string target = path;
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) target = resolved;
  struct stat info;
  mode_t mode = 0;
  bool exists = stat(target.c_str(), &info) == 0;
  if (exists) {
    if (!S_ISREG(info.st_mode)) return false;
    mode = info.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  std::string temporary = target + ".XXXXXX";
  int fd = mkstemp(&temporary[0]);
  if (fd < 0) return false;
  bool ok = fchmod(fd, mode) == 0;
  std::size_t written = 0;
  while (ok && written < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  ok = ok && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

#endif

}  // namespace hostrt
