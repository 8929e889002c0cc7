#pragma once

#include <cstddef>
#include <string>

class ByteStream;
struct lua_State;

// A configuration held by an embedded interpreter. It runs configuration chunks (Lua
// text that assigns nested tables, strings and numbers to globals), walks their tables
// through a stack of current tables, reads and sets typed entries, and writes the whole
// global state back out as a chunk of table constructors.
//
// The bottom current table is the globals table; every read, write and navigation works
// on the value on top. Entries are named by text: a name that starts with a decimal digit
// addresses the numeric key of its leading digits ("0", "12", "3abc" -> 3), any other
// name the string key itself. Names are never empty.
//
// Chunks run sandboxed: they see only the globals listed with the constructor, a
// global holding a function can only be replaced by a native function, precompiled
// chunks are refused, and a run stops with an error once it passes the memory,
// instruction, processor-time or block-size limit below.
class LuaConfig {
 public:
  // Codes of GetType and GetNextKey. Values without a code of their own (booleans,
  // coroutines) report LT_Userdata: they are never written nor read as text or number.
  enum LuaType : int {
    LT_Userdata = 0,
    LT_Nil = 1,
    LT_Number = 2,
    LT_String = 3,
    LT_Table = 4,
    LT_Function = 5,
  };

  using NativeFunction = int (*)(lua_State*);

  // Longest value SetString accepts.
  static constexpr size_t kMaxSetString = 512;
  // Files up to this size are read without a heap buffer.
  static constexpr size_t kSmallChunk = 8192;
  // Limits of one run, nested dofilepath runs included.
  static constexpr size_t kScriptMemoryLimit = size_t(256) << 20;
  static constexpr long kInstructionLimit = 100'000'000;
  // Processor seconds for parsing and running; the largest project the format allows
  // loads in well under one.
  static constexpr int kTimeLimit = 5;
  // No string (nor any other single block) may pass this; far above the largest a
  // project needs, it keeps every instruction short enough for the time limit.
  static constexpr size_t kBlockLimit = size_t(16) << 20;
  static constexpr int kMaxNestedRuns = 32;

  // Globals: "_tagTable", "_LuaConfig", "_LuaConfigName" (name), "_VERSION", "print"
  // (writes nothing), "tonumber", "tostring", "_ERRORMESSAGE", "function_set_error",
  // "_ALERT", "dofilepath" and "fileexist".
  explicit LuaConfig(const char* name);
  ~LuaConfig();
  LuaConfig(const LuaConfig&) = delete;
  LuaConfig& operator=(const LuaConfig&) = delete;

  // Replaces kTimeLimit, for tests that show a budget spent without waiting for it.
  void SetTimeLimit(double seconds);

  lua_State* GetState() const;
  // The current "_LuaConfigName"; empty when a chunk made it anything but a text.
  std::string GetName() const;

  // Opens path through the path aliases and runs it; names the configuration after the
  // path when it has no name yet. A failure is logged as a warning.
  bool DoFile(const char* path);
  // Runs the whole stream as one chunk; errors are logged through "_ALERT".
  bool DoStream(ByteStream& stream);

  // Each needs a table as current value; otherwise the program stops (fatal exit).
  void PushTable(const char* name);
  void PopTable();
  // Replaces the entry by a new empty table and makes it current.
  void AddTable(const char* name);

  int GetType(const char* name);
  // False when the entry is neither text nor number, or its text does not fit outSize.
  bool GetString(const char* name, char* out, size_t outSize);
  // False unless the entry is a number or a text that reads as one.
  bool GetNumber(const char* name, double& out);
  void SetString(const char* name, const char* value);
  void SetNumber(const char* name, double value);
  // One step through the current table: key holds the previous key (empty to start) and
  // receives the next one. Keys that no name can address, or that do not fit keySize,
  // are passed over. False at the end or when the current value is not a table.
  bool GetNextKey(char* key, size_t keySize, int* valueType);

  // One write at a time: OpenWrite, WriteAll, CloseWrite. WriteAll is false when the
  // file did not take every byte (a full disk): the written file is incomplete.
  bool OpenWrite(const char* filename);
  // Writes into a stream the caller keeps open (a file that is not yet in place).
  void OpenWrite(ByteStream& stream);
  bool WriteAll(bool indent);
  void CloseWrite();

  // Assigns a native function to a global, under the same rule as a chunk's assignment.
  void RegisterFunction(const char* funcname, NativeFunction func);

 private:
  struct Impl;
  Impl* m_pimpl;
};
