/*
 * Turns scene text into a Document by recursive descent and reports the first mistake as a
 * ParseError. parse_body() loops over the items of a block and hands each to parse_item(), which
 * picks the form from the leading bytes; nested blocks and inline shaders lead back into
 * parse_body(). All methods read through the one Cursor in_, so each must leave it right behind
 * what it consumed. Positions are stored before a node's keyword is consumed, so that errors and
 * lookups refer to where it starts.
 */
#include "scenetext_reader.h"

#include "scenetext_cursor.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace scenetext {

namespace {

bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

std::uint64_t little_endian(std::string_view bytes) {
  std::uint64_t value = 0;
  // Goes from the last byte to the first, so the last one ends up highest: bytes 2c 01 give
  // 0x012c, which is 300. At most eight bytes fit.
  for (std::size_t i = bytes.size(); i-- > 0;) {
    value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  }
  return value;
}

// Recursive descent over the grammar; one Parser reads one text.
class Parser {
 public:
  explicit Parser(std::string_view bytes) : in_(bytes) {}

  Document run() {
    Document document;
    document.root.line = 1;
    parse_body(document.root);
    return document;
  }

 private:
  // Items of a block up to its '}' (consumed), or up to the end of input for the scene.
  void parse_body(Node& block) {
    // Leaves the cursor directly behind the '}'. What must follow differs by caller: a block wants
    // the end of the line, an inline shader may be followed by ','.
    for (;;) {
      in_.skip_blanks();
      if (in_.at_end()) {
        // Only the scene may end with the input; any other block still lacks its '}'.
        if (block.kind == Kind::Scene) return;
        in_.fail("'}' closing " + block.describe());
      }
      const int c = in_.peek();
      if (c == '\n') {
        in_.advance(1);
      } else if (c == '}') {
        if (block.kind == Kind::Scene) in_.fail_message("'}' outside any block");
        in_.advance(1);
        return;
      } else {
        parse_item(block);
      }
    }
  }

  // Counts one level of nesting for its lifetime; refuses a level beyond kMaxDepth, so that
  // no input can exhaust the stack.
  class Nesting {
   public:
    // The test comes before the increment. When it throws, the destructor does not run, so depth_
    // stays balanced.
    explicit Nesting(Parser& parser) : parser_(parser) {
      if (parser_.depth_ >= kMaxDepth) {
        parser_.in_.fail_message("blocks nested deeper than " + std::to_string(kMaxDepth));
      }
      ++parser_.depth_;
    }
    ~Nesting() { --parser_.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    Parser& parser_;
  };

  // Call this before consuming the keyword, since it takes the cursor's current position as the
  // start of the node.
  Node start(Kind kind, std::string keyword) const {
    Node node;
    node.kind = kind;
    node.keyword = std::move(keyword);
    node.line = in_.line();
    node.offset = in_.offset();
    return node;
  }

  void parse_item(Node& block) {
    // The order of the tests decides the meaning. A leading string makes a shader parameter, so a
    // bare name beginning with xX is read as a hexadecimal string. Comments, directives and
    // keywords follow, and any remaining name is a plain parameter or a blob.
    if (in_.at_string()) {
      block.parameters.push_back(shader_parameter());
      return;
    }
    if (in_.starts_with("//")) {
      Node comment = start(Kind::Comment, "//");
      in_.advance(2);
      // The text starts right behind the slashes, including a leading blank. The newline is
      // required, so a comment cut off by the end of input is an error.
      comment.text = std::string(in_.take_through("\n", "end of line after the comment"));
      block.children.push_back(std::move(comment));
      return;
    }
    if (in_.peek() == '#') {
      block.children.push_back(directive());
      return;
    }
    // A view into the input, not into the cursor's state, so it stays valid after the cursor has
    // moved on.
    const std::string_view word = in_.peek_word();
    if (word.empty() || !is_name_start(word[0])) {
      in_.fail("a block, a statement, a parameter or '}'");
    }
    if (Kind kind; block_keyword(word, kind)) {
      Node node = start(kind, std::string(word));
      in_.advance(word.size());
      block_header(node);
      // The same keyword opens a material block or names a material to use; only the '{' after the
      // name tells them apart.
      if (kind == Kind::Material && !at_open_brace()) {
        node.kind = Kind::UseMaterial;
        in_.expect_line_end("the material name");
      } else {
        open_block(node);
      }
      block.children.push_back(std::move(node));
      return;
    }
    if (Kind kind; statement_keyword(word, kind)) {
      block.children.push_back(statement(kind, word));
      return;
    }
    plain_parameter_or_blob(block, word);
  }

  // kind is written only on a match. matrix and shader are not listed because their blocks are
  // introduced by #define.
  static bool block_keyword(std::string_view word, Kind& kind) {
    constexpr std::pair<std::string_view, Kind> kBlocks[] = {
        {"group", Kind::Group},         {"object", Kind::Object}, {"geometry", Kind::Geometry},
        {"animation", Kind::Animation}, {"load", Kind::Load},     {"options", Kind::Options},
        {"camera", Kind::Camera},       {"image", Kind::Image},   {"output", Kind::Output},
        {"light", Kind::Light},         {"accel", Kind::Accel},   {"material", Kind::Material},
    };
    for (const auto& [name, block_kind] : kBlocks) {
      if (word == name) {
        kind = block_kind;
        return true;
      }
    }
    return false;
  }

  // Four words share AssignShader, so the node's keyword has to tell them apart. "set" and
  // "reflection" are the first halves of two-word statements; statement() checks the second word.
  static bool statement_keyword(std::string_view word, Kind& kind) {
    constexpr std::pair<std::string_view, Kind> kStatements[] = {
        {"transform", Kind::Transform},
        {"set", Kind::SetTransform},
        {"scale", Kind::Scale},
        {"rotate", Kind::Rotate},
        {"translate", Kind::Translate},
        {"surface", Kind::AssignShader},
        {"shadow", Kind::AssignShader},
        {"volume", Kind::AssignShader},
        {"reflection", Kind::AssignShader},
        {"version", Kind::Version},
        {"id", Kind::Id},
        {"flags", Kind::Flags},
        {"progress", Kind::Progress},
        {"render", Kind::Render},
        {"icon", Kind::Icon},
        {"attribute", Kind::Attribute},
    };
    for (const auto& [name, statement_kind] : kStatements) {
      if (word == name) {
        kind = statement_kind;
        return true;
      }
    }
    return false;
  }

  bool at_open_brace() {
    // Skips the blanks but leaves the '{' for open_block() or inline_shader_body() to consume.
    in_.skip_blanks();
    return in_.peek() == '{';
  }

  // The strings between a block keyword and its '{'.
  void block_header(Node& node) {
    const std::string what = "the " + node.keyword;
    switch (node.kind) {
      case Kind::Geometry:
        node.type = header_string(node, what + " type");
        break;
      case Kind::Animation:
        node.type = header_string(node, what + " type");
        node.name = header_string(node, what + " name");
        break;
      case Kind::Options:
      case Kind::Image:
        break;
      case Kind::Camera:
        in_.skip_blanks();
        // The camera name is optional; without one, name and texts stay empty.
        if (in_.at_string()) node.name = header_string(node, what + " name");
        break;
      case Kind::Output:
        // All three strings are kept in node.texts through header_string(); the first is also the
        // node's name.
        node.name = header_string(node, "the first output text");
        header_string(node, "the second output text");
        header_string(node, "the third output text");
        break;
      case Kind::Load:
        node.name = header_string(node, "the module name");
        break;
      default:
        node.name = header_string(node, what + " name");
        break;
    }
  }

  std::string header_string(Node& node, const std::string& what) {
    // Besides returning the string, stores it in node.texts together with its notation, which the
    // plain name and type fields do not carry.
    in_.skip_blanks();
    Text text;
    text.text = in_.take_string(what, text.hex);
    node.texts.push_back(text);
    return text.text;
  }

  // '{', end of line, the body, '}', end of line.
  void open_block(Node& node) {
    // Declared first, so that the level is counted for the whole body and released on each way
    // out, including a thrown error.
    const Nesting nesting(*this);
    in_.skip_blanks();
    in_.expect('{', "'{' opening " + node.describe());
    in_.expect_line_end("'{'");
    parse_body(node);
    in_.expect_line_end("'}' closing " + node.describe());
  }

  Node directive() {
    const std::string_view word = in_.peek_word();
    if (word == "#print" || word == "#error") {
      Node node = start(word == "#print" ? Kind::Print : Kind::Error, std::string(word));
      in_.advance(word.size());
      in_.skip_blanks();
      in_.expect('"', "'\"' opening the " + node.keyword + " text");
      // The text ends at a quote followed directly by a newline, so quotes inside it need no
      // escape: #print "say "hi" now" yields say "hi" now. The newline is consumed here, which is
      // why no line-end check follows.
      node.text = std::string(in_.take_through("\"\n", "'\"' and end of line closing the " + node.keyword + " text"));
      return node;
    }
    if (word == "#define") return definition();
    if (word == "#modify") {
      const std::size_t line = in_.line();
      const std::size_t offset = in_.offset();
      in_.advance(word.size());
      // The camera block starts on a line of its own, so "#modify" stands alone on its line.
      in_.skip_space();
      if (in_.peek_word() != "camera") in_.fail("'camera' after #modify");
      Node node = start(Kind::Camera, "camera");
      // start() took the position of "camera", but the node begins at #modify, possibly on an
      // earlier line.
      node.line = line;
      node.offset = offset;
      node.is_modify = true;
      // The length of "camera", which was just checked.
      in_.advance(6);
      block_header(node);
      open_block(node);
      return node;
    }
    // Throws, so no path leaves the function without a node.
    in_.fail("#print, #error, #define or #modify");
  }

  Node definition() {
    const std::size_t line = in_.line();
    const std::size_t offset = in_.offset();
    // The length of "#define", which directive() has matched.
    in_.advance(7);
    in_.skip_blanks();
    const std::string_view word = in_.peek_word();
    Kind kind = Kind::Group;
    if (word == "group") {
      kind = Kind::Group;
    } else if (word == "object") {
      kind = Kind::Object;
    } else if (word == "material") {
      kind = Kind::Material;
    } else if (word == "matrix") {
      kind = Kind::Matrix;
    } else if (word == "shader") {
      kind = Kind::Shader;
    } else {
      in_.fail("group, object, material, matrix or shader after #define");
    }
    Node node = start(kind, std::string(word));
    // Moves the node's start back from the kind word to the #define itself.
    node.line = line;
    node.offset = offset;
    node.is_define = true;
    in_.advance(word.size());
    if (kind != Kind::Shader) {
      node.name = header_string(node, "the " + node.keyword + " name");
    } else {
      in_.skip_blanks();
      // A shader is defined by name or by number. With a string first, name and type are both
      // strings; #define shader 7 phong gives numbers {7} and the bare word phong as type.
      if (in_.at_string()) {
        node.name = header_string(node, "the shader name");
        node.type = header_string(node, "the shader type");
      } else {
        node.numbers.push_back(integer("a shader name or number after #define shader"));
        in_.skip_blanks();
        node.type = std::string(in_.take_word());
        if (node.type.empty()) in_.fail("the type of the numbered shader");
      }
    }
    open_block(node);
    return node;
  }

  Node statement(Kind kind, std::string_view word) {
    Node node = start(kind, std::string(word));
    in_.advance(word.size());
    switch (kind) {
      case Kind::SetTransform:
        in_.skip_blanks();
        if (in_.peek_word() != "transform") in_.fail("'transform' after 'set'");
        // The length of "transform". The keyword is then replaced by both words, so that the
        // messages from numbers() and describe() show the full statement.
        in_.advance(9);
        node.keyword = "set transform";
        numbers(node, 16);
        break;
      case Kind::Transform:
        numbers(node, 16);
        break;
      case Kind::Scale:
      case Kind::Rotate:
      case Kind::Translate:
        numbers(node, 3);
        break;
      case Kind::AssignShader:
        if (word == "reflection") {
          in_.skip_blanks();
          if (in_.peek_word() != "map") in_.fail("'map' after 'reflection'");
          // The length of "map"; the keyword is completed before assignment() uses it in its
          // message.
          in_.advance(3);
          node.keyword = "reflection map";
        }
        assignment(node);
        break;
      case Kind::Version:
      case Kind::Id:
      case Kind::Flags:
        node.numbers.push_back(integer("an integer after '" + node.keyword + "'"));
        break;
      case Kind::Progress:
        node.name = header_string(node, "the progress text");
        node.numbers.push_back(number("the progress fraction"));
        break;
      case Kind::Icon:
        in_.skip_blanks();
        // take_blob() does not skip blanks itself, so they must be gone before it is called.
        node.bytes = in_.take_blob("a bX blob after 'icon'");
        break;
      case Kind::Attribute:
        node.name = header_string(node, "the attribute key");
        header_string(node, "the attribute value");
        break;
      default:
        break;
    }
    // One check serves all statements, including those without operands such as render and an
    // assignment that ends with the '}' of an inline shader.
    in_.expect_line_end(node.describe());
    return node;
  }

  // After a shader keyword: a shader id, or an inline shader's text.
  void assignment(Node& node) {
    // Fills either node.shader or node.numbers, never both: an inline shader starts with its type
    // string, a reference is an integer.
    in_.skip_blanks();
    if (in_.at_string()) {
      node.shader = inline_shader("the type of the assigned shader");
      return;
    }
    node.numbers.push_back(integer("a shader number or an inline shader after '" + node.keyword + "'"));
  }

  // An inline shader's text: "type" '{', end of line, its body, '}' (what follows is the
  // caller's).
  std::shared_ptr<const Node> inline_shader(const std::string& what) {
    Node node = start(Kind::Shader, "shader");
    node.is_inline = true;
    node.type = header_string(node, what);
    return inline_shader_body(std::move(node));
  }

  // Shared by callers that have already read the type string. It does not check what follows the
  // '}', since a parameter needs ',' there and an assignment the end of the line.
  std::shared_ptr<const Node> inline_shader_body(Node node) {
    const Nesting nesting(*this);
    in_.skip_blanks();
    in_.expect('{', "'{' opening the inline shader \"" + node.type + "\"");
    in_.expect_line_end("'{'");
    parse_body(node);
    return std::make_shared<const Node>(std::move(node));
  }

  void numbers(Node& node, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      // The position goes into the message, for example "number 3 of 16 after 'transform'".
      node.numbers.push_back(
          number("number " + std::to_string(i + 1) + " of " + std::to_string(count) + " after '" + node.keyword + "'"));
    }
  }

  Number number(const std::string& what) {
    in_.skip_blanks();
    Number number;
    // The spelling is kept beside the value, so that integer accessors can parse it again later.
    number.value = in_.take_number(what, number.text);
    return number;
  }

  Number integer(const std::string& what) {
    in_.skip_blanks();
    const std::string_view word = in_.peek_word();
    std::int64_t value = 0;
    if (!parse_integer(word, value)) in_.fail(what);
    in_.advance(word.size());
    // The double is rounded beyond 2^53; the exact integer survives in the stored text, which
    // Node::integer() reads.
    return Number{static_cast<double>(value), std::string(word)};
  }

  // "name" value ","
  Parameter shader_parameter() {
    Parameter parameter;
    parameter.style = Style::Shader;
    parameter.line = in_.line();
    parameter.offset = in_.offset();
    parameter.name.text = in_.take_string("a parameter name", parameter.name.hex);
    // A ',' directly after the name gives an Empty value; value() leaves the comma for the check
    // below.
    parameter.value = value();
    in_.skip_blanks();
    in_.expect(',', "',' after the value of " + parameter.describe());
    in_.expect_line_end("',' of " + parameter.describe());
    return parameter;
  }

  // name value, or name bX...
  void plain_parameter_or_blob(Node& block, std::string_view word) {
    Parameter parameter;
    parameter.style = Style::Plain;
    parameter.line = in_.line();
    parameter.offset = in_.offset();
    parameter.name.text = std::string(word);
    in_.advance(word.size());
    in_.skip_blanks();
    // The name has been read by now, and only the value shows that this is a blob. A blob becomes
    // a child node with the name's position, not a parameter.
    if (in_.starts_with("bX")) {
      Node blob;
      blob.kind = Kind::Blob;
      blob.keyword = "blob";
      blob.name = parameter.name.text;
      blob.line = parameter.line;
      blob.offset = parameter.offset;
      blob.bytes = in_.take_blob("a bX blob");
      in_.expect_line_end(blob.describe());
      block.children.push_back(std::move(blob));
      return;
    }
    parameter.value = value();
    in_.expect_line_end("the value of " + parameter.describe());
    block.parameters.push_back(std::move(parameter));
  }

  Value value() {
    in_.skip_blanks();
    const int c = in_.peek();
    // The delimiter is not consumed, because the caller checks for it.
    if (c < 0 || c == ',' || c == '\n') return Empty{};
    if (c == '[') return array();
    if (c == '!') {
      in_.advance(1);
      in_.skip_blanks();
      // The flag records the '!' form: true here, false for an inline shader written without it.
      if (in_.at_string()) return Shader{inline_shader("the type of the linked shader"), true};
      return Link{static_cast<std::int64_t>(integer("a shader number or an inline shader after '!'").value)};
    }
    if (in_.at_string()) {
      // The node is started before the string is read, so that a shader's position is that of its
      // type. If no '{' follows, the string was an ordinary text value and the node is dropped.
      Node shader = start(Kind::Shader, "shader");
      Text text;
      text.text = in_.take_string("a string", text.hex);
      if (!at_open_brace()) return text;
      shader.is_inline = true;
      shader.type = text.text;
      shader.texts.push_back(text);
      return Shader{inline_shader_body(std::move(shader)), false};
    }
    const std::string_view word = in_.peek_word();
    if (word == "on" || word == "off") {
      in_.advance(word.size());
      return Switch{word == "on"};
    }
    if (!in_.at_number()) in_.fail("a parameter value");
    std::vector<Number> list;
    // Collects numbers up to the first word that is none. Blanks are skipped but newlines are not,
    // so the list ends with its line.
    while (in_.at_number()) {
      list.push_back(number("a number"));
      in_.skip_blanks();
    }
    return list;
  }

  // "[" then a binary block or text elements, then "]".
  Array array() {
    Array result;
    in_.advance(1);
    // Must be read before skip_space() removes the evidence: a newline right after '[' marks the
    // element-wise layout, anything else the value layout.
    result.form = in_.peek() == '\n' ? ArrayForm::ElementWise : ArrayForm::Value;
    in_.skip_space();
    // The explicit length makes a view of exactly the three marker bytes, which switch the array
    // to binary form.
    if (in_.starts_with(std::string_view("\x01\x02\x03", 3))) {
      binary_block(result);
      in_.skip_space();
      in_.expect(']', "']' after the binary block");
      return result;
    }
    if (in_.take(']')) return result;
    for (;;) {
      // "[1 0 0, 0 1 0]" gives two elements of three numbers each; blanks separate numbers, commas
      // separate elements.
      result.elements.push_back(element());
      in_.skip_space();
      if (in_.take(',')) continue;
      if (in_.take(']')) return result;
      in_.fail("',' or ']' in the array");
    }
  }

  Element element() {
    in_.skip_space();
    Element result;
    if (in_.at_string()) {
      result.is_text = true;
      result.text.text = in_.take_string("an array element", result.text.hex);
      return result;
    }
    while (in_.at_number()) {
      result.numbers.push_back(number("a number"));
      in_.skip_blanks();
    }
    // Nothing before ',' or ']' is accepted as an element without numbers, so "[1,]" has two
    // elements, the second one empty.
    if (result.numbers.empty() && in_.peek() != ',' && in_.peek() != ']') {
      in_.fail("an array element");
    }
    return result;
  }

  // 0x01 0x02 0x03, kind letter, unsigned 32-bit little-endian count, raw values.
  void binary_block(Array& result) {
    // Reads through take_raw(), so that bytes equal to a newline or blank are taken as data and do
    // not disturb the line count.
    in_.take_raw(3, "binary block");
    const int letter = in_.peek();
    if (letter != 'c' && letter != 'f' && letter != 'r' && letter != 'i') {
      in_.fail("a binary kind letter c, f, r or i");
    }
    in_.take_raw(1, "binary block");
    const auto count = static_cast<std::uint32_t>(little_endian(in_.take_raw(4, "binary count")));
    // count is in values, not colours: 6 passes as two colours, 7 is refused.
    if (letter == 'c' && count % 3 != 0) {
      in_.fail_message("colour block of " + std::to_string(count) + " values, which is not three per colour");
    }
    const std::size_t width = letter == 'r' ? 8 : 4;
    const std::string_view data =
        in_.take_raw(static_cast<std::size_t>(count) * width,
                     "binary block of " + std::to_string(count) + " values of kind " + static_cast<char>(letter));
    result.binary = true;
    result.kind = static_cast<char>(letter);
    result.count = count;
    result.values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint64_t bits = little_endian(data.substr(i * width, width));
      if (letter == 'r') {
        double value = 0;
        // Copying the bits reinterprets them as a double; a cast would convert the integer's value
        // instead.
        std::memcpy(&value, &bits, sizeof value);
        result.values.push_back(value);
      } else if (letter == 'i') {
        const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
        // Integers are stored twice: exactly in integers, and in values so that flat_numbers()
        // works for all kinds.
        result.integers.push_back(value);
        result.values.push_back(value);
      } else {
        // The other two kinds, c and f, are 32-bit floats, so the upper half of bits is zero and
        // can be dropped.
        const auto narrow = static_cast<std::uint32_t>(bits);
        float value = 0;
        std::memcpy(&value, &narrow, sizeof value);
        result.values.push_back(value);
      }
    }
  }

  Cursor in_;
  // Number of blocks and inline shaders open now; only Nesting changes it.
  std::size_t depth_ = 0;
};

}  // namespace

// The input has to stay alive only during the call, since the document holds its own copies of the
// texts.
Document parse(std::string_view bytes) { return Parser(bytes).run(); }

std::optional<Document> try_parse(std::string_view bytes, std::string& error) {
  try {
    // Only a ParseError becomes a message and an empty result; other exceptions, such as
    // std::bad_alloc, pass through. On success error is left untouched.
    return parse(bytes);
  } catch (const ParseError& failure) {
    error = failure.what();
    return std::nullopt;
  }
}

}  // namespace scenetext
