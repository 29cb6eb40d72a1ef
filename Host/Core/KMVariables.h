#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "RtlException.h"

class EKMExpressionError : public Exception {
public:
  using Exception::Exception;
};

// Project variables: names compare ignoring case, order of definition kept.
class TKMVariables {
public:
  void Set(const std::string& Name, const std::string& Value);
  std::optional<std::string> Get(const std::string& Name) const;
  bool Has(const std::string& Name) const { return Get(Name).has_value(); }
  void Remove(const std::string& Name);
  std::vector<std::string> Names() const;
  size_t Count() const { return FItems.size(); }
  void Clear() {
    FItems.clear();
    FIndex.clear();
  }

private:
  std::vector<std::pair<std::string, std::string>> FItems;
  std::unordered_map<std::string, size_t> FIndex;  // lower-case name -> position in FItems
};

using TKMVariableLookup = std::function<std::optional<std::string>(const std::string& Name)>;

// Expands %NAME% through Lookup; "%%" is a literal percent sign. An unknown
// name or an unbalanced "%" raises EKMExpressionError.
std::string ExpandVariables(std::string_view Text, const TKMVariableLookup& Lookup);

// Project variables first, then the process environment.
std::optional<std::string> LookupVariable(const TKMVariables& Variables, const std::string& Name);

// The host's expander of variables, for editors that show expanded values.
class IStringExpand {
public:
  virtual ~IStringExpand() = default;
  // The expanded text, or Text unchanged when it cannot be expanded.
  virtual std::string ExpandString(const std::string& Text) = 0;
};
