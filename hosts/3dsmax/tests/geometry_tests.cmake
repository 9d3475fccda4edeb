# Tests of the runtime's geometry, materials, texture maps and bitmaps, once per host version
# (the material headers differ between versions).
set(geometry_test_sources
  geometry_mesh_test.cpp
  geometry_objects_test.cpp
  geometry_materials_test.cpp
  geometry_image_files_test.cpp
)
# Test JPEG files come from stb_image_write, whose colour conversion the undefined-behaviour
# sanitizer reports; that file is built without it.
set(host_jpeg_fixture "${CMAKE_CURRENT_LIST_DIR}/jpeg_fixture.cpp")
set_source_files_properties("${host_jpeg_fixture}" PROPERTIES COMPILE_OPTIONS "-fno-sanitize=undefined")
