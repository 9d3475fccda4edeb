// Reading of a JSON scene file into a staged scene description. The whole file is validated
// before anything is returned: a file that is not valid JSON or breaks the schema yields no
// description and a message naming the file, the JSON pointer of the offending value and what was
// expected there (e.g. `scene.json: /nodes/3/transform/keys/0/time: expected a time in ticks ...`).
#pragma once

#include "maxsceneload/scene_description.h"

#include <string>

namespace maxscene {

// Nesting deeper than this (objects and arrays) is refused, so that no input can exhaust the stack.
constexpr int kMaxJsonDepth = 64;

// Parses and validates `text`; `fileName` only names the file in the message. True with `scene`
// filled, or false with `error` set and `scene` untouched.
bool ParseSceneText(const std::string& text, const std::string& fileName, SceneDescription& scene, std::string& error);

// Reads the file at `path` and parses it as above; a file that cannot be read is refused with
// the path and the system's reason.
bool ReadSceneFile(const std::string& path, SceneDescription& scene, std::string& error);

}  // namespace maxscene
