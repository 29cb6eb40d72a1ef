#pragma once
// Values a hostile user puts into a property that reaches a command line,
// and the check that each one reaches the tool as one whole argument or is
// refused by name.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "KMCommandLineBuilder.h"
#include "KMLog.h"

inline const std::vector<std::string> HostileValues = {R"(x" /evil "y)", R"(ends with backslash\)",
                                                       R"(a\" /evil \"b)"};

struct THostileCase {
  std::string Property;
  // The command line built with Value in the property; "<false>" when refused.
  std::function<std::string(const std::string& Value)> Line;
  // The argument that must carry Value whole; "" when Value must be refused.
  std::function<std::string(const std::string& Value)> Argument = [](const std::string& V) { return V; };
};

// The control "plain" first, then each hostile value: the same number of
// arguments as the control and exactly one argument as expected, or a
// refusal whose error names the property.
inline void ExpectEachValueWhole(const THostileCase& Case, TKMRecordingLog& Log) {
  size_t ControlCount = 0;
  std::vector<std::string> Values = {"plain"};
  Values.insert(Values.end(), HostileValues.begin(), HostileValues.end());
  for (const std::string& Value : Values) {
    SCOPED_TRACE(Case.Property + " = " + Value);
    Log.Clear();
    const std::string Line = Case.Line(Value);
    const std::string Expected = Case.Argument(Value);
    if (Expected.empty()) {
      EXPECT_EQ(Line, "<false>");
      const auto Errors = Log.Messages(stError);
      EXPECT_TRUE(std::any_of(Errors.begin(), Errors.end(),
                              [&](const std::string& E) { return E.find(Case.Property) != std::string::npos; }))
          << ::testing::PrintToString(Errors);
      continue;
    }
    ASSERT_NE(Line, "<false>") << ::testing::PrintToString(Log.Messages(stError));
    const auto Args = SplitCommandLine(Line);
    if (Value == "plain") ControlCount = Args.size();
    EXPECT_EQ(Args.size(), ControlCount) << Line;
    EXPECT_EQ(std::count(Args.begin(), Args.end(), Expected), 1) << Line;
  }
}
