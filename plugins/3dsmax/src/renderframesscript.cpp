// Own header
#include "renderframesscript.h"

// Project
#include "log.h"
#include "pathseparator.h"
#include "textconversion.h"

// Host SDK
#include <windows.h>

// Standard library
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The script's lines before the frame number.
const char* const kScriptHead[] = {
    "import os",
    "def cleanExt(ext):",
    "    while ext.startswith(\".\"):",
    "        ext = ext[1:]",
    "    return ext",
    "def main():",
    "    values = [(\"oext\", qel.DIALOG_TEXT, \"Output image format:\", \"png\"),",
    "              (\"width\", qel.DIALOG_INTEGER, \"Render width:\", 500, (1, 10000)),",
    "              (\"height\", qel.DIALOG_INTEGER, \"Render height:\", 500, (1, 10000)),",
    "              (\"max_samples\", qel.DIALOG_INTEGER, \"Max Render Samples:\", 32, (0, 10000)),",
    "              (\"max_time\", qel.DIALOG_INTEGER, \"Max Render Time (Seconds):\", 0, (0, 100000)),",
    "              (\"cam\", qel.DIALOG_TEXT, \"Use camera. Leave blank for current:\", qel.getCamera())]",
    "    opts = qel.getInputDialog(title = \"Render 3ds max frames\",",
    "                              desc = \"\",",
    "                              values = values)",
    "    if not opts: return",
    "    if len(opts[\"oext\"]) == 0:",
    "        raise Exception(\"Output extension cannot be empty!\")",
    "    oext = cleanExt(opts[\"oext\"])",
    "    if opts[\"max_samples\"] == 0 and opts[\"max_time\"] == 0:",
    "      raise Exception(\"Use either max samples or max time!\")",
    "    if opts[\"max_samples\"] != 0 and opts[\"max_time\"] != 0:",
    "      raise Exception(\"Use either max samples or max time!\")",
    "    start = 0",
};

// The lines between the frame number and the import path.
const char* const kScriptOptions[] = {
    "    cam = opts[\"cam\"]",
    "    io = qel.getImportOptions()",
    "    io['adjust_camera_look_at'] = False",
    "    io['adjust_environment'] = False",
    "    io['import_type'] = 1",
    "    io['merge'] = True",
    "    io['camera_import'] = True",
    "    io['new_import'] = False",
    "    ro = qel.getRenderOptions()",
    "    ro.setAddToQueue(True)",
    "    if opts[\"max_samples\"] > 0:",
    "      ro.setMaxSamplesRendering(opts[\"max_samples\"])",
    "    if opts[\"max_time\"] > 0:",
    "      ro.setMaxTimeRendering(opts[\"max_time\"])",
    "    for i in range (start, end+1):",
};

// These lines are indented for the body of the script's frame loop. Here path holds the scene file
// of frame i; WriteRenderFramesScript assigns it anew before the render lines, where it names the
// image.
const char* const kScriptImport[] = {
    "        print(\"Importing {}\".format(path))",
    "        if not qel.importFile(path, False, True, io):",
    "          raise Exception(\"Error in import! User cancelled?\")",
    "        if len(cam) != 0:",
    "          qel.setCamera(cam)",
    "        qel.setAnimationFrame(i)",
};

// By now path is the image file to write. The unindented main() closes the function and starts it,
// so it has to stay the last line of the script.
const char* const kScriptRender[] = {
    "        print(\"Rendering {}\".format(path))",
    "        if not qel.renderImage(path, opts[\"width\"], opts[\"height\"], ro):",
    "          raise Exception(\"Error in Render! User cancelled?\")",
    "main()",
};

// The script is written in binary mode with the line end a text-mode stream gives on the platform
// (CR LF on Windows), so that its bytes do not depend on the C runtime's default file mode.
#ifdef _WIN32
constexpr char kLineEnd[] = "\r\n";
#else
constexpr char kLineEnd[] = "\n";
#endif

// Closes the file on an early way out. WriteRenderFramesScript releases the pointer and closes by
// hand, because a deleter cannot report that the close failed.
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

void SetFailure(std::string* failure, const char* reason) {
  if (failure != nullptr) *failure = reason;
}

template <std::size_t N>
void WriteLines(FILE* file, const char* const (&lines)[N]) {
  // The line is passed as an argument and not as the format, so a percent sign in a script line is
  // written as it stands.
  for (const char* line : lines) std::fprintf(file, "%s%s", line, kLineEnd);
}

void AppendEscape(std::string& out, const char* format, std::uint32_t value) {
  // The longest escape is \U with eight digits, 10 characters and the terminator, so 16 are enough
  // for the formats used here.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(value));
  out += buffer;
}

// Length of the valid UTF-8 sequence at text[i] and its code point; 0 when none starts there.
std::size_t DecodeUtf8(const std::string& text, std::size_t i, std::uint32_t& codePoint) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  // The smallest code point that needs this sequence length; a smaller result means an overlong
  // encoding, which is not valid UTF-8.
  std::uint32_t minimum = 0;
  // The lead bytes 0xC0 and 0xC1 could only start overlong forms, 0x80 to 0xBF are continuation
  // bytes, and those above 0xF4 would exceed U+10FFFF; all of them reach the final else. Example:
  // C3 A9 gives 3 from the lead, then (3 << 6) | 0x29 = 0xE9.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, codePoint = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, codePoint = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, codePoint = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
  }
  // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below 0x800, and F4 90 80
  // 80 to 0x110000.
  if (codePoint < minimum || codePoint > 0x10FFFF) return 0;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
  return length;
}

}  // namespace

std::string PythonStringLiteral(const std::string& utf8) {
  std::string out = "\"";
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      switch (c) {
        case '\\':
          out += "\\\\";
          break;
        case '"':
          out += "\\\"";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          if (c < 0x20 || c == 0x7F) {
            AppendEscape(out, "\\x%02x", c);
          } else {
            out.push_back(static_cast<char>(c));
          }
      }
      ++i;
      continue;
    }
    std::uint32_t codePoint = 0;
    const std::size_t length = DecodeUtf8(utf8, i, codePoint);
    if (length == 0) {
      AppendEscape(out, "\\udc%02x", c);
      ++i;
    } else {
      AppendEscape(out, codePoint <= 0xFFFF ? "\\u%04x" : "\\U%08x", codePoint);
      i += length;
    }
  }
  out += "\"";
  return out;
}

std::string RenderFramesScriptPath(const std::string& base) { return base + ".py"; }

bool WriteRenderFramesScript(const std::string& base, std::int64_t lastFrame, std::string* failure) {
  const std::string scriptPath = RenderFramesScriptPath(base);
  std::wstring widePath;
  // The path is converted because the narrow file functions on Windows would not read it as UTF-8.
  // A path that cannot be converted fails before any file is touched.
  if (!Utf8ToWide(scriptPath, widePath)) {
    SetFailure(failure, std::strerror(EINVAL));
    return false;
  }
  std::unique_ptr<FILE, FileCloser> file(_wfopen(widePath.c_str(), L"wb"));
  if (!file) {
    SetFailure(failure, std::strerror(errno));
    return false;
  }

  // Only this copy for the script's text changes; the script itself is opened under the native
  // path. C:\out\shot becomes C:/out/shot. Comparing single bytes is enough, since every byte of a
  // multi-byte UTF-8 character is 0x80 or above.
  std::string basePath = base;
  for (char& c : basePath) {
    if (c == static_cast<char>(kPathSeparator)) c = '/';
  }
  const std::string literal = PythonStringLiteral(basePath);

  WriteLines(file.get(), kScriptHead);
  // The last frame is inclusive, because the script loops over range(start, end+1): a lastFrame of
  // 4 covers frames 0 to 4, five files.
  std::fprintf(file.get(), "    end = %lld%s", static_cast<long long>(lastFrame), kLineEnd);
  WriteLines(file.get(), kScriptOptions);
  // The padding must match the "%04lld" with which SceneExporter::ExportFrames names the files:
  // frame 7 is base0007.nyv in both, and numbers above 9999 are simply longer in both.
  std::fprintf(file.get(), "        path = %s + str(i).zfill(4) + \".nyv\"%s", literal.c_str(), kLineEnd);
  WriteLines(file.get(), kScriptImport);
  // Images get five digits and the extension typed in the script's dialog, so frame 7 becomes
  // base00007.png.
  std::fprintf(file.get(), "        path = %s + str(i).zfill(5) + \".\" + oext%s", literal.c_str(), kLineEnd);
  WriteLines(file.get(), kScriptRender);

  // A full disk shows at a write, the flush or the close; a script cut short would render wrong
  // frames. The reason of an earlier failed write is still in errno: nothing has failed since.
  int error = 0;
  const bool flushed = std::fflush(file.get()) == 0;
  // errno is copied at once, since the next library call may overwrite it. The first error found
  // is kept, being closest to the cause.
  if (!flushed) error = errno;
  const bool clean = std::ferror(file.get()) == 0;
  if (!clean && error == 0) error = errno;
  // release() takes the file from the unique_ptr, which would otherwise close it a second time.
  // The close also has to precede the removal below, as Windows does not delete a file that the C
  // library still holds open.
  const bool closed = std::fclose(file.release()) == 0;
  if (!closed && error == 0) error = errno;
  if (flushed && clean && closed) return true;
  // EIO stands in when a step failed without leaving a code, so that the reason does not read as
  // success.
  SetFailure(failure, std::strerror(error != 0 ? error : EIO));
  if (_wremove(widePath.c_str()) != 0 && errno != ENOENT) {
    const int removeError = errno;
    QEL_LOG(LL_ERROR) << "the incomplete render script \"" << scriptPath
                      << "\" could not be removed: " << std::strerror(removeError);
  }
  return false;
}

bool RemoveRenderFramesScript(const std::string& base, std::string* failure) {
  std::wstring widePath;
  if (!Utf8ToWide(RenderFramesScriptPath(base), widePath)) {
    SetFailure(failure, std::strerror(EINVAL));
    return false;
  }
  if (_wremove(widePath.c_str()) == 0 || errno == ENOENT) return true;
  SetFailure(failure, std::strerror(errno));
  return false;
}
