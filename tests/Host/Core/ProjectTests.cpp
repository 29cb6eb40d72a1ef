/*
 * Loads projects from JSON text, runs some of them and checks the resulting actions, counts, log
 * lines and error messages. Action identifiers are looked up in a shared service, so the fixture
 * fills it before a test body runs and empties it afterwards. Loading hands the project's context
 * to nested actions too, so a log may be attached after loading as long as it is there before the
 * run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "KMProject.h"
#include "KMServices.h"
#include "TestActions.h"

namespace {

// A container whose children run only when its Run flag is set.
class TGateAction : public TKMAction {
  KM_DECLARE_ACTION(TGateAction, "action.test.gate")
  bool FOpen = true;
  void DefineProperties(TKMPropertyList& P) const override { P.Bool("Open", &TGateAction::FOpen); }
  bool IsContainer() const override { return true; }
  // The base picks the next source first and is overruled only for a closed gate, so an open one
  // keeps the ordinary container behaviour.
  void GetNextActionSource(int State, TKMNextActionSource& Next) override {
    TKMAction::GetNextActionSource(State, Next);
    if (!FOpen) Next = nasSkipChildren;
  }
};

class ProjectTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Clearing first gives the same two classes whatever was registered before; without them the
    // identifiers in the JSON would be reported as unknown.
    ActionService().Clear();
    ActionService().RegisterAction("Test", ActionClassOf<TRecordingToolAction>(), "REC");
    ActionService().AddExportedClass(ActionClassOf<TGateAction>(), "test");
  }
  void TearDown() override { ActionService().Clear(); }

  // Returns the message of the Exception thrown by loading. A load that succeeds gives "no error",
  // which contains none of the expected texts, so the caller's assertion fails and shows it.
  std::string LoadError(const std::string& Text) {
    TKMProject Project;
    try {
      Project.LoadFromText(Text, "p.json");
    } catch (const Exception& E) {
      return E.Message();
    }
    return "no error";
  }
};

TEST_F(ProjectTest, LoadsPropertiesVariablesAndChildren) {
  TKMProject Project;
  Project.LoadFromText(R"({"variables": {"A": "1"},
    "actions": [{"action": "action.test.recording",
                 "properties": {"Value": "%A%", "Force": true, "Mode": 2, "Count": 7}},
                {"action": "action.test.gate", "properties": {"Open": false},
                 "actions": [{"action": "action.test.recording"}]}]})",
                       "p.json");
  ASSERT_EQ(Project.Actions().size(), 2u);
  // The cast is unchecked and relies on the identifier action.test.recording having created this
  // class.
  auto& First = static_cast<TRecordingToolAction&>(*Project.Actions()[0]);
  // Loading keeps the reference as written; the action expands it when it builds its command line.
  EXPECT_EQ(First.FValue, "%A%");
  EXPECT_TRUE(First.FForce);
  EXPECT_EQ(First.FMode, 2);
  EXPECT_EQ(First.FCount, 7);
  EXPECT_EQ(First.GetVariableValue("A"), "1");
  EXPECT_EQ(Project.Actions()[1]->Children().size(), 1u);
  // Compares addresses: the nested child shares the project's own context, not a copy of it.
  EXPECT_EQ(&Project.Actions()[1]->Children()[0]->Context(), &Project.Context());
}

TEST_F(ProjectTest, SavesPropertiesInDeclarationOrderAndReadsThemBack) {
  TKMProject Project;
  Project.LoadFromText(R"({"actions": [{"action": "action.test.recording", "properties": {"Count": 3, "Value": "x"}}]})",
                       "p.json");
  std::string Text = Project.SaveToText();
  // The input gives Count before Value and no Executable, yet the output follows DefineProperties
  // and includes the default. A missing name makes find return npos, so this comparison also fails
  // if Executable was left out.
  EXPECT_LT(Text.find("\"Executable\""), Text.find("\"Value\""));
  EXPECT_LT(Text.find("\"Value\""), Text.find("\"Count\""));
  TKMProject Again;
  Again.LoadFromText(Text, "again.json");
  EXPECT_EQ(Again.SaveToText(), Text);
}

TEST_F(ProjectTest, BadInputNamesTheFileAndPlace) {
  using ::testing::HasSubstr;
  // Positions count from 1: the third line has four spaces, the brace in column 5 and the
  // offending comma in column 6.
  EXPECT_THAT(LoadError("{\n  \"actions\": [\n    {,}\n]}"), HasSubstr("p.json: malformed JSON at line 3, column 6"));
  EXPECT_THAT(LoadError(R"({"actions": [{"action": "action.nope"}]})"),
              HasSubstr("p.json: actions[0]: unknown action identifier \"action.nope\""));
  EXPECT_THAT(LoadError(R"({"actions": [{"action": "action.test.recording", "properties": {"Bogus": 1}}]})"),
              HasSubstr("actions[0].properties: unknown property \"Bogus\""));
  EXPECT_THAT(LoadError(R"({"actions": [{"action": "action.test.recording", "properties": {"Force": "yes"}}]})"),
              HasSubstr("actions[0].properties.Force: expected a Boolean, found string"));
  // Mode has three names, so 0 to 2 are valid and 3 is the first value refused.
  EXPECT_THAT(LoadError(R"({"actions": [{"action": "action.test.recording", "properties": {"Mode": 3}}]})"),
              HasSubstr("out of range"));
  // Numbers that do not fit: never wrapped or cut.
  EXPECT_THAT(LoadError(R"({"actions": [{"action": "action.test.recording", "properties": {"Count": 4294967298}}]})"),
              HasSubstr("p.json: actions[0].properties.Count: 4294967298 is out of range -2147483648..2147483647"));
  // One below the smallest 32-bit int; cut to 32 bits it would become 2147483647.
  EXPECT_THAT(LoadError(R"({"actions": [{"action": "action.test.recording", "properties": {"Count": -2147483649}}]})"),
              HasSubstr("actions[0].properties.Count: -2147483649 is out of range"));
  // This is 2^64 - 1, too large even for a signed 64-bit integer; reinterpreted as one it would be
  // -1 and look valid.
  EXPECT_THAT(
      LoadError(R"({"actions": [{"action": "action.test.recording", "properties": {"Count": 18446744073709551615}}]})"),
      HasSubstr("actions[0].properties.Count: 18446744073709551615 is out of range"));
  // 1e400 exceeds a double, so the error carries a text position instead of a property path;
  // column 63 is where the number starts.
  EXPECT_THAT(LoadError("{\"actions\": [\n  {\"action\": \"action.test.recording\", \"properties\": {\"Count\": 1e400}}]}"),
              HasSubstr("p.json: number out of range at line 2, column 63"));
  EXPECT_THAT(LoadError(R"({"action": []})"), HasSubstr("unknown key \"action\""));
  EXPECT_THAT(LoadError(R"({"actions": [{"action": "action.test.recording", "actions": [{}]}]})"),
              HasSubstr("holds no child actions"));
}

// Gate actions nested Depth deep around one recording action.
std::string NestedGates(int Depth) {
  std::string Text = R"({"actions": [)";
  for (int I = 0; I < Depth; ++I) Text += R"({"action": "action.test.gate", "actions": [)";
  Text += R"({"action": "action.test.recording"})";
  for (int I = 0; I < Depth; ++I) Text += "]}";
  return Text + "]}";
}

TEST_F(ProjectTest, ContainerNestingIsLimitedWithAnErrorNamingThePlace) {
  using ::testing::HasSubstr;
  TKMRecordingLog Log;
  TKMProject Project;
  // The gates plus the recording action inside them make exactly KMMaxActionDepth levels, the
  // deepest nesting that still loads.
  Project.LoadFromText(NestedGates(KMMaxActionDepth - 1), "p.json");
  Project.Context().Log = &Log;
  EXPECT_EQ(TKMProjectRunner(Project).Run().Succeeded, KMMaxActionDepth);
  // Far deeper than the stack would hold when loading recursed without a bound.
  std::string Error = LoadError(NestedGates(20000));
  std::string Place = "p.json: actions[0]";
  // The first actions[0] is level 1, so one more step per permitted level names the first action
  // beyond the limit.
  for (int I = 0; I < KMMaxActionDepth; ++I) Place += ".actions[0]";
  EXPECT_THAT(Error, HasSubstr(Place + ": "));
  EXPECT_THAT(Error, HasSubstr("actions nested deeper than " + std::to_string(KMMaxActionDepth) + " levels"));
  // Leaves under 100 characters besides the path, so the message cannot grow by being wrapped
  // again at each level.
  EXPECT_LT(Error.size(), 100u + Place.size());
}

TEST_F(ProjectTest, RunnerStopsAtTheFirstFailureAndHonoursContainers) {
  // Declared before the project so that it outlives the context that points to it.
  TKMRecordingLog Log;
  TKMProject Project;
  Project.LoadFromText(R"({"actions": [
      {"action": "action.test.gate", "properties": {"Open": false},
       "actions": [{"action": "action.test.recording", "properties": {"Executable": "/bin/false"}}]},
      {"action": "action.test.gate", "actions": [{"action": "action.test.recording"}]},
      {"action": "action.test.recording", "properties": {"Executable": "/bin/false"}},
      {"action": "action.test.recording"}]})",
                       "p.json");
  Project.Context().Log = &Log;
  auto Result = TKMProjectRunner(Project).Run();
  // The successes are the closed gate, the open gate and the open gate's child. The /bin/false
  // inside the closed gate never runs and is not counted as skipped either; the one skipped action
  // is the last, after the failure.
  EXPECT_EQ(Result.Succeeded, 3);
  EXPECT_EQ(Result.Failed, 1);
  EXPECT_EQ(Result.Skipped, 1);
  EXPECT_FALSE(Result.Ok());
  auto& Last = static_cast<TRecordingToolAction&>(*Project.Actions()[3]);
  // No hook at all was called on the skipped action.
  EXPECT_TRUE(Last.Calls.empty());
}

TEST_F(ProjectTest, ValidationErrorsAreLoggedAndFailTheAction) {
  // Refuses in Validate although its executable, /bin/true, would succeed, so the failure can only
  // come from validation.
  class TPicky : public TRecordingToolAction {
  public:
    bool Validate(IKMActionValidationError& Errors) override {
      Errors.AddError("Assembly Path", "Assembly path has not been set");
      return false;
    }
  };
  TKMRecordingLog Log;
  TKMProject Project;
  Project.Context().Log = &Log;
  Project.AddAction(std::make_unique<TPicky>());
  auto Result = TKMProjectRunner(Project).Run();
  EXPECT_EQ(Result.Failed, 1);
  EXPECT_EQ(Log.Messages(stError), std::vector<std::string>{"Assembly Path : Assembly path has not been set"});
}

} // namespace
