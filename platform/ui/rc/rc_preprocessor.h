// The preprocessing of a resource script: #include, #define, #undef, the conditional
// directives, #pragma code_page and #error; object-like macros are expanded.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "rc_lexer.h"
#include "rc_source.h"

namespace qelrc {

class Preprocessor {
 public:
  explicit Preprocessor(std::vector<std::string> includeDirectories);

  // The script's tokens after preprocessing, ending with an End token.
  std::vector<Token> Run(const std::string& path);
  // Every file read, the script first (for the build's dependency list).
  const std::vector<std::string>& files() const { return files_; }

 private:
  struct Macro {
    std::string body;
    bool function = false;
    Location where;
  };
  struct Condition {
    bool active;  // lines here are kept
    bool taken;   // a branch of this #if was kept already
    bool outerActive;
    bool elseSeen;
    Location where;
  };

  void ProcessFile(const std::string& path, const Location& includer, int depth);
  void Directive(const std::string& text, const Location& where, const std::string& directory, int depth);
  void Include(const std::string& argument, const Location& where, const std::string& directory, int depth);
  void Define(const std::string& argument, const Location& where);
  void Pragma(const std::string& argument, const Location& where);
  long long EvaluateCondition(const std::string& argument, const Location& where);
  void Expand(const std::vector<Token>& tokens, std::vector<Token>& out, std::set<std::string>& expanding,
              const Location& where);
  bool Active() const { return conditions_.empty() || conditions_.back().active; }
  bool Defined(const std::string& name) const;

  std::vector<std::string> includeDirectories_;
  std::map<std::string, Macro> macros_;
  std::vector<Condition> conditions_;
  std::set<std::string> onceFiles_;
  std::vector<std::string> files_;
  std::vector<Token> tokens_;
  CodePage codePage_ = CodePage::Utf8;
  bool fileHasMark_ = false;
};

}  // namespace qelrc
