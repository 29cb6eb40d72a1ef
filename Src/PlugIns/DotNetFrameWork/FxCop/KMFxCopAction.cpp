#include "KMFxCopAction.h"

#include "KMFxCopOptions.h"
#include "KMProcess.h"
#include "KMToolArguments.h"
#include "RtlPaths.h"
#include "RtlStringList.h"
#include "RtlStrings.h"

namespace {

const char* const MessagesPrefix = "Messages  : ";

struct TErrorBit {
  int Bit;
  const char* Message;
};

const TErrorBit ErrorBits[] = {
    {1, "No analysis performed"},
    {2, "An exception occurred"},
    {4, "Could not load the project file"},
    {8, "Could not load an assembly"},
    {16, "Could not load a rules library"},
    {32, "Could not import a report"},
    {64, "Could not create the output"},
    {128, "Invalid command-line"},
    {256, "Initialization error"},
    {512, "Assembly reference error"},
    {16777216, "Unknown error"},
};

std::vector<std::string> CommaTextItems(const std::string& Text) {
  TStringList List;
  List.SetCommaText(Text);
  return List.ToStringArray();
}

// The number of a "Messages  : " line: what stands before the first blank
// after the prefix; 0 when that is not a number or there is no blank.
int MessageCount(const std::string& Rest) {
  const size_t Blank = Rest.find(' ');
  return Blank == std::string::npos ? 0 : StrToIntDef(Trim(Rest.substr(0, Blank)), 0);
}

} // namespace

TKMFxCopAction::TKMFxCopAction() { FCaptureOutput = true; }

std::string TKMFxCopAction::GetCopyRight() const {
  return HostCopyrightText() + "\r\n" + "FxCop action for kmhost. Copyright (c) Orlix. All rights reserved.";
}

void TKMFxCopAction::DefineProperties(TKMPropertyList& P) const {
  using A = TKMFxCopAction;
  TKMExecuteAbstractAction::DefineProperties(P);
  P.Str("ProjectFile", &A::FProjectFile);
  P.Str("Targets", &A::FTargets);
  P.Str("Rules", &A::FRules);
  P.Str("Directories", &A::FDirectories);
  P.Str("OutputFilename", &A::FOutputFilename);
  P.Str("ImportReports", &A::FImportReports);
  P.Str("PlatformFolder", &A::FPlatformFolder);
  P.Str("AnalyzeTypes", &A::FAnalyzeTypes);
  P.Str("TransformationXSL", &A::FTransformationXSL);
  P.Str("OutXSL", &A::FOutXSL);
  P.Bool("IgnoreGenerated", &A::FIgnoreGenerated);
  P.Str("Culture", &A::FCulture);
  P.Bool("CaptureOutput", &A::FCaptureOutput);
  P.Bool("SummaryReport", &A::FSummaryReport);
  P.Bool("VerboseReport", &A::FVerboseReport);
  P.Bool("UpdateProjectFile", &A::FUpdateProjectFile);
  P.Bool("ApplyXSLToReport", &A::FApplyXSLToReport);
  P.Str("AdditionalCommandLineArgs", &A::FAdditionalCommandLineArgs);
  P.Str("ExludeRules", &A::FExludeRules);
  P.Bool("SearchGac", &A::FSearchGac);
}

std::string TKMFxCopAction::GetFormattedDescription() const {
  return GetActionName() + Format(" [ %s ]", FProjectFile);
}

std::vector<std::string> TKMFxCopAction::GetAliasProperties() const {
  std::vector<std::string> Lines = TKMExecuteAbstractAction::GetAliasProperties();
  Lines.insert(Lines.end(), {"[FxCop]",
                             "ProjectFile=FxCop Project File",
                             "Targets=Target Assemblies",
                             "Rules=Rule Assemblies",
                             "Directories=Target Dependency Folders",
                             "OutputFilename=Output Filename",
                             "ImportReports=Imported Reports and Projects",
                             "PlatformFolder=MsCorLib Folder",
                             "AnalyzeTypes=Types To Analyze",
                             "TransformationXSL=Output XSL Transform FIle",
                             "CaptureOutput=Capture Output",
                             "SummaryReport=Include Summary In Report",
                             "VerboseReport=Verbose Report",
                             "UpdateProjectFile=Update Project File"});
  return Lines;
}

std::vector<std::string> TKMFxCopAction::GetHelpProperties() const {
  std::vector<std::string> Lines = TKMExecuteAbstractAction::GetHelpProperties();
  Lines.insert(
      Lines.end(),
      {"ProjectFile=The FxCop Project File to read settings from. Can be combined with Target Assemblies. If not set, "
       "both Targets and Rules must be set.",
       "Targets=Assemblies or folders containing assemblies to check with FxCop.",
       "Rules=Assemblies or folders with assemblies containing FxCop rules.",
       "Directories=Directories where assemblies required by the targets are located.",
       "OutputFilename=The file to save the output to. If not specified, Capture Output must be set to true.",
       "ImportReports=Reports and/or FxCop Projects to import in this run.",
       "PlatformFolder=The location of the version of mscorlib.dll used to build the target assemblies. Not needed "
       "if the target assemblies use the same mscorlib as FxCop.",
       "AnalyzeTypes=List of types and members that should be analyzed. If empty, all types and members are "
       "analyzed.",
       "TransformationXSL=XSL or XSLT file used to transform the output to another format.",
       "CaptureOutput=Indicates whether the output should be captured or not. If this property is false, Output "
       "Filename must be set to a valid filename.",
       "SummaryReport=Indicates whether a sumary report should be added to the output.",
       "VerboseReport=Indicates whether the output is verbose or not.",
       "UpdateProjectFile=Indicates whether the project file should be updated with the result of this run or not. "
       "Only valid if Project Filename is set."});
  return Lines;
}

bool TKMFxCopAction::Validate(IKMActionValidationError& Errors) {
  const bool Inherited = TKMExecuteAbstractAction::Validate(Errors);
  const bool Own = ExecuteValidate(&Errors);
  return Inherited && Own;
}

bool TKMFxCopAction::ExecuteValidate(IKMActionValidationError* Errors) {
  bool Result = true;
  auto Fail = [&](const std::string& Caption, const std::string& Message) {
    Result = false;
    if (Errors)
      Errors->AddError(Caption, Message);
    else
      SendMessage(Message + "!", stError);
  };
  IKMFxCopOptions* Options = FxCopOptions();
  if (Errors && (!Options || Options->GetFxCopExe().empty())) {
    Result = false;
    Errors->AddError("FxCop Options", "The path to FxCopCmd.exe has not been set in the options",
                     dynamic_cast<TKMOptionsObject*>(Options));
  }
  if (FOutputFilename.empty() && !FCaptureOutput)
    Fail("OutputFilename", "Either OutputFilename or CaptureOutput must be set");
  if (!FSearchGac && FProjectFile.empty() && (FTargets.empty() || FRules.empty()))
    Fail("ProjectFile", "Either ProjectFile or both Targets and Rules must be specified");
  if (FSearchGac && FProjectFile.empty() && FTargets.empty())
    Fail("ProjectFile", "Either ProjectFile or Targets must be specified");
  return Result;
}

std::string TKMFxCopAction::ReplaceFxCopDir(const std::string& S) const {
  const IKMFxCopOptions* Options = FxCopOptions();
  return Options ? Options->ReplaceFxCopDir(S) : S;
}

// A path the user enclosed in quotes is taken without them.
std::string TKMFxCopAction::PathValue(const std::string& Value) {
  return UnquoteArgument(ExpandExpression(ReplaceFxCopDir(Value), true));
}

std::string TKMFxCopAction::ProjectFolder() {
  return FProjectFile.empty() ? std::string() : ExtractFilePath(PathValue(FProjectFile));
}

void TKMFxCopAction::AddList(ICommandLineBuilder& Builder, const std::string& Switch, const std::string& List) {
  if (List.empty()) return;
  for (const std::string& Item : CommaTextItems(ExpandExpression(List, true)))
    Builder.AddSwitchValue(Switch, PathValue(Item), TQuoteMode::Always);
}

bool TKMFxCopAction::GetCommandLine(ICommandLineBuilder& Builder) {
  FWorkingFolder = ProjectFolder();
  if (!FProjectFile.empty()) Builder.AddSwitchValue("/p:", PathValue(FProjectFile), TQuoteMode::Always);
  AddList(Builder, "/f:", FTargets);
  AddList(Builder, "/r:", FRules);
  AddList(Builder, "/directory:", FDirectories);
  AddList(Builder, "/i:", FImportReports);
  std::string Value;
  if (!TryExpandExpression("Exclude Rules", FExludeRules, Value, false)) return false;
  for (const std::string& Rule : Value.empty() ? std::vector<std::string>() : CommaTextItems(Value))
    Builder.AddSwitchValue("/rid:-", Rule);
  if (!FOutputFilename.empty()) Builder.AddSwitchValue("/o:", PathValue(FOutputFilename), TQuoteMode::Always);
  if (!FPlatformFolder.empty()) Builder.AddSwitchValue("/plat:", PathValue(FPlatformFolder), TQuoteMode::Always);
  // FxCop takes the types as one comma-separated list: the items of the
  // comma text, joined; the comma text itself where it reads as that list.
  if (!FAnalyzeTypes.empty()) {
    const std::string Types = ExpandExpression(FAnalyzeTypes, true);
    std::string Joined;
    for (const std::string& Type : CommaTextItems(Types)) Joined += (Joined.empty() ? "" : ",") + Type;
    AddSwitchText(Builder, "/t:", Types, Joined);
  }
  if (!TryExpandExpression("Transformation XSL", FTransformationXSL, Value, false)) return false;
  if (!Value.empty()) {
    Builder.AddSwitchValue("/cXsl:", PathValue(FTransformationXSL), TQuoteMode::Always);
    if (FApplyXSLToReport) Builder.AddArgument("/aXsl");
  }
  if (!TryExpandExpression("Out XSL", FOutXSL, Value, false)) return false;
  if (!Value.empty()) Builder.AddSwitchValue("/oXsl:", PathValue(FOutXSL), TQuoteMode::Always);
  if (FCaptureOutput) Builder.AddArgument("/c");
  if (FSummaryReport) Builder.AddArgument("/s");
  if (FVerboseReport) Builder.AddArgument("/v");
  if (FUpdateProjectFile) Builder.AddArgument("/u");
  if (FSearchGac) Builder.AddArgument("/searchgac");
  if (!FCulture.empty()) Builder.AddSwitchValue("/culture:", FCulture);
  if (FIgnoreGenerated) Builder.AddArgument("/igc");
  if (!TryExpandExpression("Additional Command Line Arguments", FAdditionalCommandLineArgs, Value, false))
    return false;
  AddCommandLineLines(Builder, Value);
  return true;
}

bool TKMFxCopAction::GetParams(std::string& Params) {
  auto Builder = NewCommandLineBuilder();
  const bool Ok = GetCommandLine(*Builder);
  Params = Builder->GetCommandLineText();
  return Ok;
}

bool TKMFxCopAction::SendErrorMessage(int ExitCode) {
  if (ExitCode == 0) return true;
  std::vector<std::string> Messages;
  for (const auto& E : ErrorBits)
    if (ExitCode & E.Bit) Messages.push_back(E.Message);
  if (!Messages.empty()) {
    SendMessage("FXCOP ERROR(S):", stError);
    for (const auto& Message : Messages) SendMessage(Message, stError);
  }
  return false;
}

void TKMFxCopAction::LogOutputLine(const std::string& Line) {
  TKMExecuteAbstractAction::OnProcessOutput({Line});
  if (StartsStr(MessagesPrefix, Line))
    SendMetricInt("Static_Analysis", "Messages", MessageCount(Line.substr(std::string(MessagesPrefix).size())),
                  false);
}

bool TKMFxCopAction::Execute() {
  const IKMFxCopOptions* Options = FxCopOptions();
  if (!TryExpandExpression("FxCopExe", Options ? Options->GetFxCopExe() : std::string(), FExecutable, false))
    return false;
  if (FExecutable.empty()) {
    SendMessage("The path to the FxCop executable has not been set under Tools->Options->.NET Tools", stError);
    return false;
  }
  FHeldOutput.clear();
  FToolProcess = nullptr;
  SetProcessOutputLines(true);
  bool Result = false;
  try {
    Result = TKMExecuteAbstractAction::Execute();
  } catch (const std::exception& E) {
    // Failures before the start (an expression that does not expand) are the host's to report.
    if (!FToolProcess) throw;
    FToolProcess = nullptr;
    SendMessage(std::string("Error running FXCop : ") + E.what(), stError);
    return false;
  }
  FToolProcess = nullptr;
  return Result;
}

std::string TKMFxCopAction::GetStartingDir(const std::string&) { return ProjectFolder(); }

void TKMFxCopAction::BeforeExecute(const std::string&, ICommandLineBuilder& Builder) {
  SendMessage("Calling FxCop with command line: " + Builder.GetCommandLineText(), stInformation);
}

void TKMFxCopAction::OnExeNotFound(const std::string& Executable) {
  SendMessage("Error running FXCop : Executable not found : " + Executable, stError);
}

void TKMFxCopAction::PrepareProcess(IProcess& Process) {
  FToolProcess = &Process;
  TKMExecuteAbstractAction::PrepareProcess(Process);
}

// The output is logged after the error bits, so it is held until the tool ends.
void TKMFxCopAction::OnProcessOutput(const std::vector<std::string>& Lines) {
  FHeldOutput.insert(FHeldOutput.end(), Lines.begin(), Lines.end());
}

bool TKMFxCopAction::InterpretResult(int ExitCode) {
  // A tool ended by a signal set no error bits: the host reports the signal.
  if (FToolProcess && FToolProcess->TerminatingSignal() != 0) return false;
  return SendErrorMessage(ExitCode);
}

void TKMFxCopAction::OnSuccess(int) {
  if (FCaptureOutput) LogHeldOutput();
  FHeldOutput.clear();
}

// A failed run logs the output whether it is captured or not.
void TKMFxCopAction::OnFailure(int ExitCode) {
  // The error bits are logged already; an abort is the host's to report.
  if (Terminated()) TKMExecuteAbstractAction::OnFailure(ExitCode);
  LogHeldOutput();
  FHeldOutput.clear();
}

void TKMFxCopAction::LogHeldOutput() {
  if (FHeldOutput.empty()) return;
  const bool Grouped = LogWithGroups();
  if (Grouped) OpenGroup("Output");
  for (const std::string& Line : FHeldOutput) LogOutputLine(Line);
  if (Grouped) CloseGroup();
}
