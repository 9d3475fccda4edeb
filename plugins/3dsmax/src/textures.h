// Texture maps of converted materials: a bitmap texture is referenced by its image file, any
// other map is rendered by the host into a PNG file in the renderer's texture folder, once per
// file path while the plug-in stays loaded.
#pragma once

// Standard library
#include <string>

struct MaterialRecord;
class Mesh;
class Mtl;
class Texmap;

// Sets the texture of kind (TextureKind) in the record's material and the record's map channel for
// it. A null map, or one on a map channel the mesh lacks, is ignored. A map other than a bitmap
// texture is baked to TexturesFolder() + material name + "_" + kind word + ".png"; a slash or
// backslash in the material name becomes an underscore there, so the file stays in the folder.
void ConvertTexture(MaterialRecord& record, Mtl* mtl, Mesh& mesh, Texmap* map, int kind);
// Renders map into a 1024 x 1024 PNG at path, unless that path was baked before. The folder is
// created when missing. A path whose image could not be written is forgotten again, so a later
// export retries it.
void BakeTexture(MaterialRecord& record, Texmap* map, const std::wstring& path);
// Whether the map is the host's bitmap texture (class (0x240, 0)).
bool IsBitmapTexture(Texmap* map);
// The renderer's resource folder (registry) followed by "/textures/"; without the registry value
// "/textures/" alone.
std::wstring TexturesFolder();
