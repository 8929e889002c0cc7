#include "config/LuaConfig.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "config/LuaConfigEntry.h"
#include "host/HostFile.h"
#include "host/Process.h"
#include "host/ScopedClassicLocale.h"
#include "config/LuaConfigNatives.h"
#include "config/LuaConfigWriter.h"
#include "config/LuaMem.h"
#include "filesystem/ByteStreamPtr.h"
#include "filesystem/FilePath.h"
#include "filesystem/RamStream.h"
#include "platform/Diag.h"

// The interpreter unwinds errors with longjmp, so every call that can raise one while
// C++ objects are alive runs in protected mode (lua_cpcall, lua_pcall).

namespace {

// Most instructions between two looks at the budgets.
constexpr int kHookInterval = 1000;
// Processor seconds between two looks beyond which the looks come after every instruction:
// an instruction on a string of megabytes takes milliseconds, and a thousand of them would
// overrun the time limit by seconds.
constexpr double kSlowLook = 0.001;
// Bytes of text the parser gets between two looks at the processor-time budget: long
// literals that collide in the interpreter's string hash make parsing quadratic.
constexpr size_t kParsePiece = 4096;

// Registry keys: their addresses are unique light userdata.
char s_implKey;
char s_environmentKey;

int Panic(lua_State*) {
  dbFatal("Lua -- Critical error");
}

void PushRegistry(lua_State* L, char* key) {
  lua_pushlightuserdata(L, key);
  lua_rawget(L, LUA_REGISTRYINDEX);
}

// Opens the base library only to take the three functions a configuration keeps, then
// empties the globals: nothing else of the libraries stays reachable.
void OpenBaseFunctions(lua_State* L) {
  lua_pushcfunction(L, luaopen_base);
  lua_pushstring(L, "");
  lua_call(L, 1, 0);
  lua_getfield(L, LUA_GLOBALSINDEX, "tonumber");
  lua_getfield(L, LUA_GLOBALSINDEX, "tostring");
  lua_pushnil(L);
  while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
    lua_pop(L, 1);
    lua_pushvalue(L, -1);
    lua_pushnil(L);
    lua_rawset(L, LUA_GLOBALSINDEX);
  }
  lua_setfield(L, LUA_GLOBALSINDEX, "tostring");
  lua_setfield(L, LUA_GLOBALSINDEX, "tonumber");
  lua_pushcfunction(L, LuaConfigNatives::Print);
  lua_setfield(L, LUA_GLOBALSINDEX, "print");
}

// The environment of every chunk: reads see the globals, assignments go through the
// rule that keeps functions in place.
void CreateEnvironment(lua_State* L) {
  lua_pushlightuserdata(L, &s_environmentKey);
  lua_newtable(L);
  lua_newtable(L);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, LuaConfigNatives::SetGlobal);
  lua_setfield(L, -2, "__newindex");
  lua_setmetatable(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

// Processor time of the outermost run against its limit, which covers parsing as much
// as running.
struct TimeBudget {
  double started = 0;
  double seconds = LuaConfig::kTimeLimit;

  using Text = char[64];

  bool Spent() const { return SpentAt(host::ProcessorSeconds()); }
  bool SpentAt(double now) const { return now - started > seconds; }
  const char* Describe(Text& text) const {
    std::snprintf(text, sizeof text, "script runs longer than %g seconds", seconds);
    return text;
  }
  // Ends the run with an error (never returns); the text lives in an array, which the
  // interpreter's longjmp may skip.
  int Raise(lua_State* L) const {
    Text text;
    return luaL_error(L, "%s", Describe(text));
  }
};

struct ChunkRun {
  const char* data;
  size_t size;
  const TimeBudget* budget;
  size_t fed;
  int status;
};

// Hands the parser the next piece of the chunk once the budget allows it.
const char* NextPiece(lua_State* L, void* ud, size_t* size) {
  auto* run = static_cast<ChunkRun*>(ud);
  if (run->fed > 0 && run->budget->Spent()) run->budget->Raise(L);
  *size = std::min(kParsePiece, run->size - run->fed);
  const char* piece = run->data + run->fed;
  run->fed += *size;
  return *size > 0 ? piece : nullptr;
}

// Pushes the compiled chunk, or an error message; text only, never a precompiled chunk.
int LoadChunk(lua_State* L, ChunkRun& run) {
  if (run.size > 0 && run.data[0] == LUA_SIGNATURE[0]) {
    lua_pushliteral(L, "precompiled chunks are not accepted");
    return LUA_ERRSYNTAX;
  }
  const int status = lua_load(L, NextPiece, &run, "");
  if (status != 0) return status;
  PushRegistry(L, &s_environmentKey);
  lua_setfenv(L, -2);
  return 0;
}

// Loads and runs one chunk; a failure that the message handler did not see is reported
// here. Runs through lua_cpcall.
int RunChunk(lua_State* L) {
  auto* run = static_cast<ChunkRun*>(lua_touserdata(L, 1));
  lua_pushcfunction(L, LuaConfigNatives::ErrorMessage);
  const int handler = lua_gettop(L);
  int status = LoadChunk(L, *run);
  const bool loaded = status == 0;
  if (loaded) status = lua_pcall(L, 0, 0, handler);
  run->status = status;
  // The handler has seen the errors of the run, not those that ended the parse.
  if (status == 0 || (loaded && status == LUA_ERRRUN)) return 0;
  if (status == LUA_ERRMEM) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    auto* mem = static_cast<LuaMem*>(ud);
    if (mem->TakeTooBig()) {
      lua_pushliteral(L, "memory allocation error: block too big");
    } else if (mem->TakeOverBlockLimit()) {
      lua_pushfstring(L, "script makes a string or table larger than %d MiB", int(LuaConfig::kBlockLimit >> 20));
    }
    lua_gc(L, LUA_GCCOLLECT, 0);
  }
  lua_pushvalue(L, handler);
  lua_insert(L, -2);
  lua_call(L, 1, 0);
  return 0;
}

// Runs fn with ud in protected mode. On failure the error message is logged when
// report is set, and popped.
bool Protected(lua_State* L, lua_CFunction fn, void* ud, bool report) {
  if (!lua_checkstack(L, 3)) return false;
  if (lua_cpcall(L, fn, ud) == 0) return true;
  if (report) DiagPrint("LUA -- error: %s", lua_tostring(L, -1));
  lua_pop(L, 1);
  return false;
}

// Logs an error of a run that never reached the interpreter's own reporting.
int ReportError(lua_State* L) {
  lua_pushcfunction(L, LuaConfigNatives::ErrorMessage);
  lua_pushstring(L, static_cast<const char*>(lua_touserdata(L, 1)));
  lua_call(L, 1, 0);
  return 0;
}

// Pushes the entry of the current table that name addresses.
void PushEntry(lua_State* L, const char* name) {
  LuaConfigEntry::PushKey(L, name);
  lua_rawget(L, -2);
}

int SetName(lua_State* L) {
  lua_pushstring(L, static_cast<const char*>(lua_touserdata(L, 1)));
  lua_setfield(L, LUA_GLOBALSINDEX, "_LuaConfigName");
  return 0;
}

}  // namespace

struct LuaConfig::Impl {
  // Declared first: the state's memory must outlive the state.
  LuaMem m_mem;
  lua_State* m_state = nullptr;
  ByteStreamPtr m_outputFile;
  ByteStream* m_writeStream = nullptr;
  // Runs under way (dofilepath nests them), and instructions and processor time since
  // the start of the outermost one.
  int m_runDepth = 0;
  long m_instructions = 0;
  TimeBudget m_budget;
  // Instructions between two looks at the budgets, and when the last look was.
  int m_interval = kHookInterval;
  double m_lastLook = 0;

  static void CountHook(lua_State* L, lua_Debug*) {
    PushRegistry(L, &s_implKey);
    auto* impl = static_cast<Impl*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    impl->m_instructions += impl->m_interval;
    if (impl->m_instructions > kInstructionLimit) luaL_error(L, "script runs too long");
    const double now = host::ProcessorSeconds();
    if (impl->m_budget.SpentAt(now)) impl->m_budget.Raise(L);
    impl->Pace(L, now);
  }

  // Looks after every instruction once they are slow, and grows the interval back by
  // doubling, so that a loop with one slow call among fast instructions stays close.
  void Pace(lua_State* L, double now) {
    const int next = now - m_lastLook > kSlowLook ? 1 : std::min(2 * m_interval, kHookInterval);
    m_lastLook = now;
    if (next == m_interval) return;
    m_interval = next;
    lua_sethook(L, CountHook, LUA_MASKCOUNT, next);
  }

  bool Run(const char* data, size_t size);
};

bool LuaConfig::Impl::Run(const char* data, size_t size) {
  lua_State* L = m_state;
  if (m_runDepth >= kMaxNestedRuns) {
    Protected(L, ReportError, const_cast<char*>("files nested too deeply"), true);
    return false;
  }
  if (m_runDepth++ == 0) {
    m_instructions = 0;
    m_budget.started = host::ProcessorSeconds();
    m_lastLook = m_budget.started;
    m_mem.SetLimit(kScriptMemoryLimit);
    m_mem.SetBlockLimit(kBlockLimit);
  }
  // A failure of the protected call itself means too little memory even for the report.
  ChunkRun run{data, size, &m_budget, 0, LUA_ERRMEM};
  {
    host::ScopedClassicLocale locale;
    Protected(L, RunChunk, &run, true);
  }
  // A file that dofilepath ran may have spent the budget, and its caller gone on.
  if (m_runDepth == 1 && run.status == 0 && m_budget.Spent()) {
    TimeBudget::Text text;
    Protected(L, ReportError, const_cast<char*>(m_budget.Describe(text)), true);
    run.status = LUA_ERRRUN;
  }
  if (--m_runDepth == 0) {
    m_mem.SetLimit(LuaMem::kNoLimit);
    m_mem.SetBlockLimit(LuaMem::kNoLimit);
  }
  return run.status == 0;
}

LuaConfig::LuaConfig(const char* name) : m_pimpl(new Impl) {
  lua_State* L = lua_newstate(LuaMem::LuaAlloc, &m_pimpl->m_mem);
  if (L == nullptr) dbFatal("Lua -- Critical error");
  m_pimpl->m_state = L;
  lua_atpanic(L, Panic);
  lua_pushlightuserdata(L, &s_implKey);
  lua_pushlightuserdata(L, m_pimpl);
  lua_rawset(L, LUA_REGISTRYINDEX);

  OpenBaseFunctions(L);
  lua_newtable(L);
  lua_setfield(L, LUA_GLOBALSINDEX, "_tagTable");
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  lua_pushlightuserdata(L, this);
  lua_setfield(L, -2, "_LuaConfig");
  lua_pushstring(L, name != nullptr ? name : "");
  lua_setfield(L, -2, "_LuaConfigName");
  lua_pushliteral(L, LUA_VERSION);
  lua_setfield(L, -2, "_VERSION");
  lua_pushcfunction(L, LuaConfigNatives::ErrorMessage);
  lua_setfield(L, -2, "_ERRORMESSAGE");
  CreateEnvironment(L);
  RegisterFunction("function_set_error", LuaConfigNatives::FunctionSetError);
  RegisterFunction("_ALERT", LuaConfigNatives::Alert);
  RegisterFunction("dofilepath", LuaConfigNatives::DoFilePath);
  RegisterFunction("fileexist", LuaConfigNatives::FileExist);
  lua_sethook(L, Impl::CountHook, LUA_MASKCOUNT, kHookInterval);
}

LuaConfig::~LuaConfig() {
  lua_settop(m_pimpl->m_state, 0);
  lua_close(m_pimpl->m_state);
  delete m_pimpl;
}

void LuaConfig::SetTimeLimit(double seconds) { m_pimpl->m_budget.seconds = seconds; }

lua_State* LuaConfig::GetState() const {
  dbAssert(m_pimpl != 0 && m_pimpl->m_state != 0);
  return m_pimpl->m_state;
}

std::string LuaConfig::GetName() const {
  lua_State* L = GetState();
  if (!lua_checkstack(L, 1)) return "";
  lua_getfield(L, LUA_GLOBALSINDEX, "_LuaConfigName");
  std::string name = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
  lua_pop(L, 1);
  return name;
}

bool LuaConfig::DoFile(const char* path) {
  dbAssert(path);
  if (GetName().empty()) Protected(GetState(), SetName, const_cast<char*>(path), false);
  bool done = false;
  if (std::strlen(path) <= FilePath::MAXPATH) {
    ByteStreamPtr stream = FilePath::OpenStream(path, Mode_Read);
    done = stream && DoStream(*stream);
  }
  if (!done) dbWarning("lua_error: couldn't read file '%s'", path);
  return done;
}

bool LuaConfig::DoStream(ByteStream& stream) {
  const uint32_t size = stream.GetSize();
  if (size == 0) return true;
  if (size > kScriptMemoryLimit) {
    Protected(GetState(), ReportError, const_cast<char*>("file too big to run"), true);
    return false;
  }
  if (auto* ram = dynamic_cast<RamStream*>(&stream)) {
    return m_pimpl->Run(static_cast<const char*>(ram->GetBuffer()), size);
  }
  auto readAll = [&stream](char* buffer, uint32_t wanted) {
    const auto read = [&stream](void* to, size_t n) { return int64_t{stream.Read(to, static_cast<uint32_t>(n))}; };
    return static_cast<uint32_t>(host::ReadFully(read, buffer, wanted));
  };
  if (size <= kSmallChunk) {
    char buffer[kSmallChunk];
    return m_pimpl->Run(buffer, readAll(buffer, size));
  }
  std::vector<char> buffer(size);
  return m_pimpl->Run(buffer.data(), readAll(buffer.data(), size));
}

void LuaConfig::PushTable(const char* name) {
  dbAssert(name != 0 && strlen( name ) > 0);
  lua_State* L = GetState();
  if (!lua_istable(L, -1) || !lua_checkstack(L, 2)) dbFatal("LUA -- incorrect use of PushTable/PopTable");
  PushEntry(L, name);
}

void LuaConfig::PopTable() {
  lua_State* L = GetState();
  if (!lua_istable(L, -1) || lua_gettop(L) <= 1) dbFatal("LUA -- incorrect use of PushTable/PopTable");
  lua_pop(L, 1);
}

void LuaConfig::AddTable(const char* name) {
  dbAssert(name && *name);
  lua_State* L = GetState();
  if (!lua_istable(L, -1) || !lua_checkstack(L, 3)) dbFatal("LUA -- addtable");
  LuaConfigEntry::PushKey(L, name);
  lua_newtable(L);
  lua_rawset(L, -3);
  PushTable(name);
}

int LuaConfig::GetType(const char* name) {
  lua_State* L = GetState();
  if (!lua_istable(L, -1) || !lua_checkstack(L, 2)) dbFatal("LUA -- luaconfig");
  PushEntry(L, name);
  const int type = LuaConfigEntry::TypeOf(L, -1);
  lua_pop(L, 1);
  return type;
}

bool LuaConfig::GetString(const char* name, char* out, size_t outSize) {
  dbAssert(out && outSize > 0);
  lua_State* L = GetState();
  if (!lua_istable(L, -1) || !lua_checkstack(L, 2)) dbFatal("LUA -- luaconfig");
  PushEntry(L, name);
  std::string text;
  const int type = lua_type(L, -1);
  if (type == LUA_TNUMBER) {
    text = LuaConfigEntry::NumberText(lua_tonumber(L, -1));
  } else if (type == LUA_TSTRING) {
    size_t length = 0;
    const char* value = lua_tolstring(L, -1, &length);
    text.assign(value, length);
  }
  lua_pop(L, 1);
  if (type != LUA_TNUMBER && type != LUA_TSTRING) return false;
  if (text.size() >= outSize) {
    dbWarning("Error - result string too long to store in out variable");
    return false;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

bool LuaConfig::GetNumber(const char* name, double& out) {
  lua_State* L = GetState();
  if (!lua_istable(L, -1) || !lua_checkstack(L, 2)) dbFatal("LUA -- GetNumber");
  PushEntry(L, name);
  host::ScopedClassicLocale locale;
  const bool isNumber = lua_isnumber(L, -1) != 0;
  if (isNumber) out = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return isNumber;
}

void LuaConfig::SetString(const char* name, const char* value) {
  if (name == nullptr || *name == '\0') dbBreak();
  if (value == nullptr || std::strlen(value) > kMaxSetString) dbBreak();
  const char* s = value;
  dbAssert(strchr(s, '\n') == 0 || strchr(s, '\r') == 0);
  lua_State* L = GetState();
  if (!lua_istable(L, -1) || !lua_checkstack(L, 3)) dbFatal("LUA -- setstring");
  LuaConfigEntry::PushKey(L, name);
  lua_pushstring(L, value);
  lua_rawset(L, -3);
}

void LuaConfig::SetNumber(const char* name, double value) {
  lua_State* L = GetState();
  if (!lua_istable(L, -1) || !lua_checkstack(L, 3)) dbFatal("LUA -- setnumber");
  LuaConfigEntry::PushKey(L, name);
  lua_pushnumber(L, value);
  lua_rawset(L, -3);
}

bool LuaConfig::GetNextKey(char* key, size_t keySize, int* valueType) {
  dbAssert(key && keySize > 0);
  lua_State* L = GetState();
  if (!lua_istable(L, -1)) return false;
  std::string name = key;
  while (LuaConfigEntry::NextKey(L, lua_gettop(L), name, valueType)) {
    if (name.size() < keySize) {
      std::memcpy(key, name.c_str(), name.size() + 1);
      return true;
    }
    dbWarning("Error - result string too long to store in out variable");
  }
  return false;
}

bool LuaConfig::OpenWrite(const char* filename) {
  dbAssert(filename);
  if (m_pimpl->m_outputFile || m_pimpl->m_writeStream != nullptr) dbBreak();
  if (std::strlen(filename) <= FilePath::MAXPATH) m_pimpl->m_outputFile = FilePath::OpenStream(filename, Mode_Write);
  if (!m_pimpl->m_outputFile) {
    dbWarning("Lua file (%s) could not be opened!", filename);
    return false;
  }
  m_pimpl->m_writeStream = m_pimpl->m_outputFile.get();
  return true;
}

void LuaConfig::OpenWrite(ByteStream& stream) {
  if (m_pimpl->m_outputFile || m_pimpl->m_writeStream != nullptr) dbBreak();
  m_pimpl->m_writeStream = &stream;
}

bool LuaConfig::WriteAll(bool indent) {
  if (m_pimpl->m_writeStream == nullptr) dbBreak();
  host::ScopedClassicLocale locale;
  return LuaConfigWriter(GetState(), *m_pimpl->m_writeStream, indent).WriteGlobals();
}

void LuaConfig::CloseWrite() {
  if (m_pimpl->m_writeStream == nullptr) dbBreak();
  m_pimpl->m_writeStream = nullptr;
  m_pimpl->m_outputFile.reset();
}

void LuaConfig::RegisterFunction(const char* funcname, NativeFunction func) {
  dbAssert(funcname && strlen(funcname) > 0);
  dbAssert(func);
  lua_State* L = GetState();
  lua_checkstack(L, 2);
  PushRegistry(L, &s_environmentKey);
  lua_pushcfunction(L, func);
  lua_setfield(L, -2, funcname);
  lua_pop(L, 1);
}
