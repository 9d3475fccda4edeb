# Cross build for 64-bit Windows with MinGW-w64 (the posix-thread compilers of Debian's
# g++-mingw-w64-x86-64-posix), the resource compiler windres, and a static runtime, so that the
# programs and libraries need no MinGW DLL beside them. Programs built here run under Wine through
# cmake/wine-run.sh (tests, test discovery), each test run in its own Wine prefix under the build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QEL_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QEL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QEL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QEL_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${QEL_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${QEL_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

# The third-party libraries of the Windows build (scripts/windows-deps.sh) and MinGW's own.
set(QEL_WINDOWS_DEPS_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../../build/windows-deps" CACHE PATH
  "Prefix of the third-party libraries built for Windows")
get_filename_component(QEL_WINDOWS_DEPS_PREFIX "${QEL_WINDOWS_DEPS_PREFIX}" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH "${QEL_WINDOWS_DEPS_PREFIX}" /usr/${QEL_MINGW_TRIPLET})

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# zlib is linked in, as the rest of the runtime is.
set(ZLIB_USE_STATIC_LIBS ON)

# Static libgcc, libstdc++ and winpthread. Shared libraries export only what they mean to: without
# --exclude-libs a DLL would re-export the runtime it linked, and a module linking that DLL would
# see two copies of _Unwind_Resume and pthread_mutex_lock.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -Wl,--exclude-libs,ALL")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -Wl,--exclude-libs,ALL")

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../wine-run.sh" "${CMAKE_BINARY_DIR}/wine/prefix")
