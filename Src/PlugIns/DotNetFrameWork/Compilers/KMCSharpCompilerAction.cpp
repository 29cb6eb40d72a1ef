#include "KMCSharpCompilerAction.h"

#include "RtlStrings.h"

namespace {

const char* const FileAlignSizes[] = {"", "512", "1024", "2048", "4096", "8192"};

} // namespace

// ------------------------------------------- TKMCustomCSharpCompilerAction

void TKMCustomCSharpCompilerAction::ResetOptions() {
  TKMManagedCompilerAction::ResetOptions();
  FFileAlign = TCSharpFileAlign::faDefault;
  FDocFile.clear();
  FNoSTDLib = FChecked = FFullPaths = FIncremental = FNoConfig = FCompileUnsafe = false;
  FWarningLevel = TDotNetWarningLevels::WarnLevel4;
}

bool TKMCustomCSharpCompilerAction::GenerateResponseFile(const std::string& ProjectDir, TStringList& List) {
  if (FFileAlign != TCSharpFileAlign::faDefault)
    List.Add(std::string("/filealign:") + FileAlignSizes[static_cast<int>(FFileAlign)]);
  // An incremental build writes no documentation file.
  if (!FIncremental && !AddOptionToResponseFile("/doc", "Doc to XML File", FDocFile, "", List)) return false;
  List.Add(FChecked ? "/checked+" : "/checked-");
  if (FFullPaths) List.Add("/fullpaths");
  if (FIncremental) List.Add("/incremental+");
  if (FCompileUnsafe) List.Add("/unsafe");
  if (FNoSTDLib) List.Add("/nostdlib");
  List.Add("/warn:" + std::to_string(static_cast<int>(FWarningLevel)));
  if (!Trim(FLibLocations).empty()) {
    std::string Folders;
    if (!TryExpandExpression("Library Locations", FLibLocations, Folders, false)) return false;
    Folders = UnquoteArgument(Trim(Folders));
    if (!Folders.empty() &&
        !AddResponseLine(List, "Library Locations", "/lib:", {Folders}, TResponseQuote::WholeLine))
      return false;
  }
  if (!AddMultiplePathsToResponseFile("Icons", "win32icon", FIcon, List)) return false;
  if (!AddMultiplePathsToResponseFile("Win32 Resources", "win32res", FWin32Resources, List)) return false;
  return TKMManagedCompilerAction::GenerateResponseFile(ProjectDir, List);
}

void TKMCustomCSharpCompilerAction::AddCompilerArguments(ICommandLineBuilder& Builder) {
  if (FNoConfig) Builder.AddArgument("/noconfig", "", TQuoteMode::WhenNeeded);
}

bool TKMCustomCSharpCompilerAction::ValidateSources(IKMActionValidationError& Errors) {
  return ValidateProjectDirAndFiles(Errors, true);
}

// -------------------------------------------------- TKMCSharpCompilerAction

void TKMCSharpCompilerAction::DefineProperties(TKMPropertyList& P) const {
  using T = TKMCSharpCompilerAction;
  TKMCustomCSharpCompilerAction::DefineProperties(P);
  P.Enum("FileAlign", &T::FFileAlign, {"faDefault", "fa512", "fa1024", "fa2048", "fa4096", "fa8192"});
  P.Bool("Optimize", &T::FOptimize);
  P.Str("DocFile", &T::FDocFile);
  P.Str("OutputFile", &T::FOutputFile);
  P.Enum("Target", &T::FTarget, DotNetTargetNames());
  P.Str("Modules", &T::FModules);
  P.Str("LibLocations", &T::FLibLocations);
  P.Bool("NoSTDLib", &T::FNoSTDLib);
  P.Str("References", &T::FReferences);
  P.Bool("Checked", &T::FChecked);
  P.Enum("Debug", &T::FDebug, DotNetDebugOptionNames());
  P.Bool("FullPaths", &T::FFullPaths);
  P.Str("SupressWarnings", &T::FSupressWarnings);
  P.Enum("WarningLevel", &T::FWarningLevel, DotNetWarningLevelNames());
  P.Bool("WarnAsError", &T::FWarnAsError);
  P.Str("Defines", &T::FDefines);
  P.Str("LinkResources", &T::FLinkResources);
  P.Str("Resources", &T::FResources);
  P.Str("Icon", &T::FIcon);
  P.Str("Win32Resources", &T::FWin32Resources);
  P.Bool("Incremental", &T::FIncremental);
  P.Str("MainClass", &T::FMainClass);
  P.Bool("NoConfig", &T::FNoConfig);
  P.Str("RecurseDir", &T::FRecurseDir);
  P.Str("RecurseFiles", &T::FRecurseFiles);
  P.Bool("CompileUnsafe", &T::FCompileUnsafe);
  P.Str("Files", &T::FFiles);
  P.Str("ProjectDir", &T::FProjectDir);
  P.Str("BaseAddress", &T::FBaseAddress);
  P.Str("CodePage", &T::FCodePage);
  P.Bool("NoLogo", &T::FNoLogo);
  P.Bool("OutputInUTF8", &T::FOutputInUTF8);
}
