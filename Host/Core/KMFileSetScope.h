#pragma once
// A project file set acquired by name for one scope and handed back to the
// project object service when the scope ends, however it ends.

#include <string>

class IFileSetObject;
class IKMProjectObject;
class IProjectObjectService;

// The kind name of file sets in the project object service.
inline constexpr const char* FileSetObjectKind = "FileSetObject";

// The file set Name of Service without acquiring it; nullptr when there is
// none (or no service).
IFileSetObject* FindFileSet(IProjectObjectService* Service, const std::string& Name);

class TKMFileSetScope {
public:
  // Acquires the object Name of the file-set kind; exceptions of the service
  // pass to the caller, with nothing acquired. No service acquires nothing.
  TKMFileSetScope(IProjectObjectService* Service, const std::string& Name);
  // Releases whatever was acquired, also an object that is not a file set.
  ~TKMFileSetScope();
  TKMFileSetScope(const TKMFileSetScope&) = delete;
  TKMFileSetScope& operator=(const TKMFileSetScope&) = delete;

  // The file set, or nullptr when none of that name was found.
  IFileSetObject* FileSet() const { return FFileSet; }

private:
  IProjectObjectService* FService;
  IKMProjectObject* FObject = nullptr;
  IFileSetObject* FFileSet = nullptr;
};
