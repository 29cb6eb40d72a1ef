#include "KMPackageLoader.h"

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>

#include "KMResources.h"
#include "KMServices.h"
#include "RtlException.h"

namespace fs = std::filesystem;

namespace {
class TLoadContext : public IPackageLoadContext {
public:
  explicit TLoadContext(bool HasUserInterface) : FHasUserInterface(HasUserInterface) {}
  bool HasUserInterface() override { return FHasUserInterface; }
  void ReportError(const std::string& Message) override { Error = Message; }
  std::string Error;

private:
  bool FHasUserInterface;
};
} // namespace

void TKMPackageLoader::LoadFolder(const std::string& Folder) {
  std::error_code Ec;
  if (!fs::is_directory(Folder, Ec)) throw Exception("Package folder not found: " + Folder);
  std::vector<std::string> Files;
  for (const auto& Entry : fs::directory_iterator(Folder, Ec))
    if (Entry.is_regular_file() && Entry.path().extension() == ".so") Files.push_back(Entry.path().string());
  std::sort(Files.begin(), Files.end());
  for (const auto& File : Files) Load(File);
}

const TKMPackageLoader::TPackage& TKMPackageLoader::Load(const std::string& Path) {
  TPackage Package;
  Package.Path = Path;
  Package.Name = fs::path(Path).stem().string();
  if (Package.Name.rfind("lib", 0) == 0) Package.Name.erase(0, 3);

  // Packages stay loaded for the life of the process: the objects they
  // create are freed by the host after the run.
  void* Handle = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!Handle) {
    const char* Why = dlerror();
    Package.Error = std::string("cannot load: ") + (Why ? Why : "unknown error");
    FPackages.push_back(Package);
    return FPackages.back();
  }
  auto Register = reinterpret_cast<TKMRegisterProc>(dlsym(Handle, "KMRegister"));
  if (!Register) {
    Package.Error = "not a package: it exports no KMRegister";
    FPackages.push_back(Package);
    return FPackages.back();
  }
  ActionService().SetCurrentPackage(Package.Name);
  if (auto Table = reinterpret_cast<TKMClassTableProc>(dlsym(Handle, "KMClassTable"))) {
    if (const TKMClassTable* Classes = Table()) {
      for (const auto& Class : Classes->Actions) ActionService().AddExportedClass(Class, Package.Name);
      for (const auto& Class : Classes->Options) OptionsService().AddExportedClass(Class, Package.Name);
    }
  }
  TLoadContext Context(FHasUserInterface);
  const size_t Before = ActionService().Registrations().size();
  if (Register(&Context) != 0)
    Package.Error = "registration failed: " + (Context.Error.empty() ? std::string("no reason given") : Context.Error);
  // Every icon a package names must be one of its resources.
  auto Find = reinterpret_cast<TKMFindResourceProc>(dlsym(Handle, "KMFindResource"));
  const auto& Registered = ActionService().Registrations();
  for (size_t I = Before; I < Registered.size() && Package.Ok(); ++I) {
    const std::string& Icon = Registered[I].IconResource;
    if (!Icon.empty() && (!Find || !Find(Icon.c_str(), nullptr)))
      Package.Error = "icon resource \"" + Icon + "\" of " + Registered[I].Class.ClassName + " is missing";
  }
  ActionService().SetCurrentPackage(std::string());
  // The host keeps one object of every option class a package exports, so
  // the options file applies to it.
  if (auto Table = reinterpret_cast<TKMClassTableProc>(dlsym(Handle, "KMClassTable"))) {
    if (const TKMClassTable* Classes = Table()) {
      for (const auto& Class : Classes->Options) OptionsService().RegisterOptionsClass(Class, std::string());
      if (FHasUserInterface && Package.Ok())
        for (const auto& [ClassName, Pages] : Classes->Pages)
          if (!ActionService().HasPages(ClassName)) ActionService().RegisterPropertyPages({ClassName, {}, {}}, Pages);
      if (FHasUserInterface && Package.Ok())
        for (const auto& [Class, Pages] : Classes->OptionPages) OptionsService().RegisterOptionPages(Class, Pages);
    }
  }
  FPackages.push_back(Package);
  return FPackages.back();
}
