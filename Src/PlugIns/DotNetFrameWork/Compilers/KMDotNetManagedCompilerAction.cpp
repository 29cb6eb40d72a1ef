#include "KMDotNetManagedCompilerAction.h"

#include <algorithm>

#include "KMHostUtils.h"
#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

const char* const ResponseFileName = "kmresp.rsp";
const char* const ResolveReferenceEvent = "OnResolveProjectReference";

// The resource's path below the project folder, its delimiters turned into dots.
std::string ResourceName(const std::string& ProjectDir, const std::string& Part) {
  std::string Name = ExtractRelativePath(ProjectDir, TPathUtils::ExpandRelativePath(ProjectDir, Part));
  std::replace(Name.begin(), Name.end(), PathDelim, '.');
  std::replace(Name.begin(), Name.end(), '\\', '.');
  return Name;
}

} // namespace

const std::vector<std::string>& DotNetTargetNames() {
  static const std::vector<std::string> Names{"Exe", "Lib", "Module", "WindowsExe"};
  return Names;
}

const std::vector<std::string>& DotNetDebugOptionNames() {
  static const std::vector<std::string> Names{"DebugOff", "DebugFull", "DebugPDBOnly"};
  return Names;
}

const std::vector<std::string>& DotNetWarningLevelNames() {
  static const std::vector<std::string> Names{"WarnOff", "WarnLevel1", "WarnLevel2", "WarnLevel3", "WarnLevel4"};
  return Names;
}

TResourceEntry ResourceEntry(const std::string& Part) {
  const std::string Entry = Trim(Part);
  // A quoted entry is a file alone, whatever it holds.
  const std::string Unquoted = UnquoteArgument(Entry);
  if (Unquoted != Entry) return {Unquoted, "", false};
  size_t Eq = std::string::npos;
  bool Quoted = false;
  for (size_t I = 0; I < Entry.size() && Eq == std::string::npos; ++I) {
    if (Entry[I] == '"') Quoted = !Quoted;
    if (Entry[I] == '=' && !Quoted) Eq = I;
  }
  if (Eq == std::string::npos) return {StripQuotes(Entry), "", false};
  return {StripQuotes(Trim(Entry.substr(0, Eq))), StripQuotes(Trim(Entry.substr(Eq + 1))), true};
}

// ------------------------------------------------- TKMManagedCompilerAction

TKMManagedCompilerAction::TKMManagedCompilerAction() = default;

void TKMManagedCompilerAction::AfterConstruction() {
  TKMDotNetAction::AfterConstruction();
  ResetOptions();
  // A new compiler always follows the user's default framework version.
  FOverrideSDKDefault = false;
  FLibLocations.clear();
  FKeepResponseFile = true;
}

void TKMManagedCompilerAction::DefineProperties(TKMPropertyList& P) const {
  TKMDotNetAction::DefineProperties(P);
  P.Bool("KeepResponseFile", &TKMManagedCompilerAction::FKeepResponseFile);
}

void TKMManagedCompilerAction::InitialiseScriptParams(TKMScriptEvent& Script) {
  TKMDotNetAction::InitialiseScriptParams(Script);
  if (Script.Name() != ResolveReferenceEvent) return;
  Script.DeclareParam("Action", false, "IKMAction");
  Script.DeclareParam("AssemblyName", false, "string");
  Script.DeclareParam("ResolvedAssemblyFilePath", true, "string");
}

void TKMManagedCompilerAction::ResetOptions() {
  FOptimize = false;
  FTarget = TDotNetTarget::Lib;
  FOutputFile.clear();
  FDebug = TDotNetDebugOptions::DebugFull;
  FWarnAsError = false;
  for (std::string* Field : {&FModules, &FReferences, &FSupressWarnings, &FDefines, &FLinkResources, &FResources,
                             &FIcon, &FWin32Resources, &FBaseAddress, &FCodePage, &FMainClass, &FRecurseDir,
                             &FRecurseFiles, &FFiles, &FProjectDir, &FLicenseResources, &FProjectResources})
    Field->clear();
}

bool TKMManagedCompilerAction::AddResponseLine(TStringList& List, const std::string& Caption,
                                               const std::string& Switch, const std::vector<std::string>& Values,
                                               TResponseQuote Mode, std::string_view SplitAt,
                                               const std::string& Joiner) {
  for (const std::string& Value : Values) {
    const std::string Problem = ResponseValueProblem(Value, SplitAt);
    if (!Problem.empty()) {
      SendMessage(Caption + " holds " + Problem + " : " + VisibleLineBreaks(Value), stError);
      return false;
    }
  }
  List.Add(ResponseLine(Switch, Values, Mode, Joiner));
  return true;
}

bool TKMManagedCompilerAction::AddResponseOptionsLine(TStringList& List, const std::string& Caption,
                                                      const std::string& Text) {
  if (Text.find_first_of("\r\n") != std::string::npos) {
    SendMessage(Caption + " holds a line break, which cannot be passed in the compiler response file : " +
                    VisibleLineBreaks(Text),
                stError);
    return false;
  }
  List.Add(Text);
  return true;
}

bool TKMManagedCompilerAction::ExpandSetting(const std::string& Caption, const std::string& Text, std::string& Out,
                                             bool Required, bool FromProject) {
  if (!FromProject) return TryExpandExpression(Caption, Text, Out, Required);
  Out = Text;
  return true;
}

bool TKMManagedCompilerAction::AddOptionToResponseFile(const std::string& Switch, const std::string& Caption,
                                                       const std::string& Value, const std::string& SecondValue,
                                                       TStringList& List, bool AddWhenEmpty,
                                                       const std::string& Separator) {
  std::string First, Second;
  if (!ExpandSetting(Caption, Trim(Value), First, false, IsProjectSetting(Value))) return false;
  if (!ExpandSetting(Caption + " (2nd parameter)", Trim(SecondValue), Second, false, IsProjectSetting(SecondValue)))
    return false;
  First = UnquoteArgument(First);
  Second = UnquoteArgument(Second);
  if (First.empty()) {
    if (AddWhenEmpty) List.Add(Switch);
    return true;
  }
  std::vector<std::string> Values{First};
  if (!Second.empty()) Values.push_back(Second);
  return AddResponseLine(List, Caption, Switch + ":", Values, TResponseQuote::WhenNeeded, {}, Separator);
}

bool TKMManagedCompilerAction::AddMultiplePathsToResponseFile(const std::string& Caption, const std::string& Switch,
                                                              const std::string& Value, TStringList& List) {
  std::string Expanded;
  if (!ExpandSetting(Caption, Value, Expanded, false, IsProjectSetting(Value))) return false;
  // The compiler takes several references in one value, split at "," and ";".
  const std::string_view SplitAt = Switch == "reference" ? ",;" : "";
  for (const auto& Part : SplitListEntries(Expanded, ";,")) {
    const std::string Path = UnquoteArgument(Trim(Part));
    if (Path.empty()) continue;
    if (!AddResponseLine(List, Caption, "/" + Switch + ":", {Path}, TResponseQuote::Always, SplitAt)) return false;
  }
  return true;
}

bool TKMManagedCompilerAction::GenerateResponseFile(const std::string& ProjectDir, TStringList& List) {
  switch (FTarget) {
  case TDotNetTarget::Exe: List.Add("/target:exe"); break;
  case TDotNetTarget::Lib: List.Add("/target:library"); break;
  case TDotNetTarget::Module: List.Add("/target:module"); break;
  case TDotNetTarget::WindowsExe: List.Add("/target:winexe"); break;
  }
  if (FOptimize) List.Add("/optimize");
  if (!AddOptionToResponseFile("/addmodule", "Modules", FModules, "", List, false, ",")) return false;
  if (!AddMultiplePathsToResponseFile("References", "reference", FReferences, List)) return false;
  if (FNoLogo && !AddOptionToResponseFile("/nologo", "Suppress Compiler Info", "", "", List, true)) return false;
  if (FDebug == TDotNetDebugOptions::DebugFull) List.Add("/debug:full");
  if (FDebug == TDotNetDebugOptions::DebugPDBOnly) List.Add("/debug:pdbonly");
  if (!AddOptionToResponseFile("/nowarn", "No warnings", FSupressWarnings, "", List)) return false;
  if (FWarnAsError) List.Add("/warnaserror+");
  if (!AddOptionToResponseFile("/define", "Define Preprocessor Symbols", FDefines, "", List)) return false;
  if (!AddResourceLines("Link Resource", "/linkresource:", FLinkResources, ProjectDir, TResourceNaming::Never, List))
    return false;
  if (!AddResourceLines("Resource", "/resource:", FResources, ProjectDir, TResourceNaming::UnlessResourcesFile, List))
    return false;
  if (!AddResourceLines("Resource", "/resource:", FProjectResources, ProjectDir, TResourceNaming::Always, List))
    return false;
  if (!AddResourceLines("Licenses", "/resource:", FLicenseResources, ProjectDir, TResourceNaming::Never, List))
    return false;
  if ((FTarget == TDotNetTarget::Lib || FTarget == TDotNetTarget::Module) &&
      !AddOptionToResponseFile("/baseaddress", "Base Address", FBaseAddress, "", List))
    return false;
  if (!AddOptionToResponseFile("/codepage", "Code Page", FCodePage, "", List)) return false;
  if (!AddOptionToResponseFile("/main", "Main Class", FMainClass, "", List)) return false;
  if (!AddOptionToResponseFile("/out", "Output File", FOutputFile, "", List)) return false;
  if (!AddRecurseLine(List)) return false;
  if (FOutputInUTF8) List.Add("/utf8output");
  return AddFileLines(List);
}

// The compiler splits a resource's value at "," and ";" (file, name, visibility).
bool TKMManagedCompilerAction::AddResourceLines(const std::string& Caption, const std::string& Switch,
                                                const std::string& Value, const std::string& ProjectDir,
                                                TResourceNaming Naming, TStringList& List) {
  if (Value.empty()) return true;
  std::string Expanded;
  if (!ExpandSetting(Caption, Value, Expanded, false, IsProjectSetting(Value))) return false;
  for (const auto& Part : SplitListEntries(Expanded, ",")) {
    const TResourceEntry Entry = ResourceEntry(Part);
    if (Entry.File.empty() && Entry.Name.empty()) continue;
    if (Entry.File.empty()) {
      SendMessage(Caption + " names the identifier " + Entry.Name + " without a file", stError);
      return false;
    }
    // An entry that names its resource ("file=name") keeps that name.
    const bool UseNamespace =
        !FRootNameSpace.empty() && !Entry.Named &&
        (Naming == TResourceNaming::Always ||
         (Naming == TResourceNaming::UnlessResourcesFile && LowerCase(ExtractFileExt(Entry.File)) != ".resources"));
    // "file,name" in one pair of quotes; a name made from the root namespace
    // in quotes of its own.
    std::vector<std::string> Values{Entry.File};
    if (UseNamespace)
      Values.push_back(FRootNameSpace + "." + ResourceName(ProjectDir, Entry.File));
    else if (!Entry.Name.empty())
      Values.push_back(Entry.Name);
    const TResponseQuote Mode = UseNamespace ? TResponseQuote::Always : TResponseQuote::Together;
    if (!AddResponseLine(List, Caption, Switch, Values, Mode, ",;")) return false;
  }
  return true;
}

bool TKMManagedCompilerAction::AddRecurseLine(TStringList& List) {
  std::string Dir = Trim(FRecurseDir);
  if (!Dir.empty()) {
    // A folder given with a trailing delimiter ("\\" or "/") gives the same line as one without it.
    const auto IsDelimiter = [](char C) { return C == '\\' || C == '/'; };
    while (Dir.size() > 1 && IsDelimiter(Dir.back())) Dir.pop_back();
    const std::string Files = Trim(FRecurseFiles);
    const bool Joined = IsDelimiter(Dir.back()) || (!Files.empty() && IsDelimiter(Files.front()));
    return AddOptionToResponseFile("/recurse", "Recurse Directory", Dir, FRecurseFiles, List, false,
                                   Joined ? "" : std::string(1, PathDelim));
  }
  return AddOptionToResponseFile("/recurse", "Recurse Files", FRecurseFiles, "", List);
}

bool TKMManagedCompilerAction::AddFileLines(TStringList& List) {
  std::string Expanded;
  const bool FromProject = IsProjectSetting(FFiles);
  if (!ExpandSetting("Files", FFiles, Expanded, true, FromProject)) return false;
  if (Expanded.empty() && FRecurseFiles.empty()) {
    SendMessage("No Files to Compile!", stError);
    return false;
  }
  for (const auto& Part : SplitListEntries(Expanded, ";")) {
    if (Trim(Part).empty()) continue;
    std::string File = UnquoteArgument(Part);
    // A file of a project is that one file: no pattern, no switch.
    if (FromProject && File.find('*') != std::string::npos) {
      SendMessage("Files holds an asterisk, which the compiler reads as a wildcard : " + File, stError);
      return false;
    }
    if (FromProject) File = CompilerFileArgument(File);
    if (!AddResponseLine(List, "Files", "", {File}, TResponseQuote::Always)) return false;
  }
  return true;
}

bool TKMManagedCompilerAction::ExpandProjectDir(std::string& Dir) {
  if (!ExpandSetting("Project Directory", FProjectDir, Dir, true, IsProjectSetting(FProjectDir))) return false;
  if (Trim(Dir).empty()) {
    SendMessage("Project directory has not been set", stError);
    return false;
  }
  // Absolute, so that the compiler (working in that folder) finds the files named by it.
  Dir = IncludeTrailingPathDelimiter(ExpandFileName(Dir));
  return true;
}

bool TKMManagedCompilerAction::WriteRunFile(const std::string& FileName, const TStringList& Lines,
                                            const std::string& What) {
  // Every line was checked where it was made; a line break here would
  // start an argument line of its own.
  for (const std::string& Line : Lines)
    if (Line.find_first_of("\r\n") != std::string::npos)
      throw Exception("A line of the " + What + " holds a line break : " + VisibleLineBreaks(Line));
  if (Context().DryRun) {
    SendMessage("Dry run: the " + What + " " + FileName + " is not written; its lines:", stInformation);
    for (const std::string& Line : Lines) SendMessage("  " + Line, stInformation);
    FDryRunFiles[FileName] = Lines.ToStringArray();
    return true;
  }
  if (FileOrDirectoryExists(FileName) && !DeleteFile(FileName)) {
    SendMessage("Could not create the " + What + ": " + FileName, stError);
    return false;
  }
  Lines.SaveToFile(FileName, TTextEncoding::Utf8, true);
  return true;
}

bool TKMManagedCompilerAction::Validate(IKMActionValidationError& Errors) {
  const bool Result = TKMDotNetAction::Validate(Errors);
  return ValidateSources(Errors) && Result;
}

bool TKMManagedCompilerAction::GetCommandLine(ICommandLineBuilder& Builder) {
  AddCompilerArguments(Builder);
  std::string Dir;
  if (!ExpandProjectDir(Dir)) return false;
  TStringList List;
  FDryRunFiles.clear();
  if (!GenerateResponseFile(Dir, List)) return false;
  FResponseFileName = Dir + ResponseFileName;
  if (!WriteRunFile(FResponseFileName, List, "response file")) return false;
  Builder.AddSwitchValue("@", FResponseFileName, TQuoteMode::Always);
  SendMessage("Using compiler response file : " + FResponseFileName, stInformation);
  return true;
}

std::string TKMManagedCompilerAction::GetStartingDir(const std::string&) {
  std::string Dir;
  if (!ExpandSetting("Project Directory", FProjectDir, Dir, true, IsProjectSetting(FProjectDir))) {
    SendMessage("ERROR! Unable to expand project directory", stError);
    return {};
  }
  Dir = UnquoteArgument(Dir);
  return Dir.empty() ? Dir : IncludeTrailingPathDelimiter(Dir);
}

bool TKMManagedCompilerAction::AfterGetCommandLine(ICommandLineBuilder& Builder) {
  FErrorCount = FWarningCount = 0;
  FStdOutLines = TLineSplitter(true);
  FStdErrLines = TLineSplitter(true);
  return TKMDotNetAction::AfterGetCommandLine(Builder);
}

// A dry run starts nothing, so it does not say it executes.
void TKMManagedCompilerAction::BeforeExecute(const std::string& Executable, ICommandLineBuilder& Builder) {
  if (!Context().DryRun) TKMDotNetAction::BeforeExecute(Executable, Builder);
}

bool TKMManagedCompilerAction::InterpretResult(int ExitCode) {
  FinishOutput();
  const bool Result = TKMDotNetAction::InterpretResult(ExitCode);
  std::string_view ErrorMarker, WarningMarker;
  if (GetMessageMarkers(ErrorMarker, WarningMarker)) {
    SendMetricInt("Compiler", "Warnings", FWarningCount, false);
    SendMetricInt("Compiler", "Errors", FErrorCount, false);
  }
  return Result;
}

void TKMManagedCompilerAction::OnSuccess(int ExitCode) {
  TKMDotNetAction::OnSuccess(ExitCode);
  SendMessage("Project Compiled OK.", stSuccess);
  DeleteResponseFile();
}

void TKMManagedCompilerAction::OnFailure(int ExitCode) {
  TKMDotNetAction::OnFailure(ExitCode);
  DeleteResponseFile();
}

void TKMManagedCompilerAction::DeleteResponseFile() {
  if (!FKeepResponseFile && !FResponseFileName.empty() && FileExists(FResponseFileName))
    DeleteFile(FResponseFileName);
}

void TKMManagedCompilerAction::PassToolOutput(IProcess& Process, std::string_view Data, bool IsError) {
  if (IsError)
    OnStdErrData(Process, Data);
  else
    OnStdOutData(Process, Data);
}

void TKMManagedCompilerAction::OnStdOutData(IProcess& Process, std::string_view Data) {
  TKMDotNetAction::OnStdOutData(Process, Data);
  SplitOutput(FStdOutLines, Data);
}

// Mono's compiler writes its diagnostics to stderr; they count as well.
void TKMManagedCompilerAction::OnStdErrData(IProcess& Process, std::string_view Data) {
  TKMDotNetAction::OnStdErrData(Process, Data);
  SplitOutput(FStdErrLines, Data);
}

void TKMManagedCompilerAction::SplitOutput(TLineSplitter& Splitter, std::string_view Data) {
  std::vector<std::string> Lines;
  Splitter.Add(Data, Lines);
  for (const auto& Line : Lines) OnStdOutLine(Line);
}

// The last line of each stream, when it had no line end.
void TKMManagedCompilerAction::FinishOutput() {
  std::vector<std::string> Lines;
  FStdOutLines.Finish(Lines);
  FStdErrLines.Finish(Lines);
  for (const auto& Line : Lines) OnStdOutLine(Line);
}

void TKMManagedCompilerAction::OnStdOutLine(const std::string& Line) {
  std::string_view ErrorMarker, WarningMarker;
  if (!GetMessageMarkers(ErrorMarker, WarningMarker)) return;
  if (Line.find(ErrorMarker) != std::string::npos) ++FErrorCount;
  if (Line.find(WarningMarker) != std::string::npos) ++FWarningCount;
}

std::string TKMManagedCompilerAction::CompilerDescription() const {
  return GetActionName() + " [ " + IncludeTrailingPathDelimiter(FProjectDir) + FFiles + " ]";
}

bool TKMManagedCompilerAction::ValidateProjectDirAndFiles(IKMActionValidationError& Errors,
                                                          bool RecurseMaskCounts) {
  bool Ok = true;
  if (FProjectDir.empty()) {
    Errors.AddError("Project Directory", "Project directory has not been set");
    Ok = false;
  }
  if (FFiles.empty() && (!RecurseMaskCounts || FRecurseFiles.empty())) {
    Errors.AddError("Files", "Files to compile has not been set");
    Ok = false;
  }
  return Ok;
}
