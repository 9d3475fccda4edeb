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
  src/stb_image_file.cpp
  src/utf8_file.cpp
  src/image_size_limit.cpp
  src/procedural_patterns.cpp
)
# JPEG, TGA and BMP through Debian's stb_image (libstb-dev); its implementation is compiled into
# the runtime, its header included as a system header.
find_path(QEL_STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
if(NOT TARGET maxruntime_stb_image)
  add_library(maxruntime_stb_image INTERFACE)
  target_include_directories(maxruntime_stb_image SYSTEM INTERFACE "${QEL_STB_INCLUDE_DIR}")
endif()
list(APPEND maxruntime_link_libraries PNG::PNG maxruntime_stb_image)
