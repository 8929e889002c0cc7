/*
 * Formats diagnostic messages and hands them to registered functions. Assertions, fatal errors,
 * warnings and prints go through DiagOutput to the sinks, or to the debug output when there is
 * none; category messages go only to the handlers of their category. Both tables have a fixed
 * number of slots, in which a null function marks a free one. The location set by DiagSetLocation
 * is shared state that later warnings and fatal errors report.
 */
#include "platform/Diag.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/Process.h"
#include "platform/DiagText.h"
#include "platform/StackTrace.h"

namespace {

struct CategoryHandler {
  uint32_t category = 0;
  DiagSinkFn handler = nullptr;
};

// Registration happens on the main thread only (start, exit, around the archive test),
// so the tables need no lock.
constinit DiagSinkFn s_sinks[kDiagTableSlots] = {};
// Constant initialization makes the tables usable by constructors that run before main.
constinit CategoryHandler s_handlers[kDiagTableSlots] = {};
constinit const char* s_locationFile = "";
constinit int s_locationLine = 0;

// The failure code of a fatal exit.
constexpr int kFatalExitCode = 3;

void SendLine(const char* line) { DiagOutput(&line, 1); }

// Report lines followed by the frames of the trace, as one batch.
void SendReport(std::vector<const char*> lines, const StackTrace& trace) {
  for (int i = 0; i < trace.Count(); ++i) lines.push_back(trace.Text(i).c_str());
  DiagOutput(lines.data(), static_cast<int>(lines.size()));
}

}  // namespace

// Returns after reporting; ending the program is left to DiagStop.
void DiagAssertFailed(const char* file, int line, const char* expression) {
  char report[kDiagMessageSize];
  FormatDiagLine(report, file != nullptr ? file : "", line, "Assertion of (%s) failed.", expression);
  // An attached debugger stops at the failed check itself; nothing needs to be written.
  if (IsDebuggerAttached()) return;
  const StackTrace trace = CaptureStackTrace(1);
  SendReport({report, "", "--stack trace--"}, trace);
}

void DiagStop() {
  if (IsDebuggerAttached()) host::BreakIntoDebugger();
  // Reached without a debugger, and also when a debugger lets the program continue after the
  // break.
  std::abort();
}

void DiagSetLocation(const char* file, int line) {
  // Only the pointer is kept, so the text must stay valid until another location is set; a string
  // literal does.
  s_locationFile = file != nullptr ? file : "";
  s_locationLine = line;
}

void DiagFatal(const char* format, ...) {
  char message[kDiagMessageSize];
  va_list args;
  va_start(args, format);
  FormatDiagLineV(message, nullptr, 0, format, args);
  va_end(args);
  char location[kDiagMessageSize];
  // The location becomes a line of its own with an empty message, which is why the message above
  // is formatted without a file.
  FormatDiagLine(location, s_locationFile, s_locationLine, "%s", "");
  const bool debugger = IsDebuggerAttached();
  // With a debugger attached the trace stays empty, though its heading is still sent.
  const StackTrace trace = debugger ? StackTrace() : CaptureStackTrace(1);
  SendReport({message, "-- FATAL EXIT --", location, "--stack trace--"}, trace);
  if (debugger) host::BreakIntoDebugger();
  // _Exit runs no destructors or exit handlers and may leave buffered output unwritten, so the
  // open streams are flushed first.
  std::fflush(nullptr);
  std::_Exit(kFatalExitCode);
}

void DiagWarning(const char* format, ...) {
  char message[kDiagMessageSize];
  va_list args;
  va_start(args, format);
  FormatDiagLineV(message, s_locationFile, s_locationLine, format, args);
  va_end(args);
  SendLine(message);
}

void DiagPrint(const char* format, ...) {
  char message[kDiagMessageSize];
  va_list args;
  va_start(args, format);
  FormatDiagLineV(message, nullptr, 0, format, args);
  va_end(args);
  SendLine(message);
}

void DiagCategoryMessage(uint32_t category, const char* format, ...) {
  char message[kDiagMessageSize];
  va_list args;
  va_start(args, format);
  FormatDiagLineV(message, nullptr, 0, format, args);
  va_end(args);
  const char* line = message;
  for (const CategoryHandler& slot : s_handlers) {
    // A handler registered for category 0 receives the messages of every category and is told the
    // real one. Without a matching handler the message is dropped, with no fallback as in
    // DiagOutput.
    if (slot.handler != nullptr && (slot.category == category || slot.category == 0)) slot.handler(&line, 1, category);
  }
}

void DiagOutput(const char* const* lines, int count) {
  bool delivered = false;
  for (DiagSinkFn sink : s_sinks) {
    if (sink == nullptr) continue;
    // The lines may lie in a caller's local buffer, so a sink that keeps the text must copy it.
    sink(lines, count, 0);
    delivered = true;
  }
  if (delivered) return;
  for (int i = 0; i < count; ++i) {
    host::DebugOutput(lines[i]);
    host::DebugOutput("\n");
  }
}

void DiagAddSink(DiagSinkFn sink) {
  if (sink == nullptr) dbBreak();
  DiagSinkFn* freeSlot = nullptr;
  for (DiagSinkFn& slot : s_sinks) {
    if (slot == sink) dbBreak();
    // The search goes on after a free slot is found: with slot 0 free and the same sink in slot 3,
    // stopping early would miss the duplicate.
    if (slot == nullptr && freeSlot == nullptr) freeSlot = &slot;
  }
  if (freeSlot == nullptr) dbBreak();
  *freeSlot = sink;
}

void DiagRemoveSink(DiagSinkFn sink) {
  if (sink == nullptr) dbBreak();
  for (DiagSinkFn& slot : s_sinks) {
    if (slot != sink) continue;
    // Other entries are not moved, so a sink may remove itself while DiagOutput walks the table.
    slot = nullptr;
    return;
  }
  dbBreak();
}

void DiagAddCategoryHandler(uint32_t category, DiagSinkFn handler) {
  if (handler == nullptr) dbBreak();
  CategoryHandler* freeSlot = nullptr;
  for (CategoryHandler& slot : s_handlers) {
    // Only the pair must be unique; CategoryListener registers the same function for several
    // categories.
    if (slot.handler == handler && slot.category == category) dbBreak();
    if (slot.handler == nullptr && freeSlot == nullptr) freeSlot = &slot;
  }
  if (freeSlot == nullptr) dbBreak();
  *freeSlot = {category, handler};
}

void DiagRemoveCategoryHandler(uint32_t category, DiagSinkFn handler) {
  if (handler == nullptr) dbBreak();
  for (CategoryHandler& slot : s_handlers) {
    if (slot.handler != handler || slot.category != category) continue;
    // Clears the category along with the function, which frees the slot for the next registration.
    slot = {};
    return;
  }
  dbBreak();
}

bool IsDebuggerAttached() { return host::IsDebuggerPresent(); }
