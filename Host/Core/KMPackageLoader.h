#pragma once

#include <string>
#include <vector>

// Loads plug-in packages (shared libraries) and binds them through their
// exported KMRegister and class table. A package that fails to load (its
// registration failing or throwing included) or that registers an action
// class, identifier or option class another package took is recorded with
// its error, and nothing it registered stays; loading goes on with the others.
class TKMPackageLoader {
public:
  struct TPackage {
    std::string Name;
    std::string Path;
    std::string Error; // empty when loaded and registered
    bool Ok() const { return Error.empty(); }
  };

  explicit TKMPackageLoader(bool HasUserInterface = false) : FHasUserInterface(HasUserInterface) {}
  // Every "*.so" file of Folder, in name order. Raises Exception when the
  // folder does not exist.
  void LoadFolder(const std::string& Folder);
  // One package; answers its record.
  const TPackage& Load(const std::string& Path);
  const std::vector<TPackage>& Packages() const { return FPackages; }

private:
  bool FHasUserInterface;
  std::vector<TPackage> FPackages;
};
