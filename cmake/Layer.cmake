# Drops the other system's posix/ or win32/ sources from a list.
function(parcelwright_keep_host_system list)
  if(WIN32)
    list(FILTER ${list} EXCLUDE REGEX "/posix/")
  else()
    list(FILTER ${list} EXCLUDE REGEX "/win32/")
  endif()
  set(${list} ${${list}} PARENT_SCOPE)
endfunction()

# One static library per layer: every .cpp in the layer's folder belongs to it,
# so adding a file never means editing a list. A layer's posix/ and win32/ folders
# hold the two systems' implementations of its headers; only the host's one is built.
#
# A layer sees only its own headers and those of the layers it depends on: its
# include root holds one link, <root>/<name> -> src/<name>, and the roots of lower
# layers arrive through DEPS. An include of a higher layer does not compile.
function(parcelwright_layer name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  parcelwright_keep_host_system(sources)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE parcelwright_flags)
endfunction()

# One test program per layer, named <layer>_tests, from every .cpp below tests/<layer>.
function(parcelwright_layer_tests layer)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  parcelwright_keep_host_system(sources)
  if(NOT sources)
    return()
  endif()
  add_executable(${layer}_tests ${sources})
  target_include_directories(${layer}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${layer}_tests PRIVATE ${layer} ${ARG_DEPS} testsupport GTest::gtest_main GTest::gmock parcelwright_flags)
  gtest_discover_tests(${layer}_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS ${layer})
endfunction()
