#include "KMVBDotNetCompilerAction.h"

// ----------------------------------------- TKMCustomVBDotNetCompilerAction

void TKMCustomVBDotNetCompilerAction::ResetOptions() {
  TKMManagedCompilerAction::ResetOptions();
  FVerbose = FTargetCF = false;
  FImports.clear();
  FRemoveIntChecks = FQuiet = FOptionExplicit = FOptionStrict = false;
  FOptionCompare = TVBDotNetOptionCompare::OptCompareBinary;
  FDelaySign = false;
  FKeyContainer.clear();
  FKeyFile.clear();
  FRootNameSpace.clear();
}

bool TKMCustomVBDotNetCompilerAction::GenerateResponseFile(const std::string& ProjectDir, TStringList& List) {
  if (FTargetCF || IsCompactFramework()) List.Add("/netcf");
  if (FVerbose) List.Add("/verbose");
  if (FDelaySign) List.Add("/delaysign");
  if (!AddOptionToResponseFile("/imports", "Import namespace", FImports, "", List)) return false;
  if (!AddOptionToResponseFile("/keycontainer", "Key Container", FKeyContainer, "", List)) return false;
  if (!AddOptionToResponseFile("/keyfile", "Key File", FKeyFile, "", List)) return false;
  if (FQuiet) List.Add("/quiet");
  if (FRemoveIntChecks) List.Add("/removeintchecks");
  if (FOptionExplicit) List.Add("/optionexplicit");
  if (FOptionStrict) List.Add("/optionstrict");
  if (FOptionCompare == TVBDotNetOptionCompare::OptCompareText) List.Add("/optioncompare:text");
  if (!AddOptionToResponseFile("/sdkpath", "SDK Path", FSDKPath, "", List)) return false;
  if (!AddOptionToResponseFile("/rootnamespace", "Root NameSpace", FRootNameSpace, "", List)) return false;
  if (!AddMultiplePathsToResponseFile("Library Paths", "libpath", FLibLocations, List)) return false;
  if (!AddMultiplePathsToResponseFile("Icons", "win32icon", FIcon, List)) return false;
  if (!AddMultiplePathsToResponseFile("Win32 Resources", "win32resource", FWin32Resources, List)) return false;
  return TKMManagedCompilerAction::GenerateResponseFile(ProjectDir, List);
}

bool TKMCustomVBDotNetCompilerAction::ValidateSources(IKMActionValidationError& Errors) {
  return ValidateProjectDirAndFiles(Errors, false);
}

// ------------------------------------------------ TKMVBDotNetCompilerAction

void TKMVBDotNetCompilerAction::DefineProperties(TKMPropertyList& P) const {
  using T = TKMVBDotNetCompilerAction;
  TKMCustomVBDotNetCompilerAction::DefineProperties(P);
  P.Bool("NoLogo", &T::FNoLogo);
  P.Bool("OutputInUTF8", &T::FOutputInUTF8);
  P.Bool("Verbose", &T::FVerbose);
  P.Bool("Optimize", &T::FOptimize);
  P.Bool("TargetCF", &T::FTargetCF);
  P.Str("OutputFile", &T::FOutputFile);
  P.Enum("Target", &T::FTarget, DotNetTargetNames());
  P.Str("Modules", &T::FModules);
  P.Bool("DelaySign", &T::FDelaySign);
  P.Str("Imports", &T::FImports);
  P.Str("KeyContainer", &T::FKeyContainer);
  P.Str("KeyFile", &T::FKeyFile);
  P.Str("LibLocations", &T::FLibLocations);
  P.Str("References", &T::FReferences);
  P.Enum("Debug", &T::FDebug, DotNetDebugOptionNames());
  P.Str("SupressWarnings", &T::FSupressWarnings);
  P.Bool("Quiet", &T::FQuiet);
  P.Bool("RemoveIntChecks", &T::FRemoveIntChecks);
  P.Bool("WarnAsError", &T::FWarnAsError);
  P.Bool("OptionExplicit", &T::FOptionExplicit);
  P.Bool("OptionStrict", &T::FOptionStrict);
  P.Enum("OptionCompare", &T::FOptionCompare, {"OptCompareBinary", "OptCompareText"});
  P.Str("Defines", &T::FDefines);
  P.Str("LinkResources", &T::FLinkResources);
  P.Str("Resources", &T::FResources);
  P.Str("Icon", &T::FIcon);
  P.Str("Win32Resources", &T::FWin32Resources);
  P.Str("BaseAddress", &T::FBaseAddress);
  P.Str("MainClass", &T::FMainClass);
  P.Str("RecurseDir", &T::FRecurseDir);
  P.Str("RecurseFiles", &T::FRecurseFiles);
  P.Str("RootNameSpace", &T::FRootNameSpace);
  P.Str("SDKPath", &T::FSDKPath);
  P.Str("Files", &T::FFiles);
  P.Str("ProjectDir", &T::FProjectDir);
}
