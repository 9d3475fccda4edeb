// An INI file read and changed with the rules of the Windows private-profile functions. Every line
// keeps its bytes, so that what a change does not touch is written back exactly as it was read
// (comments, order, line ends, encoding).
#pragma once

#include <string>
#include <vector>

namespace hostrt {

class IniFile {
 public:
  enum class Status { Read, Missing, Unreadable };
  // Reads the file at path (UTF-8). A missing file gives an empty one; a folder or a file that
  // cannot be read gives Unreadable, with errno saying why (EISDIR for a folder).
  static Status Load(const std::string& path, IniFile& file);

  // The value of key in the first section of that name: blanks around it dropped and one pair of
  // enclosing double quotes removed. Names compare without regard to case.
  bool Find(const std::wstring& section, const std::wstring& key, std::wstring& value) const;
  // Section names in file order, each once; the key names of the first section of that name.
  std::vector<std::wstring> Sections() const;
  std::vector<std::wstring> Keys(const std::wstring& section) const;

  // Each returns whether the file changed.
  bool Set(const std::wstring& section, const std::wstring& key, const std::wstring& value);
  bool RemoveKey(const std::wstring& section, const std::wstring& key);
  bool RemoveSection(const std::wstring& section);

  // The file's bytes, with its byte-order mark.
  std::string Bytes() const;

 private:
  enum class Encoding { Utf8, Utf16LE, Utf16BE };
  enum class Kind { Other, Section, Key };
  struct Line {
    std::wstring text;   // without the line end
    std::string raw;     // the bytes, with the line end
    bool ended = false;  // raw ends with a line end
    std::wstring eol;    // that line end: LF, CR LF, CR, or none
    Kind kind = Kind::Other;
    std::wstring name;   // section or key name
    std::wstring value;  // key value
  };

  void Parse(const std::string& bytes);
  static void Classify(Line& line);
  std::string Encode(const std::wstring& text) const;
  Line MakeLine(const std::wstring& text) const;
  void EnsureEnded(std::size_t index);
  // The index of the first section header of that name, or npos; the end of its lines.
  std::size_t FindSection(const std::wstring& section) const;
  std::size_t SectionEnd(std::size_t header) const;
  std::size_t FindKey(std::size_t header, const std::wstring& key) const;

  Encoding encoding_ = Encoding::Utf8;
  std::string bom_;
  std::wstring eol_ = L"\r\n";
  std::vector<Line> lines_;
};

// Replaces the file at path with bytes through a temporary file beside it, so that a failed write
// leaves the old file whole. False when the folder cannot be written or the write fails; errno
// then says why (EISDIR for a path that names no regular file).
bool ReplaceFileContents(const std::string& path, const std::string& bytes);

// Names compare like the Windows profile functions: without regard to case.
bool SameName(const std::wstring& a, const std::wstring& b);

}  // namespace hostrt
