// The Python script, written beside the frame files of an animation export, with which the
// renderer imports every frame file in turn and renders it to an image.
#pragma once

// Standard library
#include <string>

// Writes base + ".py" (created, or emptied when it exists). base is the chosen scene-file path less
// its extension, as UTF-8; the frames are base0000.nyv .. base<lastFrame>.nyv. Inside the script the
// platform's directory separator becomes a forward slash. A script that cannot be created is not
// written and nothing is reported: the frames are still exported.
void WriteRenderFramesScript(const std::string& base, int lastFrame);

// A Python string literal, in double quotes, that stands for exactly these UTF-8 bytes: backslash,
// quote, line breaks and control characters are escaped, other characters beyond ASCII are written
// as \u or \U escapes, and a byte that is not part of valid UTF-8 as the escape that Python's file
// name decoding gives it (\udc80 .. \udcff), so the script stays ASCII and names the same files.
std::string PythonStringLiteral(const std::string& utf8);
