// The Python script, written beside the frame files of an animation export, with which the
// renderer imports every frame file in turn and renders it to an image.
#pragma once

// Standard library
#include <cstdint>
#include <string>

// The script's path: base + ".py".
std::string RenderFramesScriptPath(const std::string& base);

// Writes base + ".py" (created, or emptied when it exists). base is the chosen scene-file path less
// its extension, as UTF-8; the frames are base0000.nyv .. base<lastFrame>.nyv. Inside the script the
// platform's directory separator becomes a forward slash. False when the script cannot be created
// or written in full (its folder is missing or a file, the disk is full); then failure, when given,
// holds the system's reason and no part of the script is left behind (a part that cannot be
// removed is logged with its path).
bool WriteRenderFramesScript(const std::string& base, std::int64_t lastFrame, std::string* failure = nullptr);

// Removes the script of base; false with the system's reason in failure when it cannot be removed
// (a script that does not exist counts as removed).
bool RemoveRenderFramesScript(const std::string& base, std::string* failure = nullptr);

// A Python string literal, in double quotes, that stands for exactly these UTF-8 bytes: backslash,
// quote, line breaks and control characters are escaped, other characters beyond ASCII are written
// as \u or \U escapes, and a byte that is not part of valid UTF-8 as the escape that Python's file
// name decoding gives it (\udc80 .. \udcff), so the script stays ASCII and names the same files.
std::string PythonStringLiteral(const std::string& utf8);
