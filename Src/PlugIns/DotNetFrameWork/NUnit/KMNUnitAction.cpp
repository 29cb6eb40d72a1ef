#include "KMNUnitAction.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "KMHostUtils.h"
#include "KMNUnitOptions.h"
#include "KMToolArguments.h"
#include "KMTestRunResults.h"
#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

const char* const VersionNames[] = {"Version26", "Version30"};
const char* const CategoryMaskTypeNames[] = {"None", "Include", "Exclude"};

std::string BoolText(bool Value) { return Value ? "true" : "false"; }

} // namespace

TKMNUnitAction::TKMNUnitAction() {
  SetLogOutput(true);
  SetCaptureStdStreams(true);
}

void TKMNUnitAction::DefineProperties(TKMPropertyList& P) const {
  using A = TKMNUnitAction;
  TKMExecuteAbstractAction::DefineProperties(P);
  P.Bool("UseProjectFile", &A::FUseProjectFile);
  P.Str("ProjectFile", &A::FProjectFile);
  P.StrList("Assemblies", &A::FAssemblies);
  P.Str("Fixture", &A::FFixture);
  P.Str("XMLOutputFile", &A::FXMLOutputFile);
  P.Str("TransformFile", &A::FTransformFile);
  P.Bool("NoLogo", &A::FNoLogo);
  P.Bool("XMLToConsole", &A::FXMLToConsole);
  P.Str("ProjectConfig", &A::FProjectConfig);
  P.Bool("FailIfNoTests", &A::FFailIfNoTests);
  P.Bool("NoThread", &A::FNoThread);
  P.Bool("SetFrameworkVer", &A::FSetFrameworkVer);
  P.Str("FrameworkVer", &A::FFrameworkVer);
  P.Bool("NoShadow", &A::FNoShadow);
  P.Enum("NUnitVersion", &A::FNUnitVersion, {std::begin(VersionNames), std::end(VersionNames)});
  P.Str("WhereExpression", &A::FWhereExpression);
  P.Str("CategoryMask", &A::FCategoryMask);
  P.Enum("CategoryMaskType", &A::FCategoryMaskType,
         {std::begin(CategoryMaskTypeNames), std::end(CategoryMaskTypeNames)});
  P.Bool("BrenvaleRegisterResults", &A::FBrenvaleRegisterResults);
  P.Bool("BrenvaleFailIfTestsFail", &A::FBrenvaleFailIfTestsFail);
  P.Bool("BrenvaleFailIfTestsError", &A::FBrenvaleFailIfTestsError);
  P.Bool("BrenvaleQuiet", &A::FBrenvaleQuiet);
  P.Bool("BrenvaleVerbose", &A::FBrenvaleVerbose);
}

std::vector<std::string> TKMNUnitAction::AssemblyLines() const {
  std::vector<std::string> Lines;
  for (const std::string& Line : FAssemblies)
    if (!Trim(Line).empty()) Lines.push_back(Line);
  return Lines;
}

std::string TKMNUnitAction::GetFormattedDescription() const {
  if (FUseProjectFile) return GetActionName() + " [ " + FProjectFile + " ]";
  std::string Names;
  for (const std::string& Line : AssemblyLines()) Names += (Names.empty() ? "" : ", ") + ExtractFileName(Line);
  return GetActionName() + " [ " + Names + " ]";
}

bool TKMNUnitAction::Validate(IKMActionValidationError& Errors) {
  bool Result = TKMExecuteAbstractAction::Validate(Errors);
  if (GetExecutable().empty()) {
    IKMNUnitOptions* Options = NUnitOptions();
    Errors.AddError("NUnit Options",
                    Format("Path to nunit-console.exe not defined for [%s]", NUnitVersionName(FNUnitVersion)),
                    Options ? Options->GetImplementation() : nullptr);
    Result = false;
  }
  if (FUseProjectFile && FProjectFile.empty()) {
    Errors.AddError("Project File", "Project file has not been set");
    Result = false;
  }
  if (!FUseProjectFile && AssemblyLines().empty()) {
    Errors.AddError("Assemblies", "No assemblies have been specified");
    Result = false;
  }
  return Result;
}

bool TKMNUnitAction::Execute() {
  FResultFile.clear();
  FResultFileIsTemporary = false;
  bool Ok = false;
  try {
    Ok = TKMExecuteAbstractAction::Execute();
  } catch (...) {
    DiscardTemporaryResultFile();
    throw;
  }
  DiscardTemporaryResultFile();
  return Ok;
}

void TKMNUnitAction::DiscardTemporaryResultFile() {
  if (FResultFileIsTemporary) DeleteFile(FResultFile);
  FResultFileIsTemporary = false;
}

std::string TKMNUnitAction::GetExecutable() {
  IKMNUnitOptions* Options = NUnitOptions();
  switch (FNUnitVersion) {
  case TNUnitVersion::Version26: return Options ? Options->GetNUnitLocation() : std::string();
  case TNUnitVersion::Version30: return Options ? Options->GetNUnit30Location() : std::string();
  }
  throw Exception("Unknown NUnit version selected in action. Unable to get NUnit console runners location.");
}

std::string TKMNUnitAction::GetStartingDir(const std::string& Executable) {
  std::string Source = FProjectFile;
  if (!FUseProjectFile) {
    const auto Lines = AssemblyLines();
    Source = Lines.empty() ? std::string() : Lines.front();
  }
  std::string Folder;
  // A failed expansion is reported once, by GetCommandLine.
  try {
    Folder = ExtractFilePath(UnquoteArgument(Trim(ExpandExpression(Source, true))));
  } catch (const EKMExpressionError&) {
  }
  return Folder.empty() ? ExtractFilePath(Executable) : Folder;
}

void TKMNUnitAction::BeforeExecute(const std::string& Executable, ICommandLineBuilder& Builder) {
  TKMExecuteAbstractAction::BeforeExecute(Executable, Builder);
  FRunStart = Now();
}

bool TKMNUnitAction::GetCommandLine(ICommandLineBuilder& Builder) {
  Builder.SetSwitchSeparator("");
  bool Ok = false;
  switch (FNUnitVersion) {
  case TNUnitVersion::Version26: Ok = GetCommandLine26(Builder); break;
  case TNUnitVersion::Version30: Ok = GetCommandLine30(Builder); break;
  default: throw Exception("Unknown NUnit version selected in action. Unable to generate command line.");
  }
  if (Ok) SendMessage("Command Line: " + Builder.GetCommandLineText(), stInformation);
  return Ok;
}

bool TKMNUnitAction::AddInputs(ICommandLineBuilder& Builder) {
  // Files given by position, written so that the runner never takes one for a switch.
  const auto AddInput = [&](const std::string& Caption, const std::string& Text) {
    std::string Value;
    if (!TryExpandExpression(Caption, Text, Value, true)) return false;
    Builder.AddArgument("", PathArgument(Value, {"framework", "fixture", "xml", "transform", "config", "nologo",
                                                 "xmlConsole", "nothread", "noshadow", "include", "exclude"}));
    return true;
  };
  if (FUseProjectFile) return AddInput("Project File", FProjectFile);
  for (const std::string& Line : AssemblyLines())
    if (!AddInput("Assembly", Line)) return false;
  return true;
}

// Expanded before the "v" goes, so that variable names keep theirs.
bool TKMNUnitAction::ExpandFrameworkVersion(std::string& Version) {
  if (!TryExpandExpression("FrameworkVer", FFrameworkVer, Version, false)) return false;
  Version = FastReplace(Version, "v", "");
  // It joins its switch verbatim: text that would split there is refused.
  if (Version.find_first_of(" \t\"") != std::string::npos) {
    SendMessage("FrameworkVer would not reach nunit-console.exe as one argument : " + Version, stError);
    return false;
  }
  return true;
}

bool TKMNUnitAction::ChooseResultFile() {
  std::string File;
  if (!TryExpandExpression("XMLOutputFile", FXMLOutputFile, File, false)) return false;
  // The action reads the file after the run: the path, not the user's quotes.
  File = UnquoteArgument(File);
  if (File.empty()) {
    File = GetTemporaryFileName("KMN");
    FResultFileIsTemporary = true;
  }
  FResultFile = File;
  return true;
}

bool TKMNUnitAction::GetCommandLine26(ICommandLineBuilder& Builder) {
  if (!AddInputs(Builder)) return false;
  std::string Value;
  if (FSetFrameworkVer) {
    if (!ExpandFrameworkVersion(Value)) return false;
    if (!Value.empty()) Builder.AddArgument("/framework:net-", Value, TQuoteMode::Verbatim);
  }
  if (!TryExpandExpression("Fixture", FFixture, Value, false)) return false;
  if (!Value.empty()) Builder.AddArgument("/fixture=", Value);
  if (!ChooseResultFile()) return false;
  Builder.AddArgument("/xml=", FResultFile);
  if (!TryExpandExpression("TransformFile", FTransformFile, Value, false)) return false;
  if (!Value.empty()) Builder.AddArgument("/transform=", Value);
  if (!TryExpandExpression("ProjectConfig", FProjectConfig, Value, false)) return false;
  if (!Value.empty()) Builder.AddArgument("/config=", Value);
  if (FNoLogo) Builder.AddArgument("/nologo");
  if (FXMLToConsole) Builder.AddArgument("/xmlConsole");
  if (FNoThread) Builder.AddArgument("/nothread");
  if (FNoShadow) Builder.AddArgument("/noshadow");
  if (FCategoryMaskType != TNUnitCategoryMaskType::None) {
    if (!TryExpandExpression("CategoryMask", FCategoryMask, Value, false)) return false;
    Builder.AddArgument(FCategoryMaskType == TNUnitCategoryMaskType::Include ? "/Include:" : "/Exclude:", Value);
  }
  return true;
}

bool TKMNUnitAction::GetCommandLine30(ICommandLineBuilder& Builder) {
  if (!AddInputs(Builder)) return false;
  std::string Value;
  if (FSetFrameworkVer) {
    if (!ExpandFrameworkVersion(Value)) return false;
    if (!Value.empty()) Builder.AddArgument("--framework:net-", Value, TQuoteMode::Verbatim);
  }
  if (!TryExpandExpression("Fixture", FFixture, Value, false)) return false;
  if (!Value.empty()) Builder.AddArgument("--test=", Value);
  std::string Transform;
  if (!TryExpandExpression("TransformFile", FTransformFile, Transform, false)) return false;
  if (!ChooseResultFile()) return false;
  Transform = UnquoteArgument(Transform);
  Builder.AddArgument("--result=", Transform.empty() ? FResultFile : FResultFile + ";transform=" + Transform);
  if (!TryExpandExpression("ProjectConfig", FProjectConfig, Value, false)) return false;
  if (!Value.empty()) Builder.AddArgument("--config=", Value);
  if (FNoLogo) Builder.AddArgument("--noheader");
  if (!FNoShadow) Builder.AddArgument("--shadowcopy");
  if (!TryExpandExpression("WhereExpression", FWhereExpression, Value, false)) return false;
  if (!Value.empty()) Builder.AddArgument("--where=", Value);
  Builder.AddArgument("--trace=Verbose");
  return true;
}

std::string TKMNUnitAction::BrenvaleServiceMessage(const std::string& ResultFile) const {
  return "@@brenvale[importUnitTestResults type='nunit' filePatterns='" + TKMBrenvaleContext::EscapeValue(ResultFile) +
         "' failIfTestFails='" + BoolText(FBrenvaleFailIfTestsFail) + "' failIfTestErrors='" +
         BoolText(FBrenvaleFailIfTestsError) + "' quiet='" + BoolText(FBrenvaleQuiet) + "' verbose='" +
         BoolText(FBrenvaleVerbose) + "']";
}

bool TKMNUnitAction::InterpretResult(int ExitCode) {
  bool Result = ExitCode == 0;
  TKMArrayOfNUnitTestResult Results;
  try {
    Results = TNUnitUtils::LoadNUnitResultsFile(FNUnitVersion, FResultFile, FRunStart);
  } catch (const std::exception& E) {
    SendMessage(std::string("Could not interpret NUnit results: ") + E.what(), stError);
    SendMessage("NUnit test results file: " + FResultFile, stError);
    FResultFileIsTemporary = false; // kept for a look at what the runner wrote
    return false;
  }
  const bool Register = FBrenvaleRegisterResults && BrenvaleContext().IsActive();
  if (FResultFileIsTemporary) {
    if (Register)
      SendLogMessage("Action using temporary file for results, cannot register with Brenvale CI", stWarning);
    DiscardTemporaryResultFile();
  } else if (Register) {
    SendLogMessage(BrenvaleServiceMessage(FResultFile), stInformation);
  }
  RecordResults(Results);
  if (FFailIfNoTests) {
    const bool AnyRun = std::any_of(Results.begin(), Results.end(), [](const auto& R) { return R.Executed; });
    if (!AnyRun) Result = false;
  }
  return Result;
}

void TKMNUnitAction::RecordResults(const TKMArrayOfNUnitTestResult& Results) {
  std::string Name = GetDescription();
  // A description the host cannot expand still names the run.
  try {
    Name = ExpandExpression(Name, true);
  } catch (const EKMExpressionError&) {
  }
  TKMUnitTestRun Run(Name, Results);
  Run.CountResults();
  const std::string Category = KMUnitTestMetricCategory;
  SendMetricString(Category, KMUnitTestMetricResults, Run.AsXmlString());
  SendMetricString(Category, KMUnitTestMetricRunName, Run.Name());
  SendMetricInt(Category, KMUnitTestMetricSuccessful, Run.Successful(), false);
  SendMetricInt(Category, KMUnitTestMetricFailed, Run.Failed(), false);
  SendMetricInt(Category, KMUnitTestMetricNotRun, Run.NotRun(), false);
  SendMetricInt(Category, KMUnitTestMetricRunTime, std::llround(Run.TotalTime()), false);
}
