#pragma once
// Values a hostile user puts into a property that reaches a command line,
// and the check that each one reaches the tool as one whole argument or is
// refused by name.

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DryRun.h"
#include "KMAction.h"
#include "KMCommandLineBuilder.h"
#include "KMLog.h"

// Texts that a command line pasted together from quoted text would split, or
// whose last backslash would swallow the closing quote.
inline const std::vector<std::string> HostileValues = {R"(x" /evil "y)", R"(ends with backslash\)",
                                                       R"(a\" /evil \"b)"};

// "%XX" as the character it stands for: how MSBuild reads a property's value
// after the argument rules.
inline std::string PercentDecoded(const std::string& Text) {
  std::string Result;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '%' && I + 2 < Text.size() && std::isxdigit(static_cast<unsigned char>(Text[I + 1])) &&
        std::isxdigit(static_cast<unsigned char>(Text[I + 2]))) {
      Result += static_cast<char>(std::stoi(Text.substr(I + 1, 2), nullptr, 16));
      I += 2;
    } else {
      Result += Text[I];
    }
  }
  return Result;
}

struct THostileCase {
  // The property (or a name for the case); a refusal's error must name it.
  std::string Property;
  // The command line built with Value in the property; "<false>" when refused.
  std::function<std::string(const std::string& Value)> Line;
  // The argument that must carry Value whole (Value itself when unset); ""
  // when Value must be refused.
  std::function<std::string(const std::string& Value)> Argument = {};
};

// "Switch" followed directly by the value, as one argument.
inline std::function<std::string(const std::string&)> Joined(const std::string& Switch) {
  return [Switch](const std::string& Value) { return Switch + Value; };
}

// A case dry-running a new T through Context, set up by Setup with the value.
template <class T>
THostileCase DryRunCase(const std::string& Name, TKMRunContext& Context,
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

// Each case with the plain control value "plain" first, then each hostile
// value: the same number of arguments as the control and exactly one argument
// as expected, or a refusal whose error in Log names the property. Log, when
// given, is cleared before each value.
inline void ExpectValuesArriveWhole(const std::vector<THostileCase>& Cases, TKMRecordingLog* Log = nullptr) {
  std::vector<std::string> Values = {"plain"};
  Values.insert(Values.end(), HostileValues.begin(), HostileValues.end());
  for (const auto& C : Cases) {
    size_t ControlCount = 0;
    for (const std::string& Value : Values) {
      SCOPED_TRACE(C.Property + " = " + Value);
      if (Log) Log->Clear();
      const std::string Line = C.Line(Value);
      const std::string Expected = C.Argument ? C.Argument(Value) : Value;
      if (Expected.empty()) {
        EXPECT_EQ(Line, "<false>");
        ASSERT_NE(Log, nullptr) << "a refusal is read from the log";
        const auto Errors = Log->Messages(stError);
        EXPECT_TRUE(std::any_of(Errors.begin(), Errors.end(),
                                [&](const std::string& E) { return E.find(C.Property) != std::string::npos; }))
            << ::testing::PrintToString(Errors);
        continue;
      }
      ASSERT_NE(Line, "<false>") << (Log ? ::testing::PrintToString(Log->Messages(stError)) : std::string());
      const auto Arguments = SplitCommandLine(Line);
      if (Value == "plain") ControlCount = Arguments.size();
      EXPECT_EQ(Arguments.size(), ControlCount) << Line;
      EXPECT_EQ(std::count(Arguments.begin(), Arguments.end(), Expected), 1) << Line;
    }
  }
}
