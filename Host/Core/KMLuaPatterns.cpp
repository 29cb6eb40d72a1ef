// Lua patterns: a backtracking matcher over the pattern text, which is read
// as it is matched (a malformed pattern is an error only when the search
// reaches the fault, as in Lua). Character classes follow the C locale
// functions, as Lua's do.
//
// Lua errors unwind by longjmp through everything here, so nothing in this
// file owns a resource or has a destructor.

#include "KMLuaPatterns.h"

#include <lua.hpp>

#include <cctype>
#include <cstddef>
#include <cstring>

namespace {

constexpr int MaxCaptures = 32;    // as the library is built
constexpr int MaxMatchDepth = 200; // nested matcher calls before "pattern too complex"
constexpr ptrdiff_t CapUnfinished = -1;
constexpr ptrdiff_t CapPosition = -2;
constexpr char Esc = '%';

int UChar(char C) { return static_cast<unsigned char>(C); }

struct TCapture {
  const char* Init;
  ptrdiff_t Len; // or CapUnfinished, CapPosition
};

struct TMatchState {
  const char* SrcInit;
  const char* SrcEnd;
  const char* PatEnd;
  lua_State* L;
  TKMPatternCheck Check;
  int Steps;
  int Depth; // matcher calls left
  int Level; // captures started
  TCapture Capture[MaxCaptures];
};

void Prepare(TMatchState& Ms, lua_State* L, TKMPatternCheck Check, const char* S, size_t Ls, const char* P,
             size_t Lp) {
  Ms.SrcInit = S;
  Ms.SrcEnd = S + Ls;
  Ms.PatEnd = P + Lp;
  Ms.L = L;
  Ms.Check = Check;
  Ms.Steps = 0;
}

void Restart(TMatchState& Ms) {
  Ms.Level = 0;
  Ms.Depth = MaxMatchDepth;
}

// One unit of the matcher's work.
void Step(TMatchState& Ms) {
  if (++Ms.Steps < PatternCheckSteps) return;
  int Steps = Ms.Steps;
  Ms.Steps = 0;
  if (Ms.Check) Ms.Check(Ms.L, Steps);
}

// ---------------------------------------------------------------- single characters

// %a and the other classes; an upper-case letter is the complement, any
// other character stands for itself.
bool ClassMatches(int C, int Class) {
  bool Result;
  switch (std::tolower(Class)) {
  case 'a': Result = std::isalpha(C); break;
  case 'c': Result = std::iscntrl(C); break;
  case 'd': Result = std::isdigit(C); break;
  case 'g': Result = std::isgraph(C); break;
  case 'l': Result = std::islower(C); break;
  case 'p': Result = std::ispunct(C); break;
  case 's': Result = std::isspace(C); break;
  case 'u': Result = std::isupper(C); break;
  case 'w': Result = std::isalnum(C); break;
  case 'x': Result = std::isxdigit(C); break;
  case 'z': Result = C == 0; break; // still taken, though no longer documented
  default: return Class == C;
  }
  return std::isupper(Class) ? !Result : Result;
}

// A set: P at its '[', Last at its closing ']'.
bool SetMatches(int C, const char* P, const char* Last) {
  bool Hit = true; // what finding C in the set means
  if (P[1] == '^') {
    Hit = false;
    ++P;
  }
  while (++P < Last) {
    if (*P == Esc) {
      ++P;
      if (ClassMatches(C, UChar(*P))) return Hit;
    } else if (P[1] == '-' && P + 2 < Last) {
      P += 2;
      if (UChar(P[-2]) <= C && C <= UChar(*P)) return Hit;
    } else if (UChar(*P) == C) {
      return Hit;
    }
  }
  return !Hit;
}

// The end of the single-character class at P.
const char* ClassEnd(TMatchState& Ms, const char* P) {
  switch (*P++) {
  case Esc:
    if (P == Ms.PatEnd) luaL_error(Ms.L, "malformed pattern (ends with '%%')");
    return P + 1;
  case '[':
    if (P < Ms.PatEnd && *P == '^') ++P;
    do { // the first character may be ']'
      if (P == Ms.PatEnd) luaL_error(Ms.L, "malformed pattern (missing ']')");
      if (*P++ == Esc && P < Ms.PatEnd) ++P; // "%]" does not close
    } while (P == Ms.PatEnd || *P != ']');
    return P + 1;
  default: return P;
  }
}

// Does the class from P to End match the character at S?
bool SingleMatch(const TMatchState& Ms, const char* S, const char* P, const char* End) {
  if (S >= Ms.SrcEnd) return false;
  int C = UChar(*S);
  switch (*P) {
  case '.': return true;
  case Esc: return ClassMatches(C, UChar(P[1]));
  case '[': return SetMatches(C, P, End - 1);
  default: return UChar(*P) == C;
  }
}

// ---------------------------------------------------------------- the matcher

const char* Match(TMatchState& Ms, const char* S, const char* P);

// "%bxy" with P at x.
const char* MatchBalance(TMatchState& Ms, const char* S, const char* P) {
  if (P >= Ms.PatEnd - 1) luaL_error(Ms.L, "malformed pattern (missing arguments to '%%b')");
  if (S >= Ms.SrcEnd || *S != *P) return nullptr;
  char Open = P[0], Close = P[1];
  int Depth = 1;
  while (++S < Ms.SrcEnd) {
    Step(Ms);
    if (*S == Close) {
      if (--Depth == 0) return S + 1;
    } else if (*S == Open) {
      ++Depth;
    }
  }
  return nullptr;
}

// "c*" and "c+" after the first: the longest run that lets the rest match.
const char* MaxExpand(TMatchState& Ms, const char* S, const char* P, const char* End) {
  ptrdiff_t Count = 0;
  while (SingleMatch(Ms, S + Count, P, End)) {
    Step(Ms);
    ++Count;
  }
  for (; Count >= 0; --Count)
    if (const char* Result = Match(Ms, S + Count, End + 1)) return Result;
  return nullptr;
}

// "c-": the shortest run that lets the rest match.
const char* MinExpand(TMatchState& Ms, const char* S, const char* P, const char* End) {
  for (;;) {
    Step(Ms);
    if (const char* Result = Match(Ms, S, End + 1)) return Result;
    if (!SingleMatch(Ms, S, P, End)) return nullptr;
    ++S;
  }
}

const char* StartCapture(TMatchState& Ms, const char* S, const char* P, ptrdiff_t What) {
  if (Ms.Level >= MaxCaptures) luaL_error(Ms.L, "too many captures");
  Ms.Capture[Ms.Level].Init = S;
  Ms.Capture[Ms.Level].Len = What;
  ++Ms.Level;
  const char* Result = Match(Ms, S, P);
  if (!Result) --Ms.Level;
  return Result;
}

const char* EndCapture(TMatchState& Ms, const char* S, const char* P) {
  int Open = Ms.Level - 1;
  while (Open >= 0 && Ms.Capture[Open].Len != CapUnfinished) --Open;
  if (Open < 0) luaL_error(Ms.L, "invalid pattern capture");
  Ms.Capture[Open].Len = S - Ms.Capture[Open].Init;
  const char* Result = Match(Ms, S, P);
  if (!Result) Ms.Capture[Open].Len = CapUnfinished;
  return Result;
}

// "%1" to "%9": the text of a closed capture again.
const char* MatchBackReference(TMatchState& Ms, const char* S, char Digit) {
  int Index = Digit - '1';
  if (Index < 0 || Index >= Ms.Level || Ms.Capture[Index].Len == CapUnfinished)
    luaL_error(Ms.L, "invalid capture index %%%d", Index + 1);
  size_t Len = static_cast<size_t>(Ms.Capture[Index].Len); // a position capture never matches
  if (static_cast<size_t>(Ms.SrcEnd - S) >= Len && std::memcmp(Ms.Capture[Index].Init, S, Len) == 0)
    return S + Len;
  return nullptr;
}

// Where a match of the pattern from P at S ends, or null.
const char* MatchHere(TMatchState& Ms, const char* S, const char* P) {
  for (;;) {
    Step(Ms);
    if (P == Ms.PatEnd) return S;
    switch (*P) {
    case '(':
      if (P + 1 < Ms.PatEnd && P[1] == ')') return StartCapture(Ms, S, P + 2, CapPosition);
      return StartCapture(Ms, S, P + 1, CapUnfinished);
    case ')': return EndCapture(Ms, S, P + 1);
    case '$':
      if (P + 1 == Ms.PatEnd) return S == Ms.SrcEnd ? S : nullptr;
      break; // a '$' inside the pattern is itself
    case Esc: {
      char Next = P + 1 < Ms.PatEnd ? P[1] : '\0';
      if (Next == 'b') {
        S = MatchBalance(Ms, S, P + 2);
        if (!S) return nullptr;
        P += 4;
        continue;
      }
      if (Next == 'f') {
        P += 2;
        if (P == Ms.PatEnd || *P != '[') luaL_error(Ms.L, "missing '[' after '%%f' in pattern");
        const char* End = ClassEnd(Ms, P);
        int Previous = S == Ms.SrcInit ? 0 : UChar(S[-1]);
        int Current = S < Ms.SrcEnd ? UChar(*S) : 0;
        if (SetMatches(Previous, P, End - 1) || !SetMatches(Current, P, End - 1)) return nullptr;
        P = End;
        continue;
      }
      if (Next >= '0' && Next <= '9') {
        S = MatchBackReference(Ms, S, Next);
        if (!S) return nullptr;
        P += 2;
        continue;
      }
      break;
    }
    default: break;
    }
    // A single-character class with its optional quantifier.
    const char* End = ClassEnd(Ms, P);
    char Suffix = End < Ms.PatEnd ? *End : '\0';
    if (!SingleMatch(Ms, S, P, End)) {
      if (Suffix != '*' && Suffix != '?' && Suffix != '-') return nullptr;
      P = End + 1; // none is enough
      continue;
    }
    switch (Suffix) {
    case '?':
      if (const char* Result = Match(Ms, S + 1, End + 1)) return Result;
      P = End + 1;
      continue;
    case '+': return MaxExpand(Ms, S + 1, P, End);
    case '*': return MaxExpand(Ms, S, P, End);
    case '-': return MinExpand(Ms, S, P, End);
    default:
      ++S;
      P = End;
      continue;
    }
  }
}

const char* Match(TMatchState& Ms, const char* S, const char* P) {
  if (Ms.Depth-- == 0) luaL_error(Ms.L, "pattern too complex");
  const char* Result = MatchHere(Ms, S, P);
  ++Ms.Depth;
  return Result;
}

// ---------------------------------------------------------------- captures

// Capture I of a match from S to E (capture 0 is the whole match when the
// pattern has none): its length and start, or CapPosition after pushing
// the position.
ptrdiff_t GetCapture(TMatchState& Ms, int I, const char* S, const char* E, const char** Start) {
  if (I >= Ms.Level) {
    if (I != 0) luaL_error(Ms.L, "invalid capture index %%%d", I + 1);
    *Start = S;
    return E - S;
  }
  ptrdiff_t Len = Ms.Capture[I].Len;
  *Start = Ms.Capture[I].Init;
  if (Len == CapUnfinished) luaL_error(Ms.L, "unfinished capture");
  if (Len == CapPosition) lua_pushinteger(Ms.L, (Ms.Capture[I].Init - Ms.SrcInit) + 1);
  return Len;
}

void PushCapture(TMatchState& Ms, int I, const char* S, const char* E) {
  const char* Start = nullptr;
  ptrdiff_t Len = GetCapture(Ms, I, S, E, &Start);
  if (Len != CapPosition) lua_pushlstring(Ms.L, Start, static_cast<size_t>(Len));
}

// The captures, or the whole match when there are none and S is given.
int PushCaptures(TMatchState& Ms, const char* S, const char* E) {
  int Count = Ms.Level == 0 && S ? 1 : Ms.Level;
  luaL_checkstack(Ms.L, Count, "too many captures");
  for (int I = 0; I < Count; ++I) PushCapture(Ms, I, S, E);
  return Count;
}

// ---------------------------------------------------------------- the functions

TKMPatternCheck CheckOf(lua_State* L) {
  return *static_cast<TKMPatternCheck*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// A start position as string.find takes it, from 1 on.
size_t StartPosition(lua_Integer Pos, size_t Len) {
  if (Pos > 0) return static_cast<size_t>(Pos);
  if (Pos == 0 || Pos < -static_cast<lua_Integer>(Len)) return 1;
  return Len + static_cast<size_t>(Pos) + 1;
}

bool HasSpecials(const char* P, size_t Len) {
  for (size_t I = 0; I < Len; ++I)
    if (std::memchr("^$*+?.([%-", P[I], 10)) return true;
  return false;
}

int FindOrMatch(lua_State* L, bool Find) {
  size_t Ls = 0, Lp = 0;
  const char* S = luaL_checklstring(L, 1, &Ls);
  const char* P = luaL_checklstring(L, 2, &Lp);
  size_t Init = StartPosition(luaL_optinteger(L, 3, 1), Ls) - 1;
  if (Init > Ls) {
    luaL_pushfail(L);
    return 1;
  }
  if (Find && (lua_toboolean(L, 4) || !HasSpecials(P, Lp))) {
    const void* Found = Lp == 0 ? S + Init : memmem(S + Init, Ls - Init, P, Lp);
    if (Found) {
      ptrdiff_t At = static_cast<const char*>(Found) - S;
      lua_pushinteger(L, At + 1);
      lua_pushinteger(L, At + static_cast<lua_Integer>(Lp));
      return 2;
    }
    luaL_pushfail(L);
    return 1;
  }
  bool Anchor = Lp > 0 && *P == '^';
  if (Anchor) {
    ++P;
    --Lp;
  }
  TMatchState Ms;
  Prepare(Ms, L, CheckOf(L), S, Ls, P, Lp);
  const char* From = S + Init;
  do {
    Restart(Ms);
    if (const char* End = Match(Ms, From, P)) {
      if (!Find) return PushCaptures(Ms, From, End);
      lua_pushinteger(L, (From - S) + 1);
      lua_pushinteger(L, End - S);
      return PushCaptures(Ms, nullptr, nullptr) + 2;
    }
  } while (From++ < Ms.SrcEnd && !Anchor);
  luaL_pushfail(L);
  return 1;
}

int Find(lua_State* L) { return FindOrMatch(L, true); }
int MatchFunction(lua_State* L) { return FindOrMatch(L, false); }

struct TGMatchState {
  const char* Next; // where the next search starts
  const char* Pattern;
  const char* LastMatch;
  TMatchState Ms;
};

// The iterator: upvalues are the subject, the pattern and the state.
int GMatchNext(lua_State* L) {
  auto* Gm = static_cast<TGMatchState*>(lua_touserdata(L, lua_upvalueindex(3)));
  Gm->Ms.L = L;
  for (const char* From = Gm->Next; From <= Gm->Ms.SrcEnd; ++From) {
    Restart(Gm->Ms);
    const char* End = Match(Gm->Ms, From, Gm->Pattern);
    if (End && End != Gm->LastMatch) {
      Gm->Next = Gm->LastMatch = End;
      return PushCaptures(Gm->Ms, From, End);
    }
  }
  return 0;
}

// The '^' of a gmatch pattern is no anchor (it would end the iteration).
int GMatch(lua_State* L) {
  size_t Ls = 0, Lp = 0;
  const char* S = luaL_checklstring(L, 1, &Ls);
  const char* P = luaL_checklstring(L, 2, &Lp);
  size_t Init = StartPosition(luaL_optinteger(L, 3, 1), Ls) - 1;
  TKMPatternCheck Check = CheckOf(L);
  lua_settop(L, 2); // the strings stay alive as upvalues
  auto* Gm = static_cast<TGMatchState*>(lua_newuserdatauv(L, sizeof(TGMatchState), 0));
  if (Init > Ls) Init = Ls + 1; // nothing to find, and no overflow
  Prepare(Gm->Ms, L, Check, S, Ls, P, Lp);
  Gm->Next = S + Init;
  Gm->Pattern = P;
  Gm->LastMatch = nullptr;
  lua_pushcclosure(L, GMatchNext, 3);
  return 1;
}

// A replacement string: "%0" to "%9" are captures, "%%" is '%'.
void AddReplacementText(TMatchState& Ms, luaL_Buffer* B, const char* S, const char* E) {
  lua_State* L = Ms.L;
  size_t Len = 0;
  const char* Text = lua_tolstring(L, 3, &Len);
  const char* TextEnd = Text + Len;
  while (const char* Percent = static_cast<const char*>(std::memchr(Text, Esc, TextEnd - Text))) {
    luaL_addlstring(B, Text, Percent - Text);
    char Next = Percent + 1 < TextEnd ? Percent[1] : '\0';
    if (Next == Esc) {
      luaL_addchar(B, Esc);
    } else if (Next == '0') {
      luaL_addlstring(B, S, E - S);
    } else if (Next >= '1' && Next <= '9') {
      const char* Start = nullptr;
      ptrdiff_t CapLen = GetCapture(Ms, Next - '1', S, E, &Start);
      if (CapLen == CapPosition)
        luaL_addvalue(B);
      else
        luaL_addlstring(B, Start, static_cast<size_t>(CapLen));
    } else {
      luaL_error(L, "invalid use of '%c' in replacement string", Esc);
    }
    Text = Percent + 2;
  }
  luaL_addlstring(B, Text, TextEnd - Text);
}

// Adds the replacement of the match from S to E; false when the match is kept as it was.
bool AddReplacement(TMatchState& Ms, luaL_Buffer* B, const char* S, const char* E, int Type) {
  lua_State* L = Ms.L;
  if (Type == LUA_TFUNCTION) {
    lua_pushvalue(L, 3);
    int Count = PushCaptures(Ms, S, E);
    lua_call(L, Count, 1);
  } else if (Type == LUA_TTABLE) {
    PushCapture(Ms, 0, S, E);
    lua_gettable(L, 3);
  } else {
    AddReplacementText(Ms, B, S, E);
    return true;
  }
  if (!lua_toboolean(L, -1)) {
    lua_pop(L, 1);
    luaL_addlstring(B, S, E - S);
    return false;
  }
  if (!lua_isstring(L, -1)) luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  luaL_addvalue(B);
  return true;
}

int GSub(lua_State* L) {
  size_t Ls = 0, Lp = 0;
  const char* Src = luaL_checklstring(L, 1, &Ls);
  const char* P = luaL_checklstring(L, 2, &Lp);
  const char* LastMatch = nullptr;
  int Type = lua_type(L, 3);
  lua_Integer MaxCount = luaL_optinteger(L, 4, static_cast<lua_Integer>(Ls) + 1);
  luaL_argexpected(L, Type == LUA_TNUMBER || Type == LUA_TSTRING || Type == LUA_TFUNCTION || Type == LUA_TTABLE, 3,
                   "string/function/table");
  bool Anchor = Lp > 0 && *P == '^';
  lua_Integer Count = 0;
  bool Changed = false;
  luaL_Buffer B;
  luaL_buffinit(L, &B);
  if (Anchor) {
    ++P;
    --Lp;
  }
  TMatchState Ms;
  Prepare(Ms, L, CheckOf(L), Src, Ls, P, Lp);
  while (Count < MaxCount) {
    Restart(Ms);
    const char* End = Match(Ms, Src, P);
    if (End && End != LastMatch) {
      ++Count;
      Changed = AddReplacement(Ms, &B, Src, End, Type) || Changed;
      Src = LastMatch = End;
    } else if (Src < Ms.SrcEnd) {
      luaL_addchar(&B, *Src++);
    } else {
      break;
    }
    if (Anchor) break;
  }
  if (!Changed) {
    lua_pushvalue(L, 1);
  } else {
    luaL_addlstring(&B, Src, Ms.SrcEnd - Src);
    luaL_pushresult(&B);
  }
  lua_pushinteger(L, Count);
  return 2;
}

} // namespace

void InstallPatternFunctions(lua_State* L, int Index, TKMPatternCheck Check) {
  static const luaL_Reg Functions[] = {
      {"find", Find}, {"match", MatchFunction}, {"gmatch", GMatch}, {"gsub", GSub}, {nullptr, nullptr}};
  Index = lua_absindex(L, Index);
  lua_pushvalue(L, Index);
  auto* Box = static_cast<TKMPatternCheck*>(lua_newuserdatauv(L, sizeof(TKMPatternCheck), 0));
  *Box = Check;
  luaL_setfuncs(L, Functions, 1);
  lua_pop(L, 1);
}
