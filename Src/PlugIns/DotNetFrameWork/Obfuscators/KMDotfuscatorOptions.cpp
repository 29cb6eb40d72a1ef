#include "KMDotfuscatorOptions.h"

#include "KMDotNetUtils.h"
#include "KMObfuscatorUtils.h"
#include "RtlFiles.h"

namespace {
const char* const ExeKey = "DotfuscatorExe";
}

void TKMDotfuscatorOptions::DefineProperties(TKMPropertyList& P) const {
  TKMOptionsObject::DefineProperties(P);
  P.StrRW("DotfuscatorExe", &TKMDotfuscatorOptions::GetDotfuscatorExe, &TKMDotfuscatorOptions::SetDotfuscatorExe);
}

void TKMDotfuscatorOptions::SaveOptions(IKMOptionsWriter& Writer) {
  TKMOptionsObject::SaveOptions(Writer);
  Writer.WriteString(ExeKey, FDotfuscatorExe);
}

void TKMDotfuscatorOptions::LoadOptions(IKMOptionsReader& Reader) {
  TKMOptionsObject::LoadOptions(Reader);
  FDotfuscatorExe = Reader.ReadString(ExeKey, "");
  if (FDotfuscatorExe.empty()) FDotfuscatorExe = DetectDotfuscatorExe();
}

void TKMDotfuscatorOptions::SetDotfuscatorExe(const std::string& Value) {
  if (Value == FDotfuscatorExe) return;
  FDotfuscatorExe = Value;
  SetModified(true);
}

// A key that does not open leaves the path as it was, so a missing program
// found by an earlier key survives when the later keys are absent.
std::string TKMDotfuscatorOptions::DetectDotfuscatorExe() {
  std::string Path = FindAssemblyPath("Dotfuscator.exe", HKEY_CURRENT_USER, "\\SOFTWARE\\Microsoft\\Installer\\Assemblies");
  if (!Path.empty()) return Path;
  ReadKeyValue(HKEY_CURRENT_USER, "\\Software\\Microsoft\\VisualStudio\\7.1\\External Tools", "ToolCmd2", Path);
  if (Path.empty() || !FileExists(Path))
    ReadKeyValue(HKEY_LOCAL_MACHINE,
                 "\\SOFTWARE\\Microsoft\\VisualStudio\\7.1\\External Tools\\Dot&fuscator Community Edition", "ToolCmd",
                 Path);
  if (Path.empty() || !FileExists(Path))
    ReadKeyValue(HKEY_LOCAL_MACHINE,
                 "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Components\\"
                 "16128618CA0D70D44A319D85E0C6ED76",
                 "9040160281AC6A14E9129AA38EE27E5C", Path);
  return Path;
}

IKMDotfuscatorOptions* DotfuscatorOptions() {
  return dynamic_cast<IKMDotfuscatorOptions*>(OptionsService().GetOptions(".Net Tools", "Dotfuscator"));
}
