# Cross build for 64-bit Windows with Debian's mingw-w64 (posix thread model, which
# std::thread and std::mutex need). Programs link statically, so they need no DLL
# beyond the system's, and run under Wine for the tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

# The prefix that scripts/windows-deps fills, then the toolchain's own; never the
# build machine's headers or libraries.
cmake_path(SET default_deps NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps")
set(PARCELWRIGHT_WINDOWS_DEPS "${default_deps}" CACHE PATH "Libraries built for Windows by scripts/windows-deps")
set(CMAKE_FIND_ROOT_PATH ${PARCELWRIGHT_WINDOWS_DEPS} /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${PARCELWRIGHT_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# C99 formats (%zu, %lld) at run time, as the compiler checks them.
add_compile_definitions(__USE_MINGW_ANSI_STDIO=1)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(ZLIB_USE_STATIC_LIBS ON)

find_program(WINE wine)
if(WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE})
endif()
