#pragma once
// A table test of the text a user types into the properties that reach a
// tool's command line: each value must reach the tool as exactly one argument.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KMCommandLineBuilder.h"
#include "KMLog.h"
#include "SdkToolsTestSupport.h"

// Texts that a command line pasted together from quoted text would split, or
// whose last backslash would swallow the closing quote.
inline const std::vector<std::string> HostileValues = {R"(x" /evil "y)", R"(ends with backslash\)",
                                                       R"(a\" /evil \"b)"};

struct TWholeValueCase {
  std::string Name;
  // The command line shown by a dry run with Value in the property under
  // test; "<false>" when the run stopped.
  std::function<std::string(const std::string& Value)> CommandLine;
  // The argument the tool must receive for Value; the value itself when unset.
  std::function<std::string(const std::string& Value)> Argument = {};
};

// "Switch" followed directly by the value, as one argument.
inline std::function<std::string(const std::string&)> Joined(const std::string& Switch) {
  return [Switch](const std::string& Value) { return Switch + Value; };
}

// A case dry-running a new T through Context, set up by Setup with the value.
template <class T>
TWholeValueCase DryRunCase(const std::string& Name, TKMRunContext& Context,
                           std::function<void(T&, const std::string&)> Setup,
                           std::function<std::string(const std::string&)> Argument = {}) {
  return {Name,
          [&Context, Setup](const std::string& Value) {
            auto Action = NewAction<T>();
            Setup(*Action, Value);
            return DryRunLine(*Action, Context);
          },
          Argument};
}

// Each case with the plain control value "plain" and with each hostile value:
// the command line, split by the Windows rules, holds the expected argument
// exactly once and has as many arguments as the control's.
inline void ExpectValuesArriveWhole(const std::vector<TWholeValueCase>& Cases, const TKMRecordingLog* Log = nullptr) {
  std::vector<std::string> Values = {"plain"};
  Values.insert(Values.end(), HostileValues.begin(), HostileValues.end());
  for (const auto& C : Cases) {
    size_t ControlCount = 0;
    for (const std::string& Value : Values) {
      SCOPED_TRACE(C.Name + " = " + Value);
      const std::string Line = C.CommandLine(Value);
      ASSERT_NE(Line, "<false>") << (Log ? ::testing::PrintToString(Log->Messages(stError)) : std::string());
      const auto Arguments = SplitCommandLine(Line);
      if (Value == "plain") ControlCount = Arguments.size();
      EXPECT_EQ(Arguments.size(), ControlCount) << Line;
      const std::string Expected = C.Argument ? C.Argument(Value) : Value;
      EXPECT_EQ(std::count(Arguments.begin(), Arguments.end(), Expected), 1) << Line;
    }
  }
}
