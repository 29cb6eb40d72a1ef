#pragma once
// Our MSBuild project helper, served to the host's CLR assembly cache: the
// default targets, the target names and the property names of a project
// file. It reads the file and the files it imports; it does not evaluate
// the project (no conditions, items or tasks).

#include <memory>
#include <string>
#include <vector>

#include "KMAssemblyCache.h"

// The helper's assembly and project type, as bound by name.
extern const char* const MSBuildTasksAssemblyName;
extern const char* const MSBuildProjectHelperTypeName;

// Reads a project with pugixml and follows its Import elements whose paths
// resolve to existing files. Names come in file order with each import's
// names in its place, each name once (MSBuild names ignore case).
class TKMMSBuildProjectReader {
public:
  TKMMSBuildProjectReader();
  ~TKMMSBuildProjectReader();
  // The folder of msbuild.exe, for $(MSBuildToolsPath) in imports.
  void Initialise(const std::string& MSBuildDir);
  // Raises an Exception when the project cannot be read.
  void Load(const std::string& ProjectPath);
  std::string DefaultTargets() const;
  std::vector<std::string> GetPropertyNames(bool IncludeImported) const;
  std::vector<std::string> GetTargetNames(bool IncludeImported) const;

private:
  struct TState;
  std::string FMSBuildDir;
  std::unique_ptr<TState> FState;
};

// The reader as the helper's late-bound project object: "Initialise",
// "Load", "DefaultTargets", "GetPropertyNames", "GetTargetNames".
class TKMMSBuildProjectHelperObject : public IKMAssemblyObject {
public:
  TKMOleVariant Invoke(const std::string& Name, const std::vector<TKMOleVariant>& Args) override;

private:
  TKMMSBuildProjectReader FReader;
};

// Loads the helper assembly (by its display name) and nothing else.
IKMAssemblyLoader& MSBuildTasksAssemblyLoader();
// Gives the host's assembly cache our helper when it has no loader of its own.
void InstallMSBuildTasksAssembly();
