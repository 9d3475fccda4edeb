# Tests of the runtime's lights, shapes, custom attributes, hair modifier and script binding, for
# every host version (custom attribute names and the script entry differ from 2022 on).
set(lights_shapes_test_sources
  lights_runtime_test.cpp
  shapes_runtime_test.cpp
)
