#include "KMDemeanorOptions.h"

#include "KMDotNetUtils.h"
#include "KMObfuscatorUtils.h"
#include "RtlPaths.h"

namespace {
const char* const ExeKey = "DemeanorExe";
}

void TKMDemeanorOptions::DefineProperties(TKMPropertyList& P) const {
  TKMOptionsObject::DefineProperties(P);
  P.StrRW("DemeanorExe", &TKMDemeanorOptions::GetDemeanorExe, &TKMDemeanorOptions::SetDemeanorExe);
}

void TKMDemeanorOptions::SaveOptions(IKMOptionsWriter& Writer) {
  TKMOptionsObject::SaveOptions(Writer);
  Writer.WriteString(ExeKey, FDemeanorExe);
}

void TKMDemeanorOptions::LoadOptions(IKMOptionsReader& Reader) {
  TKMOptionsObject::LoadOptions(Reader);
  FDemeanorExe = Reader.ReadString(ExeKey, "");
  if (FDemeanorExe.empty()) FDemeanorExe = DetectDemeanorExe();
}

void TKMDemeanorOptions::SetDemeanorExe(const std::string& Value) {
  if (Value == FDemeanorExe) return;
  FDemeanorExe = Value;
  SetModified(true);
}

std::string TKMDemeanorOptions::DetectDemeanorExe() {
  const std::string Path =
      FindAssemblyPath("Demeanor.exe", HKEY_CURRENT_USER, "\\SOFTWARE\\Microsoft\\Installer\\Assemblies");
  if (!Path.empty()) return Path;
  std::string Folder;
  if (!ReadKeyValue(HKEY_CURRENT_USER, "\\Software\\Wise Owl, Inc.\\Demeanor for .NET, Personal Edition",
                    "InstallDir", Folder) ||
      Folder.empty())
    return {};
  return IncludeTrailingPathDelimiter(Folder) + "Demeanor.exe";
}

IKMDemeanorOptions* DemeanorOptions() {
  return dynamic_cast<IKMDemeanorOptions*>(OptionsService().GetOptions(".Net Tools", "Demeanor"));
}
