// The scripts' pattern functions give what Lua's own give, errors included,
// for any pattern and a short subject. The input: a byte choosing the
// function and its arguments, a byte giving the subject's length, the
// subject, then the pattern.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <lua.hpp>

#include "KMLuaPatterns.h"

namespace {

constexpr int StepBudget = 2000000; // beyond it a search is not compared
int StepsLeft = 0;

void CountSteps(lua_State* L, int Steps) {
  StepsLeft -= Steps;
  if (StepsLeft >= 0) return;
  lua_pushliteral(L, "step budget");
  lua_error(L);
}

lua_State* NewState(bool Ours) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  if (Ours) {
    lua_getglobal(L, LUA_STRLIBNAME);
    InstallPatternFunctions(L, -1, CountSteps);
    lua_pop(L, 1);
  }
  luaL_dostring(L, "Upper = function(s, ...) if s == 'b' then return nil end return tostring(s):upper() end "
                   "Table = {a = 'A', b = false, c = 3, d = {}, [1] = 'one'}");
  return L;
}

void Show(lua_State* L, int Index, std::string& Out) {
  Out += luaL_typename(L, Index);
  if (lua_type(L, Index) == LUA_TNUMBER) Out += lua_isinteger(L, Index) ? "i" : "f";
  if (lua_type(L, Index) == LUA_TSTRING || lua_type(L, Index) == LUA_TNUMBER) {
    size_t Len = 0;
    const char* Text = lua_tolstring(L, Index, &Len);
    Out += ':';
    Out.append(Text, Len);
  }
  Out += '\n';
}

// Calls what is on the stack from Base on; shows the results or the error.
bool Call(lua_State* L, int Base, std::string& Out) {
  int Status = lua_pcall(L, lua_gettop(L) - Base, LUA_MULTRET, 0);
  Out += Status == LUA_OK ? "ok\n" : "error\n";
  for (int I = Base; I <= lua_gettop(L); ++I) Show(L, I, Out);
  return Status == LUA_OK;
}

std::string Run(lua_State* L, uint8_t Choice, const std::string& Subject, const std::string& Pattern) {
  static const char* const Functions[] = {"find", "match", "gmatch", "gsub"};
  static const lua_Integer Inits[] = {1, 0, -1, 2, -100, 100, 3, -3};
  static const char* const Replacements[] = {"%0", "<%1>", "%2%%", "x%", "Upper", "Table", "", "%1%1"};
  const char* Function = Functions[Choice & 3];
  std::string Out;
  int Base = lua_gettop(L) + 1;
  lua_getglobal(L, LUA_STRLIBNAME);
  lua_getfield(L, -1, Function);
  lua_remove(L, -2);
  lua_pushlstring(L, Subject.data(), Subject.size());
  lua_pushlstring(L, Pattern.data(), Pattern.size());
  if ((Choice & 3) == 3) {
    const char* Replacement = Replacements[(Choice >> 2) & 7];
    if (std::string(Replacement) == "Upper" || std::string(Replacement) == "Table")
      lua_getglobal(L, Replacement);
    else
      lua_pushstring(L, Replacement);
    if (Choice & 0x20) lua_pushinteger(L, (Choice >> 6) - 1);
  } else if (Choice & 0x80) {
    lua_pushinteger(L, Inits[(Choice >> 2) & 7]);
    if (Choice & 0x40) lua_pushboolean(L, 1);
  }
  bool Ok = Call(L, Base, Out);
  if (Ok && (Choice & 3) == 2) { // the iterator is at Base
    for (int I = 0; I < 20 && Ok; ++I) {
      lua_settop(L, Base);
      lua_pushvalue(L, Base);
      Ok = Call(L, Base + 1, Out);
      if (lua_gettop(L) == Base) break; // no more matches
    }
  }
  lua_settop(L, Base - 1);
  return Out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static lua_State* Lua = NewState(false);
  static lua_State* Ours = NewState(true);
  if (Size < 2) return 0;
  size_t SubjectLength = Data[1] % 17;
  if (Size < 2 + SubjectLength) return 0;
  std::string Subject(reinterpret_cast<const char*>(Data + 2), SubjectLength);
  std::string Pattern(reinterpret_cast<const char*>(Data + 2 + SubjectLength), Size - 2 - SubjectLength);
  StepsLeft = StepBudget;
  std::string Result = Run(Ours, Data[0], Subject, Pattern);
  if (StepsLeft < 0) return 0;
  if (Result != Run(Lua, Data[0], Subject, Pattern)) std::abort();
  lua_gc(Ours, LUA_GCCOLLECT);
  lua_gc(Lua, LUA_GCCOLLECT);
  return 0;
}
