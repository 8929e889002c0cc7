#pragma once

#include <filesystem>

#include <gtest/gtest.h>

// A symbolic link to a file or a folder; false with the reason in error where the
// system cannot make one.
inline bool MakeSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link, std::error_code& error) {
  if (std::filesystem::is_directory(target)) std::filesystem::create_directory_symlink(target, link, error);
  else std::filesystem::create_symlink(target, link, error);
  return !error;
}

// Makes the link, or skips the test on Windows, where Wine does not implement them; a
// failure elsewhere fails the test.
#ifdef _WIN32
#define SYMBOLIC_LINK_OR_SKIP(target, link)                                                     \
  do {                                                                                          \
    std::error_code linkError;                                                                  \
    if (!MakeSymbolicLink(target, link, linkError))                                             \
      GTEST_SKIP() << "Wine does not implement symbolic links: " << linkError.message();        \
  } while (false)
#else
#define SYMBOLIC_LINK_OR_SKIP(target, link)                                                     \
  do {                                                                                          \
    std::error_code linkError;                                                                  \
    ASSERT_TRUE(MakeSymbolicLink(target, link, linkError)) << linkError.message();              \
  } while (false)
#endif
