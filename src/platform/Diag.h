#pragma once

#include "platform/PrintfFormat.h"
#include <cstdint>

// Reporting for the whole program: assertions, fatal exits, warnings, plain and
// categorised messages. Output goes to registered sinks (the warnings log), or to
// the debugger output when none is registered.

// A sink or category handler receives a batch of lines; category is 0 for sinks.
using DiagSinkFn = void (*)(const char* const* lines, int count, uint32_t category);

inline constexpr int kDiagMessageSize = 1024;
inline constexpr int kDiagTableSlots = 10;

// Four ASCII characters, the first in the most significant byte: "ARCH" = 0x41524348.
constexpr uint32_t DiagCategory(const char (&code)[5]) {
  return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) | (uint32_t(uint8_t(code[2])) << 8) |
         uint32_t(uint8_t(code[3]));
}

void DiagAssertFailed(const char* file, int line, const char* expression);
// Stops the program after a report: breaks into an attached debugger, else aborts.
[[noreturn]] void DiagStop();
// Only the pointer is kept: file is a __FILE__ text that lives as long as the program.
void DiagSetLocation(const char* file, int line);
[[noreturn]] void DiagFatal(const char* format, ...) PARCELWRIGHT_PRINTF(1, 2);
void DiagWarning(const char* format, ...) PARCELWRIGHT_PRINTF(1, 2);
void DiagPrint(const char* format, ...) PARCELWRIGHT_PRINTF(1, 2);
void DiagCategoryMessage(uint32_t category, const char* format, ...) PARCELWRIGHT_PRINTF(2, 3);
void DiagOutput(const char* const* lines, int count);

void DiagAddSink(DiagSinkFn sink);
void DiagRemoveSink(DiagSinkFn sink);
void DiagAddCategoryHandler(uint32_t category, DiagSinkFn handler);
void DiagRemoveCategoryHandler(uint32_t category, DiagSinkFn handler);

bool IsDebuggerAttached();

#define dbAssert(expr)                                  \
  do {                                                  \
    if (!(expr)) {                                      \
      DiagAssertFailed(__FILE__, __LINE__, #expr);      \
      DiagStop();                                       \
    }                                                   \
  } while (0)

#define dbBreak()                                       \
  do {                                                  \
    DiagAssertFailed(__FILE__, __LINE__, "dbBreak");    \
    DiagStop();                                         \
  } while (0)

#define dbFatal(...)                                    \
  do {                                                  \
    DiagSetLocation(__FILE__, __LINE__);                \
    DiagFatal(__VA_ARGS__);                             \
  } while (0)

#define dbWarning(...)                                  \
  do {                                                  \
    DiagSetLocation(__FILE__, __LINE__);                \
    DiagWarning(__VA_ARGS__);                           \
  } while (0)
