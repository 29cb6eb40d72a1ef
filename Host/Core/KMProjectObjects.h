#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// Values kept per action between runs, in a file beside the project
// ("<project>.values.json"), written atomically; the previous good file is
// kept as "<file>.bak" and read when the file itself is damaged.
class IProjectValueStore {
public:
  virtual ~IProjectValueStore() = default;
  virtual bool HasValue(const std::string& ObjectId, const std::string& Name) const = 0;
  virtual std::string GetValue(const std::string& ObjectId, const std::string& Name,
                               const std::string& Default) const = 0;
  virtual void SetValue(const std::string& ObjectId, const std::string& Name, const std::string& Value) = 0;
  virtual void DeleteValue(const std::string& ObjectId, const std::string& Name) = 0;
};

class TKMProjectValueStore : public IProjectValueStore {
public:
  // An empty file name keeps the values in memory only.
  void Open(const std::string& FileName);
  std::string FileName() const { return FFileName; }
  // A warning from Open (a damaged file replaced by its backup), or empty.
  std::string OpenWarning() const { return FWarning; }

  bool HasValue(const std::string& ObjectId, const std::string& Name) const override;
  std::string GetValue(const std::string& ObjectId, const std::string& Name,
                       const std::string& Default) const override;
  void SetValue(const std::string& ObjectId, const std::string& Name, const std::string& Value) override;
  void DeleteValue(const std::string& ObjectId, const std::string& Name) override;

private:
  void Reload();
  void Save() const;
  std::string FFileName;
  std::string FWarning;
  std::map<std::string, std::map<std::string, std::string>> FValues;
};

// An object of the project that actions acquire by name and kind.
class IKMProjectObject {
public:
  virtual ~IKMProjectObject() = default;
  virtual std::string GetName() const = 0;
  virtual std::string GetTypeName() const = 0;
};

// Files of a project's file set.
class IFileSetObject : public IKMProjectObject {
public:
  // The folder the set is rooted in, without a trailing delimiter.
  virtual std::string GetBaseDirectory() const = 0;
  // Full paths, sorted by their path below the base folder. Raises Exception
  // when the base folder cannot be read.
  virtual std::vector<std::string> GetFiles() const = 0;
  // Format 0: paths relative to the base folder; 1: file names only; 2: full paths.
  virtual std::string GetFilesText(int Format, const std::string& Separator) const = 0;
};

// A file set as the project file defines it.
class TKMFileSet : public IFileSetObject {
public:
  std::string Name;
  std::string Folder;
  std::vector<std::string> Include{"*.*"};
  std::vector<std::string> Exclude;
  bool Recurse = true;
  bool IncludeHidden = false;

  std::string GetName() const override { return Name; }
  std::string GetTypeName() const override { return "FileSetObject"; }
  std::string GetBaseDirectory() const override;
  std::vector<std::string> GetFiles() const override;
  std::string GetFilesText(int Format, const std::string& Separator) const override;
};

// A named set of properties (name=value), such as a version.
class TKMPropertySet : public IKMProjectObject {
public:
  std::string Name;
  std::string Kind = "Version";
  std::vector<std::pair<std::string, std::string>> Values;

  std::string GetName() const override { return Name; }
  std::string GetTypeName() const override { return "PropertySetObject"; }
  bool HasValue(const std::string& Property) const;
  std::string GetValue(const std::string& Property) const;
  void SetValue(const std::string& Property, const std::string& Value);
  // "MajorVersion.MinorVersion.BuildVersion.RevisionVersion".
  std::string GetVersionString() const;
};

// The project's objects by name and kind.
class IProjectObjectService {
public:
  virtual ~IProjectObjectService() = default;
  // nullptr when there is no object of that name and kind; a found object
  // is handed back with ReleaseObject.
  virtual IKMProjectObject* AcquireObject(const std::string& Name, const std::string& TypeName) = 0;
  virtual void ReleaseObject(IKMProjectObject* Object) = 0;
  // Looks an object up without acquiring it.
  virtual IKMProjectObject* FindObject(const std::string& Name, const std::string& TypeName) = 0;
};

// File sets and property sets of a project; also the design services that
// list them.
class TKMProjectObjects : public IProjectObjectService {
public:
  IKMProjectObject* AcquireObject(const std::string& Name, const std::string& TypeName) override;
  void ReleaseObject(IKMProjectObject* Object) override;
  IKMProjectObject* FindObject(const std::string& Name, const std::string& TypeName) override;
  int AcquiredCount() const { return FAcquired; }

  std::vector<std::unique_ptr<TKMFileSet>>& FileSets() { return FFileSets; }
  std::vector<std::unique_ptr<TKMPropertySet>>& PropertySets() { return FPropertySets; }
  TKMPropertySet* FindPropertySet(const std::string& Name) const;
  std::vector<std::string> FileSetNames() const;
  // Names of the property sets whose kind is one of Kinds (all when empty).
  std::vector<std::string> PropertySetNames(const std::vector<std::string>& Kinds = {}) const;

  // Project file sections "fileSets" and "propertySets". Raises Exception
  // naming the source and the place on bad input. Relative folders are taken
  // from BaseFolder.
  void Load(const nlohmann::json& FileSets, const nlohmann::json& PropertySets, const std::string& SourceName,
            const std::string& BaseFolder);
  void Save(nlohmann::ordered_json& Project) const;

private:
  std::vector<std::unique_ptr<TKMFileSet>> FFileSets;
  std::vector<std::unique_ptr<TKMPropertySet>> FPropertySets;
  int FAcquired = 0;
};

// The property-set kinds that hold .NET versions, for the designer's lists.
std::vector<std::string> GetDotNetPropertySetStrs();
