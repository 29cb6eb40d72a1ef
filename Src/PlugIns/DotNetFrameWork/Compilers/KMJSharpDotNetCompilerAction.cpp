#include "KMJSharpDotNetCompilerAction.h"

#include "RtlStrings.h"

// ------------------------------------------- TKMCustomJSharpCompilerAction

void TKMCustomJSharpCompilerAction::ResetOptions() {
  TKMManagedCompilerAction::ResetOptions();
  FWarningLevel = TDotNetWarningLevels::WarnLevel4;
  FSecureScoping = FDisableLangExt = false;
  FJCPA.Clear();
}

bool TKMCustomJSharpCompilerAction::GenerateResponseFile(const std::string& ProjectDir, TStringList& List) {
  List.Add("/warn:" + std::to_string(static_cast<int>(FWarningLevel)));
  if (FSecureScoping) List.Add("/securescoping");
  if (FDisableLangExt) List.Add("/x");
  if (FJCPA.Count() > 0 && !WriteJcpaFile(List)) return false;
  if (!AddOptionToResponseFile("/lib", "Library Locations", FLibLocations, "", List)) return false;
  if (!AddMultiplePathsToResponseFile("Win32 Resources", "win32res", FWin32Resources, List)) return false;
  return TKMManagedCompilerAction::GenerateResponseFile(ProjectDir, List);
}

// The file stays after the run, whatever KeepResponseFile says.
bool TKMCustomJSharpCompilerAction::WriteJcpaFile(TStringList& List) {
  std::string Dir;
  if (!ExpandProjectDir(Dir)) return false;
  const std::string JcpaFile = Dir + "jcpa.rsp";
  // The path is expanded already: it goes into the line as it is. A path the
  // line cannot carry is refused before the file is written.
  TStringList Line;
  if (!AddResponseLine(Line, "JCPA", "/jcpa:@", {JcpaFile}, TResponseQuote::Always)) return false;
  if (!WriteRunFile(JcpaFile, FJCPA, "jcpa file")) return false;
  List.Add(Line[0]);
  return true;
}

bool TKMCustomJSharpCompilerAction::ValidateSources(IKMActionValidationError& Errors) {
  return ValidateProjectDirAndFiles(Errors, false);
}

// -------------------------------------------------- TKMJSharpCompilerAction

void TKMJSharpCompilerAction::DefineProperties(TKMPropertyList& P) const {
  using T = TKMJSharpCompilerAction;
  TKMCustomJSharpCompilerAction::DefineProperties(P);
  P.Bool("Optimize", &T::FOptimize);
  P.Str("OutputFile", &T::FOutputFile);
  P.Enum("Target", &T::FTarget, DotNetTargetNames());
  P.Str("Modules", &T::FModules);
  P.Str("LibLocations", &T::FLibLocations);
  P.Str("References", &T::FReferences);
  P.Enum("Debug", &T::FDebug, DotNetDebugOptionNames());
  P.Str("SupressWarnings", &T::FSupressWarnings);
  P.Enum("WarningLevel", &T::FWarningLevel, DotNetWarningLevelNames());
  P.Bool("WarnAsError", &T::FWarnAsError);
  P.Str("Defines", &T::FDefines);
  P.Str("LinkResources", &T::FLinkResources);
  P.Str("Resources", &T::FResources);
  P.Str("Win32Resources", &T::FWin32Resources);
  P.Str("MainClass", &T::FMainClass);
  P.Str("RecurseDir", &T::FRecurseDir);
  P.Str("RecurseFiles", &T::FRecurseFiles);
  P.Str("Files", &T::FFiles);
  P.Str("ProjectDir", &T::FProjectDir);
  P.Str("BaseAddress", &T::FBaseAddress);
  P.Str("CodePage", &T::FCodePage);
  P.Bool("NoLogo", &T::FNoLogo);
  P.Bool("OutputInUTF8", &T::FOutputInUTF8);
  P.Bool("SecureScoping", &T::FSecureScoping);
  P.StrList("JCPA", &T::FJCPA);
  P.Bool("DisableLangExt", &T::FDisableLangExt);
}
