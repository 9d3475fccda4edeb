/*
 * Turns a parsed resource script into the text of a C++ source that holds its tables. WriteTables
 * emits the string array, one control array for each dialog that has controls, the dialog array,
 * and last the table and its registration object. That order matters, because each later part
 * refers to the earlier ones by name. Literal, Quoted and Hex spell the values so that the
 * generated source reads them back unchanged.
 */
#include "rc_writer.h"

#include <cstdio>
#include <sstream>

namespace qelrc {

namespace {

// A wide literal: printable ASCII as it is, small values as three-digit octal escapes (which
// cannot run into the next character) and the rest as universal character names.
std::string Literal(const std::u32string& text) {
  std::string out = "L\"";
  for (const char32_t c : text) {
    char buffer[16];
    // Tested before the printable range, which contains both characters and would emit them
    // unescaped.
    if (c == U'"' || c == U'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F && c != U'?') {
      out += static_cast<char>(c);
    } else if (c < 0x100 && (c < 0xA0 || c == U'?')) {
      // Universal character names below 0xA0 are mostly not allowed in C++, so these values need
      // octal: a newline becomes \012. A question mark comes here too, as \077, so that no
      // trigraph can form.
      std::snprintf(buffer, sizeof buffer, "\\%03o", static_cast<unsigned>(c));
      out += buffer;
    } else if (c < 0x10000) {
      std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
      out += buffer;
    } else {
      // The upper case form takes eight digits: U+1F600 becomes \U0001F600, ten characters and the
      // terminator, which fit the buffer.
      std::snprintf(buffer, sizeof buffer, "\\U%08X", static_cast<unsigned>(c));
      out += buffer;
    }
  }
  return out + "\"";
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '?') {
      out += "\\077";  // no trigraphs
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// The suffix keeps a value unsigned whatever its size: 0x50010000 is written as 0x50010000u.
std::string Hex(std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08Xu", value);
  return buffer;
}

}  // namespace

std::string WriteTables(const ResourceScript& script, const std::string& scriptName) {
  std::ostringstream out;
  out << "// Generated from " << scriptName << " by the resource compiler; edit the script instead.\n"
      << "#include \"qelplatformui_resources.h\"\n\n"
      << "namespace {\n\n";
  if (!script.strings.empty()) {
    out << "const qelui::StringResource strings[] = {\n";
    for (const StringEntry& entry : script.strings) {
      // The length counts char32_t units, which equals the wchar_t count where wchar_t has 32
      // bits.
      out << "    {" << entry.id << ", " << entry.language << ", " << Literal(entry.text) << ", " << entry.text.size()
          << "},\n";
    }
    out << "};\n\n";
  }
  for (std::size_t d = 0; d < script.dialogs.size(); ++d) {
    const DialogEntry& dialog = script.dialogs[d];
    // C++ has no arrays of length zero, so such a dialog gets none and its row below says nullptr.
    // Both loops build the array's name from the same index.
    if (dialog.controls.empty()) continue;
    out << "const qelui::ControlTemplate dialog" << d << "_controls[] = {\n";
    for (const ControlEntry& control : dialog.controls) {
      out << "    {" << Literal(control.className) << ", " << Literal(control.text) << ", " << control.id << ", "
          << Hex(control.style) << ", " << Hex(control.exStyle) << ", " << control.x << ", " << control.y << ", "
          << control.cx << ", " << control.cy << "},\n";
    }
    out << "};\n\n";
  }
  if (!script.dialogs.empty()) {
    out << "const qelui::DialogTemplate dialogs[] = {\n";
    for (std::size_t d = 0; d < script.dialogs.size(); ++d) {
      const DialogEntry& dialog = script.dialogs[d];
      std::u32string name(dialog.name.begin(), dialog.name.end());
      // A null name marks a dialog that is looked up by its number.
      out << "    {" << dialog.id << ", " << (dialog.name.empty() ? "nullptr" : Literal(name)) << ", "
          << dialog.language << ", " << Hex(dialog.style) << ", " << Hex(dialog.exStyle) << ", " << dialog.x << ", "
          << dialog.y << ", " << dialog.cx << ", " << dialog.cy << ", " << Literal(dialog.caption) << ", "
          << dialog.fontSize << ", " << Literal(dialog.fontFace) << ", "
          << (dialog.controls.empty() ? std::string("nullptr") : "dialog" + std::to_string(d) + "_controls") << ", "
          << dialog.controls.size() << "},\n";
    }
    out << "};\n\n";
  }
  out << "const qelui::ResourceTable table = {" << Quoted(scriptName) << ", "
      << (script.strings.empty() ? "nullptr" : "strings") << ", " << script.strings.size() << ", "
      << (script.dialogs.empty() ? "nullptr" : "dialogs") << ", " << script.dialogs.size() << "};\n\n"
      << "const qelui::ResourceRegistration registration(&table);\n\n"
      << "}  // namespace\n";
  return out.str();
}

}  // namespace qelrc
