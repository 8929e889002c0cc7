#pragma once

#include <gtest/gtest.h>

// Fixtures some systems cannot make. A test that needs one skips there, by name and
// with the reason, and stays whole where it can run.
inline constexpr char kNoFifos[] = "Windows has no FIFOs in folders";
inline constexpr char kNoFileSizeLimit[] = "Windows cannot limit the size of a process's files";
inline constexpr char kNoSymbolicLinks[] = "Wine cannot make symbolic links";
inline constexpr char kNoStockLua[] = "Windows has no stock Lua 5.1 interpreter at /usr/bin/lua5.1";
inline constexpr char kNoUnreadableFolders[] = "Wine lets a Windows program read every folder it can reach";
inline constexpr char kUnixLinksLookPlain[] = "Under Wine a Windows program sees a Unix link as what it leads to";

#ifdef _WIN32
inline constexpr bool kOnWindows = true;
#define SKIP_ON_WINDOWS(reason) GTEST_SKIP() << (reason)
#else
inline constexpr bool kOnWindows = false;
#define SKIP_ON_WINDOWS(reason) static_cast<void>(0)
#endif
