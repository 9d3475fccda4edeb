/*
 * Feeds scene texts built in memory to scenetext::parse and checks the resulting tree of nodes and
 * parameters, down to line numbers, source spelling and error messages. Small helpers encode
 * binary array blocks byte by byte, and the table tests turn each row into a text, parse it and
 * compare the result with the row. Valid forms come first, then lookups, then malformed, truncated
 * and randomly changed input. The last group shares one valid binary scene and a wrapper that
 * tells acceptance from ParseError and lets other exceptions through. Many expected line numbers
 * and offsets are counted from the literal texts, so a line added to a text shifts them.
 */
#include "scenetext_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

using scenetext::ArrayForm;
using scenetext::Document;
using scenetext::Kind;
using scenetext::Node;
using scenetext::Parameter;
using scenetext::ParseError;
using scenetext::Style;

// Shifts the low byte out first, so the result is little-endian on any host: 0x3f000000, the bits
// of 0.5f, gives 00 00 00 3f.
std::string le32(std::uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  return bytes;
}

// Goes through the bit pattern, so the bytes are those of the float itself and no rounding or
// conversion takes place.
std::string floats(std::initializer_list<float> values) {
  std::string bytes;
  for (float value : values) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    bytes += le32(bits);
  }
  return bytes;
}

std::string doubles(std::initializer_list<double> values) {
  std::string bytes;
  for (double value : values) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // The low half goes first, which makes the eight bytes little-endian as a whole: 0.5 is
    // 0x3fe0000000000000 and gives six zero bytes, then e0 3f.
    bytes += le32(static_cast<std::uint32_t>(bits)) + le32(static_cast<std::uint32_t>(bits >> 32));
  }
  return bytes;
}

std::string ints(std::initializer_list<std::int32_t> values) {
  std::string bytes;
  // The cast keeps the two's complement bits, so -8 becomes 0xfffffff8 and is written as f8 ff ff
  // ff.
  for (std::int32_t value : values) bytes += le32(static_cast<std::uint32_t>(value));
  return bytes;
}

// 0x01 0x02 0x03, kind letter, count, raw values.
std::string block(char kind, std::uint32_t count, const std::string& data) {
  // The count is in values, not bytes, and is written as given without a look at data, which lets
  // a malformed case announce 1000 values and supply one. The kind is added as a separate char
  // because a hexadecimal letter such as 'c' or 'f' typed right after \x03 in the literal would
  // become part of that escape.
  return std::string("\x01\x02\x03", 3) + kind + le32(count) + data;
}

// The one parameter of a shader-style line inside a geometry block.
Parameter shader_line(const std::string& line) {
  const Document document = scenetext::parse("geometry \"mesh\" {\n" + line + "}\n");
  const Node& geometry = document.root.children.at(0);
  // Catches a line that was split into several parameters. This check does not stop the function;
  // with no parameter at all, at(0) below throws. The parameter is returned by value because the
  // document ends with this function.
  EXPECT_EQ(geometry.parameters.size(), 1u) << line;
  return geometry.parameters.at(0);
}

// One comparison of this list checks the number, the kinds and the order of the direct children;
// parameters are kept in a separate list and do not show up here.
std::vector<Kind> kinds(const Node& node) {
  std::vector<Kind> result;
  for (const Node& child : node.children) result.push_back(child.kind);
  return result;
}

TEST(SceneTextReader, ReadsHeaderBannerAndSceneStatements) {
  const std::string text =
      "//---tarsel:dal:7---\n"
      "//---import:dal:1---\n"
      "//---id:1---\n"
      "// This is a Orbenza scene file\n"
      "\n"
      "#print \"Orbenza SceneApi oo 11.2.0  (built Fri Feb 11 13:51:42 2022)\"\n"
      "version 9\n"
      "\n"
      "progress \"a\" 0.500\n"
      "\n"
      "id 4294967295\n"
      "flags 33792\n"
      "icon bX00ff0a\n"
      "thumb bX\n"
      "attribute \"key\" xX0a\n"
      "\n"
      "render\n";
  const Document document = scenetext::parse(text);
  const Node& root = document.root;
  EXPECT_EQ(kinds(root), (std::vector<Kind>{Kind::Comment, Kind::Comment, Kind::Comment, Kind::Comment, Kind::Print,
                                            Kind::Version, Kind::Progress, Kind::Id, Kind::Flags, Kind::Icon,
                                            Kind::Blob, Kind::Attribute, Kind::Render}));
  EXPECT_EQ(document.texts(Kind::Comment), (std::vector<std::string>{"---tarsel:dal:7---", "---import:dal:1---",
                                                                     "---id:1---", " This is a Orbenza scene file"}));
  EXPECT_EQ(document.texts(Kind::Print),
            std::vector<std::string>{"Orbenza SceneApi oo 11.2.0  (built Fri Feb 11 13:51:42 2022)"});
  EXPECT_EQ(root.children[5].integer(), 9);
  EXPECT_EQ(root.children[5].line, 7u);
  const Node& progress = root.children[6];
  EXPECT_EQ(progress.name, "a");
  EXPECT_EQ(progress.numbers.at(0).value, 0.5);
  // The spelling is kept beside the value, so the trailing zeros of 0.500 are not lost.
  EXPECT_EQ(progress.numbers.at(0).text, "0.500");
  // The largest unsigned 32-bit number: integer() has to return a wider type than a signed 32-bit
  // one, or this would come back as -1.
  EXPECT_EQ(root.children[7].integer(), 4294967295);
  EXPECT_EQ(document.find(Kind::Flags)->integer(), 33792);
  EXPECT_EQ(root.children[9].bytes, (std::vector<std::uint8_t>{0x00, 0xff, 0x0a}));
  EXPECT_EQ(root.children[10].name, "thumb");
  // A bX without digits is a valid, empty run of bytes. The word in front of it becomes the name
  // of the Blob node.
  EXPECT_TRUE(root.children[10].bytes.empty());
  const Node& attribute = root.children[11];
  // Both the key and the value are in texts. The hex flag tells xX0a, a single line feed, from a
  // quoted string.
  ASSERT_EQ(attribute.texts.size(), 2u);
  EXPECT_EQ(attribute.texts[0].text, "key");
  EXPECT_EQ(attribute.texts[1].text, "\n");
  EXPECT_TRUE(attribute.texts[1].hex);
  EXPECT_EQ(root.children[12].line, 17u);
}

TEST(SceneTextReader, PrintAndErrorTextsAreTakenUnchanged) {
  // The text ends only at a quote followed by a line feed: quotes, '%' and line feeds inside
  // stay, and the lines inside the text still count.
  const Document document = scenetext::parse(
      "#print \"50% of \"a\" done\"\n"
      "#error \"two\nlines \"\n"
      "#print \"\"\n"
      "render\n");
  EXPECT_EQ(document.texts(Kind::Print), (std::vector<std::string>{"50% of \"a\" done", ""}));
  EXPECT_EQ(document.texts(Kind::Error), std::vector<std::string>{"two\nlines "});
  EXPECT_EQ(document.find(Kind::Render)->line, 5u);
}

TEST(SceneTextReader, ReadsEveryBlockHeaderForm) {
  // The field texts is the number of strings in the header, quoted or xX. Name and type say which
  // of them ended up where: geometry has its string as type and an empty name, animation has type
  // before name, and a named shader has name before type.
  struct Case {
    const char* label;
    const char* header;
    Kind kind;
    const char* name;
    const char* type;
    bool is_define;
    std::size_t texts;
  };
  const Case cases[] = {
      {"group", "group \"scene\" {", Kind::Group, "scene", "", false, 1},
      {"defined group", "#define group \"g\" {", Kind::Group, "g", "", true, 1},
      {"object", "object xX6122 {", Kind::Object, "a\"", "", false, 1},
      {"defined object", "#define object \"box\" {", Kind::Object, "box", "", true, 1},
      {"geometry", "geometry \"mesh\" {", Kind::Geometry, "", "mesh", false, 1},
      {"animation", "animation \"fbx\" \"walk\" {", Kind::Animation, "walk", "fbx", false, 2},
      {"load", "load \"qelrtopt.so\" {", Kind::Load, "qelrtopt.so", "", false, 1},
      {"options", "options {", Kind::Options, "", "", false, 0},
      {"camera without name", "camera {", Kind::Camera, "", "", false, 0},
      {"camera", "camera \"view\" {", Kind::Camera, "view", "", false, 1},
      {"image", "image {", Kind::Image, "", "", false, 0},
      {"output", "output \"a\" \"b\" \"c\" {", Kind::Output, "a", "", false, 3},
      {"light", "light \"sun\" {", Kind::Light, "sun", "", false, 1},
      {"accel", "accel \"bvh\" {", Kind::Accel, "bvh", "", false, 1},
      {"material", "material \"red\" {", Kind::Material, "red", "", false, 1},
      {"defined material", "#define material \"red\" {", Kind::Material, "red", "", true, 1},
      {"defined matrix", "#define matrix \"m\" {", Kind::Matrix, "m", "", true, 1},
      {"named shader", "#define shader \"s\" \"qel_diffuse\" {", Kind::Shader, "s", "qel_diffuse", true, 2},
      {"numbered shader", "#define shader 3 qel_plastic {", Kind::Shader, "", "qel_plastic", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Document document = scenetext::parse(std::string("\n") + c.header + "\n}\n");
    ASSERT_EQ(document.root.children.size(), 1u);
    // The reference points into document, which therefore has to stay a named variable for the
    // length of the loop body.
    const Node& node = document.root.children[0];
    EXPECT_EQ(node.kind, c.kind);
    EXPECT_EQ(node.name, c.name);
    EXPECT_EQ(node.type, c.type);
    EXPECT_EQ(node.is_define, c.is_define);
    EXPECT_FALSE(node.is_modify);
    EXPECT_EQ(node.texts.size(), c.texts);
    EXPECT_EQ(node.line, 2u);
  }
  const Document numbered = scenetext::parse("#define shader 3 qel_plastic {\n}\n");
  // A numbered shader has no name and no strings, so its number is reachable through integer()
  // alone.
  EXPECT_EQ(numbered.root.children.at(0).integer(), 3);
  // The camera block of "#modify" starts on its own line.
  const Document modified = scenetext::parse("#modify \ncamera \"view\" {\n}\n");
  // Although "camera" stands on the line after #modify, both lines make one node, and the mark is
  // on the camera itself.
  EXPECT_TRUE(modified.root.children.at(0).is_modify);
  EXPECT_EQ(modified.root.children.at(0).name, "view");
  const Document output = scenetext::parse("output \"a\" \"b\" xX63 {\n}\n");
  EXPECT_EQ(output.root.children.at(0).texts.at(2).text, "c");
}

TEST(SceneTextReader, ReadsNestedBlocksTransformsAndMaterialUse) {
  // Indented as the writer indents with indentation on: blanks at line starts and between the
  // pieces of one line, "}" and "," apart.
  const Document document = scenetext::parse(
      "\n"
      "group \"scene\" {\n"
      "  object   \"box\" {\n"
      "    set transform 1 0 0 0 0 1 0 0 0 0 1 0 0.5 -8.125 1.25 1\n"
      "    transform 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n"
      "    scale 0.5 0.5 0.5\n"
      "    rotate 0 1.25 0\n"
      "    translate 1e+06 -0 nan\n"
      "    material \"red\"\n"
      "    geometry \"mesh\" {\n"
      "      \"count\" 3,\n"
      "    }\n"
      "  }\n"
      "  visible on\n"
      "}\n");
  // get throws when nothing matches, while find_child on the next line returns a pointer that is
  // dereferenced unchecked; a missing object would crash the test instead of failing it.
  const Node& group = document.get(Kind::Group, "scene");
  const Node& object = *group.find_child(Kind::Object, "box");
  // The word "material" has two meanings: with a brace it opens a Material block, without one, as
  // here, it is a UseMaterial statement that names a material.
  EXPECT_EQ(kinds(object), (std::vector<Kind>{Kind::SetTransform, Kind::Transform, Kind::Scale, Kind::Rotate,
                                              Kind::Translate, Kind::UseMaterial, Kind::Geometry}));
  const Node& set = object.children[0];
  ASSERT_EQ(set.numbers.size(), 16u);
  // The values are sums of powers of two, so the comparison with == is exact.
  EXPECT_EQ(set.numbers[12].value, 0.5);
  EXPECT_EQ(set.numbers[13].value, -8.125);
  EXPECT_EQ(set.numbers[14].value, 1.25);
  EXPECT_EQ(set.keyword, "set transform");
  const Node& translate = object.children[4];
  EXPECT_EQ(translate.numbers[0].value, 1e6);
  EXPECT_EQ(translate.numbers[0].text, "1e+06");
  // -0 compares equal to 0 and nan compares unequal to itself, so both need their own predicates
  // instead of EXPECT_EQ.
  EXPECT_TRUE(std::signbit(translate.numbers[1].value));
  EXPECT_TRUE(std::isnan(translate.numbers[2].value));
  EXPECT_EQ(object.children[5].name, "red");
  // The geometry is looked up with an empty name because "mesh" is its type. The search starts at
  // the document and finds it two blocks down.
  EXPECT_EQ(document.get(Kind::Geometry, "").parameter("count").integer(), 3);
  EXPECT_EQ(object.children[6].line, 10u);
  const Parameter& visible = group.parameter("visible");
  EXPECT_EQ(visible.style, Style::Plain);
  EXPECT_TRUE(visible.on());
  EXPECT_EQ(visible.line, 14u);
}

// A value in a canonical form, so that one table row states what a line must read as.
std::string show(const Parameter& parameter) {
  // std::visit needs an overload for each alternative of the value, so a new alternative in the
  // reader stops this from compiling until it is given a form here.
  struct Show {
    std::string operator()(const scenetext::Empty&) const { return "empty"; }
    std::string operator()(const std::vector<scenetext::Number>& numbers) const {
      std::string text = "numbers";
      // Uses the spelling from the source and not the value, so 0.5000000000000000 has to come
      // back with all its digits.
      for (const auto& number : numbers) text += " " + number.text;
      return text;
    }
    std::string operator()(const scenetext::Switch& value) const { return value.on ? "on" : "off"; }
    std::string operator()(const scenetext::Text& value) const {
      // An empty string gives "text " with a trailing blank and a parameter without a value gives
      // "empty", so the two cannot be confused.
      return (value.hex ? "hex text " : "text ") + value.text;
    }
    std::string operator()(const scenetext::Link& value) const { return "link " + std::to_string(value.id); }
    std::string operator()(const scenetext::Shader& value) const {
      // The "!" in front of an inline shader shows as "linked": ! "qel_bump" {...} gives "linked
      // shader qel_bump", whereas ! 4 has no shader node and gives "link 4".
      return std::string(value.linked ? "linked " : "") + "shader " + value.node->type;
    }
    std::string operator()(const scenetext::Array& value) const {
      return "array of " + std::to_string(value.elements.size());
    }
  };
  return std::visit(Show{}, parameter.value);
}

// The style follows the way the name is written: a quoted or xX name makes a Shader parameter,
// which ends with a comma, and a bare word makes a Plain one, which ends with the line. Values
// look the same in both.
TEST(SceneTextReader, ReadsParameterValuesInBothStyles) {
  struct Case {
    const char* label;
    const char* text;
    const char* name;
    Style style;
    const char* value;
  };
  // The hex rows decode to characters that a quoted string could not carry plainly: 61 22 62 is
  // a"b, and the name 0a 62 is a line feed followed by b. A row with a shader as value covers
  // several lines and must still be one parameter.
  const Case cases[] = {
      {"switch on", "\"visible\" on,\n", "visible", Style::Shader, "on"},
      {"plain switch off", "visible off\n", "visible", Style::Plain, "off"},
      {"integer", "\"count\" 3,\n", "count", Style::Shader, "numbers 3"},
      {"double", "\"d\" 0.5000000000000000,\n", "d", Style::Shader, "numbers 0.5000000000000000"},
      {"float minus one", "\"f\" -1,\n", "f", Style::Shader, "numbers -1"},
      {"colour", "\"diffuse\" 0.25 0.5 1.25,\n", "diffuse", Style::Shader, "numbers 0.25 0.5 1.25"},
      {"plain vector", "position 0 0 -1\n", "position", Style::Plain, "numbers 0 0 -1"},
      {"string", "\"texture\" \"startup.hdr\",\n", "texture", Style::Shader, "text startup.hdr"},
      {"empty string", "\"t\" \"\",\n", "t", Style::Shader, "text "},
      {"hex string", "\"t\" xX612262,\n", "t", Style::Shader, "hex text a\"b"},
      {"hex name", "xX0a62 1,\n", "\nb", Style::Shader, "numbers 1"},
      {"plain string", "projection \"perspective\"\n", "projection", Style::Plain, "text perspective"},
      {"empty", "\"internal\" ,\n", "internal", Style::Shader, "empty"},
      {"plain empty", "internal \n", "internal", Style::Plain, "empty"},
      {"link", "\"bump\" ! 4,\n", "bump", Style::Shader, "link 4"},
      {"linked inline shader", "\"bump\" ! \"qel_bump\" {\n\"h\" 0.5,\n},\n", "bump", Style::Shader,
       "linked shader qel_bump"},
      {"shader as value", "\"env\" \"qel_envmap\" {\n\"radius\" 25,\n}  ,\n", "env", Style::Shader,
       "shader qel_envmap"},
      {"plain shader as value", "env \"qel_envmap\" {\n\"radius\" 25,\n}\n", "env", Style::Plain, "shader qel_envmap"},
      {"indented", "   \"count\"   3 ,  \n", "count", Style::Shader, "numbers 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Parameter parameter = shader_line(c.text);
    EXPECT_EQ(parameter.name.text, c.name);
    EXPECT_EQ(parameter.style, c.style);
    EXPECT_EQ(show(parameter), c.value);
  }
}

TEST(SceneTextReader, ReadsInlineShadersInAssignmentsAndValues) {
  const Document document = scenetext::parse(
      "material \"red\" {\n"
      "surface \"qel_diffuse\" {\n"
      "\"diffuse\" 0.8 0.8 0.8,\n"
      "\"bump\" ! \"qel_bump\" {\n"
      "\"map\" \"qel_texture\" {\n"
      "\"file\" xX6ae9,\n"
      "},\n"
      "},\n"
      "}\n"
      "shadow 4\n"
      "// assuming surface shader\n"
      "surface 7\n"
      "reflection map 2\n"
      "}\n");
  const Node& material = document.get(Kind::Material, "red");
  // Two ways of assigning end up under one kind: "surface" with a block carries its shader as a
  // node, while "shadow 4" has a number to be read with integer(). The keyword tells the slots
  // apart, and "reflection map" is kept as one keyword of two words.
  const std::vector<const Node*> assigned = material.children_of(Kind::AssignShader);
  // A fatal check, since the lines below index the vector without a bounds check.
  ASSERT_EQ(assigned.size(), 4u);
  EXPECT_EQ(assigned[0]->keyword, "surface");
  const Node& diffuse = *assigned[0]->shader;
  EXPECT_TRUE(diffuse.is_inline);
  EXPECT_EQ(diffuse.type, "qel_diffuse");
  EXPECT_EQ(diffuse.parameter("diffuse").number_values(), (std::vector<double>{0.8, 0.8, 0.8}));
  const Parameter& bump = diffuse.parameter("bump");
  EXPECT_TRUE(bump.shader_value().linked);
  // Follows two more levels of inline shaders, bump to map to file. The bytes 6a e9 come back as
  // they are, 'j' and 0xe9, and are not converted to another encoding.
  const Parameter& file = bump.shader().parameter("map").shader().parameter("file");
  EXPECT_EQ(file.text(), "j\xe9");
  EXPECT_TRUE(file.text_is_hex());
  EXPECT_EQ(assigned[1]->keyword, "shadow");
  EXPECT_EQ(assigned[1]->integer(), 4);
  // The comment is an ordinary child with its place in the order, between "shadow 4" and the
  // second "surface".
  EXPECT_EQ(material.children[2].kind, Kind::Comment);
  EXPECT_EQ(material.children[2].text, " assuming surface shader");
  EXPECT_EQ(assigned[2]->integer(), 7);
  EXPECT_EQ(assigned[3]->keyword, "reflection map");
  EXPECT_EQ(assigned[3]->integer(), 2);
  // Searches reach shaders inside assignments and parameter values, in document order.
  const std::vector<const Node*> shaders = document.find_all(Kind::Shader);
  ASSERT_EQ(shaders.size(), 3u);
  EXPECT_EQ(shaders[0]->type, "qel_diffuse");
  EXPECT_EQ(shaders[1]->type, "qel_bump");
  EXPECT_EQ(shaders[2]->type, "qel_texture");
}

TEST(SceneTextReader, ReadsACameraBlockItsPlainParametersAndStatementLikeLines) {
  // A view set's camera: "flags 16" and the "reflection map" parameter are written exactly
  // like the flags statement and the shader assignment, and read as those.
  const Document document = scenetext::parse(
      "\n"
      "camera \"view\" {\n"
      "projection \"perspective\"\n"
      "fov 60\n"
      "flags 16\n"
      "reflection map \"qel_envmap\" {\n"
      "\"texture\" \"startup.hdr\",\n"
      "\"format\" 3,\n"
      "\"radius\" 25,\n"
      "}\n"
      "position 0 0 0\n"
      "clipping 0.5 1000\n"
      "transform 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n"
      "}\n");
  const Node& camera = document.get(Kind::Camera, "view");
  EXPECT_EQ(camera.parameter("projection").text(), "perspective");
  EXPECT_EQ(camera.parameter("fov").number(), 60);
  // Values are indexed from zero, so number(1) is the second one of "clipping 0.5 1000".
  EXPECT_EQ(camera.parameter("clipping").number(1), 1000);
  EXPECT_EQ(camera.find_parameter("flags"), nullptr);
  const Node& flags = *camera.find_child(Kind::Flags);
  EXPECT_EQ(flags.integer(), 16);
  const Node& reflection = *camera.find_child(Kind::AssignShader);
  EXPECT_EQ(reflection.keyword, "reflection map");
  EXPECT_EQ(reflection.shader->parameter("radius").integer(), 25);
  // Parameters and child statements are kept in separate lists, so their order relative to each
  // other can be recovered only from the offsets. The text has fov, flags, reflection map and
  // position in this order.
  EXPECT_LT(camera.parameter("fov").offset, flags.offset);
  EXPECT_LT(flags.offset, reflection.offset);
  EXPECT_LT(reflection.offset, camera.parameter("position").offset);
}

// The brackets differ on purpose: "[ " before the block gives the Value form, and "[" with a line
// feed gives the ElementWise form. An empty block with count 0 is valid.
TEST(SceneTextReader, DecodesBinaryArrayBlocksByKindAndCount) {
  // The raw values hold the bytes of a line feed, ']' and '"' (0.5f is 00 00 00 3f; 10, 93 and
  // 34 as integers), which must not be read as text or counted as lines.
  const std::string text =
      "geometry \"mesh\" {\n"
      "\"f\" [ " +
      block('f', 3, floats({0.5f, -8.125f, 1.25f})) +
      "] ,\n"
      "\"c\" [ " +
      block('c', 6, floats({0.25f, 0.5f, 1, 0, 0, 1})) +
      "] ,\n"
      "\"r\" [ " +
      block('r', 2, doubles({0.5, -1e300})) +
      "] ,\n"
      "\"i\" [ " +
      block('i', 4, ints({10, 93, 34, -8})) +
      "] ,\n"
      "\"none\" [ " +
      block('f', 0, "") +
      "] ,\n"
      "\"e\" [\n" +
      block('i', 2, ints({7, -1})) +
      " ],\n"
      "}\n"
      "render\n";
  const Document document = scenetext::parse(text);
  const Node& geometry = document.get(Kind::Geometry, "");
  struct Case {
    const char* name;
    char kind;
    std::uint32_t count;
    std::vector<double> values;
    ArrayForm form;
  };
  // The count is in single numbers for colours as well: two colours make a count of 6, not 2. All
  // kinds are compared as doubles, which hold the chosen floats and integers exactly.
  const Case cases[] = {
      {"f", 'f', 3, {0.5, -8.125, 1.25}, ArrayForm::Value},
      {"c", 'c', 6, {0.25, 0.5, 1, 0, 0, 1}, ArrayForm::Value},
      {"r", 'r', 2, {0.5, -1e300}, ArrayForm::Value},
      {"i", 'i', 4, {10, 93, 34, -8}, ArrayForm::Value},
      {"none", 'f', 0, {}, ArrayForm::Value},
      {"e", 'i', 2, {7, -1}, ArrayForm::ElementWise},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const scenetext::Array& array = geometry.parameter(c.name).array();
    EXPECT_TRUE(array.binary);
    EXPECT_EQ(array.kind, c.kind);
    EXPECT_EQ(array.count, c.count);
    EXPECT_EQ(array.values, c.values);
    EXPECT_EQ(array.form, c.form);
    // Binary values are found in values and leave elements empty; text arrays are the ones that
    // fill elements.
    EXPECT_TRUE(array.elements.empty());
  }
  // Kind i also keeps its numbers as 32-bit integers, beside the doubles compared above.
  EXPECT_EQ(geometry.parameter("i").array().integers, (std::vector<std::int32_t>{10, 93, 34, -8}));
  EXPECT_EQ(document.find(Kind::Render)->line, 10u);
}

// Commas separate elements and blanks separate the numbers within one, so "1 0.5 0,0.25 0 1" is
// two elements of three numbers. Line breaks after a comma or before the closing bracket do not
// change the form; a line break right after the opening bracket makes it ElementWise.
TEST(SceneTextReader, ReadsTextArraysAndElementWiseArrays) {
  const Document document = scenetext::parse(
      "group \"g\" {\n"
      "floats [ 1,2,3 ] \n"
      "ten [ 1,2,3,4,5,6,7,8,9,\n10 ] \n"
      "nine [ 1,2,3,4,5,6,7,8,9 \n] \n"
      "empty [ ] \n"
      "colours [ 1 0.5 0,0.25 0 1 ] \n"
      "matrices [ 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ,\n"
      "2 0 0 0 0 2 0 0 0 0 2 0 0.5 0 0 1 \n] \n"
      "names [ \"a\",\nxX0a \n] \n"
      "\"each\" [\n1, 2, 3, 4, 5, 6,\n  7 ],\n"
      "\"colours each\" [\n0.5 0.5 0.5, 1 1 1,\n0 0 0 ],\n"
      "\"none\" [\n ],\n"
      "}\n");
  const Node& group = document.get(Kind::Group, "g");
  struct Case {
    const char* name;
    std::size_t elements;
    std::vector<double> numbers;
    ArrayForm form;
  };
  // The numbers column is the content of all elements joined together. Strings add nothing to it,
  // so "names" has two elements and no numbers.
  const Case cases[] = {
      {"floats", 3, {1, 2, 3}, ArrayForm::Value},
      {"ten", 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, ArrayForm::Value},
      {"nine", 9, {1, 2, 3, 4, 5, 6, 7, 8, 9}, ArrayForm::Value},
      {"empty", 0, {}, ArrayForm::Value},
      {"colours", 2, {1, 0.5, 0, 0.25, 0, 1}, ArrayForm::Value},
      {"matrices",
       2,
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0.5, 0, 0, 1},
       ArrayForm::Value},
      {"names", 2, {}, ArrayForm::Value},
      {"each", 7, {1, 2, 3, 4, 5, 6, 7}, ArrayForm::ElementWise},
      {"colours each", 3, {0.5, 0.5, 0.5, 1, 1, 1, 0, 0, 0}, ArrayForm::ElementWise},
      {"none", 0, {}, ArrayForm::ElementWise},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const scenetext::Array& array = group.parameter(c.name).array();
    EXPECT_FALSE(array.binary);
    EXPECT_EQ(array.elements.size(), c.elements);
    EXPECT_EQ(array.flat_numbers(), c.numbers);
    EXPECT_EQ(array.form, c.form);
  }
  const scenetext::Array& matrices = group.parameter("matrices").array();
  EXPECT_EQ(matrices.elements[1].numbers.size(), 16u);
  const scenetext::Array& names = group.parameter("names").array();
  EXPECT_EQ(names.elements[0].text.text, "a");
  EXPECT_EQ(names.elements[1].text.text, "\n");
  EXPECT_TRUE(names.elements[1].text.hex);
  // Style and form are independent properties: the first comes from how the name is written, the
  // second from how the array is laid out.
  EXPECT_EQ(group.parameter("each").style, Style::Shader);
  EXPECT_EQ(group.parameter("floats").style, Style::Plain);
}

TEST(SceneTextReader, LookupsNameWhatIsMissingOrOfAnotherForm) {
  const Document document = scenetext::parse("group \"g\" {\n\"n\" 0.5,\n}\n");
  const Node& group = document.get(Kind::Group, "g");
  EXPECT_EQ(document.find(Kind::Group, "other"), nullptr);
  EXPECT_EQ(group.find_parameter("missing"), nullptr);
  // Returns the text of the LookupError, or "no error" when the call goes through, so a lookup
  // that wrongly succeeds shows up as a plain mismatch of strings. Other exceptions pass through
  // and fail the test.
  const auto message = [](auto&& call) {
    try {
      call();
    } catch (const scenetext::LookupError& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { group.parameter("missing"); }), "group \"g\" (line 1) has no parameter \"missing\"");
  EXPECT_EQ(message([&] { group.parameter("n").text(); }), "parameter \"n\" (line 2) holds numbers, not a string");
  // There is exactly one number here, but 0.5 is not whole, so integer() has to refuse it and not
  // round.
  EXPECT_EQ(message([&] { group.parameter("n").integer(); }), "parameter \"n\" (line 2) is not a single integer");
  EXPECT_EQ(message([&] { document.get(Kind::Camera, "view"); }), "scene holds no camera \"view\"");
}

TEST(SceneTextReader, RejectsMalformedInputNamingLineAndExpectation) {
  struct Case {
    const char* label;
    std::string text;
    std::size_t line;
    const char* message;
  };
  std::string deep;
  // Opens kMaxDepth + 1 groups, one on each line, so the first one too many is on line kMaxDepth +
  // 1. None is closed, yet the error must be about the depth and not the end of input. The
  // expected message spells out 128 and has to follow a change of the constant.
  for (std::size_t i = 0; i <= scenetext::kMaxDepth; ++i) deep += "group \"g\" {\n";
  // Numbers in the messages come from the texts: "geometry "mesh" {" and its line feed take 18
  // bytes, so the open string starts at offset 18. For the count of 1000, 1000 * 4 = 4000 bytes
  // are needed, and the single float plus the four bytes of "] ,\n" leave 8.
  const Case cases[] = {
      {"unterminated block", "group \"a\" {\nvisible on\n", 3,
       "expected '}' closing group \"a\" (line 1), found end of input"},
      {"stray brace", "render\n}\n", 2, "'}' outside any block"},
      {"unterminated string", "geometry \"mesh\" {\n\"a 1,\n}\n", 2,
       "expected '\"' closing the string that starts at offset 18, found end of line"},
      {"bad kind letter", "geometry \"m\" {\n\"a\" [ " + std::string("\x01\x02\x03", 3) + "d" + le32(0) + "] ,\n}\n", 2,
       "expected a binary kind letter c, f, r or i, found 'd'"},
      {"count past the end", "\"a\" [ " + block('f', 1000, floats({0.5f})) + "] ,\n", 1,
       "truncated binary block of 1000 values of kind f: 4000 bytes needed, 8 left"},
      {"colour count", "\"a\" [ " + block('c', 2, floats({0.5f, 0.5f})) + "] ,\n", 1,
       "colour block of 2 values, which is not three per colour"},
      {"no comma", "geometry \"mesh\" {\n\"a\" 1\n}\n", 2,
       "expected ',' after the value of parameter \"a\" (line 2), found end of line"},
      {"no brace", "group \"a\"\n", 1, "expected '{' opening group \"a\" (line 1), found end of line"},
      {"carriage return", "version 9\r\n", 1,
       "expected end of line after version (line 1), "
       "found byte 0x0d"},
      {"odd hex", "object xX616 {\n}\n", 1, "odd number of hexadecimal digits in the xX string"},
      {"upper-case hex", "object xX6A {\n}\n", 1,
       "expected a lower-case hexadecimal digit in the xX string, found 'A'"},
      {"high byte in quotes", "object \"\xe9\" {\n}\n", 1,
       "byte 0xe9 inside a quoted string (such texts are written as xX)"},
      {"unterminated print", "#print \"abc\"", 1,
       "expected '\"' and end of line closing the #print text, found end of input"},
      {"unknown directive", "#include \"x\"\n", 1, "expected #print, #error, #define or #modify, found '#include'"},
      {"short transform", "transform 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0\n", 1,
       "expected number 16 of 16 after 'transform', found end of line"},
      {"modify without camera", "#modify projection \"p\"\n", 1, "expected 'camera' after #modify, found 'projection'"},
      {"junk after brace", "group \"a\" {\n} x\n", 2,
       "expected end of line after '}' closing group \"a\" (line 1), found 'x'"},
      {"unterminated array", "\"a\" [ 1,2,\n", 2, "expected an array element, found end of input"},
      {"line ends early", "version 9", 1, "expected end of line after version (line 1), found end of input"},
      {"too deep", deep, scenetext::kMaxDepth + 1, "blocks nested deeper than 128"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      scenetext::parse(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const ParseError& error) {
      EXPECT_EQ(error.line(), c.line);
      EXPECT_EQ(error.message(), c.message);
      // An error at the end of input may point just behind the last byte, hence less than or
      // equal.
      EXPECT_LE(error.offset(), c.text.size());
    }
    std::string error;
    EXPECT_FALSE(scenetext::try_parse(c.text, error).has_value());
    // Only a fragment is looked for, because the string may hold more than the bare message, such
    // as the position.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// A small scene with every binary form and an inline shader; it starts with a keyword, so that
// no proper prefix of it is a whole scene.
std::string binary_fixture() {
  // Covers kinds f, r and c, both array forms and an xX string, so cuts and edits can hit a count,
  // raw values, a bracket or a hex digit.
  return "group \"g\" {\n"
         "\"f\" [ " +
         block('f', 2, floats({0.5f, 1.25f})) +
         "] ,\n"
         "\"r\" [ " +
         block('r', 1, doubles({-8.125})) +
         "] ,\n"
         "\"e\" [\n" +
         block('c', 3, floats({0.25f, 0.5f, 1})) +
         " ],\n"
         "surface \"qel_diffuse\" {\n\"n\" xX0a,\n}\n"
         "}\n";
}

// Each input in a heap block of exactly its size, so that AddressSanitizer reports any read
// past the end.
bool parses_exactly(const std::string& text) {
  const std::vector<char> bytes(text.begin(), text.end());
  try {
    scenetext::parse(std::string_view(bytes.data(), bytes.size()));
    return true;
  } catch (const ParseError&) {
    // Only ParseError counts as a rejection; anything else leaves the function and fails the
    // calling test.
    return false;
  }
}

TEST(SceneTextReader, RejectsEveryTruncatedPrefixOfABinaryScene) {
  const std::string text = binary_fixture();
  // Without this, a fixture that had become invalid would be rejected at every length and the loop
  // would prove nothing.
  ASSERT_TRUE(parses_exactly(text));
  // The longest prefix lacks just the final line feed and must still be rejected, as a closing
  // brace has to be followed by the end of its line. The empty text is left out.
  for (std::size_t size = 1; size < text.size(); ++size) {
    EXPECT_FALSE(parses_exactly(text.substr(0, size))) << "prefix of " << size << " bytes";
  }
}

TEST(SceneTextReader, SurvivesRandomBytesAndMutationsOfAValidScene) {
  // Random texts are drawn mostly from the grammar's own bytes so that they get past the first
  // token; any outcome is fine except a crash, a hang or another exception than ParseError.
  std::mt19937 random(20240611);
  // The lengths are given because the second part contains a zero byte, at which a plain C string
  // would end. They have to be adjusted along with the literals: a larger number would read past
  // the literal, a smaller one would drop bytes.
  const std::string alphabet =
      std::string("{}[]\",! \n\t#/xXbX0123456789.-aefnor", 34) + std::string("\x01\x02\x03\x00\xff\r", 6);
  const std::vector<std::string> words = {"group ",  "\"g\" ", "{\n", "}\n", "surface ",
                                          "[ ",      "] ,\n",  "on",  "! 3", "#define shader 1 t ",
                                          "camera ", "xX61",   "0.5 "};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int pieces = static_cast<int>(random() % 40);
    for (int i = 0; i < pieces; ++i) {
      // About a third of the pieces are whole tokens, so that blocks, arrays and shaders get
      // opened; the others are single bytes that break them up.
      if (random() % 3 == 0) {
        text += words[random() % words.size()];
      } else {
        text.push_back(alphabet[random() % alphabet.size()]);
      }
    }
    // The result is ignored on purpose, as a random text may happen to be valid; an empty one
    // occurs too, when pieces is 0.
    parses_exactly(text);
  }
  const std::string valid = binary_fixture();
  for (int round = 0; round < 3000; ++round) {
    std::string text = valid;
    const int edits = 1 + static_cast<int>(random() % 4);
    // The remainder below needs a text that is not empty, and an erase can take up to 8 bytes, so
    // this is checked before each edit.
    for (int i = 0; i < edits && !text.empty(); ++i) {
      const std::size_t at = random() % text.size();
      switch (random() % 3) {
        case 0:
          text[at] = static_cast<char>(random() % 256);
          break;
        case 1:
          // The position is always inside the text, and erase stops at its end when fewer bytes
          // are left than asked for.
          text.erase(at, 1 + random() % 8);
          break;
        default:
          text.insert(at, 1, alphabet[random() % alphabet.size()]);
          break;
      }
    }
    // Here too either outcome is accepted: an edit can write the byte that was there already or
    // change a value without breaking the syntax.
    parses_exactly(text);
  }
}

}  // namespace
