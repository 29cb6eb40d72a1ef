#include "KMCSProjCompilerAction.h"

#include "RtlPaths.h"

namespace {
const char* const CompactExt = ".csdproj";
} // namespace

void TKMCSProjCompilerAction::DefineProperties(TKMPropertyList& P) const {
  using T = TKMCSProjCompilerAction;
  TKMCustomCSharpCompilerAction::DefineProperties(P);
  P.Str("ProjectFile", &T::FProjectFile);
  P.Str("ConfigName", &T::FConfigName);
  P.Str("LibLocations", &T::FLibLocations);
  P.Str("CFResGen", &T::FCFResGen);
  P.Bool("CopyConfigFiles", &T::FCopyConfigFiles);
  P.Str("SDKPath", &T::FSDKPath);
}

std::string TKMCSProjCompilerAction::GetCompilerTypeInProjectFile(const std::string& FileName) const {
  return ProjectCompiler::HasExtension(FileName, CompactExt) ? "ECSHARP" : "CSHARP";
}

void TKMCSProjCompilerAction::AddScripts() {
  TKMCustomCSharpCompilerAction::AddScripts();
  RegisterScriptEvent("OnResolveProjectReference");
}

bool TKMCSProjCompilerAction::IsCompactFramework() const {
  return ProjectCompiler::HasExtension(FProjectFile, CompactExt);
}

void TKMCSProjCompilerAction::LoadSettingsFromProjFile(const TXMLNode& Settings) {
  FIcon = ListEntry(ToNativePath(ProjectValue("ApplicationIcon", Settings)));
  ProjectCompiler::LoadOutputSettings(*this, Reader(), Settings);
  FRootNameSpace = ProjectValue("RootNamespace", Settings);
  FMainClass = ProjectValue("StartupObject", Settings);
}

void TKMCSProjCompilerAction::LoadConfigCompilerOptionsFromProjFile(const TXMLNode& Config) {
  ProjectCompiler::LoadSharedConfigOptions(*this, Reader(), Config);
  FCompileUnsafe = TKMProjectFileReader::GetAttributeValueBoolean("AllowUnsafeBlocks", Config);
  FChecked = TKMProjectFileReader::GetAttributeValueBoolean("CheckForOverflowUnderflow", Config);
  FDocFile = ToNativePath(ProjectValue("DocumentationFile", Config));
  const std::string Align = TKMProjectFileReader::GetAttributeValueString("FileAlignment", Config);
  FFileAlign = TCSharpFileAlign::faDefault;
  const char* const Sizes[] = {"512", "1024", "2048", "4096", "8192"};
  for (int I = 0; I < 5; ++I)
    if (Align == Sizes[I]) FFileAlign = static_cast<TCSharpFileAlign>(I + 1);
  FIncremental = TKMProjectFileReader::GetAttributeValueBoolean("IncrementalBuild", Config);
  FNoSTDLib = TKMProjectFileReader::GetAttributeValueBoolean("NoStdLib", Config);
  FWarningLevel =
      ProjectCompiler::WarningLevelOf(TKMProjectFileReader::GetAttributeValueString("WarningLevel", Config));
  if (IsCompactFramework()) FNoSTDLib = FNoConfig = true;
}

bool TKMCSProjCompilerAction::DetectNameSpace(const std::string& SourceFile, std::string& Name) {
  return ProjectCompiler::DetectCSharpNameSpace(SourceFile, FormClassString(), Name);
}

// A Compact Framework project has NoConfig set by its load: "/noconfig"
// comes from the C# compiler.
void TKMCSProjCompilerAction::AddCompilerArguments(ICommandLineBuilder& Builder) {
  TKMProjectCompilerAction::AddCompilerArguments(Builder);
  if (IsCompactFramework()) Builder.AddArgument("/nostdlib", "", TQuoteMode::WhenNeeded);
}
