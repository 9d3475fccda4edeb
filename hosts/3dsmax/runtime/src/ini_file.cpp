// The INI file model and its atomic replacement.
#include "ini_file.h"

#include "hostrt/text_conversion.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace hostrt {
namespace {

// Models an INI file as a list of lines, each holding its exact bytes beside its decoded text,
// kind, name and value. Load reads and parses a file, and the lookups search the classified lines
// without regard to letter case. Edits re-encode only the lines they touch, in the file's own
// encoding and line end, so that Bytes gives the other lines back unchanged. ReplaceFileContents
// then writes such bytes to a temporary file beside the target and moves it into place, so a
// failed write leaves the old file whole.
constexpr std::size_t npos = std::string::npos;

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Text made only of blanks gives an empty string.
std::wstring TrimBlanks(const std::wstring& text) {
  std::size_t first = 0;
  while (first < text.size() && IsBlank(text[first])) ++first;
  std::size_t last = text.size();
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// Case folding of ASCII and Latin-1 letters; the names the system uses are ASCII.
wchar_t Fold(wchar_t c) {
  // Upper and lower case lie 32 apart in both ranges. 0xD7 is the multiplication sign, which has
  // no lower case.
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

// file is emptied first, so unless the result is Read it holds no lines. Missing is kept apart
// from Unreadable so that a caller can tell a file not yet made from one it cannot read; errno
// tells why.
IniFile::Status IniFile::Load(const std::string& path, IniFile& file) {
  file = IniFile();
#ifdef _WIN32
  // The UTF-8 path reaches Windows in its UTF-16 form (a narrow one would be read in the code page).
  const std::wstring wide = Utf8ToWide(path);
  struct _stat info;
  if (_wstat(wide.c_str(), &info) != 0) return errno == ENOENT ? Status::Missing : Status::Unreadable;
  if ((info.st_mode & _S_IFMT) != _S_IFREG) {
    errno = EISDIR;
    return Status::Unreadable;
  }
  std::FILE* in = _wfopen(wide.c_str(), L"rb");
#else
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return errno == ENOENT ? Status::Missing : Status::Unreadable;
  if (!S_ISREG(info.st_mode)) {
    // stat succeeded and so left no reason in errno; one is set by hand.
    errno = EISDIR;
    return Status::Unreadable;
  }
  std::FILE* in = std::fopen(path.c_str(), "rb");
#endif
  if (in == nullptr) return Status::Unreadable;
  std::string bytes;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
  // fread gives 0 at the end of the file and on an error alike, and the stream can no longer be
  // asked once it is closed.
  bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) return Status::Unreadable;
  file.Parse(bytes);
  return Status::Read;
}

// Appends to lines_ and changes encoding_ only for a UTF-16 mark, so it expects a newly made
// object, as Load provides.
void IniFile::Parse(const std::string& bytes) {
  std::size_t at = 0;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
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
  // In UTF-16 this reads two bytes, so callers must first check that a whole unit is left at i.
  const auto codeAt = [&](std::size_t i) -> unsigned {
    if (unit == 1) return static_cast<unsigned char>(bytes[i]);
    unsigned b0 = static_cast<unsigned char>(bytes[i]);
    unsigned b1 = static_cast<unsigned char>(bytes[i + 1]);
    return encoding_ == Encoding::Utf16LE ? (b0 | (b1 << 8)) : ((b0 << 8) | b1);
  };
  bool eolKnown = false;
  while (at < bytes.size()) {
    // One line: up to and including its end, a line feed, a carriage return with a line feed or a
    // carriage return alone, as the Windows profile functions read them (a trailing odd byte
    // stays in the line).
    std::size_t end = at;
    std::wstring text;
    std::wstring eol;
    std::string utf8;
    while (end + unit <= bytes.size()) {
      unsigned code = codeAt(end);
      end += unit;
      if (code == L'\n') {
        eol = L"\n";
        break;
      }
      if (code == L'\r') {
        eol = L"\r";
        // A carriage return and line feed pair counts as one line end, not as an extra empty line.
        if (end + unit <= bytes.size() && codeAt(end) == L'\n') {
          end += unit;
          eol = L"\r\n";
        }
        break;
      }
      if (unit == 1) {
        // The bytes are gathered and decoded a line at a time, because one character may take
        // several of them. A byte equal to a line feed or carriage return cannot occur inside a
        // longer UTF-8 sequence.
        utf8.push_back(static_cast<char>(code));
      } else if (code >= 0xD800 && code <= 0xDBFF && end + 2 <= bytes.size()) {
        unsigned low = codeAt(end);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          end += 2;
          // Joins a surrogate pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
          AppendWide(text, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
        } else {
          // The second unit is not consumed, so it is read again as a character or line end of its
          // own. Only the text gets the replacement character; raw keeps the original bytes.
          text.push_back(static_cast<wchar_t>(0xFFFD));
        }
      } else if (code >= 0xD800 && code <= 0xDFFF) {
        text.push_back(static_cast<wchar_t>(0xFFFD));
      } else {
        text.push_back(static_cast<wchar_t>(code));
      }
    }
    const bool ended = !eol.empty();
    // A last odd byte in a UTF-16 file is too short for a unit; taking it into raw keeps it in the
    // output and lets the outer loop finish.
    if (!ended && end < bytes.size()) end = bytes.size();
    if (unit == 1) text = Utf8ToWide(utf8);
    Line line;
    line.ended = ended;
    line.eol = eol;
    if (ended && !eolKnown) {
      // New lines take the file's own line end: that of its first line.
      eolKnown = true;
      eol_ = eol;
    }
    line.text = text;
    line.raw = bytes.substr(at, end - at);
    Classify(line);
    lines_.push_back(line);
    at = end;
  }
}

// A line reading Size = "10" becomes a key named Size with the value 10. Blank lines, comments and
// lines without an equals sign stay Other, so lookups pass over them while Bytes still writes
// them.
void IniFile::Classify(Line& line) {
  std::wstring trimmed = TrimBlanks(line.text);
  line.kind = Kind::Other;
  if (trimmed.empty() || trimmed[0] == L';') return;
  if (trimmed[0] == L'[') {
    std::size_t close = trimmed.find(L']');
    line.kind = Kind::Section;
    // In [Main] the bracket closes at 5, so 4 characters are taken from 1. Without a closing
    // bracket the name runs to the end of the line.
    line.name = TrimBlanks(trimmed.substr(1, close == npos ? npos : close - 1));
    return;
  }
  std::size_t equals = trimmed.find(L'=');
  if (equals == npos) return;
  line.kind = Kind::Key;
  line.name = TrimBlanks(trimmed.substr(0, equals));
  std::wstring value = TrimBlanks(trimmed.substr(equals + 1));
  // One surrounding pair of quotes is dropped; the length test keeps a value that is a single
  // quote mark.
  if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') value = value.substr(1, value.size() - 2);
  line.value = value;
}

std::string IniFile::Encode(const std::wstring& text) const {
  if (encoding_ == Encoding::Utf8) return WideToUtf8(text);
  std::string out;
  bool bigEndian = encoding_ == Encoding::Utf16BE;
  for (std::size_t at = 0; at < text.size();) {
    unsigned code = static_cast<unsigned>(NextCodePoint(text, at));
    if (code >= 0x10000) {
      // The reverse of the joining in Parse: 0x1F600 leaves 0xF600, whose upper bits give 0xD83D
      // and whose lower ten bits give 0xDE00.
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
  // raw includes the line end, while text does not.
  line.raw = Encode(text + eol_);
  line.ended = true;
  line.eol = eol_;
  Classify(line);
  return line;
}

// Only the last line of a file can lack a line end. It must get one before a line is put after it,
// or the two would run together in Bytes.
void IniFile::EnsureEnded(std::size_t index) {
  if (index >= lines_.size() || lines_[index].ended) return;
  lines_[index].raw += Encode(eol_);
  lines_[index].ended = true;
  lines_[index].eol = eol_;
}

// When a section occurs twice the first one wins, so reads, edits and removals act on the same
// one.
std::size_t IniFile::FindSection(const std::wstring& section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::Section && SameName(lines_[i].name, section)) return i;
  }
  return npos;
}

// The index just past the section's last line: that of the next header, or the number of lines for
// the last section.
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

// value is left alone when the section or the key is missing, so a caller may preset a default.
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
    // A repeated section is listed once, in the spelling of its first header.
    for (const std::wstring& name : names) seen = seen || SameName(name, line.name);
    if (!seen) names.push_back(line.name);
  }
  return names;
}

// Lists the keys of the first section of that name, in file order; a repeated key appears each
// time it occurs.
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

// Returns whether the model changed, so a caller can skip writing the file when it did not.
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
    // The comparison is with the whole line: setting Size to 10 on a line reading Size = 10 still
    // counts as a change, since the new text has no blanks around the equals sign.
    if (text == line.text) return false;
    Line changed = MakeLine(text);
    changed.ended = line.ended;
    changed.eol = line.eol;
    // MakeLine ended the line with the file's usual line end; raw is built again with the line's
    // own, which is empty for an unended last line.
    changed.raw = Encode(text + line.eol);
    line = changed;
    return true;
  }
  // A new key follows the last line of the section that is not blank.
  std::size_t end = SectionEnd(header);
  // Starting at the header covers a section without keys. With the header at 0, a key at 1, a
  // blank line at 2 and the next header at 3, the new key goes in at 2, ahead of the blank line.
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

// Takes out the header and everything up to the next one, comments and blank lines included.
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

namespace {

// Sets errno, which the caller reads, to the C runtime's number for the error of a failed Windows call.
void SetErrnoOfWindowsError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      errno = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      errno = EACCES;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      errno = ENOSPC;
      break;
    case ERROR_FILENAME_EXCED_RANGE:
      errno = ENAMETOOLONG;
      break;
    default:
      errno = EIO;
  }
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const std::string& bytes) {
  // A file of its own beside the target, moved over it once it is on the disk.
  const std::wstring target = Utf8ToWide(path);
  struct _stat info;
  // A target that does not exist yet is fine; one that exists must be a regular file.
  if (_wstat(target.c_str(), &info) == 0 && (info.st_mode & _S_IFMT) != _S_IFREG) return false;
  // Windows refuses to write a read-only file; a move over it is refused here as well, since not
  // every implementation of the move refuses it.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    errno = EACCES;
    return false;
  }
  std::wstring temporary;
  std::FILE* out = nullptr;
  // Tries up to 100 names, starting from the process id, and stops at the first file it can
  // create.
  for (unsigned n = GetCurrentProcessId(); out == nullptr && n < GetCurrentProcessId() + 100; ++n) {
    temporary = target + L"." + std::to_wstring(n) + L".tmp";
    out = _wfopen(temporary.c_str(), L"wxb");  // "x": never an existing file
  }
  if (out == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  ok = std::fflush(out) == 0 && ok;
  // The data must be on the disk before the move, or a crash could leave the target's name on
  // incomplete contents.
  ok = ok && _commit(_fileno(out)) == 0;
  // fclose stands before the && so that the file is closed even after an earlier failure; an open
  // file could not be moved or removed.
  ok = std::fclose(out) == 0 && ok;
  if (ok && MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    SetErrnoOfWindowsError(GetLastError());
    ok = false;
  }
  if (!ok) {
    // The caller reads the reason from errno, which removing the temporary must not change.
    const int error = errno;
    _wremove(temporary.c_str());
    errno = error;
  }
  return ok;
}

#else

bool ReplaceFileContents(const std::string& path, const std::string& bytes) {
  // Write through a link to the file it names, so that the link stays.
  std::string target = path;
  char resolved[PATH_MAX];
  // realpath fails for a file that does not exist yet; the path is then used as given.
  if (realpath(path.c_str(), resolved) != nullptr) target = resolved;
  struct stat info;
  mode_t mode = 0;
  bool exists = stat(target.c_str(), &info) == 0;
  if (exists) {
    if (!S_ISREG(info.st_mode)) {
      errno = EISDIR;
      return false;
    }
    // The replacement is a new file, so the old one's permission bits must be carried over to it.
    mode = info.st_mode & 07777;
  } else {
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives 0666
    // & ~022 = 0644, as for a file created in the usual way.
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  std::string temporary = target + ".XXXXXX";
  // mkstemp writes the chosen name into the string itself and creates the file with mode 0600,
  // hence the fchmod below. The file lies beside the target because rename cannot cross file
  // systems.
  int fd = mkstemp(&temporary[0]);
  if (fd < 0) return false;
  bool ok = fchmod(fd, mode) == 0;
  std::size_t written = 0;
  while (ok && written < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    // A call interrupted by a signal wrote nothing and is repeated; a short write goes on from
    // where it stopped.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  ok = ok && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  // rename swaps the file in one step, so a reader sees either the old contents or the new. It
  // must follow fsync, which puts the data on the disk first.
  ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    // The caller reads the reason from errno, which removing the temporary must not change.
    const int error = errno;
    unlink(temporary.c_str());
    errno = error;
  }
  return ok;
}

#endif

}  // namespace hostrt
