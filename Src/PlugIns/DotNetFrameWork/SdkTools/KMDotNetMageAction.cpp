#include "KMDotNetMageAction.h"

#include "KMCipher.h"
#include "KMDotNetSdkToolUtils.h"
#include "KMValidation.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {
const char* const ManifestModeNames[] = {"mmApplication", "mmDeployment", "mmUpdate"};
}

TKMMageAction::TKMMageAction() {
  // Whole output lines are searched for a rejected argument and logged there.
  SetProcessOutputLines(true);
  SetLogOutput(false);
}

void TKMMageAction::DefineProperties(TKMPropertyList& P) const {
  TKMDotNetAction::DefineProperties(P);
  P.Str("ProjectPath", &TKMMageAction::FProjectPath);
  P.Str("ProjectName", &TKMMageAction::FProjectName);
  P.Str("ApplicationFilesPath", &TKMMageAction::FApplicationFilesPath);
  P.Str("Version", &TKMMageAction::FVersion);
  P.Bool("InstallLocal", &TKMMageAction::FInstallLocal);
  P.Enum("ManifestType", &TKMMageAction::FManifestType, {std::begin(ManifestModeNames), std::end(ManifestModeNames)});
  P.Str("Certificate", &TKMMageAction::FCertificate);
  P.Str("CertPassword", &TKMMageAction::FCertPassword);
  P.Bool("SignManifest", &TKMMageAction::FSignManifest);
  P.Str("ProviderUrl", &TKMMageAction::FProviderUrl);
  P.Str("AppManifestPath", &TKMMageAction::FAppManifestPath);
  P.Str("AppToFile", &TKMMageAction::FAppToFile);
  P.Str("DeployToFile", &TKMMageAction::FDeployToFile);
  P.Str("UpdateTarget", &TKMMageAction::FUpdateTarget);
  P.Str("TargetProcessor", &TKMMageAction::FTargetProcessor);
  P.Str("TrustLevel", &TKMMageAction::FTrustLevel);
}

bool TKMMageAction::Execute() {
  // Cleared once per run: a rejection reported in any output line counts.
  FRejectedArgument = false;
  return TKMDotNetAction::Execute();
}

// Every procedure builds its whole line; a value that cannot be expanded
// makes the answer false (the host has reported it).
bool TKMMageAction::GetCommandLine(ICommandLineBuilder& Builder) {
  bool Result = true;
  switch (FManifestType) {
  case mmApplication: Result = AddApplicationArguments(Builder); break;
  case mmDeployment: Result = AddDeploymentArguments(Builder); break;
  case mmUpdate: Result = AddUpdateArguments(Builder); break;
  }
  SendMessage(Builder.GetCommandLineText(), stInformation);
  return Result;
}

bool TKMMageAction::AddGlobalArguments(ICommandLineBuilder& Builder) {
  bool Result = true;
  Result &= AddExpandedArgument(Builder, "-Name", "ProjectName", FProjectName, TQuoteMode::WhenNeeded,
                                TWhenEmpty::AddSwitch);
  Result &= AddExpandedArgument(Builder, "-Version", "Version", FVersion);
  if (FTargetProcessor != "msil") Builder.AddArgument("-Processor", FTargetProcessor, TQuoteMode::WhenNeeded);
  Result &= AddExpandedArgument(Builder, "-CertFile", "Certificate", FCertificate);
  if (!AddPassword(Builder)) Result = false;
  return Result;
}

// The stored text is expanded (a variable may hold the enciphered value) and
// then deciphered; the clear password is never expanded, so it may hold any
// character. It reaches the tool only as a secret argument and no message
// shows it.
bool TKMMageAction::AddPassword(ICommandLineBuilder& Builder) {
  std::string Stored;
  try {
    Stored = ExpandExpression(FCertPassword, false);
  } catch (const EKMExpressionError& E) {
    // Reported as the host reports a failed expansion, without repeating the
    // stored text: it may be a password typed in clear.
    SendMessage("Error expanding CertPassword : " + StringReplace(E.Message(), FCertPassword, "********", rfReplaceAll),
                stError);
    return false;
  }
  if (Stored.empty()) return true;
  std::string Password;
  try {
    Password = DecryptString(Stored);
  } catch (const Exception&) {
    SendMessage("Error deciphering CertPassword : the stored password cannot be deciphered", stError);
    return false;
  }
  // A tool echoing it over two lines would show each part unmasked.
  if (Password.find_first_of("\r\n") != std::string::npos) {
    SendMessage("Error in CertPassword : the password holds a line break, which cannot be passed to the tool",
                stError);
    return false;
  }
  if (!Password.empty()) Builder.AddSecretArgument("-Password", Password, TQuoteMode::WhenNeeded);
  return true;
}

bool TKMMageAction::AddApplicationArguments(ICommandLineBuilder& Builder) {
  Builder.AddArgument("-New Application", "", TQuoteMode::WhenNeeded);
  bool Result = AddGlobalArguments(Builder);
  Result &= AddExpandedArgument(Builder, "-ToFile", "ToFilename", FAppToFile);
  if (FTrustLevel != "Intranet") Builder.AddArgument("-TrustLevel", FTrustLevel, TQuoteMode::WhenNeeded);
  std::string Value;
  if (TryExpandExpression("ApplicationFilesPath", FApplicationFilesPath, Value, true))
    Builder.AddArgument("-FromDirectory", EnsureLastCharNot(EnsureLastCharNot(Value, '\\'), PathDelim),
                        TQuoteMode::WhenNeeded);
  else
    Result = false;
  return Result;
}

bool TKMMageAction::AddDeploymentArguments(ICommandLineBuilder& Builder) {
  Builder.AddArgument("-New Deployment", "", TQuoteMode::WhenNeeded);
  bool Result = AddGlobalArguments(Builder);
  Result &= AddExpandedArgument(Builder, "-ToFile", "ToFilename", FDeployToFile);
  Result &= AddExpandedArgument(Builder, "-AppManifest", "AppManifestPath", FAppManifestPath, TQuoteMode::WhenNeeded,
                                TWhenEmpty::AddSwitch);
  Result &= AddExpandedArgument(Builder, "-ProviderUrl", "ProviderUrl", FProviderUrl, TQuoteMode::WhenNeeded,
                                TWhenEmpty::AddSwitch);
  Builder.AddArgument("-Install", FInstallLocal ? "true" : "false", TQuoteMode::WhenNeeded);
  return Result;
}

bool TKMMageAction::AddUpdateArguments(ICommandLineBuilder& Builder) {
  Builder.AddArgument("-Update", "", TQuoteMode::WhenNeeded);
  // An empty target adds no argument: the global ones follow "-Update".
  const bool TargetExpanded = AddExpandedArgument(Builder, "", "TargetManifest", FUpdateTarget);
  // Without its target the update must not run.
  return AddGlobalArguments(Builder) && TargetExpanded;
}

std::string TKMMageAction::GetStartingDir(const std::string&) { return ExpandWorkingDirectory(*this, FProjectPath); }

void TKMMageAction::OnProcessOutput(const std::vector<std::string>& Lines) {
  TKMDotNetAction::OnProcessOutput(Lines);
  for (const auto& Line : Lines)
    if (Line.find("Unrecognized command line argument") != std::string::npos) FRejectedArgument = true;
}

bool TKMMageAction::InterpretResult(int ExitCode) { return ExitCode == 0 && !FRejectedArgument; }

std::string TKMMageAction::GetFormattedDescription() const {
  return GetActionName() + Format(" [ %s ]", FProjectName);
}

bool TKMMageAction::Validate(IKMActionValidationError& Errors) {
  bool Result = TKMDotNetAction::Validate(Errors);
  Result &= CheckValue(Errors, FProjectPath.empty(), "Project Path", "Project path is not set");
  Result &= CheckValue(Errors, FProjectName.empty(), "Project Name", "Project name is not set");
  Result &= CheckValue(Errors, FManifestType == mmApplication && FApplicationFilesPath.empty(), "Application Files",
                       "Application files path is not set");
  Result &= CheckValue(Errors, FManifestType == mmDeployment && FAppManifestPath.empty(),
                       "Application Manifest Path", "Path not set");
  Result &= CheckValue(Errors, FCertificate.empty() && !FCertPassword.empty(), "Certificate Password",
                       "A Certificate has not been set");
  return Result;
}
