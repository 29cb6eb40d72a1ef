#include "KMSandCastleOptions.h"

#include <cstdlib>

#include "RtlFiles.h"
#include "RtlPaths.h"

namespace {

const char* const BuildAssemblerKey = "SandCastleBuildAssemblerPath";
const char* const MRefBuilderKey = "SandCastleMRefBuilderPath";
const char* const XslTransformKey = "SandCastleXslTransformPath";

} // namespace

void TKMSandCastleOptions::DefineProperties(TKMPropertyList& P) const {
  using O = TKMSandCastleOptions;
  TKMOptionsObject::DefineProperties(P);
  P.StrRW("MRefBuilderPath", &O::GetMRefBuilderPath, &O::SetMRefBuilderPath);
  P.StrRW("BuildAssemblerPath", &O::GetBuildAssemblerPath, &O::SetBuildAssemblerPath);
  P.StrRW("XslTransformPath", &O::GetXslTransformPath, &O::SetXslTransformPath);
}

void TKMSandCastleOptions::SaveOptions(IKMOptionsWriter& Writer) {
  Writer.WriteString(BuildAssemblerKey, FBuildAssemblerPath);
  Writer.WriteString(MRefBuilderKey, FMRefBuilderPath);
  Writer.WriteString(XslTransformKey, FXslTransformPath);
}

void TKMSandCastleOptions::LoadOptions(IKMOptionsReader& Reader) {
  FBuildAssemblerPath = Reader.ReadString(BuildAssemblerKey, "");
  FMRefBuilderPath = Reader.ReadString(MRefBuilderKey, "");
  FXslTransformPath = Reader.ReadString(XslTransformKey, "");
  // Found paths do not mark the object modified.
  if (FBuildAssemblerPath.empty()) FBuildAssemblerPath = GetInstallPath("BuildAssembler.exe");
  if (FMRefBuilderPath.empty()) FMRefBuilderPath = GetInstallPath("MRefBuilder.exe");
  if (FXslTransformPath.empty()) FXslTransformPath = GetInstallPath("XslTransform.exe");
}

std::string TKMSandCastleOptions::GetInstallPath(const std::string& ExeName) {
  const char* ProgramFiles = std::getenv("PROGRAMFILES");
  const std::string Path = std::string(ProgramFiles ? ProgramFiles : "") + PathDelim + "Sandcastle" + PathDelim +
                           "ProductionTools" + PathDelim + ExeName;
  return FileExists(Path) ? Path : std::string();
}

void TKMSandCastleOptions::SetPath(std::string& Field, const std::string& Value) {
  if (Value == Field) return;
  Field = Value;
  SetModified(true);
}

void TKMSandCastleOptions::SetMRefBuilderPath(const std::string& Value) { SetPath(FMRefBuilderPath, Value); }
void TKMSandCastleOptions::SetBuildAssemblerPath(const std::string& Value) { SetPath(FBuildAssemblerPath, Value); }
void TKMSandCastleOptions::SetXslTransformPath(const std::string& Value) { SetPath(FXslTransformPath, Value); }

IKMSandCastleOptions* SandCastleOptions() {
  return dynamic_cast<IKMSandCastleOptions*>(OptionsService().GetOptions(".Net Tools", "SandCastle"));
}
