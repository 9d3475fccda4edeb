# Warnings for every target of the project; QEL_WARNINGS_AS_ERRORS turns them into errors (CI).
option(QEL_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

function(qel_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QEL_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
