// The text writer's operations: statements, blocks and their styles and modes, shaders (named,
// numbered, inline and nested), element-wise arrays and protocol breaches.
#include "qelscene_api_file.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "memory_stream.h"
#include "writer_output.h"

namespace {

using namespace std::string_literals;

// Each case gets a writer of its own, so style, indentation and open blocks cannot leak from one
// row to the next. The lambdas that capture by reference use the locals declared here, which
// outlive the loop that calls them.
TEST(WriterStatements, BytesOfEachStatement) {
  const double half = 0.5, quarter = 0.25, minus = -8.125;
  qelMatrix moved;
  moved(3, 0) = 1.25;
  // 1e-50 is below the smallest positive float (about 1.4e-45) and becomes 0, which is why the
  // expected row reads "1.25 0 0 1". Written as a double it would appear as a tiny non-zero
  // number.
  moved(3, 1) = 1e-50;  // converted to float
  struct Case {
    const char* name;
    std::function<void(qelScene_api_file&)> call;
    std::string expected;
  };
  // Matrices are written row by row, so element (3, 0) is the thirteenth number. The printf row
  // shows that its text is not treated as a format: "%s" and "%n" come out as they went in. Shader
  // kinds 1, 2 and 3 select shadow, volume and reflection map, while an unknown kind such as 9
  // falls back to surface, with a comment line in the output saying so.
  const Case cases[] = {
      {"version", [](qelScene_api_file& w) { w.version(9); }, "version 9\n\n"},
      {"version all bits", [](qelScene_api_file& w) { w.version(0xFFFFFFFFu); }, "version 20\n\n"},
      {"progress", [](qelScene_api_file& w) { w.progress("a", 0.5f); }, "progress \"a\" 0.500\n\n"},
      {"id", [](qelScene_api_file& w) { w.id(0xFFFFFFFFu); }, "id 4294967295\n"},
      {"flags", [](qelScene_api_file& w) { w.flags(0x8400); }, "flags 33792\n"},
      {"render", [](qelScene_api_file& w) { EXPECT_TRUE(w.render()); }, "\nrender\n"},
      {"printf unchanged", [](qelScene_api_file& w) { w.printf("50% %s %n\n"); }, "50% %s %n\n"},
      {"print", [](qelScene_api_file& w) { w.print("50% %d"); }, "#print \"50% %d\"\n"},
      {"error", [](qelScene_api_file& w) { w.error("bad %s"); }, "#error \"bad %s\"\n"},
      {"attribute", [](qelScene_api_file& w) { w.attribute("k", "v\n"); }, "attribute \"k\" xX760a\n"},
      {"transform as floats", [&](qelScene_api_file& w) { w.transform(moved); },
       "transform 1 0 0 0 0 1 0 0 0 0 1 0 1.25 0 0 1\n"},
      {"set transform", [&](qelScene_api_file& w) { w.set_transform(moved); },
       "set transform 1 0 0 0 0 1 0 0 0 0 1 0 1.25 0 0 1\n"},
      {"scale", [&](qelScene_api_file& w) { w.scale(half, quarter, minus); }, "scale 0.5 0.25 -8.125\n"},
      {"rotate", [&](qelScene_api_file& w) { w.rotate(half, quarter, minus); }, "rotate 0.5 0.25 -8.125\n"},
      {"translate", [&](qelScene_api_file& w) { w.translate(half, quarter, minus); }, "translate 0.5 0.25 -8.125\n"},
      {"use material", [](qelScene_api_file& w) { EXPECT_TRUE(w.use_material("m")); }, "material \"m\"\n"},
      {"shader id", [](qelScene_api_file& w) { w.assign_shader_id(1, 4); }, "shadow 4\n"},
      {"shader id volume", [](qelScene_api_file& w) { w.assign_shader_id(2, 4); }, "volume 4\n"},
      {"shader id reflection", [](qelScene_api_file& w) { w.assign_shader_id(3, 4); }, "reflection map 4\n"},
      {"shader id other kind", [](qelScene_api_file& w) { w.assign_shader_id(9, 4); },
       "// assuming surface shader\nsurface 4\n"},
      {"link parameter", [](qelScene_api_file& w) { EXPECT_TRUE(w.link_parameter("n", -2)); }, "\"n\" ! -2,\n"},
      {"null assign writes nothing", [](qelScene_api_file& w) { w.assign_shader(0, nullptr); }, ""},
      {"null texts are empty",
       [](qelScene_api_file& w) {
         // A null text becomes a pair of empty quotes where the statement quotes its text; printf
         // quotes nothing, so its null adds no bytes at all.
         w.attribute(nullptr, nullptr);
         w.printf(nullptr);
         w.print(nullptr);
       },
       "attribute \"\" \"\"\n#print \"\"\n"},
  };
  for (const Case& c : cases) {
    WriterOutput out;
    c.call(out.writer());
    EXPECT_EQ(out.all(), c.expected) << c.name;
  }
}

// The whole output is the single "}\n" of end_animation, which proves that the other calls here
// write nothing. It also shows that end_animation closes a brace even without a matching begin.
TEST(WriterStatements, ReservedAndDefaultResults) {
  WriterOutput out;
  qelScene_api& api = out.writer();
  EXPECT_EQ(api.reserved_51(), 10);
  EXPECT_EQ(api.reserved_52(7), 10);
  EXPECT_EQ(api.reserved_53(), 0);
  EXPECT_FALSE(api.reserved_64());
  EXPECT_FALSE(api.connect("localhost", 1, 0));
  EXPECT_FALSE(api.disconnect());
  EXPECT_FALSE(api.link_request(1, 2, 3));
  api.reserved_1();
  api.reserved_58(true);
  EXPECT_EQ(api.end_animation(), 0);
  EXPECT_EQ(out.all(), "}\n");
}

// Opening line of each block, and the parameter style inside it and after it.
TEST(WriterBlocks, OpeningLinesAndStyles) {
  // PT_BOOL values are handed over as a pointer to int.
  const int on = 1;
  struct Case {
    const char* name;
    std::function<bool(qelScene_api_file&)> begin;
    std::function<void(qelScene_api_file&)> end;
    std::string opening;
    bool plain_inside;
    bool plain_after;
  };
  // Two parameter styles exist: plain, as in `visible on`, and shader style with a quoted name and
  // a trailing comma. Groups, objects, options, cameras and images switch to plain and go back to
  // shader style when they end; the other blocks stay in shader style. Output is the reverse case:
  // shader style inside and plain after it, whatever was in force before. A numbered shader writes
  // its type without quotes, unlike a named one.
  const Case cases[] = {
      {"group", [](qelScene_api_file& w) { return w.begin_group("g", true); },
       [](qelScene_api_file& w) { w.end_group(); }, "\ngroup \"g\" {\n", true, false},
      {"group define", [](qelScene_api_file& w) { return w.begin_group("g", false); },
       [](qelScene_api_file& w) { w.end_group(); }, "\n#define group \"g\" {\n", true, false},
      {"object", [](qelScene_api_file& w) { return w.begin_object("o", true); },
       [](qelScene_api_file& w) { w.end_object(); }, "object \"o\" {\n", true, false},
      {"object define", [](qelScene_api_file& w) { return w.begin_object("o", false); },
       [](qelScene_api_file& w) { w.end_object(); }, "#define object \"o\" {\n", true, false},
      {"geometry", [](qelScene_api_file& w) { return w.begin_geometry("mesh"); },
       [](qelScene_api_file& w) { w.end_geometry(); }, "geometry \"mesh\" {\n", false, false},
      {"animation", [](qelScene_api_file& w) { return w.begin_animation("keys", "a"); },
       [](qelScene_api_file& w) { w.end_animation(); }, "animation \"keys\" \"a\" {\n", false, false},
      {"accel", [](qelScene_api_file& w) { return w.begin_accel("bvh"); }, [](qelScene_api_file& w) { w.end_accel(); },
       "\naccel \"bvh\" {\n", false, false},
      {"load", [](qelScene_api_file& w) { return w.begin_load("m"); }, [](qelScene_api_file& w) { w.end_load(); },
       "load \"m\" {\n", false, false},
      {"light", [](qelScene_api_file& w) { return w.begin_light("l"); }, [](qelScene_api_file& w) { w.end_light(); },
       "\nlight \"l\" {\n", false, false},
      {"material", [](qelScene_api_file& w) { return w.begin_material("m", true); },
       [](qelScene_api_file& w) { w.end_material(); }, "material \"m\" {\n", false, false},
      {"material define", [](qelScene_api_file& w) { return w.begin_material("m", false); },
       [](qelScene_api_file& w) { w.end_material(); }, "\n#define material \"m\" {\n", false, false},
      {"matrix", [](qelScene_api_file& w) { return w.begin_matrix("x"); }, [](qelScene_api_file& w) { w.end_matrix(); },
       "#define matrix \"x\" {\n", false, false},
      {"options", [](qelScene_api_file& w) { return w.begin_options(); }, [](qelScene_api_file& w) { w.end_options(); },
       "\noptions {\n", true, false},
      {"camera", [](qelScene_api_file& w) { return w.begin_camera("cam"); },
       [](qelScene_api_file& w) { w.end_camera(); }, "\ncamera \"cam\" {\n", true, false},
      {"camera without name", [](qelScene_api_file& w) { return w.begin_camera(nullptr); },
       [](qelScene_api_file& w) { w.end_camera(); }, "\ncamera {\n", true, false},
      {"image", [](qelScene_api_file& w) { return w.begin_image(); }, [](qelScene_api_file& w) { w.end_image(); },
       "\nimage {\n", true, false},
      {"output sets plain style after", [](qelScene_api_file& w) { return w.begin_output("a", "b", "c"); },
       [](qelScene_api_file& w) { w.end_output(); }, "output \"a\" \"b\" \"c\" {\n", false, true},
      {"named shader", [](qelScene_api_file& w) { return w.begin_shader("n", "t"); },
       [](qelScene_api_file& w) { w.end_shader(); }, "#define shader \"n\" \"t\" {\n", false, false},
      {"numbered shader", [](qelScene_api_file& w) { return w.define_shader("qel_diffuse", 4); },
       [](qelScene_api_file& w) { w.end_shader(); }, "#define shader 4 qel_diffuse {\n", false, false},
  };
  const std::string plain = "visible on\n", shader = "\"visible\" on,\n";
  for (const Case& c : cases) {
    WriterOutput out;
    EXPECT_TRUE(c.begin(out.writer())) << c.name;
    // Written once inside the block and once after it, so a style that is set wrongly and one that
    // is not restored fail separately.
    out->parameter("visible", PT_BOOL, &on);
    c.end(out.writer());
    out->parameter("visible", PT_BOOL, &on);
    EXPECT_EQ(out.all(), c.opening + (c.plain_inside ? plain : shader) + "}\n" + (c.plain_after ? plain : shader))
        << c.name;
  }
}

// Traced from the initial shader style: the group saves shader and sets plain, the geometry saves
// plain and sets shader, and its end brings plain back for "b". Output then sets shader without
// saving; the object saves that and restores it, so "c" is in shader style. end_output sets plain,
// and end_group pops the style saved first, so "d" is in shader style again.
TEST(WriterBlocks, StylesAreRestoredFromTheStack) {
  const int on = 1;
  WriterOutput out;
  out->begin_group("g", true);
  out->begin_geometry("mesh");
  out->parameter("a", PT_BOOL, &on);
  out->end_geometry();
  out->parameter("b", PT_BOOL, &on);
  out->begin_output("a", "b", "c");  // shader style, not saved
  out->begin_object("o", true);
  out->end_object();
  out->parameter("c", PT_BOOL, &on);
  out->end_output();
  // fresh() hands back the text added since its previous call, while all() still returns
  // everything, so the later fresh() covers just end_group and "d".
  out.fresh();
  out->end_group();
  out->parameter("d", PT_BOOL, &on);
  const std::string text = out.all();
  EXPECT_NE(text.find("\"a\" on,\n}\nb on\n"), std::string::npos) << text;
  EXPECT_NE(text.find("}\n\"c\" on,\n"), std::string::npos) << text;
  EXPECT_EQ(out.fresh(), "}\n\"d\" on,\n");
}

// An open group does not block a camera, but an open object refuses options, camera and image. A
// refused begin returns false and leaves the output untouched.
TEST(WriterBlocks, OptionsCameraAndImageOpenOnlyAtTopLevel) {
  WriterOutput out;
  out->begin_group("g", true);
  EXPECT_TRUE(out->begin_camera(nullptr)) << "a camera may be opened inside a group";
  out->end_camera();
  out.fresh();
  out->begin_object("o", true);
  out.fresh();
  EXPECT_FALSE(out->begin_options());
  EXPECT_FALSE(out->begin_camera("c"));
  EXPECT_FALSE(out->begin_image());
  EXPECT_EQ(out.fresh(), "");
  EXPECT_FALSE(out->modify_camera("c"));
  // modify_camera writes its keyword before it tries to open the camera, so the keyword stays in
  // the output even when the camera is refused.
  EXPECT_EQ(out.fresh(), "#modify ");
  out->end_camera();  // its begin failed: nothing written, but top level again
  EXPECT_EQ(out.fresh(), "");
  // Succeeds although end_object was never called, because the end_camera above already put the
  // writer back at top level.
  EXPECT_TRUE(out->begin_image());
  out->end_options();  // not the open block: nothing written, top level again
  out->end_image();
  EXPECT_EQ(out.fresh(), "\nimage {\n");
}

TEST(WriterBlocks, ModifyCameraGoesThroughTheTable) {
  // A subclass sees begin_camera called for modify_camera.
  struct Recording : qelScene_api_file {
    using qelScene_api_file::qelScene_api_file;
    // `seen` is a std::string and must not be assigned a null pointer, so this test always passes
    // a camera name.
    bool begin_camera(const char* name) override {
      seen = name;
      return qelScene_api_file::begin_camera(name);
    }
    std::string seen;
  };
  qeltest::MemoryStream stream;
  {
    // The inner scope destroys the writer before the stream's contents are read, so the comparison
    // sees its complete output.
    Recording writer(stream.stream(), true);
    EXPECT_TRUE(writer.modify_camera("cam"));
    EXPECT_EQ(writer.seen, "cam");
  }
  EXPECT_EQ(stream.contents(), "#modify \ncamera \"cam\" {\n");
}

// Options value 0 turns indentation on, with one space for each open block: the object line has
// one, its parameter two.
TEST(WriterBlocks, IndentationFollowsTheBlocks) {
  const int count = 3;
  WriterOutput out;
  out->set_options(0);
  out->begin_group("scene", false);
  out->begin_object("box", true);
  out->parameter("n", PT_INT, &count);
  out->end_object();
  out->end_group();
  // Still writes a brace, but the level does not drop below zero: the next line starts in the
  // first column.
  out->end_group();  // without its begin
  out->printf("x\n");
  EXPECT_EQ(out.all(),
            "\n#define group \"scene\" {\n"
            " object \"box\" {\n"
            "  n 3\n"
            " }\n"
            "}\n"
            "}\n"
            "x\n");
}

TEST(WriterBlocks, ExampleScene) {
  const int count = 3;
  WriterOutput out;
  out->begin_group("scene", true);
  out->begin_object("box", true);
  // A default-constructed matrix is the identity, as the expected line shows.
  out->set_transform(qelMatrix());
  out->begin_geometry("mesh");
  out->parameter("count", PT_INT, &count);
  out->end_geometry();
  out->end_object();
  out->end_group();
  EXPECT_EQ(out.all(),
            "\ngroup \"scene\" {\n"
            "object \"box\" {\n"
            "set transform 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n"
            "geometry \"mesh\" {\n"
            "\"count\" 3,\n"
            "}\n}\n}\n");
}

// A begin_shader with a null name starts a capture: everything up to end_shader goes into a
// ShaderBuffer instead of the file. The captured text reaches the file when the buffer is passed
// to assign_shader or inline_parameter, and it can be used more than once. It ends at the brace
// without a newline; the statement using it adds its own ending.
TEST(WriterShaders, InlineShaderIsCapturedAndAssigned) {
  const qelColor grey(0.8f, 0.8f, 0.8f);
  WriterOutput out;
  EXPECT_TRUE(out->begin_shader(nullptr, "qel_diffuse"));
  ShaderBuffer* shader = out->current_shader();
  ASSERT_NE(shader, nullptr);
  out->parameter("diffuse", PT_COLOR, &grey);
  out->end_shader();
  // Ending the capture keeps the buffer current, so it can also be fetched after end_shader.
  EXPECT_EQ(out->current_shader(), shader);
  EXPECT_EQ(out.fresh(), "") << "captured text reaches the file only where it is used";
  const std::string text = "\"qel_diffuse\" {\n\"diffuse\" 0.8 0.8 0.8,\n}";
  EXPECT_EQ(shader->text(), text);
  EXPECT_EQ(shader->length(), static_cast<int>(text.size()));
  EXPECT_FALSE(shader->holds_binary());
  EXPECT_STREQ(shader->name(), "ERROR");
  out->assign_shader(0, shader);
  EXPECT_EQ(out.fresh(), "surface " + text + "\n");
  out->assign_shader(7, shader);
  EXPECT_EQ(out.fresh(), "// assuming surface shader\nsurface " + text + "\n");
  out->inline_parameter("s", shader);
  EXPECT_EQ(out.fresh(), "\"s\" ! " + text + ",\n");
  // A null shader still writes the entry, with nothing between the "!" and the comma.
  out->inline_parameter("s", nullptr);
  EXPECT_EQ(out.fresh(), "\"s\" ! ,\n");
}

// push_shader and pop_shader bracket an inner capture so that the outer buffer becomes current
// again. After the pop, the inner text is copied into the outer one, and the outer text reaches
// the file in a single assignment.
TEST(WriterShaders, NestedInlineShadersFollowTheProtocol) {
  const float half = 0.5f;
  WriterOutput out;
  out->begin_shader(nullptr, "outer");
  ShaderBuffer* outer = out->current_shader();
  out->push_shader();
  out->begin_shader(nullptr, "inner");
  out->parameter("x", PT_FLOAT, &half);
  out->end_shader();
  // Has to be fetched before pop_shader, after which current_shader() returns the outer buffer.
  ShaderBuffer* inner = out->current_shader();
  ASSERT_NE(inner, outer);
  out->parameter("late", PT_FLOAT, &half);  // still the inner buffer until pop_shader
  out->pop_shader();
  EXPECT_EQ(out->current_shader(), outer);
  out->inline_parameter("tex", inner);
  // PT_SHADER takes the address of the buffer pointer, not the pointer itself. Its output differs
  // from inline_parameter by lacking the "!".
  out->parameter("ref", PT_SHADER, &inner);
  out->end_shader();
  EXPECT_EQ(out.fresh(), "");
  EXPECT_STREQ(inner->text(), "\"inner\" {\n\"x\" 0.5,\n}\"late\" 0.5,\n");
  out->assign_shader(1, out->current_shader());
  EXPECT_EQ(out.fresh(),
            "shadow \"outer\" {\n"
            "\"tex\" ! \"inner\" {\n\"x\" 0.5,\n}\"late\" 0.5,\n,\n"
            "\"ref\" \"inner\" {\n\"x\" 0.5,\n}\"late\" 0.5,\n,\n"
            "}\n");
}

// The shader's lines each gain two spaces on top of their own indentation: the captured ` "x"`
// with one space comes out with three, and the closing brace with two. The level then returns to
// where it was, so "after" starts in the first column.
TEST(WriterShaders, ShaderParameterIsWrittenAtLevelTwo) {
  const float half = 0.5f;
  WriterOutput out;
  out->set_options(0);
  out->begin_shader(nullptr, "t");
  out->parameter("x", PT_FLOAT, &half);
  out->end_shader();
  ShaderBuffer* shader = out->current_shader();
  EXPECT_STREQ(shader->text(), "\"t\" {\n \"x\" 0.5,\n}");
  out->parameter("s", PT_SHADER, &shader);
  out->printf("after\n");
  EXPECT_EQ(out.all(), "\"s\"   \"t\" {\n   \"x\" 0.5,\n  },\nafter\n");
}

// A numbered definition suspends the open capture: "x" goes to the file, and after the first
// end_shader the capture resumes, so "y" lands in the buffer of "t".
TEST(WriterShaders, NumberedShaderInsideACaptureGoesToTheFile) {
  const float half = 0.5f;
  WriterOutput out;
  out->begin_shader(nullptr, "t");
  EXPECT_TRUE(out->define_shader("qel_diffuse", 4));
  out->parameter("x", PT_FLOAT, &half);
  out->end_shader();
  out->parameter("y", PT_FLOAT, &half);
  out->end_shader();
  EXPECT_EQ(out.all(), "#define shader 4 qel_diffuse {\n\"x\" 0.5,\n}\n");
  EXPECT_STREQ(out->current_shader()->text(), "\"t\" {\n\"y\" 0.5,\n}");
}

// The integer 0 puts zero bytes in the middle of the captured text, so a C string read would stop
// early. length() gives the true size, and assign_shader has to copy by it.
TEST(WriterShaders, BinaryCaptureIsCopiedWithItsZeros) {
  const int ints[2] = {0, 1};
  const ParameterArray array{ints, 2};
  WriterOutput out(true);
  out->begin_shader(nullptr, "t");
  out->parameter("a", PT_INT_ARRAY, &array);
  out->end_shader();
  ShaderBuffer* shader = out->current_shader();
  EXPECT_TRUE(shader->holds_binary());
  const std::string text = "\"t\" {\n\"a\" [ " + block_header('i', 2) + bytes_of(ints, 2) + "] ,\n}";
  EXPECT_EQ(std::string(shader->text(), static_cast<std::size_t>(shader->length())), text);
  out->assign_shader(0, shader);
  EXPECT_EQ(out.all(), "surface " + text + "\n");
}

// The buffer grows while it is being read, with and without indentation.
TEST(WriterShaders, AssigningTheCaptureToItself) {
  // At 5000 characters the copy is large enough to make the buffer grow while its own text is the
  // source; a pointer into the old storage would dangle.
  const std::string big(5000, 'z');
  for (const bool indented : {false, true}) {
    WriterOutput out;
    if (indented) out->set_options(0);
    out->begin_shader(nullptr, "t");
    ShaderBuffer* shader = out->current_shader();
    out->printf(big.c_str());
    out->assign_shader(0, shader);
    out->end_shader();
    // The "surface " keyword is appended before the copy is taken, so it appears in both halves.
    // Without indentation the source is 6 + 5000 + 8 = 5014 characters; it is doubled to 10028,
    // and the newline and closing brace make 10030. The source length is fixed before copying,
    // otherwise the loop would chase its own output.
    const std::string expected = indented
                                     ? "\"t\" {\n " + big + " surface " + " \"t\" {\n  " + big + " surface " + " \n}"
                                     : "\"t\" {\n" + big + "surface " + "\"t\" {\n" + big + "surface " + "\n}";
    EXPECT_EQ(shader->text(), expected) << (indented ? "indented" : "not indented");
  }
}

TEST(WriterShaders, BreachesAreSafe) {
  const float half = 0.5f;
  WriterOutput out;
  out->pop_shader();
  EXPECT_EQ(out->current_shader(), nullptr) << "empty shader stack";
  out->begin_shader(nullptr, "t");
  out->pop_shader();  // pops the null that begin_shader saved: capture on, no buffer
  EXPECT_EQ(out->current_shader(), nullptr);
  // The capture is on but has no buffer, so this text is dropped instead of leaking into the file.
  out->parameter("lost", PT_FLOAT, &half);
  out->end_shader();
  out->end_shader();  // without its begin: closes at top level
  out->parameter("kept", PT_FLOAT, &half);
  EXPECT_EQ(out.all(), "}\n\"kept\" 0.5,\n");
  EXPECT_FALSE(out->failed());
}

// Elements are joined by ", ", and a new line starts once six numbers are on the current one: six
// ints, or two colours of three components each. The separator depends on the position and not on
// the value, so two null ints still give ", " followed by the closing " ]".
TEST(WriterArrays, ElementWiseText) {
  const qelColor grey(0.5f, 0.25f, 1.25f);
  const double half = 0.5;
  // PT_STRING_INDIRECT expects the address of a character pointer, hence `&text` in the table.
  const char* text = "t";
  struct Case {
    const char* name;
    ParameterType type;
    const void* value;
    int count;
    std::string expected;
  };
  const int one = 1;
  const Case cases[] = {
      {"five ints", PT_INT, &one, 5, "\"a\" [\n1, 1, 1, 1, 1 ],\n"},
      {"seven ints break before the seventh", PT_INT, &one, 7, "\"a\" [\n1, 1, 1, 1, 1, 1,\n1 ],\n"},
      {"colours two to a line", PT_COLOR, &grey, 3, "\"a\" [\n0.5 0.25 1.25, 0.5 0.25 1.25,\n0.5 0.25 1.25 ],\n"},
      {"doubles", PT_DOUBLE, &half, 2, "\"a\" [\n0.5000000000000000, 0.5000000000000000 ],\n"},
      {"texts", PT_STRING_INDIRECT, &text, 2, "\"a\" [\n\"t\", \"t\" ],\n"},
      {"null values keep the separators", PT_INT, nullptr, 2, "\"a\" [\n,  ],\n"},
  };
  for (const Case& c : cases) {
    WriterOutput out;
    EXPECT_TRUE(out->begin_array("a"));
    for (int i = 0; i < c.count; ++i) out->array_element(c.type, c.value);
    out->end_array();
    EXPECT_EQ(out.all(), c.expected) << c.name;
  }
}

// The line-break counter starts again with each array: "a" ends after seven elements, and "b"
// still begins on its first line. Both the first and the continuation lines are indented.
TEST(WriterArrays, ElementWiseTextIndentsAndRestartsCounting) {
  const int one = 1;
  WriterOutput out;
  out->set_options(0);
  out->begin_array("a");
  for (int i = 0; i < 7; ++i) out->array_element(PT_INT, &one);
  out->end_array();
  out->begin_array("b");
  out->array_element(PT_INT, &one);
  out->end_array();
  out->printf("x\n");
  EXPECT_EQ(out.all(), "\"a\" [\n 1, 1, 1, 1, 1, 1,\n 1 ],\n\"b\" [\n 1 ],\nx\n");
}

// In binary mode the elements are collected and written as one block by end_array, because the
// header in front of them carries the final count.
TEST(WriterArrays, ElementWiseBinary) {
  const int ints[3] = {1, -2, 3};
  const qelColor colours[2] = {{0.5f, 0.25f, 1.25f}, {1.0f, 0.0f, -8.125f}};
  const float floats[2] = {0.5f, -8.125f};
  const double half = 0.5;
  {
    WriterOutput out(true);
    out->begin_array("a");
    for (const int& v : ints) out->array_element(PT_INT, &v);
    // A null element is skipped in binary mode: the header counts 3, not 4. Text mode keeps its
    // separator instead.
    out->array_element(PT_INT, nullptr);
    EXPECT_EQ(out.all(), "\"a\" [\n") << "nothing is written before end_array";
    out->end_array();
    EXPECT_EQ(out.all(), "\"a\" [\n" + block_header('i', 3) + bytes_of(ints, 3) + " ],\n");
  }
  {
    WriterOutput out(true);
    out->begin_array("c");
    // The header counts single floats, so two colours are announced as 6.
    for (const qelColor& c : colours) out->array_element(PT_COLOR, &c);
    out->end_array();
    out->begin_array("f");
    for (const float& f : floats) out->array_element(PT_FLOAT, &f);
    out->end_array();
    out->begin_array("d");  // doubles have no element-wise binary form
    out->array_element(PT_DOUBLE, &half);
    out->end_array();
    out->begin_array("e");
    out->end_array();
    EXPECT_EQ(out.all(), "\"c\" [\n" + block_header('c', 6) + bytes_of(colours, 2) + " ],\n" + "\"f\" [\n" +
                             block_header('f', 2) + bytes_of(floats, 2) + " ],\n" +
                             "\"d\" [\n0.5000000000000000 ],\n\"e\" [\n ],\n");
  }
}

// The first value was already collected as binary and the second is written at once as text, so
// the text "1" comes before the block holding the earlier value. end_array therefore has to flush
// whatever was collected, not look at the current mode.
TEST(WriterArrays, CollectedValuesSurviveSwitchingBinaryOff) {
  const int one = 1;
  WriterOutput out(true);
  out->begin_array("a");
  out->array_element(PT_INT, &one);
  out->set_options(0x400000);  // binary arrays off
  out->array_element(PT_INT, &one);
  out->end_array();
  EXPECT_EQ(out.all(), "\"a\" [\n1" + block_header('i', 1) + bytes_of(&one, 1) + " ],\n");
}

// set_options overrides the constructor's choice: the writer starts with binary arrays, and 0
// turns them off. Bit 0x2 turns them on and bit 0x400000 turns indentation off, so "a" is indented
// text, "b" indented binary and "c" binary in the first column, although the geometry is still
// open.
TEST(WriterOptions, SetOptionsSwitchesBinaryArraysAndIndentation) {
  const float floats[1] = {0.5f};
  const ParameterArray array{floats, 1};
  WriterOutput out(true);
  out->set_options(0);
  out->begin_geometry("g");
  out->parameter("a", PT_FLOAT_ARRAY, &array);
  out->set_options(0x2);
  out->parameter("b", PT_FLOAT_ARRAY, &array);
  out->set_options(0x400002);
  out->parameter("c", PT_FLOAT_ARRAY, &array);
  EXPECT_EQ(out.all(), "geometry \"g\" {\n \"a\" [ 0.5 ] ,\n \"b\" [ " + block_header('f', 1) + bytes_of(floats, 1) +
                           "] ,\n\"c\" [ " + block_header('f', 1) + bytes_of(floats, 1) + "] ,\n");
}

}  // namespace
