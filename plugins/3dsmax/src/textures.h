// Texture maps of converted materials: a bitmap texture is referenced by its image file, any
// other map is rendered by the host into a PNG file in the renderer's texture folder, once per
// file path while the plug-in stays loaded.
#pragma once

// Project
#include "materialrecord.h"

// Standard library
#include <string>

class Mesh;
class Mtl;
class Texmap;

// Sets the texture of kind (TextureKind) in the record's material and the record's map channel for
// it. A null map is ignored; a map on a map channel the mesh lacks, and a bitmap texture whose image
// is not loaded, set no texture and are logged with the material. Texture paths are in the
// narrow path form (ToNarrowPath). A map other than a bitmap texture is baked to
// TexturesFolder(record.sceneFile) + material name + "_" + kind word + ".png"; a slash or
// backslash in the narrow material name becomes an underscore there, so the file stays in the
// folder. A map that could not be baked sets no texture; the failure is logged.
void ConvertTexture(MaterialRecord& record, Mtl* mtl, Mesh& mesh, Texmap* map, int kind);
// Renders map into a 1024 x 1024 PNG at path, unless that path was baked before; true when the
// image is there. The folder is created when missing. A failure is logged with the record's
// material, the file and the reason, and the path is not taken for baked, so a later export
// tries again.
bool BakeTexture(MaterialRecord& record, Texmap* map, const std::wstring& path);
// Whether the map is the host's bitmap texture (class (0x240, 0)).
bool IsBitmapTexture(Texmap* map);
// The folder for baked images, ending with a separator: the renderer's resource folder followed
// by "/textures/", from the machine's registry key of major 11, else from the installation the
// live link would use; without an installation the folder "textures" beside sceneFile (the chosen
// scene file); empty when there is neither.
std::wstring TexturesFolder(const std::wstring& sceneFile);
