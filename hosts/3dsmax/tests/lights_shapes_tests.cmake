# Tests of the runtime's lights, shapes, custom attributes, hair modifier and script binding, for
# every host version (custom attribute names and the script entry differ from 2022 on).
function(lights_shapes_tests_per_version year release)
  maxhost_add_test(lights_runtime_test ${year})
  maxhost_add_test(shapes_runtime_test ${year})
endfunction()
qel_for_each_host_version(lights_shapes_tests_per_version)
