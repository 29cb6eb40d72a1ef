#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "KMCommandLineBuilder.h"
#include "KMLog.h"
#include "KMProcess.h"
#include "KMProperties.h"
#include "KMScripts.h"
#include "KMTypes.h"
#include "KMVariables.h"

class TKMOptionsObject;
class TKMProject;
class IProjectObjectService;
class IProjectValueStore;
class TKMAction;

// Declares a class's name for the host (the class table, saved projects).
// Leaves the access at public.
#define KM_DECLARE_CLASS(Class)                                   \
public:                                                           \
  static const char* StaticClassName() { return #Class; }         \
  const char* ClassName() const override { return #Class; }

// Declares an action class with its serialisation identifier.
#define KM_DECLARE_ACTION(Class, Identifier)                                   \
  KM_DECLARE_CLASS(Class)                                                      \
  static const char* StaticSerialisationIdentifier() { return Identifier; }    \
  std::string GetSerialisationIdentifier() const override { return Identifier; }

// The host's sink for validation messages.
class IKMActionValidationError {
public:
  virtual ~IKMActionValidationError() = default;
  virtual void AddError(const std::string& Caption, const std::string& Message,
                        TKMOptionsObject* Options = nullptr) = 0;
};

class TKMValidationErrors : public IKMActionValidationError {
public:
  struct TItem {
    std::string Caption;
    std::string Message;
    TKMOptionsObject* Options = nullptr;
  };
  void AddError(const std::string& Caption, const std::string& Message, TKMOptionsObject* Options) override {
    FItems.push_back({Caption, Message, Options});
  }
  const std::vector<TItem>& Items() const { return FItems; }
  bool Empty() const { return FItems.empty(); }

private:
  std::vector<TItem> FItems;
};

// What the host gives the actions it runs: the log, the variables and the project.
class TKMRunContext {
public:
  IKMLog* Log = &TKMNullLog::Instance();
  TKMVariables Variables;
  TKMProject* Project = nullptr;
  bool DryRun = false;
  // Dry runs record the executable, its command line and the folder it would start in here.
  std::function<void(const std::string& Executable, const std::string& CommandLine, const std::string& Directory)>
      OnDryRunCommand;
  // Dry runs report in-process actions by their description instead of running them.
  std::function<void(const std::string& Description)> OnDryRunAction;
  // What the actions of this context run with; empty or null: the host's own
  // (TProcess::NewProcess, ScriptEngine()).
  TProcessFactory ProcessFactory;
  IKMScriptEngine* ScriptEngine = nullptr;
};

// The host's interface to an action object, as pages and dialogs see it.
class IKMAction : public IStringExpand {
public:
  // Flag says whether the value is one the tool needs (true) or optional
  // (false); callers pass it as they always have, but the expansion is the
  // same either way: an unknown variable or a bad expression fails both, and
  // an optional value that expands to nothing is the caller's to test.
  virtual bool TryExpandExpression(const std::string& Caption, const std::string& Text, std::string& Result,
                                   bool Flag) = 0;
  // Raises EKMExpressionError when the text cannot be expanded. Flag as above.
  virtual std::string ExpandExpression(const std::string& Text, bool Flag) = 0;
  virtual std::string GetVariableValue(const std::string& Name) = 0;
  virtual std::vector<std::string> GetVariableNames() const = 0;
  virtual std::string GetActionName() const = 0;
  virtual std::string GetDescription() const = 0;
  virtual TKMAction& AsAction() = 0;
};

// The host's base class of every action.
class TKMAction : public TKMPersistent, public IKMAction {
public:
  TKMAction();
  ~TKMAction() override;
  TKMAction(const TKMAction&) = delete;
  TKMAction& operator=(const TKMAction&) = delete;

  // Runs once the most derived constructor is done, so that it may call
  // virtual operations; the host's factories call it (see NewAction).
  // TKMAction's registers the script events (AddScripts) and declares their
  // parameters (InitialiseScriptParams).
  virtual void AfterConstruction();

  // Called once the host has loaded the saved properties of the action.
  virtual void Loaded() {}

  // Identity and help.
  virtual std::string GetSerialisationIdentifier() const { return {}; }
  std::string GetActionName() const override { return "Action"; }
  virtual int GetHelpTopicID() const { return 0; }
  virtual std::string GetQuickHelpFilename() const;
  virtual std::string GetFormattedDescription() const { return GetActionName(); }
  // Words the toolbox search matches besides the action's name and category.
  virtual std::string GetActionKeywords() const { return {}; }
  // The copyright shown with the action; default: the host's (HostCopyrightText).
  virtual std::string GetCopyRight() const;
  // The user's description when set, else the formatted one.
  std::string GetDescription() const override;
  void SetDescription(const std::string& Value) { FDescription = Value; }
  // The action's identity in its project (the value store's key).
  std::string GetObjectId() const { return FObjectId; }
  void SetObjectId(const std::string& Value) { FObjectId = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }

  // Property lists the designer uses.
  virtual std::vector<std::string> GetHiddenProperties() const { return {}; }
  virtual std::vector<std::string> GetReadOnlyProperties() const { return {}; }
  virtual std::vector<std::string> GetHelpProperties() const { return {}; }
  // "Property=Alias" pairs.
  virtual std::vector<std::string> GetAliasProperties() const { return {}; }

  virtual bool Validate(IKMActionValidationError& Errors);
  // The action's work; answers success. Exceptions are caught by Run.
  virtual bool Execute() { return true; }
  // The host's entry: clears the abort flag, runs Execute and turns an
  // exception into an error line and a failed result.
  bool Run();

  // Containers.
  virtual bool IsContainer() const { return false; }
  virtual void GetNextActionSource(int State, TKMNextActionSource& Next);
  // Called by the runner once a container's children ran or were skipped:
  // Succeeded when the container and every child that ran succeeded.
  virtual void AfterChildActions(bool /*Succeeded*/) {}
  std::vector<std::unique_ptr<TKMAction>>& Children() { return FChildren; }
  const std::vector<std::unique_ptr<TKMAction>>& Children() const { return FChildren; }

  // Script events: AddScripts registers the class's events,
  // InitialiseScriptParams declares an event's parameters.
  virtual void AddScripts() {}
  virtual void InitialiseScriptParams(TKMScriptEvent&) {}
  void RegisterScriptEvent(const std::string& Name);
  // nullptr when the class has no event of that name.
  TKMScriptEvent* GetScriptByName(const std::string& Name);
  std::vector<std::unique_ptr<TKMScriptEvent>>& Scripts() { return FScripts; }
  const std::vector<std::unique_ptr<TKMScriptEvent>>& Scripts() const { return FScripts; }
  // Runs the event; an error is logged (status error) and answers false.
  bool ExecuteScript(TKMScriptEvent& Event);

  // Abort and pacing.
  void SetCanTerminate(bool Value) { FCanTerminate = Value; }
  bool CanTerminate() const { return FCanTerminate; }
  // Called from another thread while the action runs.
  virtual void TerminateAction();
  bool Terminated() const { return FTerminated; }
  // Waits, polling the abort flag; false when aborted meanwhile.
  bool Sleep(int Milliseconds);
  virtual std::string GetObjectLockIdentifier() const { return {}; }

  // Log.
  void SendMessage(const std::string& Text, TStatusTag Status = stInformation);
  // A detail line: kept in the log, shown only in verbose output.
  void SendLogMessage(const std::string& Text, TStatusTag Status = stInformation);
  void OpenGroup(const std::string& Title, int GroupType = 0, TStatusTag Status = stInformation);
  void CloseGroup(TStatusTag Status = stInformation);
  void SendProgress(const std::string& Text, int Percent);
  void SendMetricInt(const std::string& Category, const std::string& Name, int64_t Value, bool Accumulate);
  void SendMetricString(const std::string& Category, const std::string& Name, const std::string& Value);
  // Whether the host logs the action's output inside a group of its own
  // ("Output"); an action whose output opens its own groups answers false.
  virtual bool LogWithGroups() const { return true; }

  // Variables.
  bool TryExpandExpression(const std::string& Caption, const std::string& Text, std::string& Result,
                           bool Flag) override;
  std::string ExpandExpression(const std::string& Text, bool Flag) override;
  std::string ExpandString(const std::string& Text) override;
  std::string GetVariableValue(const std::string& Name) override;
  std::vector<std::string> GetVariableNames() const override;
  TKMAction& AsAction() override { return *this; }

  // Host side.
  void SetContext(TKMRunContext* Context);
  TKMRunContext& Context() const { return *FContext; }
  TKMProject* GetProject() const { return FContext->Project; }
  // The project's services; nullptr outside a project.
  IProjectObjectService* GetProjectObjectService() const;
  IProjectValueStore* GetProjectValueStore() const;
  IKMLog& Log() const { return *FContext->Log; }

protected:
  std::atomic<bool> FTerminated{false};

private:
  TKMRunContext* FContext;
  std::string FDescription;
  std::string FObjectId;
  bool FEnabled = true;
  std::atomic<bool> FCanTerminate{true};
  std::vector<std::unique_ptr<TKMAction>> FChildren;
  std::vector<std::unique_ptr<TKMScriptEvent>> FScripts;
};

// The host class between TKMAction and the tool-running base.
class TKMMultiExecAction : public TKMAction {};

// The host's base of actions that run an external tool. Execute calls, in
// order: GetExecutable, GetStartingDir, BeforeGetCommandLine, GetCommandLine,
// AfterGetCommandLine (any of the three answering false stops the run),
// BeforeExecute, then the process with the output hooks, InterpretResult and
// OnSuccess or OnFailure. An empty or missing executable calls OnExeNotFound.
class TKMExecuteAbstractAction : public TKMMultiExecAction {
public:
  bool Execute() override;
  void TerminateAction() override;

  // Setting 1: output lines (stdout and stderr, whole lines) handed to OnProcessOutput.
  void SetProcessOutputLines(bool Value) { FProcessOutputLines = Value; }
  bool ProcessOutputLines() const { return FProcessOutputLines; }
  // Setting 2: output logged line by line as it arrives.
  void SetLogOutput(bool Value) { FLogOutput = Value; }
  bool LogOutput() const { return FLogOutput; }
  // Setting 3: stdout and stderr chunks handed to OnStdOutData and OnStdErrData.
  void SetCaptureStdStreams(bool Value) { FCaptureStdStreams = Value; }
  bool CaptureStdStreams() const { return FCaptureStdStreams; }

  int LastExitCode() const { return FExitCode; }

protected:
  virtual std::string GetExecutable() = 0;
  virtual std::string GetStartingDir(const std::string& Executable);
  virtual bool BeforeGetCommandLine(ICommandLineBuilder& Builder);
  virtual bool GetCommandLine(ICommandLineBuilder& Builder) = 0;
  virtual bool AfterGetCommandLine(ICommandLineBuilder& Builder);
  virtual void BeforeExecute(const std::string& Executable, ICommandLineBuilder& Builder);
  virtual void OnExeNotFound(const std::string& Executable);
  virtual bool InterpretResult(int ExitCode);
  virtual void OnSuccess(int ExitCode);
  virtual void OnFailure(int ExitCode);
  // Environment variables added for the tool (tests and wrappers use it).
  virtual void PrepareProcess(IProcess& Process);

  // Output hooks, called with each chunk while setting 3 is on. The
  // defaults log the output when setting 2 is on.
  virtual void OnStdOutData(IProcess& Process, std::string_view Data);
  virtual void OnStdErrData(IProcess& Process, std::string_view Data);
  // The default logs the lines (status information).
  virtual void OnProcessOutput(const std::vector<std::string>& Lines);
  // Text with the values of the running tool's secret arguments masked, for
  // logging what the tool printed.
  std::string MaskSecrets(std::string Text) const;

private:
  class TListener : public IProcessOutputListener {
  public:
    explicit TListener(TKMExecuteAbstractAction& Owner) : FOwner(Owner) {}
    void OnStdOutData(IProcess& Process, std::string_view Data) override { FOwner.HandleOutput(Process, Data, false); }
    void OnStdErrData(IProcess& Process, std::string_view Data) override { FOwner.HandleOutput(Process, Data, true); }

  private:
    TKMExecuteAbstractAction& FOwner;
  };
  void HandleOutput(IProcess& Process, std::string_view Data, bool IsError);
  void FlushOutput();
  void LogLines(const std::vector<std::string>& Lines);
  void LogChunk(TLineSplitter& Splitter, std::string_view Data);
  bool RunTool(const std::string& Executable, const std::string& Directory, ICommandLineBuilder& Builder);
  void CloseOutputGroup();

  bool FProcessOutputLines = false;
  bool FLogOutput = false;
  bool FCaptureStdStreams = false;
  int FExitCode = 0;
  std::vector<std::string> FSecrets;  // longest first
  bool FToolRunning = false;
  bool FOutputGroupOpen = false;
  TLineSplitter FOutLog{true}, FErrLog{true}, FOutLines{true}, FErrLines{true};
  std::mutex FProcessLock;
  std::shared_ptr<IProcess> FProcess;
};

// The host's copyright text, the default of TKMAction::GetCopyRight.
std::string HostCopyrightText();

// Creates an action as the host does: constructor, then AfterConstruction.
template <class T, class... TArgs> std::unique_ptr<T> NewAction(TArgs&&... Args) {
  auto Action = std::make_unique<T>(std::forward<TArgs>(Args)...);
  Action->AfterConstruction();
  return Action;
}

// Looks an executable up as the process runner will: a path, or a bare name on PATH.
bool ExecutableExists(const std::string& Executable);
