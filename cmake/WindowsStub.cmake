# A Linux build carries the Windows installer stub too when the mingw-w64 cross
# compiler is installed (scripts/setup), so that `pack --for windows` makes packages
# for Windows. The stub comes from a cross build of only the stub and the layers
# below it, which needs none of the other dependencies. Sets
# PARCELWRIGHT_WINDOWS_STUB to the program's path, or leaves it empty.
set(PARCELWRIGHT_WINDOWS_STUB "")
option(PARCELWRIGHT_CARRY_WINDOWS_STUB "Build the Windows installer stub where the cross compiler is installed" ON)
set(PARCELWRIGHT_WINDOWS_TOOLCHAIN ${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
    CACHE FILEPATH "The toolchain file of the Windows stub's cross build")
if(WIN32 OR NOT PARCELWRIGHT_CARRY_WINDOWS_STUB)
  return()
endif()
find_program(PARCELWRIGHT_MINGW_CXX x86_64-w64-mingw32-g++-posix)
if(NOT PARCELWRIGHT_MINGW_CXX OR NOT EXISTS ${PARCELWRIGHT_WINDOWS_TOOLCHAIN})
  message(STATUS "No Windows installer stub: the mingw-w64 cross compiler is not installed (scripts/setup)")
  return()
endif()

include(ExternalProject)
set(stub_build ${PROJECT_BINARY_DIR}/windows-stub)
set(PARCELWRIGHT_WINDOWS_STUB ${stub_build}/bin/extractor.exe)
ExternalProject_Add(windows_stub
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${stub_build}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PARCELWRIGHT_WINDOWS_TOOLCHAIN} -DCMAKE_BUILD_TYPE=MinSizeRel
             -DPARCELWRIGHT_STUB_ONLY=ON -DPARCELWRIGHT_WERROR=${PARCELWRIGHT_WERROR}
             -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER}
             -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${stub_build} --target extractor installer_probe
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${PARCELWRIGHT_WINDOWS_STUB})
