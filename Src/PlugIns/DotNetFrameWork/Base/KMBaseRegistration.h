#pragma once
// What a tool family adds to the package's registration: its action rows
// and its option objects with their option pages. Each family folder has a
// KM<Family>Registration unit returning these; KMDotNetReg gathers them.

#include <vector>

#include "KMOptions.h"
#include "KMPackageTable.h"

// The toolbox category of the package's registered actions.
inline constexpr const char* DotNetToolsCategory = ".Net Tools";

struct TKMOptionsRow {
  TKMOptionsClass Options;
  std::vector<TKMOptionPageClass> Pages;
};

template <class TOptions, class... TPages> TKMOptionsRow OptionsRowOf() {
  return {OptionsClassOf<TOptions>(), {OptionPageClassOf<TPages>()...}};
}

struct TKMFamilyRows {
  std::vector<TKMActionRow> Actions;   // in the package's order within the family
  std::vector<TKMOptionsRow> Options;
};
