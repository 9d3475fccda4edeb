# Warnings for every target of the project; QEL_WARNINGS_AS_ERRORS turns them into errors (CI).
option(QEL_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

function(qel_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # The SDK-shaped headers declare what the SDK declares: overloads that hide each other, and
    # members the stand-in does not use; clang's -Wall warns of both where gcc's does not.
    target_compile_options(${target} PRIVATE -Wno-overloaded-virtual -Wno-unused-private-field)
  endif()
  if(QEL_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
