#pragma once
// Internal: the source files of an image's new items, looked at (one stat
// each) before the tree is built: many are looked at by helper threads at
// once. The builder takes the results in the order the files were added.

#include <cstddef>
#include <string>
#include <vector>

#include "Imapi2Stream.h"

class IFsiFileItem;

class TSourceLookups {
public:
  struct TLookup {
    const IFsiFileItem* Item = nullptr;
    const std::string* Path = nullptr;
    bool Regular = false;
    int Error = 0;
    TFileSnapshot Now;

    // One stat of Path.
    void Look();
  };

  void Add(const IFsiFileItem& Item, const std::string& Path) {
    FLookups.push_back(TLookup{&Item, &Path, false, 0, {}});
  }
  std::size_t Count() const { return FLookups.size(); }

  // Looks at every file added, with helpers when there are many. Aborting
  // is asked by this thread before each batch it takes: true stops the
  // helpers at their next batch and raises E_ABORT once they are gone.
  void Run(const TAbortTest& Aborting);

  // The lookup of Item's source, or null when it was not added.
  const TLookup* Take(const IFsiFileItem& Item);

private:
  std::vector<TLookup> FLookups;
  std::size_t FTaken = 0;
};
