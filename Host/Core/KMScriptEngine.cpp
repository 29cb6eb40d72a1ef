// The Lua 5.4 script engine. Every run gets its own lua_State, so runs
// share nothing and may happen on several threads at once.
//
// Lua reports errors by unwinding (longjmp in the C build of the library):
// the C functions below do their C++ work in helpers that leave either
// results or an error message on the stack, and raise only after the C++
// objects of the helper are gone.

#include "KMScripts.h"

#include <lua.hpp>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "KMLuaPatterns.h"
#include "RtlStrings.h"

namespace {

using TClock = std::chrono::steady_clock;

const char* const ObjectMetatable = "KMHostObject";
constexpr int HookInterval = 1000;               // instructions between limit checks
constexpr size_t ReadBackMargin = size_t(1) << 20; // room to read parameters back after a run

struct TAllocState {
  size_t Used = 0;
  size_t Limit = 0;
};

// Everything one run needs; the lua_State's extra space points at it.
struct TRun {
  TRun(TKMScriptEvent& AEvent, const TKMScriptLimits& ALimits)
      : Event(AEvent), Limits(ALimits), ChunkName("=" + AEvent.Name().substr(0, 40)),
        Deadline(TClock::now() + std::chrono::milliseconds(ALimits.TimeLimitMs)) {
    Alloc.Limit = ALimits.MemoryLimit;
  }
  TKMScriptEvent& Event;
  const TKMScriptLimits& Limits;
  std::string ChunkName;                 // as Lua shows it in positions
  TClock::time_point Deadline;
  int64_t Instructions = 0;
  bool LimitHit = false;                 // from then on every instruction raises
  bool TimeHit = false;                  // the wall clock ran out (else the instruction count)
  int LastLine = 0;                      // last line the hook saw
  TAllocState Alloc;
  int Status = LUA_OK;                   // of the script, or of the run
  std::string ErrorText;                 // Lua's message
};

TRun& RunOf(lua_State* L) {
  TRun* Run = nullptr;
  std::memcpy(&Run, lua_getextraspace(L), sizeof Run);
  return *Run;
}

// Lua asks for no more than the limit; shrinking never fails.
void* Allocate(void* UserData, void* Block, size_t OldSize, size_t NewSize) {
  auto* State = static_cast<TAllocState*>(UserData);
  if (!Block) OldSize = 0;
  if (NewSize == 0) {
    std::free(Block);
    State->Used -= OldSize;
    return nullptr;
  }
  if (NewSize > OldSize && State->Used - OldSize + NewSize > State->Limit) return nullptr;
  void* Result = std::realloc(Block, NewSize);
  if (Result) State->Used = State->Used - OldSize + NewSize;
  return Result;
}

// Raises the error on top of the stack with the position of the Lua code
// that called the running C function (as luaL_error does).
int RaiseWithPosition(lua_State* L) {
  luaL_where(L, 1);
  lua_insert(L, -2);
  lua_concat(L, 2);
  return lua_error(L);
}

// ---------------------------------------------------------------- limits

void Hook(lua_State* L, lua_Debug* Ar);

// Counts Work instructions; true once a limit is passed, and from then on.
bool LimitPassed(TRun& Run, int64_t Work) {
  if (Run.LimitHit) return true;
  Run.Instructions += Work;
  if (TClock::now() > Run.Deadline)
    Run.LimitHit = Run.TimeHit = true;
  else if (Run.Limits.InstructionLimit > 0 && Run.Instructions > Run.Limits.InstructionLimit)
    Run.LimitHit = true;
  return Run.LimitHit;
}

// Raises the limit's error after the position on top of the stack. From now
// on every instruction raises, so that a pcall in the script cannot swallow
// the error and go on.
int RaiseLimit(lua_State* L, const TRun& Run) {
  lua_sethook(L, Hook, LUA_MASKCOUNT, 1);
  if (Run.TimeHit)
    lua_pushfstring(L, "the script ran longer than its time limit of %d ms", Run.Limits.TimeLimitMs);
  else
    lua_pushfstring(L, "the script ran more than its limit of %I instructions",
                    static_cast<lua_Integer>(Run.Limits.InstructionLimit));
  lua_concat(L, 2);
  return lua_error(L);
}

void Hook(lua_State* L, lua_Debug* Ar) {
  TRun& Run = RunOf(L);
  if (lua_getinfo(L, "Sl", Ar) && Ar->currentline > 0) Run.LastLine = Ar->currentline;
  if (!LimitPassed(Run, HookInterval)) return;
  lua_pushfstring(L, "%s:%d: ", Ar->short_src, Ar->currentline);
  RaiseLimit(L, Run);
}

// The pattern functions' work counts as instructions: the hook cannot
// stop a search inside them.
void CheckPatternWork(lua_State* L, int Steps) {
  TRun& Run = RunOf(L);
  if (!LimitPassed(Run, Steps)) return;
  luaL_where(L, 1);
  RaiseLimit(L, Run);
}

// ---------------------------------------------------------------- values

void PushObject(lua_State* L, const TKMScriptObjectRef& Object) {
  if (!Object) {
    lua_pushnil(L);
    return;
  }
  void* Memory = lua_newuserdatauv(L, sizeof(TKMScriptObjectRef), 0);
  new (Memory) TKMScriptObjectRef(Object);
  luaL_setmetatable(L, ObjectMetatable);
}

void PushValue(lua_State* L, const TKMScriptValue& Value) {
  switch (Value.index()) {
  case 0: lua_pushnil(L); break;
  case 1: lua_pushboolean(L, std::get<bool>(Value)); break;
  case 2: lua_pushinteger(L, std::get<int64_t>(Value)); break;
  case 3: lua_pushnumber(L, std::get<double>(Value)); break;
  case 4: {
    const auto& S = std::get<std::string>(Value);
    lua_pushlstring(L, S.data(), S.size());
    break;
  }
  case 5: {
    const auto& List = std::get<TKMStringVector>(Value);
    lua_createtable(L, static_cast<int>(List.size()), 0);
    for (size_t I = 0; I < List.size(); ++I) {
      lua_pushlstring(L, List[I].data(), List[I].size());
      lua_rawseti(L, -2, static_cast<lua_Integer>(I + 1));
    }
    break;
  }
  default: PushObject(L, std::get<TKMScriptObjectRef>(Value)); break;
  }
}

TKMScriptObjectRef* ToObject(lua_State* L, int Index) {
  return static_cast<TKMScriptObjectRef*>(luaL_testudata(L, Index, ObjectMetatable));
}

// Reads a Lua value without metamethods; false with Error when it has no
// host form (functions, tables that are not lists of strings, ...).
bool ToValue(lua_State* L, int Index, TKMScriptValue& Value, std::string& Error) {
  switch (lua_type(L, Index)) {
  case LUA_TNIL: Value = std::monostate{}; return true;
  case LUA_TBOOLEAN: Value = lua_toboolean(L, Index) != 0; return true;
  case LUA_TNUMBER:
    if (lua_isinteger(L, Index))
      Value = static_cast<int64_t>(lua_tointeger(L, Index));
    else
      Value = static_cast<double>(lua_tonumber(L, Index));
    return true;
  case LUA_TSTRING: {
    size_t Len = 0;
    const char* S = lua_tolstring(L, Index, &Len);
    Value = std::string(S, Len);
    return true;
  }
  case LUA_TTABLE: {
    Index = lua_absindex(L, Index);
    TKMStringVector List;
    lua_Integer Count = static_cast<lua_Integer>(lua_rawlen(L, Index));
    for (lua_Integer I = 1; I <= Count; ++I) {
      int Type = lua_rawgeti(L, Index, I);
      if (Type != LUA_TSTRING) {
        lua_pop(L, 1);
        Error = "a table that is not a list of strings";
        return false;
      }
      size_t Len = 0;
      const char* S = lua_tolstring(L, -1, &Len);
      List.emplace_back(S, Len);
      lua_pop(L, 1);
    }
    Value = std::move(List);
    return true;
  }
  case LUA_TUSERDATA:
    if (auto* Object = ToObject(L, Index)) {
      Value = *Object;
      return true;
    }
    [[fallthrough]];
  default: Error = std::string("a ") + luaL_typename(L, Index) + " value"; return false;
  }
}

// ---------------------------------------------------------------- host objects

TKMScriptObjectRef* CheckedObject(lua_State* L, int Index) {
  TKMScriptObjectRef* Object = ToObject(L, Index);
  if (Object && *Object) return Object;
  lua_pushliteral(L, "a host object was expected");
  return nullptr;
}

int CallMethod(lua_State* L);

// __index: a property's value, or a function that calls the method.
bool DoIndex(lua_State* L) {
  TKMScriptObjectRef* Object = CheckedObject(L, 1);
  if (!Object) return false;
  if (lua_type(L, 2) != LUA_TSTRING) {
    lua_pushliteral(L, "host objects are indexed by property name");
    return false;
  }
  std::string Name = lua_tostring(L, 2);
  std::string Error;
  try {
    TKMScriptValue Value;
    if ((*Object)->GetProperty(Name, Value)) {
      PushValue(L, Value);
      return true;
    }
    if ((*Object)->HasMethod(Name)) {
      lua_pushvalue(L, 2);
      lua_pushvalue(L, 1);
      lua_pushcclosure(L, CallMethod, 2);
      return true;
    }
    Error = (*Object)->ScriptClassName() + " has no property or method \"" + Name + "\"";
  } catch (const std::exception& E) {
    Error = E.what();
  }
  lua_pushlstring(L, Error.data(), Error.size());
  return false;
}

int Index(lua_State* L) { return DoIndex(L) ? 1 : RaiseWithPosition(L); }

// __newindex: writes a property.
bool DoNewIndex(lua_State* L) {
  TKMScriptObjectRef* Object = CheckedObject(L, 1);
  if (!Object) return false;
  if (lua_type(L, 2) != LUA_TSTRING) {
    lua_pushliteral(L, "host objects are indexed by property name");
    return false;
  }
  std::string Name = lua_tostring(L, 2);
  std::string Error;
  TKMScriptValue Value;
  if (!ToValue(L, 3, Value, Error)) {
    Error = "property " + Name + " cannot hold " + Error;
  } else {
    try {
      if ((*Object)->SetProperty(Name, Value)) return true;
      Error = (*Object)->ScriptClassName() + " has no property \"" + Name + "\"";
    } catch (const std::exception& E) {
      Error = E.what();
    }
  }
  lua_pushlstring(L, Error.data(), Error.size());
  return false;
}

int NewIndex(lua_State* L) { return DoNewIndex(L) ? 0 : RaiseWithPosition(L); }

// A method of a host object; object:Method(...) and object.Method(...) both work.
bool DoCallMethod(lua_State* L) {
  TKMScriptObjectRef* Object = CheckedObject(L, lua_upvalueindex(2));
  if (!Object) return false;
  std::string Name = lua_tostring(L, lua_upvalueindex(1));
  int First = lua_gettop(L) >= 1 && lua_rawequal(L, 1, lua_upvalueindex(2)) ? 2 : 1;
  std::vector<TKMScriptValue> Args;
  std::string Error;
  for (int I = First; I <= lua_gettop(L) && Error.empty(); ++I) {
    TKMScriptValue Value;
    if (ToValue(L, I, Value, Error))
      Args.push_back(std::move(Value));
    else
      Error = Name + ": argument " + std::to_string(I - First + 1) + " cannot be " + Error;
  }
  if (Error.empty()) {
    try {
      TKMScriptValue Result = (*Object)->CallMethod(Name, Args);
      PushValue(L, Result);
      return true;
    } catch (const std::exception& E) {
      Error = E.what();
    }
  }
  lua_pushlstring(L, Error.data(), Error.size());
  return false;
}

int CallMethod(lua_State* L) { return DoCallMethod(L) ? 1 : RaiseWithPosition(L); }

int CollectObject(lua_State* L) {
  if (auto* Object = ToObject(L, 1)) Object->~TKMScriptObjectRef();
  return 0;
}

bool DoObjectText(lua_State* L) {
  TKMScriptObjectRef* Object = CheckedObject(L, 1);
  if (!Object) return false;
  std::string Text;
  try {
    Text = (*Object)->ScriptClassName();
  } catch (const std::exception& E) {
    Text = E.what();
  }
  lua_pushlstring(L, Text.data(), Text.size());
  return true;
}

int ObjectText(lua_State* L) { return DoObjectText(L) ? 1 : lua_error(L); }

// Two wrappers of one published object are equal.
int ObjectsEqual(lua_State* L) {
  TKMScriptObjectRef* A = ToObject(L, 1);
  TKMScriptObjectRef* B = ToObject(L, 2);
  bool Same = false;
  if (A && B && *A && *B) {
    TKMPersistent* PA = (*A)->Persistent();
    Same = A->get() == B->get() || (PA && PA == (*B)->Persistent());
  }
  lua_pushboolean(L, Same);
  return 1;
}

void RegisterObjectMetatable(lua_State* L) {
  static const luaL_Reg Methods[] = {{"__index", Index},       {"__newindex", NewIndex}, {"__gc", CollectObject},
                                     {"__tostring", ObjectText}, {"__eq", ObjectsEqual},   {nullptr, nullptr}};
  luaL_newmetatable(L, ObjectMetatable);
  luaL_setfuncs(L, Methods, 0);
  lua_pushliteral(L, "locked");
  lua_setfield(L, -2, "__metatable");
  lua_pop(L, 1);
}

// ---------------------------------------------------------------- sandbox

bool DoPrint(lua_State* L) {
  const auto& Handler = RunOf(L).Event.OnOutput();
  if (!Handler) return true;
  size_t Len = 0;
  const char* Text = lua_tolstring(L, -1, &Len);
  std::string Error;
  try {
    Handler(std::string(Text, Len));
    return true;
  } catch (const std::exception& E) {
    Error = E.what();
  }
  lua_pushlstring(L, Error.data(), Error.size());
  return false;
}

// print: the arguments as tostring gives them, separated by tabs.
int Print(lua_State* L) {
  int Count = lua_gettop(L);
  luaL_Buffer Buffer;
  luaL_buffinit(L, &Buffer);
  for (int I = 1; I <= Count; ++I) {
    if (I > 1) luaL_addchar(&Buffer, '\t');
    luaL_tolstring(L, I, nullptr);
    luaL_addvalue(&Buffer);
  }
  luaL_pushresult(&Buffer);
  return DoPrint(L) ? 0 : RaiseWithPosition(L);
}

// load with the mode forced to source text: precompiled chunks could
// break the interpreter.
int LoadText(lua_State* L) {
  int Count = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushvalue(L, 1);
  if (Count >= 2)
    lua_pushvalue(L, 2);
  else
    lua_pushnil(L);
  lua_pushliteral(L, "t");
  int Args = 3;
  if (Count >= 4) {
    lua_pushvalue(L, 4);
    Args = 4;
  }
  lua_call(L, Args, LUA_MULTRET);
  return lua_gettop(L) - Count;
}

// setmetatable without finalizers: Lua runs __gc with hooks off, where no
// time limit could stop it.
int SetMetatable(lua_State* L) {
  if (lua_type(L, 2) == LUA_TTABLE) {
    lua_pushliteral(L, "__gc");
    if (lua_rawget(L, 2) != LUA_TNIL) return luaL_error(L, "finalizers (__gc) are not available to scripts");
    lua_pop(L, 1);
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

void OpenLibraries(lua_State* L) {
  static const luaL_Reg Libraries[] = {{LUA_GNAME, luaopen_base},         {LUA_COLIBNAME, luaopen_coroutine},
                                       {LUA_TABLIBNAME, luaopen_table},   {LUA_STRLIBNAME, luaopen_string},
                                       {LUA_MATHLIBNAME, luaopen_math},   {LUA_UTF8LIBNAME, luaopen_utf8},
                                       {LUA_OSLIBNAME, luaopen_os}};
  for (const auto& Library : Libraries) {
    luaL_requiref(L, Library.name, Library.func, 1);
    lua_pop(L, 1);
  }
  lua_getglobal(L, LUA_STRLIBNAME);
  InstallPatternFunctions(L, -1, CheckPatternWork);
  lua_pop(L, 1);
  for (const char* Name : {"dofile", "loadfile"}) {
    lua_pushnil(L);
    lua_setglobal(L, Name);
  }
  lua_getglobal(L, "load");
  lua_pushcclosure(L, LoadText, 1);
  lua_setglobal(L, "load");
  lua_getglobal(L, "setmetatable");
  lua_pushcclosure(L, SetMetatable, 1);
  lua_setglobal(L, "setmetatable");
  lua_pushcfunction(L, Print);
  lua_setglobal(L, "print");
  lua_getglobal(L, LUA_OSLIBNAME);
  for (const char* Name : {"execute", "exit", "remove", "rename", "tmpname", "setlocale"}) {
    lua_pushnil(L);
    lua_setfield(L, -2, Name);
  }
  lua_pop(L, 1);
}

// ---------------------------------------------------------------- one run

// Does Text start with "<chunk>:<line>:"? Gives the line and the rest.
bool SplitPosition(std::string_view Text, std::string_view Chunk, int& Line, std::string_view& Rest) {
  if (Text.size() <= Chunk.size() + 1 || Text.substr(0, Chunk.size()) != Chunk || Text[Chunk.size()] != ':')
    return false;
  size_t I = Chunk.size() + 1, Start = I;
  int Value = 0;
  while (I < Text.size() && Text[I] >= '0' && Text[I] <= '9' && I - Start < 9) Value = Value * 10 + (Text[I++] - '0');
  if (I == Start || I >= Text.size() || Text[I] != ':') return false;
  Line = Value;
  Rest = Text.substr(I + 1);
  if (!Rest.empty() && Rest.front() == ' ') Rest.remove_prefix(1);
  return true;
}

// Gives an error without a position of the script the line of the
// innermost script function on the stack.
int MessageHandler(lua_State* L) {
  TRun& Run = RunOf(L);
  if (lua_type(L, 1) != LUA_TSTRING) {
    luaL_tolstring(L, 1, nullptr);
    lua_replace(L, 1);
  }
  const char* ShortName = Run.ChunkName.c_str() + 1;
  int Line = 0;
  std::string_view Rest;
  if (SplitPosition(lua_tostring(L, 1), ShortName, Line, Rest)) return 1;
  lua_Debug Ar;
  for (int Level = 1; lua_getstack(L, Level, &Ar); ++Level) {
    if (!lua_getinfo(L, "Sl", &Ar) || Ar.currentline <= 0 || std::strcmp(Ar.short_src, ShortName) != 0) continue;
    lua_pushfstring(L, "%s:%d: ", ShortName, Ar.currentline);
    lua_pushvalue(L, 1);
    lua_concat(L, 2);
    return 1;
  }
  return 1;
}

void KeepError(lua_State* L, TRun& Run, int Status) {
  Run.Status = Status;
  const char* Text = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
  Run.ErrorText = Text ? Text : "unknown error";
}

void PushParams(lua_State* L, TRun& Run) {
  for (const auto& Param : Run.Event.Params()) {
    PushValue(L, Param.Value);
    lua_setglobal(L, Param.Name.c_str());
  }
}

// The values the script left in the by-reference parameters, read without
// metamethods. A parameter typed "string" comes back as text.
bool DoReadBack(lua_State* L, TRun& Run) {
  std::vector<std::pair<TKMScriptParam*, TKMScriptValue>> Values;
  std::string Error;
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  for (auto& Param : Run.Event.Params()) {
    if (!Param.ByReference) continue;
    lua_pushlstring(L, Param.Name.data(), Param.Name.size());
    lua_rawget(L, -2);
    TKMScriptValue Value;
    bool AsText = SameText(Param.TypeName, "string");
    if (AsText && lua_type(L, -1) == LUA_TNIL) {
      Value = std::string();
    } else if (AsText && lua_type(L, -1) == LUA_TBOOLEAN) {
      Value = std::string(lua_toboolean(L, -1) ? "true" : "false");
    } else if (AsText && lua_type(L, -1) == LUA_TNUMBER) {
      Value = std::string(lua_tostring(L, -1));
    } else if (!ToValue(L, -1, Value, Error)) {
      Error = "parameter " + Param.Name + " holds " + Error + ", which cannot be passed back";
      break;
    }
    lua_pop(L, 1);
    Values.emplace_back(&Param, std::move(Value));
  }
  if (!Error.empty()) {
    Run.Status = LUA_ERRRUN;
    Run.ErrorText = Error;
    return false;
  }
  for (auto& [Param, Value] : Values) Param->Value = std::move(Value);
  return true;
}

int ProtectedRun(lua_State* L) {
  TRun& Run = RunOf(L);
  OpenLibraries(L);
  RegisterObjectMetatable(L);
  PushParams(L, Run);
  lua_pushcfunction(L, MessageHandler);
  int Handler = lua_gettop(L);
  const std::string& Script = Run.Event.Script();
  int Status = luaL_loadbufferx(L, Script.data(), Script.size(), Run.ChunkName.c_str(), "t");
  if (Status == LUA_OK) {
    lua_sethook(L, Hook, LUA_MASKCOUNT, HookInterval);
    Status = lua_pcall(L, 0, 0, Handler);
    lua_sethook(L, nullptr, 0, 0);
  }
  if (Status != LUA_OK) {
    KeepError(L, Run, Status);
    return 0;
  }
  Run.Alloc.Limit += ReadBackMargin;
  DoReadBack(L, Run);
  return 0;
}

std::string FormatError(const TRun& Run) {
  std::string_view Text = Run.ErrorText, Rest;
  std::string_view ShortName = std::string_view(Run.ChunkName).substr(1);
  int Line = 0, Inner = 0;
  // Errors passed on by coroutine.wrap carry one position per level: the
  // innermost is where it happened.
  while (SplitPosition(Text, ShortName, Inner, Rest)) {
    Line = Inner;
    Text = Rest;
  }
  std::string Message(Text);
  if (Run.Status == LUA_ERRMEM) {
    Message = "not enough memory (the limit is " + std::to_string(Run.Limits.MemoryLimit >> 20) + " MiB)";
    Line = Run.LastLine;
  }
  std::string Where = "Script " + Run.Event.Name();
  if (Line > 0) Where += ", line " + std::to_string(Line);
  return Where + ": " + Message;
}

std::atomic<IKMScriptEngine*> CurrentEngine{nullptr};

} // namespace

void TKMLuaScriptEngine::Execute(TKMScriptEvent& Event) {
  TRun Run(Event, FLimits);
  lua_State* L = lua_newstate(Allocate, &Run.Alloc);
  if (!L) throw EKMScriptError("Script " + Event.Name() + ": the script engine cannot start (not enough memory)");
  {
    std::unique_ptr<lua_State, decltype(&lua_close)> Closer(L, lua_close);
    TRun* Pointer = &Run;
    std::memcpy(lua_getextraspace(L), &Pointer, sizeof Pointer);
    lua_pushcfunction(L, ProtectedRun);
    int Status = lua_pcall(L, 0, 0, 0);
    if (Status != LUA_OK) KeepError(L, Run, Status);
  }
  if (Run.Status != LUA_OK) throw EKMScriptError(FormatError(Run));
}

IKMScriptEngine& ScriptEngine() {
  static TKMLuaScriptEngine Default;
  IKMScriptEngine* Engine = CurrentEngine.load();
  return Engine ? *Engine : Default;
}

void SetScriptEngine(IKMScriptEngine* Engine) { CurrentEngine.store(Engine); }
