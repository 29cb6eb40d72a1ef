/*
 * Runs Lua scripts as events of a host action and checks what passes between the two: parameters,
 * published properties, host objects, printed lines and errors. The host sets an event's
 * parameters, the engine runs its script, and by-reference parameters are read back afterwards.
 * Most tests take one of two routes: through the action, which logs a script error and answers
 * false, or through RunError, which calls an engine directly and returns the error text. Further
 * tests cover the sandbox, the time, instruction and memory limits, use from several threads and
 * replacing the host engine.
 */
#include "KMAction.h"
#include "KMScripts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A compiler-like action with the reference-resolution event and the two
// events of the assembly-information updater.
class TScriptHostAction : public TKMAction {
  KM_DECLARE_ACTION(TScriptHostAction, "action.test.scripthost")

  std::string FProjectName = "Demo";
  bool FFlag = false;
  int FCount = 3;
  int FMode = 0;
  double FRatio = 0.5;
  // One entry from the start, so a script can read Files[1] before it replaces the list.
  TKMStringVector FFiles{"a.cs"};

  // Scripts reach the fields under these names. The position of a name in the Mode list is its
  // value, so 'mdThree' stores 2.
  void DefineProperties(TKMPropertyList& P) const override {
    P.Str("ProjectName", &TScriptHostAction::FProjectName);
    P.Bool("Flag", &TScriptHostAction::FFlag);
    P.Int("Count", &TScriptHostAction::FCount);
    P.Enum("Mode", &TScriptHostAction::FMode, {"mdOne", "mdTwo", "mdThree"});
    P.Float("Ratio", &TScriptHostAction::FRatio);
    P.StrList("Files", &TScriptHostAction::FFiles);
  }

  void AddScripts() override {
    RegisterScriptEvent("OnResolveProjectReference");
    RegisterScriptEvent("OnProcessEntry");
  }
  // Parameters depend on the event, so they are chosen by its name. The second argument of
  // DeclareParam marks a by-reference parameter, whose value is handed back after the run; the
  // order of the calls is the order in which Params lists them.
  void InitialiseScriptParams(TKMScriptEvent& Script) override {
    TKMAction::InitialiseScriptParams(Script);
    if (Script.Name() == "OnResolveProjectReference") {
      Script.DeclareParam("Action", false);
      Script.DeclareParam("AssemblyName", false, "string");
      Script.DeclareParam("ResolvedAssemblyFilePath", true, "string");
    } else if (Script.Name() == "OnProcessEntry") {
      Script.DeclareParam("Action", false);
      Script.DeclareParam("FileName", false, "string");
      Script.DeclareParam("EntryName", false, "string");
      Script.DeclareParam("EntryValue", true, "string");
    }
  }

  // As the project compiler resolves a project reference.
  std::string ResolveProjReferenceEvent(const std::string& Name) {
    std::string Resolved = Name;
    TKMScriptEvent* Script = GetScriptByName("OnResolveProjectReference");
    // With no script text the event is not run at all and the name comes back unchanged.
    if (Script && Script->ParamCount() > 0 && !Script->Script().empty()) {
      // The script works on this very action, so its property assignments change the fields here.
      Script->SetParam("Action", WrapObject(*this));
      Script->SetParam("AssemblyName", Name);
      // Preset with the name, so a script that never assigns the parameter resolves the reference
      // to itself.
      Script->SetParam("ResolvedAssemblyFilePath", Name);
      // A failed script leaves Resolved at the original name.
      if (ExecuteScript(*Script)) Resolved = Script->GetParamText("ResolvedAssemblyFilePath");
    }
    return Resolved;
  }
};

class ScriptTest : public ::testing::Test {
protected:
  void SetUp() override {
    Action = NewAction<TScriptHostAction>();
    Context.Log = &Log;
    Action->SetContext(&Context);
  }

  // Puts Text into the event owned by the action. A later call replaces the script of the same
  // event, and ResolveProjReferenceEvent picks up whatever was set last.
  TKMScriptEvent& Resolve(const std::string& Text) {
    TKMScriptEvent& E = *Action->GetScriptByName("OnResolveProjectReference");
    E.SetScript(Text);
    return E;
  }

  // Runs Text as the resolve event with a fast engine; the error text, or "" on success.
  std::string RunError(const std::string& Text, TKMScriptLimits Limits = {}) {
    // Calling the engine directly lets the error reach the catch below; ExecuteScript would log it
    // and return false. ResolvedAssemblyFilePath is not set here.
    TKMLuaScriptEngine Engine(Limits);
    TKMScriptEvent& E = Resolve(Text);
    E.SetParam("Action", WrapObject(*Action));
    E.SetParam("AssemblyName", std::string("Lib"));
    try {
      Engine.Execute(E);
      return {};
    } catch (const EKMScriptError& Error) {
      return Error.Message();
    }
  }

  // Destroyed in reverse order: the action goes before the context it points to, and the context
  // before its log.
  TKMRecordingLog Log;
  TKMRunContext Context;
  std::unique_ptr<TScriptHostAction> Action;
};

TEST_F(ScriptTest, ActionDeclaresEventsAndParametersInOrder) {
  TKMScriptEvent* E = Action->GetScriptByName("OnResolveProjectReference");
  ASSERT_NE(E, nullptr);
  std::vector<std::string> Names;
  for (const auto& P : E->Params()) Names.push_back(P.Name + (P.ByReference ? "&" : ""));
  EXPECT_THAT(Names, ElementsAre("Action", "AssemblyName", "ResolvedAssemblyFilePath&"));
  // An event that AddScripts did not register is answered with a null pointer.
  EXPECT_EQ(Action->GetScriptByName("OnProcessFile"), nullptr);
}

TEST_F(ScriptTest, ByReferenceParameterComesBackAndByValueDoesNot) {
  Resolve("ResolvedAssemblyFilePath = '/lib/' .. AssemblyName .. '.dll'\n"
          "AssemblyName = 'changed'");
  EXPECT_EQ(Action->ResolveProjReferenceEvent("Other"), "/lib/Other.dll");
  // The script did assign AssemblyName, but a by-value parameter keeps what the host set.
  EXPECT_EQ(Action->GetScriptByName("OnResolveProjectReference")->GetParamText("AssemblyName"), "Other");
}

TEST_F(ScriptTest, EmptyScriptLeavesTheNameAlone) {
  EXPECT_EQ(Action->ResolveProjReferenceEvent("Other.dll"), "Other.dll");
}

TEST_F(ScriptTest, StringParameterComesBackAsText) {
  struct TCase {
    const char* Script;
    const char* Expected;
  } Cases[] = {{"ResolvedAssemblyFilePath = 42", "42"},
               {"ResolvedAssemblyFilePath = 1.5", "1.5"},
               {"ResolvedAssemblyFilePath = nil", ""},
               {"ResolvedAssemblyFilePath = true", "true"}};
  // A failing script would give back "X", which none of the cases expects, so each match also
  // shows that the script ran.
  for (const auto& C : Cases) {
    Resolve(C.Script);
    EXPECT_EQ(Action->ResolveProjReferenceEvent("X"), C.Expected) << C.Script;
  }
}

TEST_F(ScriptTest, ScriptReadsAndWritesPublishedProperties) {
  // Covers reading and writing in one run. Lists start at 1 in Lua, the lower-case projectname
  // finds the same property, an enum reads as its number but may be set by name, and the integer 2
  // is accepted for a floating-point property. A failing assert would be logged and would leave
  // the result at "X".
  Resolve("assert(Action.ProjectName == 'Demo' and Action.Count == 3 and Action.Flag == false)\n"
          "assert(Action.Mode == 0 and Action.Ratio == 0.5 and Action.Files[1] == 'a.cs')\n"
          "assert(Action.projectname == 'Demo')\n"
          "Action.ProjectName = Action.ProjectName .. '2'\n"
          "Action.Count = Action.Count + 1\n"
          "Action.Flag = true\n"
          "Action.Mode = 'mdThree'\n"
          "Action.Ratio = 2\n"
          "Action.Files = {'x.cs', 'y.cs'}\n"
          "ResolvedAssemblyFilePath = tostring(Action)");
  // The wrapped action turns into its class name as text.
  EXPECT_EQ(Action->ResolveProjReferenceEvent("X"), "TScriptHostAction");
  EXPECT_TRUE(Log.Messages(stError).empty()) << Log.Messages(stError).front();
  EXPECT_EQ(Action->FProjectName, "Demo2");
  EXPECT_EQ(Action->FCount, 4);
  EXPECT_TRUE(Action->FFlag);
  EXPECT_EQ(Action->FMode, 2);
  EXPECT_EQ(Action->FRatio, 2.0);
  EXPECT_THAT(Action->FFiles, ElementsAre("x.cs", "y.cs"));
}

// Reading an unknown name complains about a property or method, while writing one mentions only a
// property. 2^40 is a floating-point number in Lua but a whole one, so Count refuses it for its
// range and 1.5 for its type.
TEST_F(ScriptTest, WrongPropertyUseIsAnErrorOnItsLine) {
  struct TCase {
    const char* Script;
    const char* Message;
  } Cases[] = {
      {"local x = 1\nlocal y = Action.Nope", "line 2: TScriptHostAction has no property or method \"Nope\""},
      {"\n\nAction.Nope = 1", "line 3: TScriptHostAction has no property \"Nope\""},
      {"Action.Flag = 'yes'", "line 1: Property Flag of TScriptHostAction takes a Boolean, not string"},
      {"Action.Count = 1.5", "line 1: Property Count of TScriptHostAction takes an integer, not number"},
      {"Action.Count = 2^40", "line 1: Property Count of TScriptHostAction: 1099511627776 is out of range"},
      {"Action.Mode = 3", "line 1: Property Mode of TScriptHostAction: 3 is out of range"},
      {"Action.Mode = 'mdNine'", "line 1: Property Mode of TScriptHostAction has no value \"mdNine\""},
      {"Action.Files = {1, 2}", "line 1: property Files cannot hold a table that is not a list of strings"},
      {"Action.ProjectName = print", "line 1: property ProjectName cannot hold a function value"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(RunError(C.Script), std::string("Script OnResolveProjectReference, ") + C.Message) << C.Script;
  // None of the refused assignments changed a field, not even to a cut value.
  EXPECT_EQ(Action->FCount, 3);
  EXPECT_EQ(Action->FMode, 0);
}

TEST_F(ScriptTest, ErrorsNameTheEventAndTheLine) {
  struct TCase {
    const char* Script;
    const char* Message;
  } Cases[] = {
      {"local a = 1\nerror('boom')", "Script OnResolveProjectReference, line 2: boom"},
      {"\nerror('no position', 0)", "Script OnResolveProjectReference, line 2: no position"},
      {"error({})", "Script OnResolveProjectReference, line 1: table: "},
      {"local function f()\n  return nil + 1\nend\nf()",
       "Script OnResolveProjectReference, line 2: attempt to perform arithmetic on a nil value"},
      {"x = = 1", "Script OnResolveProjectReference, line 1: unexpected symbol near '='"},
      {"local co = coroutine.wrap(function()\n\n  error('inner')\nend)\nco()",
       "Script OnResolveProjectReference, line 3: inner"},
      {"local f = load('error(\"loaded\")')\n\nf()", "Script OnResolveProjectReference, line 3: [string"},
  };
  // Only the start is compared because some messages end in text that varies, such as the address
  // after "table: ".
  for (const auto& C : Cases) EXPECT_THAT(RunError(C.Script), StartsWith(C.Message)) << C.Script;
}

TEST_F(ScriptTest, ErrorThroughTheActionIsLoggedAndAnswersFalse) {
  // Assigns the by-reference parameter before failing, to show below that the assignment is
  // dropped.
  Resolve("ResolvedAssemblyFilePath = 'x'\nerror('cannot resolve')");
  TKMScriptEvent& E = *Action->GetScriptByName("OnResolveProjectReference");
  E.SetParam("ResolvedAssemblyFilePath", std::string("Lib"));
  EXPECT_FALSE(Action->ExecuteScript(E));
  EXPECT_THAT(Log.Messages(stError),
              ElementsAre("Script OnResolveProjectReference, line 2: cannot resolve"));
  // A failed run passes nothing back.
  EXPECT_EQ(E.GetParamText("ResolvedAssemblyFilePath"), "Lib");
}

TEST_F(ScriptTest, SandboxLeavesOutFilesProcessesAndModules) {
  // The asserts run inside the script, so an empty error text means they all held. string.dump
  // produces a precompiled chunk, which load must refuse with nil and a message, while load of
  // plain source text still works.
  std::string Script =
      "for _, name in ipairs{'io', 'require', 'dofile', 'loadfile', 'package', 'debug'} do\n"
      "  assert(_G[name] == nil, name)\n"
      "end\n"
      "for _, name in ipairs{'execute', 'exit', 'remove', 'rename', 'tmpname', 'setlocale'} do\n"
      "  assert(os[name] == nil, 'os.' .. name)\n"
      "end\n"
      "assert(os.time() and os.clock() and string.format and table.concat and math.pi and utf8.char)\n"
      "local ok, msg = load(string.dump(function() end))\n"
      "assert(ok == nil and msg:find('binary'), 'binary chunk loaded')\n"
      "assert(load('return 1 + 1')() == 2)\n";
  EXPECT_EQ(RunError(Script), "");
}

TEST_F(ScriptTest, PrintGoesToTheOutputHandler) {
  std::vector<std::string> Lines;
  TKMScriptEvent& E = Resolve("print('a', 1, nil, true)\nprint()");
  // The handler gets one call per print, with the arguments joined by tabs and nil written out;
  // print without arguments still delivers an empty line.
  E.SetOnOutput([&](const std::string& Line) { Lines.push_back(Line); });
  TKMLuaScriptEngine().Execute(E);
  EXPECT_THAT(Lines, ElementsAre("a\t1\tnil\ttrue", ""));
}

TEST_F(ScriptTest, RunawayScriptsStopAtTheTimeLimit) {
  TKMScriptLimits Limits;
  Limits.TimeLimitMs = 200;
  // Zero must not stop the loops, so that only the time limit can end them.
  Limits.InstructionLimit = 0;
  const char* Scripts[] = {
      "local n = 0\nwhile true do n = n + 1 end",
      // pcall cannot swallow the limit
      "while true do\n  pcall(function() while true do end end)\nend",
      // nor can a coroutine
      "local co = coroutine.wrap(function()\n  while true do pcall(function() while true do end end) end\nend)\nco()",
  };
  // The five seconds are a wide margin over the 200 ms limit, so a slow machine does not fail the
  // test but a script that never stops early does.
  for (const char* Script : Scripts) {
    auto Start = std::chrono::steady_clock::now();
    std::string Error = RunError(Script, Limits);
    auto Elapsed = std::chrono::steady_clock::now() - Start;
    EXPECT_THAT(Error, HasSubstr("the script ran longer than its time limit of 200 ms")) << Script;
    EXPECT_THAT(Error, StartsWith("Script OnResolveProjectReference, line ")) << Script;
    EXPECT_LT(Elapsed, std::chrono::seconds(5)) << Script;
  }
}

TEST_F(ScriptTest, InstructionLimitGivesTheLoopLine) {
  TKMScriptLimits Limits;
  Limits.InstructionLimit = 100000;
  // The first 47 characters end just after "the s", enough to check the event and the line inside
  // the loop without fixing the rest of the wording.
  EXPECT_EQ(RunError("local x = 0\nwhile true do\n  x = x + 1\nend", Limits).substr(0, 47),
            "Script OnResolveProjectReference, line 3: the s");
  // A thousand empty rounds stay far below 100000 instructions, so an ordinary loop is not cut
  // off.
  EXPECT_EQ(RunError("for i = 1, 1000 do end", Limits), "");
}

TEST_F(ScriptTest, MemoryLimitStopsAGrowingScript) {
  TKMScriptLimits Limits;
  // 4 shifted left by 20 is 4194304 bytes, the 4 MiB named in the message.
  Limits.MemoryLimit = size_t(4) << 20;
  // Appending i makes each string different, so every round must allocate at least 65 new bytes
  // and the table keeps them all alive.
  std::string Error = RunError("local t = {}\nfor i = 1, 1e9 do t[i] = ('x'):rep(64) .. i end", Limits);
  EXPECT_THAT(Error, StartsWith("Script OnResolveProjectReference"));
  EXPECT_THAT(Error, HasSubstr("not enough memory (the limit is 4 MiB)"));
}

// Lua runs finalizers with hooks off, out of reach of the time limit.
TEST_F(ScriptTest, FinalizersAreRefused) {
  EXPECT_EQ(RunError("local mt = {__gc = true}\nsetmetatable({}, mt)"),
            "Script OnResolveProjectReference, line 2: finalizers (__gc) are not available to scripts");
  // Only __gc is refused; a metatable with other metamethods still works.
  EXPECT_EQ(RunError("local t = setmetatable({}, {__index = {}})\nResolvedAssemblyFilePath = 'x'"), "");
}

TEST_F(ScriptTest, ReadBackIgnoresGlobalMetamethodsAndRefusesFunctions) {
  // The parameter is never assigned, so an ordinary global lookup would call __index and raise
  // 'trap'. No error means the value is read back without metamethods.
  EXPECT_EQ(RunError("setmetatable(_G, {__index = function() error('trap') end})"), "");
  // Declared again without the string type, so the value comes back as it is. The refusal names no
  // script line, because it concerns the read-back and not a statement.
  Action->GetScriptByName("OnResolveProjectReference")->DeclareParam("ResolvedAssemblyFilePath", true);
  EXPECT_EQ(RunError("ResolvedAssemblyFilePath = function() end"),
            "Script OnResolveProjectReference: parameter ResolvedAssemblyFilePath holds a function value, which "
            "cannot be passed back");
}

// The editor object of the updater's OnProcessFile event: methods only.
TEST(ScriptObjectTest, ScriptCallsMethodsOfAHostObject) {
  std::vector<std::string> Entries;
  auto Editor = std::make_shared<TKMScriptObject>("TOrlixAssemblyInfo");
  // The lambdas hold Entries by reference, so it must outlive the runs below.
  Editor->AddMethod("AddEntry", [&](const std::vector<TKMScriptValue>& Args) {
    Entries.push_back(ScriptArgString(Args, 0, "AddEntry") + "=" + ScriptArgString(Args, 1, "AddEntry") +
                      (ScriptArgBool(Args, 2, "AddEntry") ? " quoted" : ""));
    return TKMScriptValue();
  });
  Editor->AddMethod("RemoveEntry", [&](const std::vector<TKMScriptValue>& Args) {
    // The "=" is part of the prefix so that removing Temp would not also remove an entry such as
    // Temperature.
    std::erase_if(Entries, [&](const std::string& E) { return E.starts_with(ScriptArgString(Args, 0, "RemoveEntry") + "="); });
    return TKMScriptValue();
  });
  // With a getter and no setter the property can be read but not assigned.
  Editor->AddProperty("Language", [] { return TKMScriptValue(std::string("alCSharp")); });

  TKMScriptEvent E("OnProcessFile");
  E.DeclareParam("FileName", false, "string");
  E.DeclareParam("AssemblyInfo", false, "IOrlixAssemblyInfoUpdater");
  E.SetParam("FileName", std::string("AssemblyInfo.cs"));
  E.SetParam("AssemblyInfo", TKMScriptObjectRef(Editor));
  // Colon and dot calls must give the method the same arguments, although Lua passes the object
  // itself first for a colon. The number 1 is accepted where the method asks for a string.
  E.SetScript("AssemblyInfo:AddEntry('AssemblyVersion', '1.2.3.4', true)\n"
              "AssemblyInfo.AddEntry('AssemblyTitle', FileName, false)\n"
              "AssemblyInfo:AddEntry('Temp', 1, false)\n"
              "AssemblyInfo:RemoveEntry('Temp')\n"
              "assert(AssemblyInfo.Language == 'alCSharp')");
  TKMLuaScriptEngine Engine;
  Engine.Execute(E);
  EXPECT_THAT(Entries, ElementsAre("AssemblyVersion=1.2.3.4 quoted", "AssemblyTitle=AssemblyInfo.cs"));

  E.SetScript("AssemblyInfo.Language = 'x'");
  // The inner catch checks the message and rethrows, so that EXPECT_THROW still sees the exception
  // and its type.
  EXPECT_THROW(
      {
        try {
          Engine.Execute(E);
        } catch (const EKMScriptError& Error) {
          EXPECT_EQ(Error.Message(), "Script OnProcessFile, line 1: Property Language of TOrlixAssemblyInfo is read-only");
          throw;
        }
      },
      EKMScriptError);
  // The missing second argument makes ScriptArgString fail inside the host method, and that must
  // surface as a script error.
  E.SetScript("AssemblyInfo:AddEntry('A')");
  EXPECT_THROW(Engine.Execute(E), EKMScriptError);
}

TEST(ScriptEngineTest, RunsOnSeveralThreadsAtOnce) {
  // Each thread has its own event, engine and output string, so the test shares nothing between
  // them but what the library itself shares.
  auto Worker = [](int Seed, std::string* Out) {
    TKMScriptEvent E("OnProcessEntry");
    E.DeclareParam("EntryValue", true, "string");
    E.SetParam("EntryValue", std::to_string(Seed));
    E.SetScript("local s = 0\nfor i = 1, 200000 do s = s + i end\nEntryValue = EntryValue .. ':' .. s");
    TKMLuaScriptEngine().Execute(E);
    *Out = E.GetParamText("EntryValue");
  };
  std::string A, B;
  std::thread T1(Worker, 1, &A), T2(Worker, 2, &B);
  // Both threads must finish before A and B are read. The sum is 200000 * 200001 / 2 =
  // 20000100000.
  T1.join();
  T2.join();
  EXPECT_EQ(A, "1:20000100000");
  EXPECT_EQ(B, "2:20000100000");
}

TEST(ScriptEngineTest, HostEngineIsLuaUnlessReplaced) {
  TKMScriptEvent E("OnX");
  E.DeclareParam("V", true);
  E.SetScript("V = 6 * 7");
  ScriptEngine().Execute(E);
  // The parameter has no declared type, so the Lua integer arrives as int64_t; std::get would
  // throw if it were held as text or a double.
  EXPECT_EQ(std::get<int64_t>(E.GetParam("V")), 42);

  struct TStub : IKMScriptEngine {
    int Runs = 0;
    void Execute(TKMScriptEvent&) override { ++Runs; }
  } Stub;
  SetScriptEngine(&Stub);
  ScriptEngine().Execute(E);
  // Stub lives on this stack frame, so it must be taken out before the test returns; null brings
  // the default engine back.
  SetScriptEngine(nullptr);
  EXPECT_EQ(Stub.Runs, 1);
}

} // namespace
