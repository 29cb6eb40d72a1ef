#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KMAction.h"
#include "KMOptions.h"
#include "KMPageClasses.h"

struct TKMActionClass {
  std::string ClassName;
  std::string SerialisationIdentifier;
  std::function<std::unique_ptr<TKMAction>()> Create;
};

template <class T> TKMActionClass ActionClassOf() {
  return {T::StaticClassName(), T::StaticSerialisationIdentifier(),
          [] { return std::unique_ptr<TKMAction>(NewAction<T>()); }};
}

// The host's action service: what the packages register, and every class
// the packages export.
class TKMActionService {
public:
  struct TRegistration {
    std::string Category;
    TKMActionClass Class;
    std::string IconResource;
    std::string Package;
    std::string PackageFile; // the package's file; empty for the host's own
  };

  void RegisterAction(const std::string& Category, const TKMActionClass& Class, const std::string& IconResource);
  void RegisterPropertyPages(const TKMActionClass& Class, const std::vector<TKMPageClass>& Pages);

  // Host side.
  const std::vector<TRegistration>& Registrations() const { return FRegistrations; }
  // Classes a package exports without registering them, with their icon
  // resource (empty for none).
  void AddExportedClass(const TKMActionClass& Class, const std::string& Package,
                        const std::string& IconResource = std::string());
  const std::vector<TRegistration>& ExportedClasses() const { return FExported; }
  // A registered class first, then an exported one; nullptr when unknown.
  const TKMActionClass* FindByIdentifier(const std::string& Identifier) const;
  const TKMActionClass* FindByClassName(const std::string& ClassName) const;
  std::vector<TKMPageClass> PagesOf(const std::string& ClassName) const;
  bool HasPages(const std::string& ClassName) const;
  std::unique_ptr<TKMAction> CreateAction(const std::string& Identifier) const;
  // The toolbox search: the registered classes (then, with Exported, the
  // exported ones not registered) whose action name, category or search
  // keywords contain Text, ignoring case; an empty text matches every class.
  std::vector<const TRegistration*> Search(const std::string& Text, bool Exported) const;
  // The package name and file recorded with the following registrations.
  void SetCurrentPackage(const std::string& Package, const std::string& File = std::string()) {
    FCurrentPackage = Package;
    FCurrentFile = File;
  }
  // What the service holds at one moment: Restore takes back everything
  // registered since, page lists a package replaced included.
  struct TMark {
    size_t Registrations = 0;
    size_t Exported = 0;
    std::vector<std::pair<std::string, std::vector<TKMPageClass>>> Pages;
  };
  TMark Mark() const { return {FRegistrations.size(), FExported.size(), FPages}; }
  void Restore(const TMark& Mark);
  void Clear();

private:
  std::vector<TRegistration> FRegistrations;
  std::vector<TRegistration> FExported;
  std::vector<std::pair<std::string, std::vector<TKMPageClass>>> FPages;
  std::string FCurrentPackage;
  std::string FCurrentFile;
};

TKMActionService& ActionService();

// The host's options service: one option object per registered class.
class TKMOptionsService {
public:
  struct TRegistration {
    TKMOptionsClass Class;
    std::string IconResource;
    std::unique_ptr<TKMOptionsObject> Instance;
    std::vector<TKMOptionPageClass> Pages;
    std::string PackageFile; // the package's file; empty for the host's own
  };

  // Creates the class's object and loads its values from the store. A class
  // registered already is not registered again, except by a package being
  // loaded that is not the one that registered it: the loader then sees the
  // clash (the first registration stays the one found).
  void RegisterOptionsClass(const TKMOptionsClass& Class, const std::string& IconResource);
  void RegisterOptionPages(const TKMOptionsClass& Class, const std::vector<TKMOptionPageClass>& Pages);
  // nullptr when no such object is registered.
  TKMOptionsObject* GetOptions(const std::string& Category, const std::string& Name) const;

  // Host side.
  void SetStore(TKMOptionsStore* Store) { FStore = Store; }
  TKMOptionsStore* Store() const { return FStore; }
  // Saves every modified object into the store and writes the store.
  void SaveModified();
  void LoadObject(TKMOptionsObject& Object) const;
  void SaveObject(TKMOptionsObject& Object);
  const std::vector<std::unique_ptr<TRegistration>>& Registrations() const { return FRegistrations; }
  // Option classes a package exports without registering them.
  void AddExportedClass(const TKMOptionsClass& Class, const std::string& Package);
  const std::vector<std::pair<TKMOptionsClass, std::string>>& ExportedClasses() const { return FExported; }
  // The package file recorded with the following registrations.
  void SetCurrentPackage(const std::string& File) { FCurrentFile = File; }
  // What the service holds at one moment; Restore takes back everything
  // registered since, option pages a package replaced included.
  struct TMark {
    size_t Registrations = 0;
    size_t Exported = 0;
    std::vector<std::vector<TKMOptionPageClass>> Pages;
  };
  TMark Mark() const;
  void Restore(const TMark& Mark);
  void Clear();

private:
  std::vector<std::unique_ptr<TRegistration>> FRegistrations;
  std::vector<std::pair<TKMOptionsClass, std::string>> FExported;
  TKMOptionsStore* FStore = nullptr;
  std::string FCurrentFile;
};

TKMOptionsService& OptionsService();

// What the host tells a package while it loads.
class IPackageLoadContext {
public:
  virtual ~IPackageLoadContext() = default;
  virtual bool HasUserInterface() = 0;
  virtual void ReportError(const std::string& Message) = 0;
};

// The classes a package exports beside its entry point.
struct TKMClassTable {
  std::vector<TKMActionClass> Actions;
  std::vector<TKMOptionsClass> Options;
  // Page lists of exported classes that KMRegister does not register, by
  // class name; the host binds them when it has a user interface.
  std::vector<std::pair<std::string, std::vector<TKMPageClass>>> Pages;
  // Option pages of exported option classes, bound the same way.
  std::vector<std::pair<TKMOptionsClass, std::vector<TKMOptionPageClass>>> OptionPages;
  // Icon resources of exported action classes, by class name; a class
  // without an icon has no entry.
  std::vector<std::pair<std::string, std::string>> ActionIcons;
};

#define KM_EXPORT extern "C" __attribute__((visibility("default")))

// Runs a package's registration so that no exception leaves the entry point.
int KMRunRegistration(IPackageLoadContext* Context, const std::function<void(IPackageLoadContext&)>& Body);

// Entry points a package exports.
using TKMRegisterProc = int (*)(IPackageLoadContext*);
using TKMClassTableProc = const TKMClassTable* (*)();
