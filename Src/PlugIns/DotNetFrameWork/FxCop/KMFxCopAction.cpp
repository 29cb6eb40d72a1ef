#include "KMFxCopAction.h"

#include "KMFxCopOptions.h"
#include "KMProcess.h"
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

void TKMFxCopAction::DefineProperties(TKMPropertyList& P) const {
  using A = TKMFxCopAction;
  TKMAction::DefineProperties(P);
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
  std::vector<std::string> Lines = TKMAction::GetAliasProperties();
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
  std::vector<std::string> Lines = TKMAction::GetHelpProperties();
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
  const bool Inherited = TKMAction::Validate(Errors);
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

std::string TKMFxCopAction::Quoted(const std::string& Value) {
  return DoubleQuoteString(ExpandExpression(ReplaceFxCopDir(Value), true));
}

void TKMFxCopAction::AddList(std::string& Params, const std::string& Switch, const std::string& List) {
  if (List.empty()) return;
  for (const std::string& Item : CommaTextItems(ExpandExpression(List, true))) Params += Switch + Quoted(Item) + " ";
}

bool TKMFxCopAction::GetParams(std::string& Params) {
  Params.clear();
  FWorkingFolder.clear();
  if (!FProjectFile.empty()) {
    FWorkingFolder = ExtractFilePath(ExpandExpression(ReplaceFxCopDir(FProjectFile), true));
    Params += "/p:" + Quoted(FProjectFile) + " ";
  }
  AddList(Params, "/f:", FTargets);
  AddList(Params, "/r:", FRules);
  AddList(Params, "/directory:", FDirectories);
  AddList(Params, "/i:", FImportReports);
  std::string Value;
  if (!TryExpandExpression("Exclude Rules", FExludeRules, Value, false)) return false;
  for (const std::string& Rule : Value.empty() ? std::vector<std::string>() : CommaTextItems(Value))
    Params += "/rid:-" + Rule + " ";
  if (!FOutputFilename.empty()) Params += "/o:" + Quoted(FOutputFilename) + " ";
  if (!FPlatformFolder.empty()) Params += "/plat:" + Quoted(FPlatformFolder) + " ";
  if (!FAnalyzeTypes.empty()) Params += "/t:" + ExpandExpression(FAnalyzeTypes, true) + " ";
  if (!TryExpandExpression("Transformation XSL", FTransformationXSL, Value, false)) return false;
  if (!Value.empty()) {
    Params += "/cXsl:" + Quoted(FTransformationXSL) + " ";
    if (FApplyXSLToReport) Params += "/aXsl ";
  }
  if (!TryExpandExpression("Out XSL", FOutXSL, Value, false)) return false;
  if (!Value.empty()) Params += "/oXsl:" + Quoted(FOutXSL) + " ";
  if (FCaptureOutput) Params += "/c ";
  if (FSummaryReport) Params += "/s ";
  if (FVerboseReport) Params += "/v ";
  if (FUpdateProjectFile) Params += "/u ";
  if (FSearchGac) Params += "/searchgac ";
  if (!FCulture.empty()) Params += "/culture:" + FCulture + " ";
  if (FIgnoreGenerated) Params += "/igc ";
  if (!TryExpandExpression("Additional Command Line Arguments", FAdditionalCommandLineArgs, Value, false))
    return false;
  if (!Value.empty()) Params += Value;
  Params = Trim(Params);
  return true;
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

void TKMFxCopAction::LogOutput(const std::vector<std::string>& Lines) {
  for (const std::string& Line : Lines) {
    SendMessage(Line, stInformation);
    if (StartsStr(MessagesPrefix, Line))
      SendMetricInt("Static_Analysis", "Messages", MessageCount(Line.substr(std::string(MessagesPrefix).size())),
                    false);
  }
}

bool TKMFxCopAction::Execute() {
  const IKMFxCopOptions* Options = FxCopOptions();
  std::string Exe;
  if (!TryExpandExpression("FxCopExe", Options ? Options->GetFxCopExe() : std::string(), Exe, false)) return false;
  if (Exe.empty()) {
    SendMessage("The path to the FxCop executable has not been set under Tools->Options->.NET Tools", stError);
    return false;
  }
  // A value that does not expand stops the run: FxCop never runs with half its parameters.
  std::string Params;
  if (!GetParams(Params)) return false;
  auto Process = TProcess::NewProcess();
  Process->SetExecutable(Exe);
  Process->SetWorkingDirectory(FWorkingFolder);
  Process->SetParameters(Params);
  SendMessage("Calling FxCop with command line: " + Process->GetParameters(), stInformation);
  Process->SetMergeErrorOutput(true);
  Process->SetKeepEmptyLines(true);
  if (Context().DryRun) {
    if (Context().OnDryRunCommand) Context().OnDryRunCommand(Exe, Params);
    return true;
  }
  std::vector<std::string> Lines;
  int ExitCode = 0;
  try {
    ExitCode = Process->RunAndCapture(Lines);
  } catch (const std::exception& E) {
    SendMessage(std::string("Error running FXCop : ") + E.what(), stError);
    return false;
  }
  const bool Result = SendErrorMessage(ExitCode);
  if (!Result || FCaptureOutput) LogOutput(Lines);
  return Result;
}
