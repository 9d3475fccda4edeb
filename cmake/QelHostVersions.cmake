# The host-version matrix: each host year with its release number and SDK API number, and helpers
# that build a target once per host version.
include_guard(DIRECTORY)

set(QEL_HOST_YEARS 2020 2021 2022 2023)
set(QEL_HOST_RELEASE_2020 22000)
set(QEL_HOST_RELEASE_2021 23000)
set(QEL_HOST_RELEASE_2022 24000)
set(QEL_HOST_RELEASE_2023 25000)
set(QEL_HOST_API_2020 55)
set(QEL_HOST_API_2021 57)
set(QEL_HOST_API_2022 60)
set(QEL_HOST_API_2023 62)
set(QEL_HOST_REVISION 0)

# qel_host_release(<year> <out-var>): the MAX_RELEASE of a host year.
function(qel_host_release year out)
  if(NOT DEFINED QEL_HOST_RELEASE_${year})
    message(FATAL_ERROR "unknown host year '${year}' (known: ${QEL_HOST_YEARS})")
  endif()
  set(${out} ${QEL_HOST_RELEASE_${year}} PARENT_SCOPE)
endfunction()

# qel_host_lib_version(<year> <out-var>): the version constant a plug-in library of that year
# reports, release * 65536 + API * 256 + revision, as a hexadecimal literal.
function(qel_host_lib_version year out)
  qel_host_release(${year} release)
  math(EXPR value "${release} * 65536 + ${QEL_HOST_API_${year}} * 256 + ${QEL_HOST_REVISION}"
       OUTPUT_FORMAT HEXADECIMAL)
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# qel_for_each_host_version(<function>): calls <function>(<year> <release>) once per host year, so
# a folder describes its per-version targets once.
function(qel_for_each_host_version fn)
  foreach(year IN LISTS QEL_HOST_YEARS)
    cmake_language(CALL ${fn} ${year} ${QEL_HOST_RELEASE_${year}})
  endforeach()
endfunction()
