#include "KMBorlandCSBuilderProjCompilerAction.h"

#include "RtlPaths.h"

void TKMBorlandCSBuilderProjCompilerAction::DefineProperties(TKMPropertyList& P) const {
  using T = TKMBorlandCSBuilderProjCompilerAction;
  // The framework version properties stay where the base publishes them.
  TKMCustomCSharpCompilerAction::DefineProperties(P);
  P.Str("ProjectFile", &T::FProjectFile);
  P.Str("ConfigName", &T::FConfigName);
  P.Str("LibLocations", &T::FLibLocations);
  P.Str("CFResGen", &T::FCFResGen);
  P.Str("SDKPath", &T::FSDKPath);
}

void TKMBorlandCSBuilderProjCompilerAction::LoadConfigCompilerOptionsFromProjFile(const TXMLNode& OptionSet) {
  FWarningLevel = ProjectCompiler::WarningLevelOf(TKMProjectFileReader::GetOptionValueString("Warning", OptionSet));
  FIncremental = TKMProjectFileReader::GetOptionValueBoolean("Incremental", OptionSet);
  FDocFile = ToNativePath(ProjectOptionValue("DocumentationFile", OptionSet));
  FRootNameSpace = ProjectOptionValue("DefaultNamespace", OptionSet);
  FOptimize = TKMProjectFileReader::GetOptionValueBoolean("Optimization", OptionSet);
  FChecked = TKMProjectFileReader::GetOptionValueBoolean("Overflow", OptionSet);
  FCompileUnsafe = TKMProjectFileReader::GetOptionValueBoolean("ivUnsafe", OptionSet);
  FWarnAsError = TKMProjectFileReader::GetOptionValueBoolean("WarningAsError", OptionSet);
  FDefines = ProjectOptionValue("Defines", OptionSet);
  FOutputFile = ProjectOptionValue("TargetName", OptionSet);
  const std::string Type = TKMProjectFileReader::GetOptionValueString("TargetType", OptionSet);
  if (Type == "Assembly")
    FTarget = TDotNetTarget::Lib;
  else if (Type == "Console")
    FTarget = TDotNetTarget::Exe;
  else if (Type == "Module")
    FTarget = TDotNetTarget::Module;
  else if (Type == "Windows")
    FTarget = TDotNetTarget::WindowsExe;
  FMainClass = ProjectOptionValue("Main", OptionSet);
  // Projects keep these two as option entries; attributes of the option set
  // are read as well.
  const bool Debug = TKMProjectFileReader::GetOptionValueBoolean("DebugInformation", OptionSet) ||
                     TKMProjectFileReader::GetAttributeValueBoolean("DebugInformation", OptionSet);
  FDebug = Debug ? TDotNetDebugOptions::DebugFull : TDotNetDebugOptions::DebugOff;
  FBaseAddress = ProjectOptionValue("BaseAddress", OptionSet);
  if (FBaseAddress.empty()) FBaseAddress = ProjectValue("BaseAddress", OptionSet);
}

bool TKMBorlandCSBuilderProjCompilerAction::DetectNameSpace(const std::string& SourceFile, std::string& Name) {
  return ProjectCompiler::DetectCSharpNameSpace(SourceFile, FormClassString(), Name);
}
