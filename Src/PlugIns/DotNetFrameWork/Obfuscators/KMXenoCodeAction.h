#pragma once
// Runs the program of the chosen XenoCode version on a configuration or
// project file: output folder, map file, watermarks, preset, pass phrase,
// string encryption, source MSI package and path map. The pass phrase is
// kept enciphered and reaches only the tool.

#include <string>
#include <vector>

#include "KMAction.h"
#include "KMXenoCodeOptions.h"
#include "RtlStringList.h"

// Stored by ordinal; the mixed prefixes are part of the names.
enum class TXenoCodePreset : int { xcpUseDefault, xcpAgressive, xcpConservative, xcpNull, xpcSize, xpcMeta };

class TKMXenoCodeAction : public TKMExecuteAbstractAction {
  KM_DECLARE_ACTION(TKMXenoCodeAction, "action.xenocode.execute")
  TKMXenoCodeAction();
  void DefineProperties(TKMPropertyList& P) const override;

  std::string GetActionName() const override { return "XenoCode"; }
  int GetHelpTopicID() const override { return 3850; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\XenoCode.html"; }
  std::string GetFormattedDescription() const override;
  std::string GetCopyRight() const override;
  bool Validate(IKMActionValidationError& Errors) override;

  // Copies the lines; the action keeps its own list.
  void SetWatermarks(const std::vector<std::string>& Lines);

  // The pass phrase in clear; raises EKMCipherError when the stored text
  // does not decipher.
  std::string GetPassPhrase() const;
  // Enciphers Clear ("" clears the pass phrase).
  void SetPassPhrase(const std::string& Clear);
  // The saved form: enciphered text is kept, clear text (a project saved in
  // clear) is enciphered.
  void SetStoredPassPhrase(const std::string& Stored);
  std::string StoredPassPhrase() const { return FPassPhrase; }

  std::string FConfigFile;
  std::string FOutputFolder;
  std::string FMapFile;
  TStringList FWatermarks;
  TXenoCodePreset FPreset = TXenoCodePreset::xcpUseDefault;
  bool FEncryptStrings = false;
  TXenoCodeVersion FXenoCodeVersion = TXenoCodeVersion::XenoCode2008;
  std::string FPathPrefix;
  std::string FPathReplacement;
  bool FSuppressMarker = false;
  std::string FMSIPath;

protected:
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& Executable) override;
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
  // Makes the output folder, only when the tool is about to run.
  void BeforeExecute(const std::string& Executable, ICommandLineBuilder& Builder) override;
  bool InterpretResult(int ExitCode) override;

private:
  bool AddOutputFolder(ICommandLineBuilder& Builder);
  bool AddPreset(ICommandLineBuilder& Builder);
  bool AddPassPhrase(ICommandLineBuilder& Builder);
  bool AddPathMap(ICommandLineBuilder& Builder);

  std::string FPassPhrase; // enciphered with EncryptString
  std::string FFolderToMake; // the output folder of the command line
};
