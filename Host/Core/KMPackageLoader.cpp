#include "KMPackageLoader.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <unordered_map>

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

// The ELF identity of this process: class, byte order and machine.
struct TElfKind {
  unsigned char Class = 0;
  unsigned char Data = 0;
  Elf64_Half Machine = 0;
};

bool ReadAt(std::ifstream& In, uint64_t Offset, void* Buffer, size_t Size) {
  In.seekg(static_cast<std::streamoff>(Offset));
  return static_cast<bool>(In.read(static_cast<char*>(Buffer), static_cast<std::streamsize>(Size)));
}

const TElfKind& ThisMachine() {
  static const TElfKind Kind = [] {
    TElfKind K;
    Elf64_Ehdr Header{};
    std::ifstream In("/proc/self/exe", std::ios::binary);
    if (ReadAt(In, 0, &Header, sizeof Header)) {
      K.Class = Header.e_ident[EI_CLASS];
      K.Data = Header.e_ident[EI_DATA];
      K.Machine = Header.e_machine;
    }
    return K;
  }();
  return Kind;
}

// Why the file cannot be a shared object of this machine; "" when it is one
// whose headers and loadable segments lie wholly inside the file. dlopen maps
// segments past the end of a cut file, and touching them raises SIGBUS.
std::string ElfProblem(const std::string& Path) {
  if (sizeof(void*) != 8) return {};  // the checks below read 64-bit headers
  std::error_code Ec;
  const uint64_t Size = fs::file_size(Path, Ec);
  if (Ec) return "cannot read the file: " + Ec.message();
  std::ifstream In(Path, std::ios::binary);
  Elf64_Ehdr H{};
  if (!In) return "cannot read the file";
  const bool Whole = ReadAt(In, 0, &H, sizeof H);
  if (std::memcmp(H.e_ident, ELFMAG, SELFMAG) != 0) return "the file is not an ELF file";
  const std::string Cut = "the file is not a complete ELF shared object (is it cut short?)";
  if (!Whole) return Cut;
  const TElfKind& Own = ThisMachine();
  if (H.e_ident[EI_CLASS] != Own.Class || H.e_ident[EI_DATA] != Own.Data || H.e_machine != Own.Machine ||
      H.e_type != ET_DYN)
    return "the file is not a shared object for this machine";
  auto Inside = [&](uint64_t Offset, uint64_t Count, uint64_t Each) {
    return Offset <= Size && (Each == 0 || Count <= (Size - Offset) / Each);
  };
  if (H.e_phentsize != sizeof(Elf64_Phdr) || !Inside(H.e_phoff, H.e_phnum, H.e_phentsize)) return Cut;
  if (H.e_shoff != 0 && !Inside(H.e_shoff, H.e_shnum, H.e_shentsize)) return Cut;
  for (Elf64_Half I = 0; I < H.e_phnum; ++I) {
    Elf64_Phdr P{};
    if (!ReadAt(In, H.e_phoff + uint64_t(I) * sizeof P, &P, sizeof P)) return Cut;
    if (P.p_type == PT_LOAD && !Inside(P.p_offset, P.p_filesz, 1)) return Cut;
  }
  return {};
}

// The icon resource the class table gives an exported class, or "".
std::string IconOf(const TKMClassTable& Classes, const std::string& ClassName) {
  for (const auto& [Name, Icon] : Classes.ActionIcons)
    if (Name == ClassName) return Icon;
  return {};
}

// Binds a loaded package: its class table, its registration and the option
// objects and pages of what it exports. The package's own code runs here and
// may throw. Answers why the package cannot be used, or "".
std::string Bind(void* Handle, TKMRegisterProc Register, const std::string& Name, bool HasUserInterface) {
  std::string Error;
  const TKMClassTable* Classes = nullptr;
  if (auto Table = reinterpret_cast<TKMClassTableProc>(dlsym(Handle, "KMClassTable"))) Classes = Table();
  if (Classes) {
    for (const auto& Class : Classes->Actions)
      ActionService().AddExportedClass(Class, Name, IconOf(*Classes, Class.ClassName));
    for (const auto& Class : Classes->Options) OptionsService().AddExportedClass(Class, Name);
  }
  TLoadContext Context(HasUserInterface);
  const size_t Before = ActionService().Registrations().size();
  if (Register(&Context) != 0)
    return "registration failed: " + (Context.Error.empty() ? std::string("no reason given") : Context.Error);
  // Every icon a package names, registered or exported, must be one of its resources.
  auto Find = reinterpret_cast<TKMFindResourceProc>(dlsym(Handle, "KMFindResource"));
  auto CheckIcon = [&](const std::string& Icon, const std::string& ClassName) {
    if (Error.empty() && !Icon.empty() && (!Find || !Find(Icon.c_str(), nullptr)))
      Error = "icon resource \"" + Icon + "\" of " + ClassName + " is missing";
  };
  const auto& Registered = ActionService().Registrations();
  for (size_t I = Before; I < Registered.size(); ++I)
    CheckIcon(Registered[I].IconResource, Registered[I].Class.ClassName);
  if (Classes)
    for (const auto& [ClassName, Icon] : Classes->ActionIcons) CheckIcon(Icon, ClassName);
  if (!Error.empty() || !Classes) return Error;
  // The host keeps one object of every option class a package exports, so
  // the options file applies to it.
  for (const auto& Class : Classes->Options) OptionsService().RegisterOptionsClass(Class, std::string());
  if (HasUserInterface) {
    for (const auto& [ClassName, Pages] : Classes->Pages)
      if (!ActionService().HasPages(ClassName)) ActionService().RegisterPropertyPages({ClassName, {}, {}}, Pages);
    for (const auto& [Class, Pages] : Classes->OptionPages) OptionsService().RegisterOptionPages(Class, Pages);
  }
  return {};
}

// Who registered an entry: its package's file, else its package, else the host.
template <class T> std::string OwnerOf(const T& Registration) {
  if (!Registration.PackageFile.empty()) return Registration.PackageFile;
  return Registration.Package.empty() ? std::string("the host") : Registration.Package;
}

// The first action class, serialisation identifier or option class that
// the entries registered since the marks share with those registered
// before them (by other packages), as the reason the package is refused;
// "" when there is none.
std::string Clash(const TKMActionService::TMark& Actions, const TKMOptionsService::TMark& Options) {
  using TEntry = TKMActionService::TRegistration;
  std::unordered_map<std::string, const TEntry*> Classes, Identifiers;
  std::vector<const TEntry*> Added;
  auto Split = [&](const std::vector<TEntry>& Entries, size_t Mark) {
    for (size_t I = 0; I < Entries.size(); ++I)
      if (I >= Mark) {
        Added.push_back(&Entries[I]);
      } else {
        Classes.emplace(Entries[I].Class.ClassName, &Entries[I]);
        if (!Entries[I].Class.SerialisationIdentifier.empty())
          Identifiers.emplace(Entries[I].Class.SerialisationIdentifier, &Entries[I]);
      }
  };
  Split(ActionService().Registrations(), Actions.Registrations);
  Split(ActionService().ExportedClasses(), Actions.Exported);
  for (const TEntry* New : Added) {
    const std::string& ClassName = New->Class.ClassName;
    if (auto It = Classes.find(ClassName); It != Classes.end())
      return "the action class " + ClassName + " is already registered by " + OwnerOf(*It->second);
    const std::string& Id = New->Class.SerialisationIdentifier;
    if (auto It = Identifiers.find(Id); !Id.empty() && It != Identifiers.end())
      return "the action identifier \"" + Id + "\" of " + ClassName + " is already registered by " +
             OwnerOf(*It->second) + " for " + It->second->Class.ClassName;
  }
  const auto& Objects = OptionsService().Registrations();
  for (size_t N = Options.Registrations; N < Objects.size(); ++N)
    for (size_t O = 0; O < Options.Registrations; ++O)
      if (Objects[N]->Class.ClassName == Objects[O]->Class.ClassName)
        return "the options class " + Objects[N]->Class.ClassName + " is already registered by " +
               (Objects[O]->PackageFile.empty() ? std::string("the host") : Objects[O]->PackageFile);
  return {};
}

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
  if (std::string Problem = ElfProblem(Path); !Problem.empty()) {
    Package.Error = "cannot load: " + Problem;
    FPackages.push_back(Package);
    return FPackages.back();
  }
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
  // Nothing of a package that fails is used: what it registered before it
  // failed goes again, page lists it replaced included.
  const TKMActionService::TMark Actions = ActionService().Mark();
  const TKMOptionsService::TMark Options = OptionsService().Mark();
  ActionService().SetCurrentPackage(Package.Name, Path);
  OptionsService().SetCurrentPackage(Path);
  try {
    Package.Error = Bind(Handle, Register, Package.Name, FHasUserInterface);
  } catch (const std::exception& E) {
    Package.Error = std::string("registration failed: ") + E.what();
  } catch (...) {
    Package.Error = "registration failed: unknown exception";
  }
  if (Package.Ok()) Package.Error = Clash(Actions, Options);
  ActionService().SetCurrentPackage(std::string());
  OptionsService().SetCurrentPackage(std::string());
  if (!Package.Ok()) {
    ActionService().Restore(Actions);
    OptionsService().Restore(Options);
  }
  FPackages.push_back(Package);
  return FPackages.back();
}
