# Sources of the runtime's geometry, materials, texture maps and bitmaps, with their control API.
find_package(PNG REQUIRED)
# Tests elsewhere decode the PNG files they check with libpng too.
set_target_properties(PNG::PNG PROPERTIES IMPORTED_GLOBAL TRUE)

list(APPEND maxruntime_sources
  src/mesh.cpp
  src/meshnormalspec.cpp
  src/triobj.cpp
  src/geometry_objects.cpp
  src/imtl.cpp
  src/param_block.cpp
  src/materials.cpp
  src/texmaps.cpp
  src/bitmap.cpp
  src/path.cpp
  src/asset_user.cpp
  src/png_image.cpp
  src/procedural_patterns.cpp
)
list(APPEND maxruntime_link_libraries PNG::PNG)
