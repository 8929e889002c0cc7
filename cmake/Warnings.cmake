# Project-wide compile flags: warnings everywhere, optional -Werror and sanitizers
# (address and undefined together, or thread alone: the two cannot be combined).
add_library(parcelwright_flags INTERFACE)
target_compile_options(parcelwright_flags INTERFACE -Wall -Wextra)
# Each function and datum in a section of its own, so that a program linked with
# --gc-sections (the installer stub) keeps only what it uses.
target_compile_options(parcelwright_flags INTERFACE $<$<NOT:$<CONFIG:Debug>>:-ffunction-sections -fdata-sections>)
if(PARCELWRIGHT_WERROR)
  target_compile_options(parcelwright_flags INTERFACE -Werror)
endif()
if(PARCELWRIGHT_SANITIZE)
  target_compile_options(parcelwright_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(parcelwright_flags INTERFACE -fsanitize=address,undefined)
endif()
# Optimising, GCC 12 reports overlapping copies inside std::string's operator+ where
# there are none (its bug 105329), which -Werror turns into failed builds.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(parcelwright_flags INTERFACE $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()
if(PARCELWRIGHT_TSAN)
  target_compile_options(parcelwright_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(parcelwright_flags INTERFACE -fsanitize=thread)
endif()
