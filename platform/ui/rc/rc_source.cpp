/*
 * Turns a file's bytes into UTF-8 lines that hold no comments. ReadSource picks the decoding from
 * the leading bytes, sends UTF-16 through FromUtf16, has WithoutComments blank the comments, and
 * splits what is left at the newlines. Decoding and blanking both keep every newline, so the
 * splitting at the end still yields the file's own line numbers. Decoding has to come first,
 * because the comment scan looks at single bytes.
 */
#include "rc_source.h"

#include "platform_utf8.h"

#include <fstream>
#include <iterator>

namespace qelrc {

namespace {

std::string FromUtf16(const std::string& bytes, bool bigEndian, const std::string& path) {
  if (bytes.size() % 2 != 0) throw ScriptError({path, 1}, "expected UTF-16 text, found an odd number of bytes");
  std::string out;
  int line = 1;
  // Starts at 2 to step over the byte-order mark that ReadSource has already recognised.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const auto unit = [&](std::size_t at) {
      const auto a = static_cast<unsigned char>(bytes[at]);
      const auto b = static_cast<unsigned char>(bytes[at + 1]);
      return static_cast<char32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    char32_t c = unit(i);
    // A high and a low surrogate join into one character: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600. The extra step of i consumes the low half, which would otherwise be refused
    // as a lone surrogate.
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      throw ScriptError({path, line}, "expected UTF-16 text, found a lone surrogate");
    }
    if (c == U'\n') ++line;
    append_utf8(out, c);
  }
  return out;
}

// Blanks // and /* */ comments outside strings; newlines inside block comments stay.
std::string WithoutComments(const std::string& text, const std::string& path) {
  std::string out;
  out.reserve(text.size());
  int line = 1;
  int commentLine = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      inString = false;  // strings end at the line's end; the lexer reports the missing quote
    }
    if (commentLine != 0) {
      if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') {
        commentLine = 0;
        out += "  ";
        ++i;
      } else {
        out += c == '\n' ? '\n' : ' ';
      }
      continue;
    }
    if (inString) {
      // An escaped character is copied together with its backslash, so \" does not end the string
      // and a // after it stays text. A newline is left to the next round, which counts it.
      if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
        out += c;
        out += text[++i];
        continue;
      }
      if (c == '"') inString = false;
      out += c;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      if (i < text.size()) {
        out += '\n';
        ++line;
      }
      continue;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      // Line numbers start at 1, so 0 can mean that no comment is open. The opening line is kept
      // for the error at the end of the text.
      commentLine = line;
      out += "  ";
      ++i;
      continue;
    }
    out += c;
  }
  if (commentLine != 0)
    throw ScriptError({path, commentLine}, "expected the end of the comment, found the end of the file");
  return out;
}

}  // namespace

SourceText ReadSource(const std::string& path, const Location& includer) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw ScriptError(includer, "cannot open the file " + path);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  SourceText source;
  std::string text;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    text = FromUtf16(bytes, false, path);
    source.wide = true;
  } else if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
             static_cast<unsigned char>(bytes[1]) == 0xFF) {
    text = FromUtf16(bytes, true, path);
    source.wide = true;
  } else if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    text = bytes.substr(3);
    source.wide = true;
  } else {
    text = bytes;
  }
  const std::string clean = WithoutComments(text, path);
  std::size_t start = 0;
  // With <= the piece after the last newline counts too: "a\n" gives "a" and an empty line, and an
  // empty file gives one empty line.
  while (start <= clean.size()) {
    std::size_t end = clean.find('\n', start);
    if (end == std::string::npos) end = clean.size();
    std::string line = clean.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    source.lines.push_back(std::move(line));
    start = end + 1;
  }
  return source;
}

}  // namespace qelrc
