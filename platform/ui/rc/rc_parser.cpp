/*
 * Turns the tokens of a whole script into string and dialog entries by recursive descent. Parse
 * repeats Statement until the End token; Statement picks a language change, a string table or a
 * dialog, and each method consumes exactly its own part of the text from the shared cursor.
 * Entries collect in script_, and a LANGUAGE statement sets language_ for the resources after it.
 * The first mismatch throws a ScriptError, so a caller never gets half a script.
 */
#include "rc_parser.h"

#include <cctype>
#include <iterator>

#include "platform_ui_messages.h"
#include "rc_symbols.h"

namespace qelrc {

namespace {

// A control statement with its own keyword, and what the keyword implies. Without hasText the
// statement starts with the id, as EDITTEXT does.
struct ControlKind {
  const char* keyword;
  const char* className;
  std::uint32_t style;  // the default style of the statement, before WS_CHILD | WS_VISIBLE
  bool hasText;
};

constexpr ControlKind kControlKinds[] = {
    {"LTEXT", "Static", SS_LEFT | WS_GROUP, true},
    {"RTEXT", "Static", SS_RIGHT | WS_GROUP, true},
    {"CTEXT", "Static", SS_CENTER | WS_GROUP, true},
    {"CHECKBOX", "Button", BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", "Button", BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"STATE3", "Button", BS_3STATE | WS_TABSTOP, true},
    {"AUTO3STATE", "Button", BS_AUTO3STATE | WS_TABSTOP, true},
    {"RADIOBUTTON", "Button", BS_RADIOBUTTON, true},
    {"AUTORADIOBUTTON", "Button", BS_AUTORADIOBUTTON, true},
    {"PUSHBUTTON", "Button", BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"PUSHBOX", "Button", BS_PUSHBOX | WS_TABSTOP, true},
    {"GROUPBOX", "Button", BS_GROUPBOX, true},
    {"EDITTEXT", "Edit", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
};

// Class keywords of the CONTROL statement.
constexpr const char* kClassKeywords[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
// Runs parallel to kClassKeywords: ClassName uses the same index in both, so they must keep equal
// length and order.
constexpr const char* kClassNames[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};

// Memory options that older scripts give resources; they mean nothing now.
constexpr const char* kMemoryOptions[] = {"DISCARDABLE", "MOVEABLE", "FIXED",     "PURE",
                                          "IMPURE",      "PRELOAD",  "LOADONCALL"};

// Widens byte by byte without decoding, which is right for ASCII names and texts only.
std::u32string Widen(const char* text) {
  std::u32string out;
  for (; *text != '\0'; ++text) out += static_cast<char32_t>(static_cast<unsigned char>(*text));
  return out;
}

// Called by the expression reader for each name. A built-in name that stands for a text has no
// number and is refused like an unknown one; Text is where such names are accepted.
long long ResolveName(const Token& name) {
  const BuiltinSymbol* builtin = FindBuiltin(name.text);
  if (builtin == nullptr || builtin->text != nullptr) {
    throw ScriptError(name.where, "expected a number, found the unknown name '" + name.text + "'");
  }
  return builtin->value;
}

// Good for one Parse call, which moves the collected script out.
class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : cursor_(std::move(tokens)) {}

  ResourceScript Parse() {
    while (!cursor_.AtEnd()) Statement();
    return std::move(script_);
  }

 private:
  // Checks only the first token, so that a missing number is reported in the caller's words
  // instead of the general "a number"; the expression reader judges the rest.
  long long Number(const std::string& what) {
    const Token& at = cursor_.Peek();
    if (at.kind != Token::Kind::Number && at.kind != Token::Kind::Identifier && at.kind != Token::Kind::Punctuation) {
      cursor_.Fail(what);
    }
    if (at.kind == Token::Kind::Punctuation &&
        !(at.text == "(" || at.text == "-" || at.text == "~" || at.text == "+" || at.text == "!")) {
      cursor_.Fail(what);
    }
    return ParseExpression(cursor_, ResolveName);
  }

  int Coordinate(const std::string& what) {
    // Remembered before Number moves the cursor, so a range error points at the start of the
    // expression and not behind it.
    const Token at = cursor_.Peek();
    const long long value = Number(what);
    // The range of short, the type the generated tables have for positions and sizes.
    if (value < -32768 || value > 32767) throw ScriptError(at.where, "expected " + what + " within -32768..32767");
    return static_cast<int>(value);
  }

  std::uint16_t Id16(const std::string& what) {
    const Token at = cursor_.Peek();
    const long long value = Number(what);
    // Ids are WORD values in the tables. A negative id is refused here and not wrapped, unlike a
    // control's id in ControlId.
    if (value < 0 || value > 0xFFFF) throw ScriptError(at.where, "expected " + what + " within 0..65535");
    return static_cast<std::uint16_t>(value);
  }

  std::u32string Text(const std::string& what) {
    const Token& at = cursor_.Peek();
    // A built-in name that stands for a text may replace the quoted form. Other names fall through
    // to the failure below.
    if (at.kind == Token::Kind::Identifier) {
      const BuiltinSymbol* builtin = FindBuiltin(at.text);
      if (builtin != nullptr && builtin->text != nullptr) {
        cursor_.Next();
        return Widen(builtin->text);
      }
    }
    if (at.kind != Token::Kind::String) cursor_.Fail(what);
    return cursor_.Next().string;
  }

  void Comma(const std::string& next) { cursor_.Expect(",", "',' before " + next); }

  void Begin(const std::string& block) {
    if (!cursor_.Accept("BEGIN") && !cursor_.Accept("{")) cursor_.Fail("BEGIN or '{' to open " + block);
  }

  // Either closing word fits either opening one. It consumes the word when it is there, so the
  // loops over a block's content can use it as their condition.
  bool End() { return cursor_.Accept("END") || cursor_.Accept("}"); }

  std::uint16_t Language() {
    const long long primary = Number("a primary language after LANGUAGE");
    Comma("the sub-language");
    const long long sub = Number("a sub-language");
    if (primary < 0 || primary > 0x3FF || sub < 0 || sub > 0x3F) {
      cursor_.Fail("a language within the primary 0..1023 and sub-language 0..63");
    }
    // The primary language fills the low 10 bits and the sub-language the 6 above: LANGUAGE 9, 1
    // gives 1 * 1024 + 9 = 1033. The limits checked before keep the two parts from overlapping.
    return static_cast<std::uint16_t>((sub << 10) | primary);
  }

  // Repeats until a full pass finds nothing, so the options may come in any order and number.
  void SkipMemoryOptions() {
    bool more = true;
    while (more) {
      more = false;
      for (const char* option : kMemoryOptions) {
        if (cursor_.Accept(option)) more = true;
      }
    }
  }

  void Statement() {
    if (cursor_.Accept("LANGUAGE")) {
      language_ = Language();
      return;
    }
    if (cursor_.Accept("STRINGTABLE")) {
      StringTable();
      return;
    }
    // A resource: its name (a number, or a name nobody defined), then its type.
    const Token name = cursor_.Peek();
    DialogEntry dialog;
    dialog.where = name.where;
    // A built-in name is not a resource name; it goes to Id16 below and counts as its number.
    const BuiltinSymbol* builtin = name.kind == Token::Kind::Identifier ? FindBuiltin(name.text) : nullptr;
    if (name.kind == Token::Kind::Identifier && builtin == nullptr) {
      cursor_.Next();
      // Names are stored in upper case, so the duplicate check in Dialog finds the same name in
      // another case.
      for (const char c : name.text) dialog.name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else if (name.kind == Token::Kind::String) {
      cursor_.Next();
      for (const char32_t c : name.string) {
        dialog.name += c < 0x80 ? static_cast<char>(std::toupper(static_cast<int>(c))) : '?';
      }
    } else {
      // Also takes whatever cannot start a statement, which is why the message lists everything
      // allowed here.
      dialog.id = Id16("a resource name or number, LANGUAGE or STRINGTABLE");
    }
    if (cursor_.Accept("DIALOGEX")) {
      dialog.extended = true;
    } else if (!cursor_.Accept("DIALOG")) {
      cursor_.Fail("DIALOG or DIALOGEX (the resource types this compiler knows)");
    }
    Dialog(dialog);
  }

  void StringTable() {
    // A copy, so that a LANGUAGE line inside the table holds for this table only.
    std::uint16_t language = language_;
    while (!cursor_.Is("BEGIN") && !cursor_.Is("{")) {
      // May stop right at BEGIN, so the last branch below tests for it again before it fails.
      SkipMemoryOptions();
      if (cursor_.Accept("LANGUAGE")) {
        language = Language();
      } else if (cursor_.Accept("CHARACTERISTICS") || cursor_.Accept("VERSION")) {
        Number("a number");
      } else if (!cursor_.Is("BEGIN") && !cursor_.Is("{")) {
        cursor_.Fail("BEGIN or '{' to open the string table");
      }
    }
    Begin("the string table");
    while (!End()) {
      StringEntry entry;
      entry.where = cursor_.Peek().where;
      entry.id = Id16("a string id or END");
      // The comma between id and text is optional, so its result is ignored.
      cursor_.Accept(",");
      entry.text = Text("the text of string " + std::to_string(entry.id) + " in quotes");
      entry.language = language;
      // An id may come again in another language, but not twice in the same one, even across
      // separate string tables.
      for (const StringEntry& known : script_.strings) {
        if (known.id == entry.id && known.language == entry.language) {
          throw ScriptError(entry.where, "expected a new string id, found " + std::to_string(entry.id) +
                                             " again (first at line " + std::to_string(known.where.line) + ")");
        }
      }
      script_.strings.push_back(std::move(entry));
    }
  }

  // Reads everything after the DIALOG or DIALOGEX keyword. The entry comes with its name or id
  // filled in and is moved into script_ at the end, so the caller must not use it afterwards.
  void Dialog(DialogEntry& dialog) {
    SkipMemoryOptions();
    dialog.language = language_;
    dialog.x = Coordinate("the dialog's x");
    Comma("the dialog's y");
    dialog.y = Coordinate("the dialog's y");
    Comma("the dialog's width");
    dialog.cx = Coordinate("the dialog's width");
    Comma("the dialog's height");
    dialog.cy = Coordinate("the dialog's height");
    // The help id is parsed to get past it, but not stored.
    if (dialog.extended && cursor_.Accept(",")) Number("the dialog's help id");
    bool styled = false;
    bool captioned = false;
    while (!cursor_.Is("BEGIN") && !cursor_.Is("{")) {
      if (cursor_.Accept("STYLE")) {
        // Starts from 0 each time, so a second STYLE replaces the first instead of adding to it.
        dialog.style = static_cast<std::uint32_t>(ParseStyle(cursor_, ResolveName, 0));
        styled = true;
      } else if (cursor_.Accept("EXSTYLE")) {
        dialog.exStyle = static_cast<std::uint32_t>(ParseStyle(cursor_, ResolveName, 0));
      } else if (cursor_.Accept("CAPTION")) {
        dialog.caption = Text("the caption in quotes");
        captioned = true;
      } else if (cursor_.Accept("FONT")) {
        dialog.fontSize = Coordinate("the font size");
        Comma("the font name");
        dialog.fontFace = Text("the font name in quotes");
        // Weight, italic flag and character set of DIALOGEX fonts.
        for (int extra = 0; extra < 3 && cursor_.Accept(","); ++extra)
          Number("a font weight, italic flag or character set");
      } else if (cursor_.Accept("LANGUAGE")) {
        dialog.language = Language();
      } else if (cursor_.Accept("CHARACTERISTICS") || cursor_.Accept("VERSION")) {
        Number("a number");
      } else {
        cursor_.Fail("STYLE, EXSTYLE, CAPTION, FONT, LANGUAGE or BEGIN in the dialog");
      }
    }
    // The style is completed only after the loop because the lines may come in any order: with
    // CAPTION before STYLE, a bit set at once would be overwritten. The default applies only when
    // no STYLE was given; the caption and font bits are added to either.
    if (!styled) dialog.style = static_cast<std::uint32_t>(WS_POPUP | WS_BORDER | WS_SYSMENU);
    if (captioned) dialog.style |= static_cast<std::uint32_t>(WS_CAPTION);
    if (dialog.fontSize != 0 || !dialog.fontFace.empty()) dialog.style |= static_cast<std::uint32_t>(DS_SETFONT);
    Begin("the dialog's controls");
    while (!End()) dialog.controls.push_back(Control(dialog.extended));
    // Number, name and language together identify a dialog, so the same dialog may exist once per
    // language.
    for (const DialogEntry& known : script_.dialogs) {
      if (known.id == dialog.id && known.name == dialog.name && known.language == dialog.language) {
        throw ScriptError(dialog.where, "expected a new dialog, found dialog " +
                                            (dialog.name.empty() ? std::to_string(dialog.id) : dialog.name) +
                                            " again (first at line " + std::to_string(known.where.line) + ")");
      }
    }
    script_.dialogs.push_back(std::move(dialog));
  }

  int ControlId(bool extended) {
    const long long id = Number("the control's id");
    // A plain DIALOG keeps 16 bits of the id, read as signed: 65535 becomes -1. DIALOGEX keeps the
    // full value, so there 65535 and -1 differ.
    if (!extended) return static_cast<std::int16_t>(static_cast<std::uint16_t>(id));
    return static_cast<int>(id);
  }

  // Reads x, y, width and height; the caller has already consumed the comma before x.
  void Geometry(ControlEntry& control) {
    control.x = Coordinate("the control's x");
    Comma("the control's y");
    control.y = Coordinate("the control's y");
    Comma("the control's width");
    control.cx = Coordinate("the control's width");
    Comma("the control's height");
    control.cy = Coordinate("the control's height");
  }

  void ClassName(ControlEntry& control) {
    for (std::size_t i = 0; i < std::size(kClassKeywords); ++i) {
      // Matches bare keywords only. A class in quotes is a text token, so it goes to Text below
      // and keeps its spelling.
      if (cursor_.Accept(kClassKeywords[i])) {
        control.className = Widen(kClassNames[i]);
        return;
      }
    }
    control.className = Text("the control's class in quotes or BUTTON, EDIT, STATIC ...");
  }

  ControlEntry Control(bool extended) {
    ControlEntry control;
    // The starting style of every control; a script hides one with NOT WS_VISIBLE.
    const std::uint32_t visibleChild = static_cast<std::uint32_t>(WS_CHILD | WS_VISIBLE);
    // Handled apart from the table because CONTROL gives class and style before the position,
    // where the other statements have the style after it.
    if (cursor_.Accept("CONTROL")) {
      control.text = Text("the control's text in quotes");
      Comma("the control's id");
      control.id = ControlId(extended);
      Comma("the control's class");
      ClassName(control);
      Comma("the control's style");
      control.style = static_cast<std::uint32_t>(ParseStyle(cursor_, ResolveName, visibleChild));
      Comma("the control's x");
      Geometry(control);
      if (cursor_.Accept(",")) control.exStyle = static_cast<std::uint32_t>(ParseStyle(cursor_, ResolveName, 0));
      // The first comma after the height always belongs to the extended style, so a help id can
      // follow only when that style is written out.
      if (extended && cursor_.Accept(",")) Number("the control's help id");
      return control;
    }
    for (const ControlKind& kind : kControlKinds) {
      if (!cursor_.Accept(kind.keyword)) continue;
      control.className = Widen(kind.className);
      if (kind.hasText) {
        control.text = Text("the control's text in quotes");
        Comma("the control's id");
      }
      control.id = ControlId(extended);
      Comma("the control's x");
      Geometry(control);
      control.style = kind.style | visibleChild;
      // Given styles add to the keyword's defaults: a PUSHBUTTON with NOT WS_TABSTOP loses that
      // bit and keeps WS_CHILD and WS_VISIBLE.
      if (cursor_.Accept(","))
        control.style = static_cast<std::uint32_t>(ParseStyle(cursor_, ResolveName, control.style));
      if (cursor_.Accept(",")) control.exStyle = static_cast<std::uint32_t>(ParseStyle(cursor_, ResolveName, 0));
      if (extended && cursor_.Accept(",")) Number("the control's help id");
      return control;
    }
    // No keyword matched and nothing was consumed, so the message shows the offending word. Fail
    // does not return, so no result is needed.
    cursor_.Fail("a control (CONTROL, LTEXT, AUTOCHECKBOX, PUSHBUTTON, DEFPUSHBUTTON, GROUPBOX ...) or END");
  }

  TokenCursor cursor_;
  ResourceScript script_;
  // The language of resources that follow; 0 until the first LANGUAGE statement.
  std::uint16_t language_ = 0;
};

}  // namespace

ResourceScript ParseScript(std::vector<Token> tokens) { return Parser(std::move(tokens)).Parse(); }

}  // namespace qelrc
