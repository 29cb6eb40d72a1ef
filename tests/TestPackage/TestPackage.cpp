// A package for the host's own tests: one registered tool action that runs
// kmfaketool, one exported in-process action and an option object it writes.
#include "KMAction.h"
#include "KMServices.h"

namespace {

class TTestToolAction : public TKMExecuteAbstractAction {
  KM_DECLARE_ACTION(TTestToolAction, "action.test.tool")

  TTestToolAction() {
    SetLogOutput(true);
    SetCaptureStdStreams(true);
  }
  std::string GetActionName() const override { return "Test Tool"; }
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FMessage + " ]"; }
  void DefineProperties(TKMPropertyList& P) const override {
    P.Str("ToolPath", &TTestToolAction::FToolPath);
    P.Str("Script", &TTestToolAction::FScript);
    P.Str("Message", &TTestToolAction::FMessage);
    P.Str("Password", &TTestToolAction::FPassword);
    P.Bool("Verbose", &TTestToolAction::FVerbose);
  }
  bool Validate(IKMActionValidationError& Errors) override {
    bool Ok = TKMExecuteAbstractAction::Validate(Errors);
    if (FToolPath.empty()) {
      Errors.AddError("Tool Path", "Tool path has not been set");
      Ok = false;
    }
    return Ok;
  }

protected:
  std::string GetExecutable() override { return FToolPath; }
  bool GetCommandLine(ICommandLineBuilder& Builder) override {
    Builder.SetSwitchSeparator("");
    if (FVerbose) Builder.AddArgument("/verbose");
    std::string Message;
    if (!TryExpandExpression("Message", FMessage, Message, true)) return false;
    Builder.AddArgument("/message:", Message, TQuoteMode::WhenNeeded);
    if (!FPassword.empty()) Builder.AddSecretArgument("/password:", FPassword, TQuoteMode::WhenNeeded);
    return true;
  }
  void PrepareProcess(IProcess& Process) override {
    Process.SetEnvironmentVariable("KMFAKETOOL_SCRIPT", ExpandString(FScript));
  }
  void OnStdOutData(IProcess& Process, std::string_view Data) override {
    TKMExecuteAbstractAction::OnStdOutData(Process, Data);
    FBytes += static_cast<int64_t>(Data.size());
  }
  bool AfterGetCommandLine(ICommandLineBuilder&) override {
    FBytes = 0;
    return true;
  }
  void OnSuccess(int ExitCode) override {
    TKMExecuteAbstractAction::OnSuccess(ExitCode);
    SendMetricInt("Test", "OutputBytes", FBytes, false);
    SendMessage("Tool finished", stSuccess);
  }

private:
  std::string FToolPath, FScript, FMessage, FPassword;
  bool FVerbose = false;
  int64_t FBytes = 0;
};

// An option object that remembers the last text echoed, as an option
// object that detects a tool path stores it.
class TTestOptions : public TKMOptionsObject {
  KM_DECLARE_CLASS(TTestOptions)
  std::string GetName() const override { return "Test Options"; }
  std::string GetCategory() const override { return "Test"; }
  std::string GetOptionKey() const override { return "Test"; }
  void LoadOptions(IKMOptionsReader& Reader) override { LastText = Reader.ReadString("LastText", ""); }
  void SaveOptions(IKMOptionsWriter& Writer) override { Writer.WriteString("LastText", LastText); }
  std::string LastText;
};

class TTestEchoAction : public TKMAction {
  KM_DECLARE_ACTION(TTestEchoAction, "action.test.echo")
  std::string GetActionName() const override { return "Test Echo"; }
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FText + " ]"; }
  std::string GetCopyRight() const override { return HostCopyrightText() + "\r\nTest echo: Copyright (c) Tester"; }
  void DefineProperties(TKMPropertyList& P) const override {
    P.Str("Text", &TTestEchoAction::FText);
    P.Bool("Remember", &TTestEchoAction::FRemember);
  }
  bool Execute() override {
    std::string Text;
    if (!TryExpandExpression("Text", FText, Text, true)) return false;
    SendMessage(Text);
    if (FRemember)
      if (auto* Options = static_cast<TTestOptions*>(OptionsService().GetOptions("Test", "Test Options"))) {
        Options->LastText = Text;
        Options->SetModified(true);
      }
    return true;
  }

private:
  std::string FText;
  bool FRemember = false;
};

} // namespace

KM_EXPORT int KMRegister(IPackageLoadContext* Context) {
  return KMRunRegistration(Context, [](IPackageLoadContext&) {
    ActionService().RegisterAction("Test Tools", ActionClassOf<TTestToolAction>(), "TESTTOOL");
  });
}

KM_EXPORT const TKMClassTable* KMClassTable() {
  static const TKMClassTable Table = [] {
    TKMClassTable T;
    T.Actions = {ActionClassOf<TTestToolAction>(), ActionClassOf<TTestEchoAction>()};
    T.Options = {OptionsClassOf<TTestOptions>()};
    T.ActionIcons = {{"TTestToolAction", "TESTTOOL"}, {"TTestEchoAction", "TESTTOOL"}};
    return T;
  }();
  return &Table;
}
