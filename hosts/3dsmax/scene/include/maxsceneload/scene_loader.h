// Loading of a JSON scene file into the host runtime's scene through the runtime's control API.
#pragma once

#include "maxsceneload/scene_description.h"

#include <string>

namespace maxscene {

// Replaces the host scene by the described one (the scene is reset first). Every object, texture
// and material is built before the scene is touched, so a description that cannot be built leaves
// the scene as it was; false then, with `error` naming what could not be built.
bool BuildScene(const SceneDescription& scene, std::string& error);

// Reads, validates and builds the file at `path`. False, with the file, the place in it and what
// was expected (see ReadSceneFile), when it is refused; the host scene is then untouched.
bool LoadSceneFile(const std::string& path, std::string& error);

// The wide form of a UTF-8 text (the reader accepts only valid UTF-8).
std::wstring WideText(const std::string& text);
// The UTF-8 form of a wide text.
std::string NarrowText(const std::wstring& text);

}  // namespace maxscene
