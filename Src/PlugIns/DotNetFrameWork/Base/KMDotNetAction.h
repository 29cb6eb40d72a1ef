#pragma once

#include <string>

#include "KMAction.h"

// Base of every action that runs a tool of the .NET Framework or of a .NET
// Framework SDK: version and architecture choice, tool lookup, minimum
// version, installed check, success on exit code 0.
class TKMDotNetAction : public TKMExecuteAbstractAction {
public:
  TKMDotNetAction();
  void AfterConstruction() override;
  void DefineProperties(TKMPropertyList& P) const override;

  virtual std::string GetMinimumSDKVersion() const { return "v1.0"; }
  virtual TKMDotNetToolType GetDotNetToolType() const = 0;
  virtual std::string GetDotNetTool() const = 0;

  std::string GetSDKVersion() const;
  void SetSDKVersion(const std::string& Value);
  bool IsValidSDKVersion(const std::string& Version) const;
  std::string GetFrameWorkPath() const;
  std::string GetSDKPath() const;

  bool GetOverrideSDKDefault() const { return FOverrideSDKDefault; }
  void SetOverrideSDKDefault(bool Value) { FOverrideSDKDefault = Value; }
  TKMDotNetArchitectureVer GetArchitecture() const { return FArchitecture; }
  void SetArchitecture(TKMDotNetArchitectureVer Value) { FArchitecture = Value; }

  bool Validate(IKMActionValidationError& Errors) override;
  std::vector<std::string> GetHiddenProperties() const override;

protected:
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& Executable) override;
  bool BeforeGetCommandLine(ICommandLineBuilder& Builder) override;
  bool AfterGetCommandLine(ICommandLineBuilder& Builder) override;
  bool InterpretResult(int ExitCode) override;

  // What AddExpandedArgument does with a value that expands to "".
  enum class TWhenEmpty { AddNothing, AddSwitch };
  // Expands Value and adds Switch with the result. A value that cannot be
  // expanded is reported under Caption and answers false.
  bool AddExpandedArgument(ICommandLineBuilder& Builder, const std::string& Switch, const std::string& Caption,
                           const std::string& Value, TQuoteMode QuoteMode = TQuoteMode::WhenNeeded,
                           TWhenEmpty WhenEmpty = TWhenEmpty::AddNothing);

  bool FOverrideSDKDefault = false;
  TKMDotNetArchitectureVer FArchitecture = dav32Bit;
  std::string FSDKVersion;
};

// The user's default CLR version when it has a 32-bit SDK folder, else the
// newest version that has one; "None" when no version has one.
std::string GetDefaultSDKVersion();
// The user's default CLR version when the framework service knows it, else "None".
std::string GetDefaultFrameworkVersion();
