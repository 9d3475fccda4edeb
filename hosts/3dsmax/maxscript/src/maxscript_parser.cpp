// A recursive-descent parser of the script language. Expressions end at a line end unless they are
// incomplete (after an operator, `=`, `then`, `do` ...), as in the host's language; the parts of a
// `for` head are simple expressions (no assignment or keyword form without parentheses).
#include "maxscript_parser.h"

// Project
#include "maxscript_error.h"

// Standard library
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

namespace mxs {

namespace {

const char* const kReserved[] = {"and",   "or",     "not",   "if",       "then",      "else", "do",
                                 "for",   "in",     "where", "collect",  "to",        "by",   "while",
                                 "local", "global", "fn",    "function", "return",    "exit", "continue",
                                 "true",  "false",  "on",    "off",      "undefined", "as"};

std::string lowered(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes from 0x80 up can be where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class Parser {
 public:
  Parser(std::vector<Token> tokens, int maxDepth) : tokens_(std::move(tokens)), maxDepth_(maxDepth) {}

  std::vector<NodePtr> program() {
    std::vector<NodePtr> expressions;
    skipSeparators();
    while (peek().kind != TokenKind::End) {
      expressions.push_back(expression());
      if (peek().kind == TokenKind::End) break;
      // What an expression leaves over must be a separator; a stray `)` for instance is refused
      // here.
      if (!isSeparator(peek())) throw unexpected("<end of expression>");
      skipSeparators();
    }
    return expressions;
  }

 private:
  // Counts the parser's own recursion.
  class Guard {
   public:
    explicit Guard(Parser& parser) : parser_(parser) {
      // Counted on entry, before the next call goes deeper, so hostile or accidental nesting meets
      // the limit before the stack runs out. Parentheses use two levels each, one in expression()
      // and one in factor(): `((1))` reaches depth 6.
      if (++parser_.depth_ > parser_.maxDepth_) {
        throw runtimeError("script nested deeper than " + std::to_string(parser_.maxDepth_) + " levels",
                           parser_.peek().line);
      }
    }
    ~Guard() { --parser_.depth_; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    Parser& parser_;
  };

  const Token& peek(std::size_t ahead = 0) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
  const Token& advance() {
    const Token& token = tokens_[pos_];
    if (pos_ + 1 < tokens_.size()) ++pos_;
    return token;
  }

  static bool isPunct(const Token& token, std::string_view text) {
    return token.kind == TokenKind::Punct && token.text == text;
  }
  static bool isWord(const Token& token, std::string_view word) {
    return token.kind == TokenKind::Identifier && equalsIgnoreCase(token.text, word);
  }
  static bool isSeparator(const Token& token) { return token.kind == TokenKind::Newline || isPunct(token, ";"); }
  bool isKeywordArgument() const { return peek().kind == TokenKind::Identifier && isPunct(peek(1), ":"); }

  void skipNewlines() {
    while (peek().kind == TokenKind::Newline) advance();
  }
  void skipSeparators() {
    while (isSeparator(peek())) advance();
  }

  // Reports the current token, so it has to be called before advancing past the offending one. It
  // returns the error for the caller to throw.
  ScriptError unexpected(const std::string& expected) const {
    return syntaxError(tokenDisplay(peek()), expected, peek().line);
  }

  void expectPunct(std::string_view text) {
    if (!isPunct(peek(), text)) throw unexpected(std::string(text));
    advance();
  }
  void expectWord(std::string_view word) {
    if (!isWord(peek(), word)) throw unexpected(std::string(word));
    advance();
  }

  std::string variableName(const char* expected) {
    const Token& token = peek();
    if (token.kind != TokenKind::Identifier || isReservedWord(token.text)) throw unexpected(expected);
    return advance().text;
  }

  NodePtr make(NodeKind kind, int line) {
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->line = line;
    return node;
  }

  // Seals a node: its height is checked against the limit, so deep trees are refused here.
  NodePtr finish(NodePtr node) {
    // A leaf has height 1 and a parent one more than its tallest child. Guard cannot replace this
    // check, because operator loops build tall trees without recursing: `1+1+1` grows to the left
    // with heights 1, 2 and 3, and a long enough sum would otherwise be too deep to evaluate
    // recursively.
    int depth = 0;
    for (const NodePtr& child : node->children) {
      if (child) depth = std::max(depth, child->depth);
    }
    if (node->attributes) {
      // Parameter values hang on the attributes and not among the children, so they are measured
      // separately.
      for (const ParameterSpec& parameter : node->attributes->parameters) {
        for (const NodePtr& value : parameter.values) depth = std::max(depth, value->depth);
      }
    }
    node->depth = depth + 1;
    if (node->depth > maxDepth_) {
      throw runtimeError("script nested deeper than " + std::to_string(maxDepth_) + " levels", node->line);
    }
    return node;
  }

  NodePtr expression() {
    Guard guard(*this);
    const Token& token = peek();
    if (token.kind == TokenKind::Identifier) {
      // These forms are recognized only at the start of an expression. Inside an operator's
      // operand they need parentheses, because factor() refuses reserved words.
      const std::string word = lowered(token.text);
      if (word == "local" || word == "global") return declaration();
      if (word == "if") return ifExpression();
      if (word == "for") return forLoop();
      if (word == "while") return whileLoop();
      if (word == "do") return doWhileLoop();
      if (word == "fn" || word == "function") return functionDefinition();
      if (word == "return" || word == "exit") return jump(word);
      if (word == "continue") return finish(make(NodeKind::Continue, advance().line));
      // `attributes` is not a reserved word, so it starts a definition here but is an ordinary
      // variable name in an operand.
      if (word == "attributes") return attributesDefinition();
    }
    return assignment();
  }

  NodePtr assignment() {
    // The target is read as a normal operand first and judged once the operator is seen. `a.b[1] =
    // 3` passes, while `a + b = 3` and `(a) = 3` are refused, since a sum or a block is no place
    // to store a value.
    NodePtr target = orExpression();
    const Token& token = peek();
    if (token.kind != TokenKind::Punct ||
        (token.text != "=" && token.text != "+=" && token.text != "-=" && token.text != "*=" && token.text != "/=")) {
      return target;
    }
    if (target->kind != NodeKind::Variable && target->kind != NodeKind::Property && target->kind != NodeKind::Index) {
      throw unexpected("<end of expression>");
    }
    NodePtr node = make(NodeKind::Assign, token.line);
    node->text = advance().text;
    skipNewlines();
    node->children.push_back(std::move(target));
    // Recursing on the right makes assignment group to the right: `a = b = 1` is read as `a = (b =
    // 1)`.
    node->children.push_back(expression());
    return finish(std::move(node));
  }

  NodePtr binary(NodeKind kind, const std::string& op, NodePtr left, NodePtr right, int line) {
    NodePtr node = make(kind, line);
    node->text = op;
    node->children.push_back(std::move(left));
    node->children.push_back(std::move(right));
    return finish(std::move(node));
  }

  NodePtr orExpression() {
    NodePtr left = andExpression();
    // Looping groups to the left. A line that begins with `or` does not continue the one before,
    // because the Newline token stops the loop; the operator has to end the earlier line. The
    // other binary operators work alike.
    while (isWord(peek(), "or")) {
      const int line = advance().line;
      skipNewlines();
      left = binary(NodeKind::Or, "or", std::move(left), andExpression(), line);
    }
    return left;
  }

  NodePtr andExpression() {
    NodePtr left = notExpression();
    while (isWord(peek(), "and")) {
      const int line = advance().line;
      skipNewlines();
      left = binary(NodeKind::And, "and", std::move(left), notExpression(), line);
    }
    return left;
  }

  NodePtr notExpression() {
    // `not` binds looser than comparison and tighter than `and`, so `not a == b and c` means `(not
    // (a == b)) and c`.
    if (!isWord(peek(), "not")) return comparison();
    Guard guard(*this);
    NodePtr node = make(NodeKind::Unary, advance().line);
    node->text = "not";
    skipNewlines();
    node->children.push_back(notExpression());
    return finish(std::move(node));
  }

  NodePtr comparison() {
    NodePtr left = sum();
    // Comparisons chain to the left: `a < b < c` compares the result of `a < b` with c.
    while (peek().kind == TokenKind::Punct) {
      const std::string& op = peek().text;
      if (op != "==" && op != "!=" && op != "<" && op != ">" && op != "<=" && op != ">=") break;
      const Token& token = advance();
      skipNewlines();
      left = binary(NodeKind::Binary, token.text, std::move(left), sum(), token.line);
    }
    return left;
  }

  NodePtr sum() {
    NodePtr left = product();
    while (isPunct(peek(), "+") || isPunct(peek(), "-")) {
      const Token& token = advance();
      skipNewlines();
      left = binary(NodeKind::Binary, token.text, std::move(left), product(), token.line);
    }
    return left;
  }

  NodePtr product() {
    NodePtr left = power();
    while (isPunct(peek(), "*") || isPunct(peek(), "/")) {
      const Token& token = advance();
      skipNewlines();
      left = binary(NodeKind::Binary, token.text, std::move(left), power(), token.line);
    }
    return left;
  }

  // The recursion on the right groups powers to the right: `2^3^2` is 2^9 = 512, not 8^2 = 64. The
  // base comes from conversion(), so a minus sign binds tighter and `-2^2` is (-2)^2 = 4.
  NodePtr power() {
    NodePtr base = conversion();
    if (!isPunct(peek(), "^")) return base;
    Guard guard(*this);
    const int line = advance().line;
    skipNewlines();
    return binary(NodeKind::Binary, "^", std::move(base), power(), line);
  }

  NodePtr conversion() {
    NodePtr value = unary();
    // `as` binds tighter than arithmetic, so `a * b as float` converts only b. Repeated
    // conversions apply from left to right.
    while (isWord(peek(), "as")) {
      NodePtr node = make(NodeKind::As, advance().line);
      node->text = lowered(variableName("<class name>"));
      node->children.push_back(std::move(value));
      value = finish(std::move(node));
    }
    return value;
  }

  // Folds the sign into a number literal, so `-5` is one node of height 1 and not a Unary over a
  // Literal. Other operands get a Unary node.
  NodePtr negated(NodePtr operand, int line) {
    if (operand->kind == NodeKind::Literal && operand->value.kind() == ValueKind::Float) {
      operand->value = Value::real(-operand->value.asNumber());
      return operand;
    }
    if (operand->kind == NodeKind::Literal && operand->value.kind() == ValueKind::Integer &&
        operand->value.asInteger() != std::numeric_limits<std::int64_t>::min()) {
      operand->value = Value::integer(-operand->value.asInteger());
      return operand;
    }
    NodePtr node = make(NodeKind::Unary, line);
    node->text = "-";
    node->children.push_back(std::move(operand));
    return finish(std::move(node));
  }

  NodePtr unary() {
    // The operand is a whole call, so `-f 3` negates the result of `f 3`.
    if (!isPunct(peek(), "-")) return call();
    Guard guard(*this);
    const int line = advance().line;
    return negated(unary(), line);
  }

  bool startsArgument() const {
    const Token& token = peek();
    switch (token.kind) {
      case TokenKind::Integer:
      case TokenKind::Float:
      case TokenKind::String:
      case TokenKind::Name:
        return true;
      case TokenKind::Identifier:
        if (isKeywordArgument()) return true;
        return !isReservedWord(token.text) || isWord(token, "true") || isWord(token, "false") || isWord(token, "on") ||
               isWord(token, "off") || isWord(token, "undefined");
      case TokenKind::Punct:
        return token.text == "(" || token.text == "#(" || token.text == "[";
      default:
        return false;
    }
  }

  // A keyword argument's value: an operand, or a negative one.
  NodePtr keywordValue() {
    // After `name:` a minus cannot mean subtraction, so `f x:-1` needs no parentheses.
    if (isPunct(peek(), "-")) {
      Guard guard(*this);
      const int line = advance().line;
      return negated(keywordValue(), line);
    }
    return operand();
  }

  NodePtr call() {
    NodePtr callee = operand();
    // Must come before the argument loop, which would otherwise read `()` as an empty block and
    // pass it as an argument.
    if (isPunct(peek(), "(") && isPunct(peek(1), ")")) {  // f()
      const int line = advance().line;
      advance();
      NodePtr node = make(NodeKind::Call, line);
      node->children.push_back(std::move(callee));
      return finish(std::move(node));
    }
    // A name without arguments stays a plain variable reference and is not called.
    if (!startsArgument()) return callee;
    NodePtr node = make(NodeKind::Call, callee->line);
    node->children.push_back(std::move(callee));
    // Keyword values wait here so that the children end up as callee, positional arguments,
    // keyword values. `f 1 a:2 b:3` gives the children f, 1, 2, 3 and the keywords a, b; the last
    // keywords.size() children belong to the keywords in order.
    std::vector<NodePtr> keywordValues;
    while (startsArgument()) {
      if (isKeywordArgument()) {
        node->keywords.push_back(advance().text);
        advance();
        keywordValues.push_back(keywordValue());
      } else {
        if (!keywordValues.empty()) throw unexpected("<keyword argument>");
        // Arguments are operands, not full expressions, so `f x + 1` adds 1 to the result of `f
        // x`.
        node->children.push_back(operand());
      }
    }
    for (NodePtr& value : keywordValues) node->children.push_back(std::move(value));
    return finish(std::move(node));
  }

  NodePtr operand() {
    NodePtr value = factor();
    // Each suffix wraps what was read so far, so `a.b[1]` is an Index over a Property. A `[`
    // counts as a suffix only without a space before it: `a[1]` indexes, while `f [1,2,3]` is left
    // for call() to read as a point argument.
    while (true) {
      if (isPunct(peek(), ".")) {
        const int line = advance().line;
        // Any identifier will do, reserved or not, since the point before it leaves no doubt.
        if (peek().kind != TokenKind::Identifier) throw unexpected("<property name>");
        NodePtr node = make(NodeKind::Property, line);
        node->text = advance().text;
        node->children.push_back(std::move(value));
        value = finish(std::move(node));
      } else if (isPunct(peek(), "[") && !peek().spaceBefore) {
        Guard guard(*this);
        const int line = advance().line;
        skipNewlines();
        NodePtr node = make(NodeKind::Index, line);
        node->children.push_back(std::move(value));
        node->children.push_back(expression());
        skipNewlines();
        expectPunct("]");
        value = finish(std::move(node));
      } else {
        return value;
      }
    }
  }

  NodePtr literal(Value value, int line) {
    NodePtr node = make(NodeKind::Literal, line);
    node->value = std::move(value);
    return finish(std::move(node));
  }

  NodePtr factor() {
    Guard guard(*this);
    const Token& token = peek();
    switch (token.kind) {
      case TokenKind::Integer:
        advance();
        return literal(Value::integer(token.integer), token.line);
      case TokenKind::Float:
        advance();
        return literal(Value::real(token.real), token.line);
      case TokenKind::String:
        advance();
        return literal(Value::string(token.text), token.line);
      case TokenKind::Name:
        advance();
        return literal(Value::name(token.text), token.line);
      case TokenKind::Identifier: {
        const std::string word = lowered(token.text);
        if (isReservedWord(word) && word != "true" && word != "on" && word != "false" && word != "off" &&
            word != "undefined") {
          throw unexpected("<factor>");
        }
        advance();
        if (word == "true" || word == "on") return literal(Value::boolean(true), token.line);
        if (word == "false" || word == "off") return literal(Value::boolean(false), token.line);
        if (word == "undefined") return literal(Value(), token.line);
        NodePtr node = make(NodeKind::Variable, token.line);
        node->text = token.text;
        return finish(std::move(node));
      }
      case TokenKind::Punct:
        if (token.text == "(") return block();
        if (token.text == "#(") return arrayLiteral();
        if (token.text == "[") return pointLiteral();
        break;
      default:
        break;
    }
    throw unexpected("<factor>");
  }

  NodePtr block() {
    NodePtr node = make(NodeKind::Block, advance().line);
    skipSeparators();
    // Newlines and semicolons both separate, and the last separator may be left out. An empty `()`
    // gives a block without children.
    while (!isPunct(peek(), ")")) {
      // Without this test a missing parenthesis would be reported by factor() as a missing factor.
      if (peek().kind == TokenKind::End) throw unexpected(")");
      node->children.push_back(expression());
      if (isPunct(peek(), ")")) break;
      if (!isSeparator(peek())) throw unexpected(")");
      skipSeparators();
    }
    advance();
    return finish(std::move(node));
  }

  NodePtr arrayLiteral() {
    NodePtr node = make(NodeKind::ArrayLiteral, advance().line);
    skipNewlines();
    if (isPunct(peek(), ")")) {
      advance();
      return finish(std::move(node));
    }
    // A comma must be followed by another element, so `#(1,)` is an error.
    while (true) {
      node->children.push_back(expression());
      skipNewlines();
      if (isPunct(peek(), ")")) break;
      expectPunct(",");
      skipNewlines();
    }
    advance();
    return finish(std::move(node));
  }

  NodePtr pointLiteral() {
    NodePtr node = make(NodeKind::PointLiteral, advance().line);
    // Exactly three components are required; the bracket is accepted only after the third.
    for (int i = 0; i < 3; ++i) {
      skipNewlines();
      node->children.push_back(expression());
      skipNewlines();
      expectPunct(i < 2 ? "," : "]");
    }
    return finish(std::move(node));
  }

  NodePtr ifExpression() {
    NodePtr node = make(NodeKind::If, advance().line);
    skipNewlines();
    node->children.push_back(expression());
    skipNewlines();
    const bool withThen = isWord(peek(), "then");
    if (!withThen && !isWord(peek(), "do")) throw unexpected("then or do");
    advance();
    skipNewlines();
    node->children.push_back(expression());
    NodePtr otherwise;
    if (withThen) {
      // An `else` may stand on a later line, so newlines are passed to look for it. If there is
      // none, the position goes back to let the newline end this expression; otherwise the next
      // line would follow with no separator and be refused.
      const std::size_t before = pos_;
      skipNewlines();
      if (isWord(peek(), "else")) {
        advance();
        skipNewlines();
        otherwise = expression();
      } else {
        // The `do` form never looks for an else, so in `if a then if b do c else d` the else
        // belongs to the outer `if`.
        pos_ = before;
      }
    }
    node->children.push_back(std::move(otherwise));
    return finish(std::move(node));
  }

  NodePtr forLoop() {
    const int line = advance().line;
    std::string variable = variableName("<loop variable>");
    skipNewlines();
    NodePtr node;
    if (isWord(peek(), "in")) {
      advance();
      skipNewlines();
      node = make(NodeKind::ForIn, line);
      // No assignment or keyword form is read here, and the reserved words `where`, `do` and
      // `collect` cannot be taken as call arguments, so each part of the head ends by itself.
      node->children.push_back(orExpression());
    } else if (isPunct(peek(), "=")) {
      advance();
      skipNewlines();
      node = make(NodeKind::ForRange, line);
      node->children.push_back(orExpression());
      skipNewlines();
      expectWord("to");
      skipNewlines();
      node->children.push_back(orExpression());
      skipNewlines();
      NodePtr step;
      if (isWord(peek(), "by")) {
        advance();
        skipNewlines();
        step = orExpression();
      }
      // A range has the children start, end, step, condition, body; the `in` form has collection,
      // condition, body. Step and condition may be null.
      node->children.push_back(std::move(step));
    } else {
      throw unexpected("in or =");
    }
    node->names.push_back(std::move(variable));
    skipNewlines();
    NodePtr condition;
    if (isWord(peek(), "where")) {
      advance();
      skipNewlines();
      condition = orExpression();
      skipNewlines();
    }
    node->children.push_back(std::move(condition));
    if (isWord(peek(), "collect")) {
      node->collect = true;
    } else if (!isWord(peek(), "do")) {
      throw unexpected("do or collect");
    }
    advance();
    skipNewlines();
    node->children.push_back(expression());
    return finish(std::move(node));
  }

  NodePtr whileLoop() {
    NodePtr node = make(NodeKind::While, advance().line);
    skipNewlines();
    node->children.push_back(expression());
    skipNewlines();
    expectWord("do");
    skipNewlines();
    node->children.push_back(expression());
    return finish(std::move(node));
  }

  // The children follow the source order, body first and then test, which is the reverse of the
  // While node.
  NodePtr doWhileLoop() {
    NodePtr node = make(NodeKind::DoWhile, advance().line);
    skipNewlines();
    node->children.push_back(expression());
    skipNewlines();
    expectWord("while");
    skipNewlines();
    node->children.push_back(expression());
    return finish(std::move(node));
  }

  NodePtr declaration() {
    NodePtr node = make(NodeKind::Declare, peek().line);
    node->text = lowered(advance().text);
    while (true) {
      // names[i] belongs to children[i]: `local a = 1, b` gives the names a, b and the children 1,
      // null.
      node->names.push_back(variableName("<variable name>"));
      NodePtr initial;
      if (isPunct(peek(), "=")) {
        advance();
        skipNewlines();
        initial = expression();
      }
      node->children.push_back(std::move(initial));
      if (!isPunct(peek(), ",")) break;
      advance();
      skipNewlines();
    }
    return finish(std::move(node));
  }

  NodePtr functionDefinition() {
    NodePtr node = make(NodeKind::FunctionDef, advance().line);
    node->text = variableName("<function name>");
    std::vector<NodePtr> defaults;
    // The header has to stay on one line up to the `=`, since a newline is neither a parameter nor
    // a keyword; the body may start on the next line.
    while (!isPunct(peek(), "=")) {
      if (isKeywordArgument()) {
        node->keywords.push_back(advance().text);
        advance();
        // A keyword parameter without a default gets undefined, as in `fn f a: = a`, so there is
        // one default for each keyword.
        defaults.push_back(startsArgument() || isPunct(peek(), "-") ? keywordValue() : literal(Value(), peek().line));
      } else {
        if (!defaults.empty()) throw unexpected("<keyword parameter> or =");
        node->names.push_back(variableName("<parameter name> or ="));
      }
    }
    advance();
    skipNewlines();
    // The defaults come first and the body last: `fn f a b:2 = a + b` has the name a, the keyword
    // b and the children 2 and the sum.
    for (NodePtr& value : defaults) node->children.push_back(std::move(value));
    node->children.push_back(expression());
    return finish(std::move(node));
  }

  bool endsExpression() const { return isSeparator(peek()) || peek().kind == TokenKind::End || isPunct(peek(), ")"); }

  NodePtr jump(const std::string& word) {
    NodePtr node = make(word == "return" ? NodeKind::Return : NodeKind::Exit, advance().line);
    NodePtr value;
    // The value must begin on the same line; otherwise `return` alone would swallow the next
    // expression.
    if (word == "return" && !endsExpression()) {
      value = expression();
    } else if (word == "exit" && isWord(peek(), "with")) {
      advance();
      skipNewlines();
      value = expression();
    }
    node->children.push_back(std::move(value));
    return finish(std::move(node));
  }

  // Keyword arguments of a definition header that the interpreter does not use (version:, rollout: ...).
  void skipHeaderKeywords() {
    while (isKeywordArgument()) {
      advance();
      advance();
      // The value is parsed and dropped, so a syntax error in it is still reported.
      keywordValue();
    }
  }

  NodePtr attributesDefinition() {
    NodePtr node = make(NodeKind::AttributesDef, advance().line);
    auto spec = std::make_unique<AttributesSpec>();
    if (peek().kind == TokenKind::String || (peek().kind == TokenKind::Identifier && !isReservedWord(peek().text))) {
      spec->name = advance().text;
    } else {
      throw unexpected("<attributes name>");
    }
    skipHeaderKeywords();
    skipNewlines();
    expectPunct("(");
    bool haveParameters = false;
    while (true) {
      skipSeparators();
      if (isPunct(peek(), ")")) break;
      // A second `parameters` block fails this test and ends in the error below.
      if (isWord(peek(), "parameters") && !haveParameters) {
        haveParameters = true;
        advance();
        if (peek().kind != TokenKind::Identifier || isReservedWord(peek().text)) throw unexpected("<block name>");
        spec->blockName = advance().text;
        skipHeaderKeywords();
        skipNewlines();
        expectPunct("(");
        // parameterList() also consumes the closing parenthesis of its block.
        parameterList(*spec);
      } else if (isWord(peek(), "rollout")) {
        skipRollout();
      } else {
        throw unexpected(haveParameters ? "rollout or )" : "parameters, rollout or )");
      }
    }
    advance();
    // Has to be attached before finish(), which includes the parameter values in the node's
    // height.
    node->attributes = std::move(spec);
    return finish(std::move(node));
  }

  void parameterList(AttributesSpec& spec) {
    while (true) {
      skipSeparators();
      if (isPunct(peek(), ")")) break;
      if (peek().kind != TokenKind::Identifier || isReservedWord(peek().text)) {
        throw unexpected("<parameter definition>");
      }
      ParameterSpec parameter;
      parameter.line = peek().line;
      parameter.name = advance().text;
      while (isKeywordArgument()) {
        // keywords[i] belongs to values[i]. A newline ends the parameter, so its keywords must
        // share its line.
        parameter.keywords.push_back(advance().text);
        advance();
        parameter.values.push_back(keywordValue());
      }
      if (!isSeparator(peek()) && !isPunct(peek(), ")")) throw unexpected("<parameter keyword> or end of line");
      spec.parameters.push_back(std::move(parameter));
    }
    advance();
  }

  // A user interface has no meaning here: the rollout is read to its closing parenthesis and left out.
  void skipRollout() {
    advance();
    while (!isPunct(peek(), "(")) {
      if (peek().kind == TokenKind::End) throw unexpected("( to open the rollout");
      advance();
    }
    int open = 0;
    do {
      if (peek().kind == TokenKind::End) throw unexpected(") to close the rollout");
      // `#(` is one token but closes with the same `)`, so both openers count: `( #(1) )` goes 1,
      // 2, 1, 0. Parentheses inside strings are part of String tokens and do not disturb the
      // count.
      if (isPunct(peek(), "(") || isPunct(peek(), "#(")) ++open;
      if (isPunct(peek(), ")")) --open;
      advance();
    } while (open > 0);
  }

  std::vector<Token> tokens_;
  int maxDepth_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

bool isReservedWord(std::string_view word) {
  for (const char* reserved : kReserved) {
    if (equalsIgnoreCase(word, reserved)) return true;
  }
  return false;
}

std::shared_ptr<Program> parse(std::string_view source, std::size_t maxStringLength, int maxDepth) {
  auto program = std::make_shared<Program>();
  // The whole script is tokenized first, so a bad character near its end is reported before a
  // syntax error near its start.
  Parser parser(tokenize(source, maxStringLength), maxDepth);
  program->expressions = parser.program();
  return program;
}

}  // namespace mxs
