#include "KMXenoCodeAction.h"

#include <iterator>

#include <unistd.h>

#include "KMCipher.h"
#include "KMObfuscatorUtils.h"
#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

using V = TXenoCodeVersion;

const char* const PresetNames[] = {"xcpUseDefault", "xcpAgressive", "xcpConservative", "xcpNull", "xpcSize", "xpcMeta"};

} // namespace

// Without an option object the version is the one chosen when no program is found.
TKMXenoCodeAction::TKMXenoCodeAction() {
  if (IKMXenoCodeOptions* Options = XenoCodeOptions()) FXenoCodeVersion = Options->GetXenoCodeVersion();
  FSuppressMarker = false;
}

void TKMXenoCodeAction::DefineProperties(TKMPropertyList& P) const {
  using A = TKMXenoCodeAction;
  TKMExecuteAbstractAction::DefineProperties(P);
  P.Str("ConfigFile", &A::FConfigFile);
  P.Str("OutputFolder", &A::FOutputFolder);
  P.Str("MapFile", &A::FMapFile);
  StringListProperty(P, "Watermarks", &A::FWatermarks, &A::SetWatermarks);
  P.Enum("Preset", &A::FPreset, {std::begin(PresetNames), std::end(PresetNames)});
  P.StrRW("PassPhrase", &A::StoredPassPhrase, &A::SetStoredPassPhrase);
  P.Bool("EncryptStrings", &A::FEncryptStrings);
  std::vector<std::string> Versions;
  for (int I = 0; I <= static_cast<int>(V::XenoCode2008); ++I) Versions.push_back(XenoCodeVersionName(static_cast<V>(I)));
  P.Enum("XenoCodeVersion", &A::FXenoCodeVersion, Versions);
  P.Str("PathPrefix", &A::FPathPrefix);
  P.Str("PathReplacement", &A::FPathReplacement);
  P.Bool("SuppressMarker", &A::FSuppressMarker);
  P.Str("MSIPath", &A::FMSIPath);
}

void TKMXenoCodeAction::SetWatermarks(const std::vector<std::string>& Lines) { AssignLines(FWatermarks, Lines); }

std::string TKMXenoCodeAction::GetPassPhrase() const { return DecryptString(FPassPhrase); }

void TKMXenoCodeAction::SetPassPhrase(const std::string& Clear) { FPassPhrase = EncryptString(Clear); }

void TKMXenoCodeAction::SetStoredPassPhrase(const std::string& Stored) {
  FPassPhrase = IsEncryptedString(Stored) ? Stored : EncryptString(Stored);
}

std::string TKMXenoCodeAction::GetFormattedDescription() const {
  return GetActionName() + Format(" [ %s ]", FConfigFile);
}

std::string TKMXenoCodeAction::GetCopyRight() const {
  return HostCopyrightText() + "\r\n" + "XenoCode action for kmhost. Copyright (c) Orlix. All rights reserved.";
}

bool TKMXenoCodeAction::Validate(IKMActionValidationError& Errors) {
  bool Result = TKMExecuteAbstractAction::Validate(Errors);
  auto Fail = [&](const std::string& Caption, const std::string& Message, TKMOptionsObject* Options = nullptr) {
    Errors.AddError(Caption, Message, Options);
    Result = false;
  };
  if (GetExecutable().empty())
    Fail("XenoCode Option", "XenoCode Executable path not set", dynamic_cast<TKMOptionsObject*>(XenoCodeOptions()));
  if (FConfigFile.empty()) Fail("Configuration File", "Configuration file is not set");
  if (FPathPrefix.empty() && !FPathReplacement.empty())
    Fail("Path Prefix", "You must specify a path prefix pattern if you specify a path replacement pattern");
  if (!FPathPrefix.empty() && FPathReplacement.empty())
    Fail("Path Replacement", "You must specify a path replacement pattern if you specify a path prefix pattern");
  return Result;
}

std::string TKMXenoCodeAction::GetExecutable() {
  IKMXenoCodeOptions* Options = XenoCodeOptions();
  if (!Options) return {};
  switch (FXenoCodeVersion) {
  case V::XenoCode2004: return Options->GetXenoCode2004Exe();
  case V::XenoCode2005: return Options->GetXenoCode2005Exe();
  case V::XenoCode2006: return Options->GetXenoCode2006Exe();
  case V::XenoCode2007: return Options->GetXenoCode2007Exe();
  case V::XenoCode2008: return Options->GetXenoCode2008Exe();
  }
  return {};
}

std::string TKMXenoCodeAction::GetStartingDir(const std::string&) {
  std::string File;
  if (!TryExpandExpression("Configuration File", FConfigFile, File, true)) return {};
  return ExtractFilePath(UnquoteArgument(File));
}

namespace {

// Whether Folder exists or could be made: its nearest existing parent is a
// folder we may write in.
bool CanMakeFolder(const std::string& Folder) {
  std::string Path = ExcludeTrailingPathDelimiter(Folder);
  if (DirectoryExists(Path)) return true;
  while (!Path.empty() && !FileOrDirectoryExists(Path)) {
    const std::string Parent = ExcludeTrailingPathDelimiter(ExtractFilePath(Path));
    if (Parent == Path) break;
    Path = Parent;
  }
  if (Path.empty()) Path = ".";
  return DirectoryExists(Path) && ::access(Path.c_str(), W_OK | X_OK) == 0;
}

const char* const NoOutputFolder = "Could not create output folder. Unable to continue.";

} // namespace

// XenoCode 2004 takes the folder as its second value, later versions after
// "/o". The folder is made when the tool is about to start.
bool TKMXenoCodeAction::AddOutputFolder(ICommandLineBuilder& Builder) {
  std::string Folder;
  if (!TryExpandExpression("Output directory", FOutputFolder, Folder, false)) return false;
  Folder = UnquoteArgument(Folder);
  // The default lies beside the program; a program without a folder part
  // would put it at the root of the file system.
  if (Folder.empty()) {
    const std::string ProgramFolder = ExtractFilePath(GetExecutable());
    if (!ProgramFolder.empty()) Folder = IncludeTrailingPathDelimiter(ProgramFolder) + "XenoCode";
  }
  if (Folder.empty() || !CanMakeFolder(Folder)) {
    SendMessage(NoOutputFolder, stError);
    return false;
  }
  FFolderToMake = Folder;
  Builder.AddArgument(FXenoCodeVersion == V::XenoCode2004 ? "" : "/o", Folder, TQuoteMode::Always);
  return true;
}

void TKMXenoCodeAction::BeforeExecute(const std::string& Executable, ICommandLineBuilder& Builder) {
  TKMExecuteAbstractAction::BeforeExecute(Executable, Builder);
  if (Context().DryRun) return;
  // Raised, the line ends the run with an error before the tool starts.
  if (!ForceDirectories(FFolderToMake)) throw Exception(NoOutputFolder);
}

bool TKMXenoCodeAction::AddPreset(ICommandLineBuilder& Builder) {
  const bool Is2004 = FXenoCodeVersion == V::XenoCode2004;
  switch (FPreset) {
  case TXenoCodePreset::xcpUseDefault: break;
  case TXenoCodePreset::xcpAgressive: Builder.AddArgument("/p", "aggr", TQuoteMode::WhenNeeded); break;
  case TXenoCodePreset::xcpConservative: Builder.AddArgument("/p", "cons", TQuoteMode::WhenNeeded); break;
  case TXenoCodePreset::xcpNull: Builder.AddArgument("/p", "null", TQuoteMode::WhenNeeded); break;
  case TXenoCodePreset::xpcSize:
    if (Is2004) {
      SendMessage("Size preset not applicable for XenoCode 2004", stError);
      return false;
    }
    Builder.AddArgument("/p", "size", TQuoteMode::WhenNeeded);
    break;
  case TXenoCodePreset::xpcMeta:
    if (Is2004) {
      SendMessage("Meta preset not applicable for XenoCode 2004", stError);
      return false;
    }
    Builder.AddArgument("/p", "meta", TQuoteMode::WhenNeeded);
    break;
  }
  return true;
}

// Deciphered only here, and handed over as a secret: the logged and shown
// command lines hold "********" in its place. Quoted with escapes, so that
// a quote inside the phrase reaches the tool unchanged.
bool TKMXenoCodeAction::AddPassPhrase(ICommandLineBuilder& Builder) {
  if (FPassPhrase.empty()) return true;
  std::string Clear;
  try {
    Clear = GetPassPhrase();
  } catch (const Exception&) {
    SendMessage("Error deciphering PassPhrase : the stored pass phrase cannot be deciphered", stError);
    return false;
  }
  if (!Clear.empty()) Builder.AddSecretArgument("/passphrase", Clear, TQuoteMode::Always);
  return true;
}

bool TKMXenoCodeAction::AddPathMap(ICommandLineBuilder& Builder) {
  std::string Prefix, Replacement;
  const bool PrefixOk = TryExpandExpression("Path Prefix Pattern", FPathPrefix, Prefix, false);
  const bool ReplacementOk = TryExpandExpression("Path replacement pattern", FPathReplacement, Replacement, false);
  if (!PrefixOk || !ReplacementOk) return false;
  if (Prefix.empty() && Replacement.empty()) return true;
  if (Prefix.empty() || Replacement.empty()) {
    SendMessage("You must specify both a path prefix pattern and a path replacement pattern (or neither)", stError);
    return false;
  }
  Builder.AddArgument("/pathmap", Prefix, TQuoteMode::Always);
  Builder.AddArgument("", Replacement, TQuoteMode::Always);
  return true;
}

bool TKMXenoCodeAction::GetCommandLine(ICommandLineBuilder& Builder) {
  FFolderToMake.clear();
  Builder.SetSwitchSeparator(" ");
  const std::string ConfigFile = UnquoteArgument(ExpandExpression(FConfigFile, true));
  if (!FileExists(ConfigFile)) {
    SendMessage("Project/Configuration File not specified or not found. Unable to continue", stError);
    return false;
  }
  Builder.AddArgument("", ConfigFile, TQuoteMode::WhenNeeded);
  if (!AddOutputFolder(Builder)) return false;
  if (!FMapFile.empty()) Builder.AddArgument("/m", ExpandExpression(FMapFile, true), TQuoteMode::Always);
  for (int I = 0; I < FWatermarks.Count(); ++I)
    Builder.AddArgument("/w", ExpandExpression(FWatermarks[I], false), TQuoteMode::Always);
  if (!AddPreset(Builder)) return false;
  if (!AddPassPhrase(Builder)) return false;
  if (FEncryptStrings) Builder.AddArgument("/allstrings", "", TQuoteMode::WhenNeeded);
  if (FSuppressMarker) Builder.AddArgument("/suppressmarker", "", TQuoteMode::WhenNeeded);
  std::string MSIPath;
  if (!TryExpandExpression("Path to source MSI", FMSIPath, MSIPath, false)) return false;
  if (!MSIPath.empty()) Builder.AddArgument("/msi", MSIPath, TQuoteMode::Always);
  if (!AddPathMap(Builder)) return false;
  if (FPassPhrase.empty()) SendMessage("Using command-line: " + Builder.GetCommandLineText(), stInformation);
  return true;
}

bool TKMXenoCodeAction::InterpretResult(int ExitCode) {
  if (ExitCode == 0)
    SendMessage("Done", stSuccess);
  else
    SendMessage(ReturnValueText(ExitCode), stError);
  return ExitCode == 0;
}
