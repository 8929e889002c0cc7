#pragma once

#include <string>
#include <vector>

class ByteStream;
struct lua_State;

// Writes the globals of an interpreter state as a chunk of table constructors that reads
// back to the same values: numbers, texts and tables; lists in ascending index order.
class LuaConfigWriter {
 public:
  // Deeper constructors than this cannot be read back by the interpreter.
  static constexpr int kMaxDepth = 180;
  static constexpr int kMaxIndent = 254;

  LuaConfigWriter(lua_State* L, ByteStream& stream, bool indent);
  // False when the stream refused a write; writing stops there.
  bool WriteGlobals();

  // The text literal for value: in double quotes when nothing in it needs care, else in
  // double square brackets when it holds a backslash or a double quote and the brackets
  // keep it intact, else in double quotes with escapes.
  static std::string StringLiteral(const std::string& value);

 private:
  void WriteEntry(const std::string& name, int level, bool explicitIndex);
  void WriteEntries(int level, bool globals);
  void WriteNumber(double value);
  std::string Indentation(int level) const;
  void Put(const std::string& text);

  lua_State* m_state;
  ByteStream& m_stream;
  bool m_indent;
  bool m_failed = false;
  // Tables being written, from the outermost: a table never contains itself in the text.
  std::vector<const void*> m_open;
};
