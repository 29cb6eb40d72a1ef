/*
 * Runs one Lua script of pattern cases twice, in a plain Lua state and in the sandboxed script
 * engine, and demands the same report line by line. The script calls find, match, gmatch and gsub
 * through pcall, so errors become lines to compare just as results do, and it leaves the joined
 * report in Result. A gmatch iterator is stepped at most 20 times, which keeps the report finite.
 * The second test gives the sandbox searches that backtrack almost without end, and checks that
 * the time limit and the instruction limit each stop them with their own message.
 */
#include "KMScripts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <lua.hpp>

#include <chrono>
#include <cstring>
#include <sstream>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Runs the pattern functions on a table of cases and leaves one line per
// result in Result: what pcall gave, values shown with their types, strings
// with every byte outside printable ASCII escaped.
const char* const DifferentialScript = R"lua(
local out = {}
local function show(v)
  local t = math.type(v) or type(v)
  if t ~= "string" then return t .. ":" .. tostring(v) end
  local b = {}
  for i = 1, #v do
    local c = v:byte(i)
    b[i] = (c < 32 or c > 126 or c == 92 or c == 34) and ("\\" .. c .. ";") or string.char(c)
  end
  return '"' .. table.concat(b) .. '"'
end
local function record(name, ok, ...)
  local parts = {name, ok and "ok" or "error"}
  for i = 1, select("#", ...) do parts[#parts + 1] = show((select(i, ...))) end
  out[#out + 1] = table.concat(parts, " ")
end

local cases = {}
local function C(...) cases[#cases + 1] = table.pack(...) end
local sample = "Hello, World! 123 \t\n x=0xFF_end\0z\128\255 ~"
local upper = function(s) return s:upper() end

-- find: init, plain, anchors, captures, classes, sets
C("find", "hello world", "o w")
C("find", "hello world", "o", 6)
C("find", "hello", "l", -2)
C("find", "hello", "l", -100)
C("find", "hello", "l", 0)
C("find", "hello", "", 0)
C("find", "hello", "", 5)
C("find", "hello", "", 6)
C("find", "hello", "", 7)
C("find", "hello", "o", 100)
C("find", "", "")
C("find", "", "x*")
C("find", "a.b", ".", 1, true)
C("find", "a+b", "+", 1, true)
C("find", "a+b", "+", 1, false)
C("find", "a+b", "%+", 1, nil)
C("find", "a(b", "(", 1, true)
C("find", "abc", "^b")
C("find", "abc", "^a")
C("find", "abc", "^")
C("find", "abc", "^abc$")
C("find", "abc", "c$")
C("find", "abc", "b$")
C("find", "a$b", "$b")
C("find", "a$b", "a$")
C("find", "abc", "$")
C("find", "abc", "b", -1)
C("find", "hello", "(l)(l)")
C("find", "hello", "()ll()")
C("find", "hello", "(h)(e)(l)(l)(o)")
C("find", "hello", "(h(e)(l(l)))")
C("find", "a\0b", "\0")
C("find", "a\0b", "a.b")
C("find", "a\0b", "[\0]")
C("find", "a\0b", "%z")
C("find", "\128\255x", "[\128-\255]+")
C("find", 12345, 3)
C("find", "abc", "b", "2")
for _, class in ipairs({"a", "c", "d", "g", "l", "p", "s", "u", "w", "x", "A", "C", "D", "G", "L", "P", "S",
                        "U", "W", "X", "z", "%", ".", "q"}) do
  C("find", sample, "%" .. class .. "+")
  C("find", sample, "[%" .. class .. "]+", 3)
end
for _, set in ipairs({"[%a_][%w_]*", "[^%s]+", "[a-c]+", "[]]", "[^]]+", "[a-]+", "[-a]+", "[%]]", "[%-]",
                      "[a%-z]+", "[z-a]", "[^a-z]+", "[%a-z]", "[a-%%]", "[^]", "[]", "[^^]", "[.]", "[%.]"}) do
  C("find", "x]a-b^.%c[z]", set)
end

-- quantifiers
for _, p in ipairs({"a*", "a+", "a-b", "a?b", ".-", ".*", "x*", "^a-$", "a-$", "a+?", "ba*", "ba-", "b?a", "[ab]*c",
                    ".-b", "(a*(.)%w(%s*))", "a*a*a*b", "%d+%.?%d*", "a**", "a+-"}) do
  C("match", "aaab", p)
  C("match", "baac 3.14", p, 2)
end

-- %b, %f, back-references, position captures
C("find", "f(a(b)c) d", "%b()")
C("match", "[[x]] y", "%b[]")
C("match", "((", "%b()")
C("match", "(a)b)", "%b())")
C("match", "xax", "%bxx")
C("gsub", "if (a and (b or c)) then (d) end", "%b()", "<>")
C("match", "THE (quick) fox", "%f[%a]%a+")
C("gsub", "THE (quick) fox", "%f[%a]%a+", "W")
C("find", "hello", "%f[%z]")
C("find", "hello", "%f[%Z]")
C("find", "hello world", "%f[%w]%w+", 2)
C("find", "hello", "%f[^%w]")
C("find", "hello", "%f[^\0]")
C("gsub", "aaa bbb", "%f[%w]", "|")
C("match", 'say "hi" and \'x\'', "([\"'])(.-)%1")
C("match", "abab", "(ab)%1")
C("match", "abcabc", "(a(b)c)%1%2?")
C("match", "aa", "()a%1")
C("match", "hello", "()ll()")
C("match", "abc", "()", 4)
C("match", "abc", "()", 5)
C("match", "abc", "^(a)")
C("match", "key = value", "(%w+)%s*=%s*(%w+)")

-- malformed patterns: reached, and not reached
for _, p in ipairs({"%", "a%", "x%", "[a", "[a%", "[^", "[", "[]", "%f", "%fa", "x%f", "%1", "(a)%2", "(a%1)",
                    ")", "a)", "(a", "((a)", "%b", "%ba", "x%b", "x%bx", "%0", "(()", "[%", "(%", "%f[a", "%9"}) do
  C("find", "abc", p)
  C("find", "xbc", p)
  C("gsub", "xbc", p, "")
end
C("find", "abc", string.rep("(", 32) .. "a" .. string.rep(")", 32))
C("find", "abc", string.rep("(", 33) .. "a" .. string.rep(")", 33))
C("match", string.rep("a", 300), string.rep("a?", 300))
C("match", string.rep("a", 150), string.rep("a?", 150))
C("match", string.rep("a", 300), string.rep("(a)", 30))

-- arguments
C("find", nil, "a")
C("find", "abc", nil)
C("find", "abc", "b", "x")
C("find", "abc", "b", 1.5)
C("find", "abc", {})
C("match")
C("gmatch", "abc")
C("gsub", "abc", "b")
C("gsub", "abc", "b", true)
C("gsub", "abc", "b", "x", "y")
C("gsub", "abc", "b", "x", 1.5)
C("gsub", {}, "b", "x")

-- gmatch: empty matches, no anchor, init
C("gmatch", "one two  three", "%a+")
C("gmatch", "abc", "")
C("gmatch", "abc", "x*")
C("gmatch", "a,b,,c", "([^,]*)")
C("gmatch", "abc", "^a")
C("gmatch", "a^b", "^b")
C("gmatch", "hello world from lua", "%a+", 7)
C("gmatch", "abc", ".", -1)
C("gmatch", "abc", ".", -10)
C("gmatch", "abc", ".", 0)
C("gmatch", "abc", ".", 10)
C("gmatch", "abc", "", 4)
C("gmatch", "abc", "", 5)
C("gmatch", "k=v, a=b", "(%w+)=(%w+)")
C("gmatch", "abc", "()")
C("gmatch", "abc", "(")
C("gmatch", "abc", "%")
C("gmatch", "abc", "b%")

-- gsub: replacement strings, tables, functions, counts
C("gsub", "hello world", "o", "0")
C("gsub", "hello world", "o", "0", 1)
C("gsub", "hello world", "o", "0", 0)
C("gsub", "hello world", "o", "0", -1)
C("gsub", "hello world", "o", "0", "1")
C("gsub", "hello", "", "-")
C("gsub", "abc", "x*", "-")
C("gsub", "abc", "", "x", 2)
C("gsub", "hello world", "(%w+)", "<%1>")
C("gsub", "hello world", "%w+", "%0 %0")
C("gsub", "hello world", "(o)(.)", "%2%1")
C("gsub", "hello", "l", "%%")
C("gsub", "hello", "(l)", "%2")
C("gsub", "hello", "l", "%2")
C("gsub", "hello", "l", "%1")
C("gsub", "hello", "l", "%")
C("gsub", "hello", "l", "a%")
C("gsub", "hello", "l", "%x")
C("gsub", "hello", "l", "%\0")
C("gsub", "hello", "x", "%x")
C("gsub", "hello world", "()o", "%1")
C("gsub", "hello world", "()o()", "[%1,%2]")
C("gsub", "hello", "l", 5)
C("gsub", "hello", "l", 2.5)
C("gsub", "hello", "l", {l = "L"})
C("gsub", "hello", "l", {})
C("gsub", "hello", "l", {l = false})
C("gsub", "$name is $age", "%$(%w+)", {name = "Ann", age = 3})
C("gsub", "hello", "l", {l = true})
C("gsub", "hello", "l", {l = {}})
C("gsub", "hello", "()l", {[3] = "three"})
C("gsub", "hello", ".", upper)
C("gsub", "hello", "(.)(.)", function(a, b) return b .. a end)
C("gsub", "hello", ".", function() end)
C("gsub", "hello", ".", function() return false end)
C("gsub", "hello", ".", function() return 7 end)
C("gsub", "hello", ".", function() return {} end)
C("gsub", "hello", "()", function(p) return p end)
C("gsub", "hello", "(", upper)
C("gsub", "abc", "^a", "x")
C("gsub", "aaa", "^a", "x")
C("gsub", "aaa", "^", "x")
C("gsub", "aaa", "$", "x")
C("gsub", "aaa", "a*$", "x")
C("gsub", "", "", "x")
C("gsub", "", "x*", "x")
C("gsub", sample, "%s", "_")
C("gsub", sample, "[%c%z]", "?")

for i, c in ipairs(cases) do
  local name = i .. " " .. c[1]
  if c[1] == "gmatch" then
    local ok, it = pcall(string.gmatch, table.unpack(c, 2, c.n))
    if not ok then
      record(name, ok, it)
    else
      for _ = 1, 20 do
        local r = table.pack(pcall(it))
        record(name, table.unpack(r, 1, r.n))
        if not r[1] or r[2] == nil then break end
      end
    end
  else
    record(name, pcall(string[c[1]], table.unpack(c, 2, c.n)))
  end
end
-- the method form
record("method", pcall(function() return ("hello"):find("l+"), ("a,b"):gsub(",", ";") end))
Result = table.concat(out, "\n")
)lua";

// Splits a report into its lines; an empty text gives no lines. A newline inside a reported string
// cannot split a line, because the script writes it as "\10;".
std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> Result;
  std::istringstream Stream(Text);
  for (std::string Line; std::getline(Stream, Line);) Result.push_back(Line);
  return Result;
}

// The script in a plain state with Lua's own libraries.
std::string RunWithLuaLibraries(const char* Script) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  std::string Result;
  // The leading "=" makes Lua show the name as written in its messages, and the sandbox event
  // bears the same name. Whether loading or running fails, the message is left on top of the
  // stack.
  if (luaL_loadbuffer(L, Script, std::strlen(Script), "=Patterns") != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
    // The failure becomes the report itself, so the caller sees it as a report that is far too
    // short.
    Result = std::string("failed: ") + lua_tostring(L, -1);
  } else {
    lua_getglobal(L, "Result");
    if (const char* Text = lua_tostring(L, -1)) Result = Text;
  }
  // The text must have been copied into Result by now, because the pointer from lua_tostring
  // belongs to a string that is freed with the state.
  lua_close(L);
  return Result;
}

// Runs the script as an event script and returns what it assigned to Result. Errors leave this
// function as exceptions, unlike in the plain run, where they come back as text.
std::string RunInSandbox(const char* Script, TKMScriptLimits Limits = {}) {
  TKMScriptEvent Event("Patterns");
  // The parameter must bear the name the script assigns to, since that assignment is how the
  // report gets out of the sandbox. In the plain state the same assignment sets a global.
  Event.DeclareParam("Result", true, "string");
  Event.SetScript(Script);
  TKMLuaScriptEngine(Limits).Execute(Event);
  return Event.GetParamText("Result");
}

TEST(LuaPatternTest, SandboxGivesWhatLuasOwnFunctionsGive) {
  std::vector<std::string> Expected = Lines(RunWithLuaLibraries(DifferentialScript));
  std::vector<std::string> Actual = Lines(RunInSandbox(DifferentialScript));
  // Guards against comparing two failed runs with each other. A failed reference run gives little
  // more than its error message, whose first line is printed here.
  ASSERT_GT(Expected.size(), 300u) << Expected.front();
  // The loop below uses one index for both lists, so a difference in length has to end the test
  // here.
  ASSERT_EQ(Actual.size(), Expected.size());
  // Each line names its case, so a mismatch can be traced to the table. The first case looks for
  // "o w" in "hello world" and gives "1 find ok integer:5 integer:7". EXPECT lets the loop go on
  // and show the other differences too.
  for (size_t I = 0; I < Expected.size(); ++I) EXPECT_EQ(Actual[I], Expected[I]);
}

// The hook of the time limit never runs inside a C function; the pattern
// functions count their own work.
TEST(LuaPatternTest, BacktrackingSearchStopsAtTheLimits) {
  const char* Searches[] = {
      "return s:find(p)",
      "return s:match(p)",
      "for w in s:gmatch(p) do end",
      "return s:gsub(p, '%0')",
      "return s:gsub('a', function() return s:find(p) end)",
      // pcall cannot swallow the limit
      "while true do pcall(string.find, s, p) end",
      "return s:find(('(a*)'):rep(12) .. 'b')",
      "return s:find(('[%a]-'):rep(12) .. 'b')",
  };
  TKMScriptLimits TimeLimit;
  TimeLimit.TimeLimitMs = 200;
  // With no instruction limit, the run has to be ended by the clock.
  TimeLimit.InstructionLimit = 0;
  TKMScriptLimits InstructionLimit;
  // The time limit keeps its default here, so this count has to be used up before that time runs
  // out, or the other message would appear.
  InstructionLimit.InstructionLimit = 5000000;
  for (const char* Search : Searches) {
    // The text has 3000 letters a and no b, so no match exists. Twelve lazy runs can share out the
    // letters in about 10^33 ways from the first position alone, so a search without a limit would
    // not finish.
    std::string Script = std::string("local s = ('a'):rep(3000)\nlocal p = ('a-'):rep(12) .. 'b'\n") + Search;
    // Eight searches under two limits make 16 runs, each in a new engine.
    for (const auto& Limits : {TimeLimit, InstructionLimit}) {
      // The steady clock is not moved by changes to the system time, which could otherwise spoil
      // the measurement.
      auto Start = std::chrono::steady_clock::now();
      // Stays empty when the script ends without an error, and then the check of the message's
      // start fails.
      std::string Error;
      try {
        RunInSandbox(Script.c_str(), Limits);
      } catch (const EKMScriptError& E) {
        Error = E.Message();
      }
      auto Elapsed = std::chrono::steady_clock::now() - Start;
      // Both limits share this beginning. For the pcall loop it also shows that the error got out
      // of the script, since a swallowed one would just start the next round.
      EXPECT_THAT(Error, StartsWith("Script Patterns, line 3: the script ran ")) << Search;
      // The zero set above marks the runs under the time limit.
      if (Limits.InstructionLimit == 0) {
        EXPECT_THAT(Error, HasSubstr("longer than its time limit of 200 ms")) << Search;
        // Five times the limit leaves room for a slow machine, yet still catches a matcher that
        // looks at the clock too seldom.
        EXPECT_LT(Elapsed, std::chrono::milliseconds(1000)) << Search;
      } else {
        // The elapsed time is not checked here, because how long five million instructions take
        // depends on the machine.
        EXPECT_THAT(Error, HasSubstr("more than its limit of 5000000 instructions")) << Search;
      }
    }
  }
}

} // namespace
