// Reading of a model file (OBJ, FBX, 3DS, Collada, glTF, PLY, STL and the other formats the
// importer reads) into a staged scene description, as the host's own import brings one in:
//
// - One host node per node of the file, with its name and parent-relative transform, in the
//   host's axes: Z up, the file's Y-up axes turned a quarter about X (STL, PLY and OFF files keep
//   their coordinates; FBX files follow their own axis settings). The file's root node gives no
//   host node unless it holds meshes, a camera, a light or animation; its transform then moves
//   into its children.
// - The meshes of a node become one editable mesh (triangles; points and lines are dropped) with
//   one material id per distinct material; the node gets that material, or a Multi/Sub-Object
//   material named "<node> materials" when its meshes use several.
// - Texture files are found as the host's import finds them: the path as given, else the file
//   name in the model file's folder and in the bitmap asset folders, else kept as given.
// - Cameras and lights (point as omni, spot as free spot with its cone, directional as free
//   direct; others are left out and noted, as are skins and morph targets) sit on the node of
//   their name; their own axes become the node's transform when the node holds nothing else,
//   else a child node of the camera's or light's name.
// - The first animation of the file is sampled at every host frame (160 ticks) into keyed node
//   transforms; the animation range runs from 0 to its last frame.
#pragma once

#include "maxsceneload/scene_description.h"

#include <string>
#include <vector>

namespace maxscene {

// Reads the file at `path` into `scene` (replacing it). False, with `error` holding the path
// and the importer's message, when the importer cannot read the file or the file is beyond what
// the host can hold (a node tree more than 4096 levels deep, an animation longer than the host's
// time range, too many keys to sample).
// Texture files are looked for by name in `bitmapFolders` too (the host's bitmap asset folders);
// what the host scene leaves out is listed in the scene's notes.
bool ReadModelFile(const std::string& path, SceneDescription& scene, std::string& error,
                   const std::vector<std::string>& bitmapFolders = {});

}  // namespace maxscene
