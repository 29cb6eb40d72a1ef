#pragma once
// Who each action of a family says it is: its identifier, name, help, tool
// and properties in declaration order. Each family's test folder holds the
// rows of its actions (<Family>IdentityTests.cpp) and checks them against
// the family's registration rows:
//
//   TEST_F(IdentityTest, EachActionSaysWhoItIs) { ExpectIdentities(FooFamilyRows(), Rows); }

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DotNetActionFixture.h"
#include "KMBaseRegistration.h"
#include "KMDotNetAction.h"
#include "PropertyDump.h"

using TLines = std::vector<std::string>;

// What a row checks; an unset field is not checked.
struct TIdentityRow {
  std::function<std::unique_ptr<TKMAction>()> Create;
  std::optional<std::string> ClassName = {};
  std::optional<std::string> Identifier = {};
  std::optional<std::string> Name = {};
  std::optional<int> HelpTopic = {};
  std::optional<std::string> HelpFile = {};
  // The .NET tool actions only.
  std::optional<std::string> Tool = {};
  std::optional<TKMDotNetToolType> ToolType = {};
  std::optional<std::string> MinimumVersion = {};
  // "Name=default" of each property in declaration order, or the names only.
  std::optional<TLines> Properties = {};
  std::optional<TLines> PropertyNames = {};
};

template <class T> std::function<std::unique_ptr<TKMAction>()> Make() {
  return [] { return std::unique_ptr<TKMAction>(NewAction<T>()); };
}

inline TLines Join(TLines A, const TLines& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// The properties of every .NET tool action come first.
inline const TLines SDKBase = {"OverrideSDKDefault=false", "Architecture=0", "SDKVersion=v2.0"};

// One framework, v2.0, the default: the version the tool actions start on.
class IdentityTest : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    Install({{"v2.0"}}, "v2.0");
  }
};

// Each check only when the row sets its field.
template <class T, class U> void ExpectIfSet(const std::optional<T>& Expected, const U& Actual, const char* What) {
  if (Expected) {
    EXPECT_EQ(Actual, *Expected) << What;
  }
}

inline void ExpectIdentity(const TIdentityRow& Row) {
  auto Action = Row.Create();
  SCOPED_TRACE(Action->ClassName());
  ExpectIfSet(Row.ClassName, std::string(Action->ClassName()), "class name");
  ExpectIfSet(Row.Identifier, Action->GetSerialisationIdentifier(), "identifier");
  ExpectIfSet(Row.Name, Action->GetActionName(), "name");
  ExpectIfSet(Row.HelpTopic, Action->GetHelpTopicID(), "help topic");
  ExpectIfSet(Row.HelpFile, Action->GetQuickHelpFilename(), "help file");
  if (Row.Tool || Row.ToolType || Row.MinimumVersion) {
    const auto* DotNet = dynamic_cast<const TKMDotNetAction*>(Action.get());
    ASSERT_NE(DotNet, nullptr) << "not a .NET tool action";
    ExpectIfSet(Row.Tool, DotNet->GetDotNetTool(), "tool");
    ExpectIfSet(Row.ToolType, DotNet->GetDotNetToolType(), "tool type");
    ExpectIfSet(Row.MinimumVersion, DotNet->GetMinimumSDKVersion(), "minimum version");
  }
  ExpectIfSet(Row.Properties, PropertyDump(*Action), "properties");
  ExpectIfSet(Row.PropertyNames, PropertyNames(*Action), "property names");
}

// Every row, and one row for each action the family registers or exports,
// none for another class.
inline void ExpectIdentities(const TKMFamilyRows& Family, const std::vector<TIdentityRow>& Rows) {
  TLines Registered, Checked;
  for (const auto& Row : Family.Actions) Registered.push_back(Row.Class.ClassName);
  for (const auto& Row : Rows) {
    Checked.push_back(Row.Create()->ClassName());
    ExpectIdentity(Row);
  }
  std::sort(Registered.begin(), Registered.end());
  std::sort(Checked.begin(), Checked.end());
  EXPECT_EQ(Checked, Registered) << "the identity rows' classes against the family's registration rows";
}
