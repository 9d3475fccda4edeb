# Tests of the runtime's geometry, materials, texture maps and bitmaps, once per host version
# (the material headers differ between versions).
set(geometry_test_sources
  geometry_mesh_test.cpp
  geometry_objects_test.cpp
  geometry_materials_test.cpp
)
