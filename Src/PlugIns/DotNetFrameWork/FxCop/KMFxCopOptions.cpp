#include "KMFxCopOptions.h"

#include "KMDotNetUtils.h"
#include "Registry.h"
#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

const char* const ExeKey = "FxCopExe";
const char* const ExeName = "FxCopCmd.exe";
const char* const FxCopDirMacro = "$(FxCopDir)";

// Registry values hold Windows paths: either delimiter ends a folder.
std::string ProgramIn(const std::string& Folder) {
  const bool HasDelimiter = !Folder.empty() && (Folder.back() == '\\' || Folder.back() == PathDelim);
  return (HasDelimiter ? Folder : Folder + PathDelim) + ExeName;
}

} // namespace

void TKMFxCopOptions::DefineProperties(TKMPropertyList& P) const {
  TKMOptionsObject::DefineProperties(P);
  P.StrRW("FxCopExe", &TKMFxCopOptions::GetFxCopExe, &TKMFxCopOptions::SetFxCopExe);
}

void TKMFxCopOptions::SaveOptions(IKMOptionsWriter& Writer) {
  TKMOptionsObject::SaveOptions(Writer);
  Writer.WriteString(ExeKey, FFxCopExe);
}

void TKMFxCopOptions::LoadOptions(IKMOptionsReader& Reader) {
  TKMOptionsObject::LoadOptions(Reader);
  FFxCopExe = Reader.ReadString(ExeKey, "");
}

std::string TKMFxCopOptions::GetFxCopExe() const {
  if (FFxCopExe.empty()) TryAutodetectStandaloneFxCop();
  if (FFxCopExe.empty()) TryAutodetectVisualStudioFxCop();
  return FFxCopExe;
}

void TKMFxCopOptions::SetFxCopExe(const std::string& Value) {
  if (Value == FFxCopExe) return;
  FFxCopExe = Value;
  const_cast<TKMFxCopOptions*>(this)->SetModified(true);
}

void TKMFxCopOptions::Detected(const std::string& Path) const {
  FFxCopExe = Path;
  const_cast<TKMFxCopOptions*>(this)->SetModified(true);
}

std::string TKMFxCopOptions::ReplaceFxCopDir(const std::string& S) const {
  return StringReplace(S, FxCopDirMacro, ExtractFilePath(GetFxCopExe()), rfReplaceAll | rfIgnoreCase);
}

void TKMFxCopOptions::TryAutodetectStandaloneFxCop() const {
  const std::string Installed =
      FindAssemblyPath(ExeName, HKEY_CURRENT_USER, "\\SOFTWARE\\Microsoft\\Installer\\Assemblies");
  if (!Installed.empty()) {
    Detected(Installed);
    return;
  }
  std::string Root;
  if (!ReadKeyValue(HKEY_CURRENT_USER, "\\Software\\Microsoft\\FxCop", "InstallRoot", Root))
    ReadKeyValue(HKEY_LOCAL_MACHINE, "\\Software\\Microsoft\\FxCop", "InstallRoot", Root);
  if (Root.empty()) return;
  const std::string Program = ProgramIn(Root);
  if (FileExists(Program)) Detected(Program);
}

void TKMFxCopOptions::TryAutodetectVisualStudioFxCop() const {
  for (const char* Key : {"Software\\Microsoft\\VisualStudio\\9.0\\Setup\\EDev",
                          "Software\\Microsoft\\VisualStudio\\8.0\\Setup\\EDev",
                          "Software\\Microsoft\\VisualStudio\\8.0Exp\\Setup\\EDev"}) {
    std::string Folder;
    if (!ReadKeyValue(HKEY_LOCAL_MACHINE, Key, "FxCopDir", Folder) || Folder.empty()) continue;
    const std::string Program = ProgramIn(Folder);
    if (FileExists(Program)) {
      Detected(Program);
      return;
    }
  }
  FFxCopExe.clear();
}

IKMFxCopOptions* FxCopOptions() {
  return dynamic_cast<IKMFxCopOptions*>(OptionsService().GetOptions(".Net Tools", "FxCop"));
}
