// Reader of the text scene format as this system writes it: comment lines, "#print" and
// "#error" texts, statements (version, progress, id, flags, render, icon, blobs, attribute,
// transforms, material use, shader assignments), blocks and their "#define" and "#modify"
// forms, parameters in plain and shader style with every value form, inline shaders, text
// arrays and binary array blocks.
//
// What the reader decides where the text alone is ambiguous:
// - A plain parameter whose name is a statement keyword is written exactly like that statement,
//   so it is read as the statement: "flags 16" in a camera is a Flags node, "reflection map"
//   followed by a shader is an AssignShader node (keyword "reflection map"), "material" with a
//   string is a UseMaterial node.
// - A "#print" or "#error" text ends at the first '"' that a line feed follows; it is kept as
//   written, so with indentation on it holds the indentation blanks the writer put into it.
// - "#modify" may stand alone on its line: the camera block it modifies starts on the next.
// - The type of a numbered shader definition ("#define shader N type {") is one word.
// - An element-wise array holds either one binary block or text elements, not both.
//
// Blanks and tabs are accepted between tokens and at line starts, blank lines anywhere.
// Malformed input (unterminated blocks, strings or texts, a stray '}', bad hexadecimal digits,
// a bad binary kind letter, a binary count past the end of the input, a carriage return or a
// byte of 0x80 or more in a quoted string, blocks nested deeper than kMaxDepth) is rejected
// with a ParseError that names the line, the byte offset and what was expected. Arbitrary bytes
// never make the reader read past its input, loop without end or exhaust the stack.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "scenetext_document.h"
#include "scenetext_error.h"

namespace scenetext {

// Deepest nesting of blocks and inline shaders that the reader accepts.
constexpr std::size_t kMaxDepth = 128;

// Reads a whole scene text; throws ParseError on malformed input.
Document parse(std::string_view bytes);

// The same without exceptions: the document, or nothing with `error` set to the ParseError's
// what() text.
std::optional<Document> try_parse(std::string_view bytes, std::string& error);

}  // namespace scenetext
