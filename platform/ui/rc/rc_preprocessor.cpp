/*
 * Turns a script and the files it includes into one flat token list. ProcessFile walks the lines
 * of a file: a line starting with # goes to Directive, any other line goes through Expand into
 * tokens_ if the innermost conditional is active. An #include recurses into ProcessFile, so
 * macros_, conditions_ and tokens_ are shared by the whole include tree, while the code page is
 * set back when a file ends. Builtin names are not expanded here; they only count in conditions
 * and otherwise stay identifiers in the output.
 */
#include "rc_preprocessor.h"

#include <cctype>
#include <fstream>

#include "rc_expression.h"
#include "rc_symbols.h"

namespace qelrc {

namespace {

constexpr int kMaxIncludeDepth = 32;

// The casts to unsigned char matter because isspace is undefined for negative values, which the
// bytes of non-ASCII text can be.
std::string Trim(const std::string& text) {
  std::size_t start = 0;
  std::size_t end = text.size();
  while (start < end && std::isspace(static_cast<unsigned char>(text[start])) != 0) ++start;
  while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0) --end;
  return text.substr(start, end - start);
}

// The leading identifier of text and the rest after it.
std::string SplitWord(const std::string& text, std::string& rest) {
  // Digits count as word characters even in front, so Define checks the first one itself. Leading
  // blanks are not skipped; text that starts with one gives an empty word.
  std::size_t i = 0;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) != 0 || text[i] == '_')) ++i;
  rest = text.substr(i);
  return text.substr(0, i);
}

// "res/app.rc" gives "res" and "app.rc" gives ".", so Include can always join the result and a
// name with a slash.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

}  // namespace

Preprocessor::Preprocessor(std::vector<std::string> includeDirectories)
    : includeDirectories_(std::move(includeDirectories)) {}

std::vector<Token> Preprocessor::Run(const std::string& path) {
  ProcessFile(path, {path, 0}, 0);
  Token end;
  end.where = tokens_.empty() ? Location{path, 1} : tokens_.back().where;
  tokens_.push_back(end);
  // The tokens are moved out while macros_, onceFiles_ and files_ stay, so one object serves one
  // run; files() remains usable afterwards.
  return std::move(tokens_);
}

bool Preprocessor::Defined(const std::string& name) const {
  return macros_.count(name) != 0 || FindBuiltin(name) != nullptr;
}

void Preprocessor::ProcessFile(const std::string& path, const Location& includer, int depth) {
  if (onceFiles_.count(path) != 0) return;
  const SourceText source = ReadSource(path, includer);
  files_.push_back(path);
  const CodePage outerPage = codePage_;
  const bool outerMark = fileHasMark_;
  fileHasMark_ = source.wide;
  if (source.wide) codePage_ = CodePage::Utf8;
  const std::size_t outerConditions = conditions_.size();
  const std::string directory = DirectoryOf(path);
  for (std::size_t i = 0; i < source.lines.size(); ++i) {
    // Taken before continuation lines advance i, so a directive spread over several lines is
    // reported at its first one.
    const Location where{path, static_cast<int>(i + 1)};
    std::string line = source.lines[i];
    const std::string trimmed = Trim(line);
    if (!trimmed.empty() && trimmed[0] == '#') {
      std::string text = trimmed.substr(1);
      // Directives continue over lines that end with a backslash.
      while (!text.empty() && text.back() == '\\' && i + 1 < source.lines.size()) {
        // "#define A 1 \" followed by "+ 2" becomes one directive that defines A as 1 and + 2 with
        // blanks between. The lines consumed here are never looked at as directives or text of
        // their own.
        text.pop_back();
        text += " " + source.lines[++i];
      }
      Directive(Trim(text), where, directory, depth);
      continue;
    }
    // Dropped lines are not even tokenized, so text in an inactive branch cannot cause a lexer
    // error.
    if (!Active() || trimmed.empty()) continue;
    std::set<std::string> expanding;
    Expand(TokenizeLine(line, where, codePage_), tokens_, expanding, where);
  }
  // A conditional must close in the file that opened it; the error names the innermost one still
  // open.
  if (conditions_.size() > outerConditions) {
    throw ScriptError(conditions_.back().where, "expected #endif for this conditional, found the end of the file");
  }
  codePage_ = outerPage;
  fileHasMark_ = outerMark;
}

// Replaces macros recursively and appends to out. The set expanding holds the macros being
// replaced at the moment, and a name in it is copied unchanged. With A defined as B and B as A,
// the token A becomes B, then A again, and stops there.
void Preprocessor::Expand(const std::vector<Token>& tokens, std::vector<Token>& out, std::set<std::string>& expanding,
                          const Location& where) {
  for (const Token& token : tokens) {
    const auto macro = token.kind == Token::Kind::Identifier ? macros_.find(token.text) : macros_.end();
    if (macro == macros_.end() || expanding.count(token.text) != 0) {
      Token copy = token;
      // Tokens from a macro body get the place where the macro is used, not where it was defined.
      copy.where = where;
      out.push_back(std::move(copy));
      continue;
    }
    // Macros with arguments are accepted by Define and rejected only here, so a header may contain
    // them as long as the script does not use them.
    if (macro->second.function) {
      throw ScriptError(where, "expected a name without arguments, found the macro '" + token.text +
                                   "' with arguments (defined at " + macro->second.where.file + ":" +
                                   std::to_string(macro->second.where.line) + ")");
    }
    expanding.insert(token.text);
    Expand(TokenizeLine(macro->second.body, where, codePage_), out, expanding, where);
    // Removed again so that a second use of the same macro on this line is expanded too.
    expanding.erase(token.text);
  }
}

// The conditional directives come before the Active() test because nesting must be tracked in
// dropped text as well; all others are ignored there.
void Preprocessor::Directive(const std::string& text, const Location& where, const std::string& directory, int depth) {
  std::string rest;
  const std::string name = SplitWord(text, rest);
  const std::string argument = Trim(rest);
  if (name == "if" || name == "ifdef" || name == "ifndef") {
    const bool outer = Active();
    bool value = false;
    if (outer) {
      if (name == "if") {
        value = EvaluateCondition(argument, where) != 0;
      } else {
        std::string after;
        const std::string macro = SplitWord(argument, after);
        if (macro.empty()) throw ScriptError(where, "expected a name after #" + name);
        // For #ifndef with an unknown name both sides are false, so the comparison gives true.
        value = Defined(macro) == (name == "ifdef");
      }
    }
    // Inside dropped text the condition is not evaluated, and outerActive = false keeps every
    // later #elif and #else of this conditional inactive.
    conditions_.push_back({outer && value, value, outer, false, where});
    return;
  }
  if (name == "elif" || name == "else" || name == "endif") {
    if (conditions_.empty()) throw ScriptError(where, "expected #if before #" + name);
    Condition& current = conditions_.back();
    if (name == "endif") {
      conditions_.pop_back();
      return;
    }
    if (current.elseSeen) throw ScriptError(where, "expected #endif after #else, found #" + name);
    if (name == "else") {
      current.elseSeen = true;
      current.active = current.outerActive && !current.taken;
      current.taken = true;
      return;
    }
    // The order of the tests means that an expression after a kept branch is never evaluated, so
    // it cannot raise an error.
    const bool value = current.outerActive && !current.taken && EvaluateCondition(argument, where) != 0;
    current.active = value;
    current.taken = current.taken || value;
    return;
  }
  if (!Active()) return;
  if (name == "include") {
    Include(argument, where, directory, depth);
  } else if (name == "define") {
    Define(argument, where);
  } else if (name == "undef") {
    std::string after;
    // Removes only macros from #define; builtin names stay defined.
    macros_.erase(SplitWord(argument, after));
  } else if (name == "pragma") {
    Pragma(argument, where);
  } else if (name == "error") {
    throw ScriptError(where, "#error " + argument);
  } else if (name != "line" && !name.empty()) {
    throw ScriptError(where, "expected a preprocessor directive, found #" + name);
  }
}

void Preprocessor::Include(const std::string& argument, const Location& where, const std::string& directory,
                           int depth) {
  if (argument.size() < 2 || !((argument.front() == '"' && argument.find('"', 1) != std::string::npos) ||
                               (argument.front() == '<' && argument.find('>') != std::string::npos))) {
    throw ScriptError(where, "expected \"file\" or <file> after #include");
  }
  const bool quoted = argument.front() == '"';
  // For "a.h" in quotes the closing quote is at index 4, so 3 characters are taken from index 1.
  const std::string name = argument.substr(1, argument.find(quoted ? '"' : '>', 1) - 1);
  const std::size_t slash = name.find_last_of("/\\");
  // System headers are skipped by their bare file name, before any search, because FindBuiltin
  // supplies their names.
  if (IsSystemHeader(slash == std::string::npos ? name : name.substr(slash + 1))) return;
  if (depth >= kMaxIncludeDepth) throw ScriptError(where, "expected at most 32 nested includes, found more");
  std::vector<std::string> candidates;
  // The including file's own folder is tried first and only for the quoted form; then the include
  // directories follow in the given order.
  if (quoted) candidates.push_back(directory + "/" + name);
  for (const std::string& folder : includeDirectories_) candidates.push_back(folder + "/" + name);
  for (const std::string& candidate : candidates) {
    if (Exists(candidate)) {
      ProcessFile(candidate, where, depth + 1);
      return;
    }
  }
  throw ScriptError(where, "cannot open the include file " + name);
}

void Preprocessor::Define(const std::string& argument, const Location& where) {
  std::string rest;
  const std::string name = SplitWord(argument, rest);
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) != 0) {
    throw ScriptError(where, "expected a name after #define");
  }
  Macro macro;
  macro.where = where;
  // Only a parenthesis directly after the name makes a macro with arguments: F(x) is one, while F
  // (1) is a plain macro with the body (1).
  macro.function = !rest.empty() && rest[0] == '(';
  macro.body = Trim(rest);
  // A second #define of the same name replaces the first without an error.
  macros_[name] = macro;
}

void Preprocessor::Pragma(const std::string& argument, const Location& where) {
  std::string rest;
  const std::string name = SplitWord(argument, rest);
  if (name == "once") onceFiles_.insert(where.file);
  if (name != "code_page") return;
  const std::vector<Token> tokens = TokenizeLine(rest, where, codePage_);
  if (tokens.size() != 3 || tokens[0].text != "(" || tokens[2].text != ")" ||
      (tokens[1].kind != Token::Kind::Number && tokens[1].text != "DEFAULT")) {
    throw ScriptError(where, "expected #pragma code_page(number)");
  }
  // DEFAULT leaves the current code page as it is.
  if (tokens[1].kind != Token::Kind::Number) return;
  if (tokens[1].value != 65001 && tokens[1].value != 1252) {
    throw ScriptError(where, "expected code page 65001 or 1252, found " + tokens[1].text);
  }
  // A file with a byte-order mark says its own encoding.
  if (!fileHasMark_) codePage_ = tokens[1].value == 65001 ? CodePage::Utf8 : CodePage::Western;
}

// Works in three steps: defined is replaced by 1 or 0, macros are expanded, and the remaining
// tokens are parsed as one expression. Expanding first would turn defined(X) into defined(1) when
// X is 1.
long long Preprocessor::EvaluateCondition(const std::string& argument, const Location& where) {
  // defined NAME and defined(NAME) are decided before the macros are expanded.
  const std::vector<Token> raw = TokenizeLine(argument, where, codePage_);
  std::vector<Token> resolved;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i].kind != Token::Kind::Identifier || raw[i].text != "defined") {
      resolved.push_back(raw[i]);
      continue;
    }
    const bool parenthesised = i + 1 < raw.size() && raw[i + 1].text == "(";
    const std::size_t at = i + (parenthesised ? 2 : 1);
    if (at >= raw.size() || raw[at].kind != Token::Kind::Identifier ||
        (parenthesised && (at + 1 >= raw.size() || raw[at + 1].text != ")"))) {
      throw ScriptError(where, "expected defined(NAME) in the condition");
    }
    Token value = raw[i];
    value.kind = Token::Kind::Number;
    value.value = Defined(raw[at].text) ? 1 : 0;
    value.text = value.value != 0 ? "1" : "0";
    resolved.push_back(value);
    // Leaves i on the last token used: for defined(X) at index 0, at is 2 and i becomes 3, the
    // closing parenthesis.
    i = at + (parenthesised ? 1 : 0);
  }
  std::vector<Token> expanded;
  std::set<std::string> expanding;
  Expand(resolved, expanded, expanding, where);
  if (expanded.empty()) throw ScriptError(where, "expected a condition after #if");
  TokenCursor cursor(std::move(expanded));
  const long long value = ParseExpression(cursor, [](const Token& name) -> long long {
    const BuiltinSymbol* builtin = FindBuiltin(name.text);
    return builtin != nullptr ? builtin->value : 0;  // an unknown name is 0 in a condition
  });
  // Rejects leftovers, such as the second number in "#if 1 2".
  if (!cursor.AtEnd()) cursor.Fail("the end of the condition");
  return value;
}

}  // namespace qelrc
