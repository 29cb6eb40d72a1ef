#include "KMXenoCodeOptions.h"

#include "KMDotNetUtils.h"

namespace {

using V = TXenoCodeVersion;

struct TVersionInfo {
  const char* Name;
  const char* LocationKey;
  const char* Program;
  HKEY Root;
  const char* AssembliesKey;
};

// By version ordinal.
const TVersionInfo Versions[] = {
    {"XenoCode2004", "XenoCodeLocation", "xc.exe", HKEY_CURRENT_USER, "\\SOFTWARE\\Microsoft\\Installer\\Assemblies"},
    {"XenoCode2005", "XenoCode2005Location", "xcc.exe", HKEY_CURRENT_USER,
     "\\SOFTWARE\\Microsoft\\Installer\\Assemblies"},
    {"XenoCode2006", "XenoCode2006Location", "xbuild.exe", HKEY_CLASSES_ROOT, "\\Installer\\Assemblies"},
    {"XenoCode2007", "XenoCode2007Location", "xbuild.exe", HKEY_CLASSES_ROOT, "\\Installer\\Assemblies"},
    {"XenoCode2008", "XenoCode2008Location", "xbuild.exe", HKEY_CLASSES_ROOT, "\\Installer\\Assemblies"},
};
const char* const VersionKey = "XenoCodeVersion";

const TVersionInfo& Info(V Version) { return Versions[static_cast<int>(Version)]; }

} // namespace

std::string XenoCodeVersionName(TXenoCodeVersion Version) { return Info(Version).Name; }

void TKMXenoCodeOptions::DefineProperties(TKMPropertyList& P) const {
  using A = TKMXenoCodeOptions;
  TKMOptionsObject::DefineProperties(P);
  // Reading a path may look it up, as its getter does.
  for (int I = 0; I < 5; ++I) {
    const V Version = static_cast<V>(I);
    P.Custom<A>(
        std::string(Info(Version).Name) + "Exe", TKMPropertyKind::String,
        [Version](const A& O) { return TKMValue(const_cast<A&>(O).GetExe(Version)); },
        [Version](A& O, const TKMValue& Value) { O.SetExe(Version, std::get<std::string>(Value)); });
  }
  std::vector<std::string> Names;
  for (int I = 0; I < 5; ++I) Names.push_back(XenoCodeVersionName(static_cast<V>(I)));
  P.Custom<A>(
      "XenoCodeVersion", TKMPropertyKind::Enumeration,
      [](const A& O) { return TKMValue(int64_t(const_cast<A&>(O).GetXenoCodeVersion())); },
      [](A& O, const TKMValue& Value) { O.SetXenoCodeVersion(static_cast<V>(std::get<int64_t>(Value))); }, Names);
}

std::string TKMXenoCodeOptions::GetExe(TXenoCodeVersion Version) {
  std::string& Field = FExe[static_cast<int>(Version)];
  if (Field.empty()) {
    const TVersionInfo& Item = Info(Version);
    SetExe(Version, FindAssemblyPath(Item.Program, Item.Root, Item.AssembliesKey));
  }
  return Field;
}

void TKMXenoCodeOptions::SetExe(TXenoCodeVersion Version, const std::string& Value) {
  std::string& Field = FExe[static_cast<int>(Version)];
  if (Value == Field) return;
  Field = Value;
  SetModified(true);
}

TXenoCodeVersion TKMXenoCodeOptions::GetXenoCodeVersion() {
  if (FDefaultVersionNotSet) {
    // The newest version whose program is found; 2008 is only ever the fallback.
    FXenoCodeVersion = V::XenoCode2008;
    for (V Version : {V::XenoCode2007, V::XenoCode2006, V::XenoCode2005, V::XenoCode2004})
      if (!GetExe(Version).empty()) {
        FXenoCodeVersion = Version;
        break;
      }
  }
  FDefaultVersionNotSet = false;
  return FXenoCodeVersion;
}

void TKMXenoCodeOptions::SetXenoCodeVersion(TXenoCodeVersion Value) {
  if (Value == FXenoCodeVersion) return;
  FXenoCodeVersion = Value;
  SetModified(true);
}

void TKMXenoCodeOptions::LoadOptions(IKMOptionsReader& Reader) {
  FXenoCodeVersion = V::XenoCode2007;
  for (int I = 0; I < 5; ++I) FExe[I] = Reader.ReadString(Versions[I].LocationKey, "");
  const std::string Name = Reader.ReadString(VersionKey, "");
  if (Name.empty()) {
    FDefaultVersionNotSet = true;
    return;
  }
  for (int I = 0; I < 5; ++I)
    if (Name == Versions[I].Name) {
      FXenoCodeVersion = static_cast<V>(I);
      return;
    }
}

// The paths are written before a pending default is settled: what that
// finds reaches the store with the next save.
void TKMXenoCodeOptions::SaveOptions(IKMOptionsWriter& Writer) {
  for (int I = 0; I < 5; ++I) Writer.WriteString(Versions[I].LocationKey, FExe[I]);
  Writer.WriteString(VersionKey, XenoCodeVersionName(GetXenoCodeVersion()));
}

IKMXenoCodeOptions* XenoCodeOptions() {
  return dynamic_cast<IKMXenoCodeOptions*>(OptionsService().GetOptions(".Net Tools", "XenoCode"));
}
