# qel_add_resources(<target> <script.rc>): compiles the resource script (the Windows form) into
# tables linked into <target>, where LoadStringW and DialogBoxParamW find them by the module's
# handle. For a static library, every module that links it gets its own copy of the tables.
# A faulty script fails the build with the file, the line and what was expected.
# On Windows the resource compiler of the toolchain (windres) compiles the script as it is.
function(qel_add_resources target script)
  get_filename_component(script_path "${script}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(WIN32)
    get_filename_component(script_dir "${script_path}" DIRECTORY)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      set(objects ${target}_resources)
      add_library(${objects} OBJECT "${script_path}")
      target_include_directories(${objects} PRIVATE "${script_dir}")
      target_link_libraries(${target} INTERFACE "$<TARGET_OBJECTS:${objects}>")
      add_dependencies(${target} ${objects})
    else()
      target_sources(${target} PRIVATE "${script_path}")
      set_property(SOURCE "${script_path}" TARGET_DIRECTORY ${target} APPEND PROPERTY INCLUDE_DIRECTORIES "${script_dir}")
    endif()
    return()
  endif()
  get_filename_component(script_name "${script}" NAME_WE)
  get_filename_component(script_dir "${script_path}" DIRECTORY)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${target}_${script_name}_resources.cpp")
  add_custom_command(OUTPUT "${output}"
    COMMAND qelrc "${script_path}" "${output}" --depfile "${output}.d" -I "${script_dir}"
    DEPENDS qelrc "${script_path}"
    DEPFILE "${output}.d"
    COMMENT "Compiling the resource script ${script}"
    VERBATIM)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    set(objects ${target}_resources)
    add_library(${objects} OBJECT "${output}")
    qel_target_warnings(${objects})
    target_link_libraries(${objects} PRIVATE qelplatformui)
    target_link_libraries(${target} INTERFACE qelplatformui "$<TARGET_OBJECTS:${objects}>")
    add_dependencies(${target} ${objects})
  else()
    target_sources(${target} PRIVATE "${output}")
    target_link_libraries(${target} PRIVATE qelplatformui)
  endif()
endfunction()
