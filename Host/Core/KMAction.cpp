/*
 * Runs actions for the host: wraps their work in error handling, reaches the log, variables and
 * scripts through a run context, and drives external tools for the actions built on one. Run calls
 * Execute, which for a tool action collects the executable and command line from virtual hooks and
 * passes them to RunTool. The tool's output comes back through a listener and is split into lines
 * for the log or for OnProcessOutput, with secret argument values masked in the log. An abort may
 * come from another thread, so the flag is atomic and the running process is held under a lock.
 */
#include "KMAction.h"

#include "KMProject.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "RtlException.h"

namespace {
// Actions that were given no context share this one, so FContext is never null. Being a function
// static, it is built on first use, even for an action created during static initialisation.
TKMRunContext& DefaultContext() {
  static TKMRunContext Context;
  return Context;
}

// What the builder shows in place of a secret value.
const std::string SecretMask = "********";

// The values of the builder's secret arguments, longest first: an argument
// whose shown form differs from the real one holds a secret after its switch.
std::vector<std::string> SecretValues(const ICommandLineBuilder& Builder) {
  const std::vector<std::string> Shown = SplitCommandLine(Builder.GetCommandLineText());
  const std::vector<std::string> Real = SplitCommandLine(Builder.GetSecretCommandLineText());
  std::vector<std::string> Values;
  if (Shown.size() == Real.size()) {
    for (size_t I = 0; I < Real.size(); ++I) {
      if (Shown[I] == Real[I]) continue;
      const std::string& S = Shown[I];
      // Head is the length of the text before the mask. Shown "/p:********" against real "/p:abc"
      // gives 11 - 8 = 3, and "abc" is kept; if the two prefixes differ, the whole real argument
      // is kept.
      const size_t Head = S.ends_with(SecretMask) ? S.size() - SecretMask.size() : 0;
      Values.push_back(Real[I].compare(0, Head, S, 0, Head) == 0 ? Real[I].substr(Head) : Real[I]);
    }
  } else {
    // A verbatim secret holding blanks splits into more arguments: each one
    // the shown text lacks.
    std::vector<std::string> Rest = Shown;
    // Each match is struck from Rest, so arguments pair off one for one: a secret piece equal to
    // an ordinary argument is still left over and collected.
    for (const std::string& Argument : Real) {
      auto It = std::find(Rest.begin(), Rest.end(), Argument);
      if (It == Rest.end())
        Values.push_back(Argument);
      else
        Rest.erase(It);
    }
  }
  // A tool may echo a value the way it was quoted: "pa\"ss word".
  const size_t Count = Values.size();
  // Count is taken before the loop because the loop appends to the vector it reads. Only the outer
  // quotes are cut off; the escapes inside are what an echoed value would contain.
  for (size_t I = 0; I < Count; ++I) {
    const std::string Quoted = QuoteCommandLineArgument(Values[I], TQuoteMode::Always);
    Values.push_back(Quoted.substr(1, Quoted.size() - 2));
  }
  // An empty value matches at every position and would keep the search in MaskSecrets going
  // without end.
  std::erase(Values, std::string());
  // With "abc" masked before "abcdef", the tail "def" would stay readable, so longer values go
  // first. Ties are ordered by text to bring equal values together, as std::unique needs.
  std::sort(Values.begin(), Values.end(),
            [](const std::string& A, const std::string& B) { return A.size() != B.size() ? A.size() > B.size() : A < B; });
  Values.erase(std::unique(Values.begin(), Values.end()), Values.end());
  return Values;
}
} // namespace

// ---------------------------------------------------------------- TKMAction

TKMAction::TKMAction() : FContext(&DefaultContext()) {}

TKMAction::~TKMAction() = default;

// Events must be registered before their parameters can be declared, hence this order.
void TKMAction::AfterConstruction() {
  AddScripts();
  for (auto& Script : FScripts) InitialiseScriptParams(*Script);
}

std::string TKMAction::GetQuickHelpFilename() const { return std::string("Actions\\") + ClassName() + ".html"; }

std::string HostCopyrightText() { return "kmhost and the KM packages. Copyright (c) Orlix. All rights reserved."; }

std::string TKMAction::GetCopyRight() const { return HostCopyrightText(); }

std::string TKMAction::GetDescription() const {
  return FDescription.empty() ? GetFormattedDescription() : FDescription;
}

bool TKMAction::Validate(IKMActionValidationError&) { return true; }

// Clearing the flag first lets an action that was aborted earlier run again; otherwise Sleep would
// return false at once and a tool would be terminated at its start.
bool TKMAction::Run() {
  FTerminated = false;
  try {
    return Execute();
  } catch (const std::exception& E) {
    SendMessage(E.what(), stError);
    return false;
  }
}

void TKMAction::GetNextActionSource(int, TKMNextActionSource& Next) {
  Next = IsContainer() ? nasChildren : nasNextSibling;
}

// Registering a name again keeps the first event and whatever was set on it. The events are held
// by unique_ptr, so pointers from GetScriptByName stay valid when the list grows.
void TKMAction::RegisterScriptEvent(const std::string& Name) {
  if (!GetScriptByName(Name)) FScripts.push_back(std::make_unique<TKMScriptEvent>(Name));
}

TKMScriptEvent* TKMAction::GetScriptByName(const std::string& Name) {
  for (auto& S : FScripts)
    if (S->Name() == Name) return S.get();
  return nullptr;
}

bool TKMAction::ExecuteScript(TKMScriptEvent& Event) {
  // The handler looks up the log at each call, so script output goes to the context the action has
  // at that moment.
  Event.SetOnOutput([this](const std::string& Text) { SendMessage(Text, stInformation); });
  try {
    (FContext->ScriptEngine ? *FContext->ScriptEngine : ScriptEngine()).Execute(Event);
    return true;
  } catch (const std::exception& E) {
    SendMessage(E.what(), stError);
    return false;
  }
}

void TKMAction::TerminateAction() { FTerminated = true; }

// Waits in slices of at most 20 ms, so an abort is noticed soon: 50 ms becomes about 20, 20 and
// 10. The steady clock keeps the wait right when the system time is changed. A zero or negative
// time returns true at once unless the action is already aborted.
bool TKMAction::Sleep(int Milliseconds) {
  using namespace std::chrono;
  auto End = steady_clock::now() + milliseconds(Milliseconds);
  while (!FTerminated) {
    auto Now = steady_clock::now();
    if (Now >= End) return true;
    std::this_thread::sleep_for(std::min<steady_clock::duration>(End - Now, milliseconds(20)));
  }
  return false;
}

void TKMAction::SendMessage(const std::string& Text, TStatusTag Status) { Log().Message(Text, Status, false); }

void TKMAction::SendLogMessage(const std::string& Text, TStatusTag Status) { Log().Message(Text, Status, true); }

void TKMAction::OpenGroup(const std::string& Title, int GroupType, TStatusTag Status) {
  Log().OpenGroup(Title, GroupType, Status);
}

void TKMAction::CloseGroup(TStatusTag Status) { Log().CloseGroup(Status); }

void TKMAction::SendProgress(const std::string& Text, int Percent) { Log().Progress(Text, Percent); }

void TKMAction::SendMetricInt(const std::string& Category, const std::string& Name, int64_t Value, bool Accumulate) {
  Log().MetricInt(Category, Name, Value, Accumulate);
}

void TKMAction::SendMetricString(const std::string& Category, const std::string& Name, const std::string& Value) {
  Log().MetricString(Category, Name, Value);
}

// Result is assigned only after the expansion succeeded, so on failure it keeps its old value.
bool TKMAction::TryExpandExpression(const std::string& Caption, const std::string& Text, std::string& Result,
                                    bool Flag) {
  try {
    Result = ExpandExpression(Text, Flag);
    return true;
  } catch (const EKMExpressionError& E) {
    SendMessage("Error expanding " + Caption + " : " + E.Message(), stError);
    return false;
  }
}

std::string TKMAction::ExpandExpression(const std::string& Text, bool) {
  const TKMVariables& Variables = FContext->Variables;
  return ExpandVariables(Text, [&](const std::string& Name) { return LookupVariable(Variables, Name); });
}

// The forgiving variant: text that cannot be expanded comes back as it was, with nothing logged.
std::string TKMAction::ExpandString(const std::string& Text) {
  try {
    return ExpandExpression(Text, false);
  } catch (const EKMExpressionError&) {
    return Text;
  }
}

// An unknown variable and an empty one give the same answer here; use ExpandExpression where the
// difference matters.
std::string TKMAction::GetVariableValue(const std::string& Name) {
  return LookupVariable(FContext->Variables, Name).value_or(std::string());
}

std::vector<std::string> TKMAction::GetVariableNames() const { return FContext->Variables.Names(); }

IProjectObjectService* TKMAction::GetProjectObjectService() const {
  return FContext->Project ? &FContext->Project->Objects() : nullptr;
}

IProjectValueStore* TKMAction::GetProjectValueStore() const {
  return FContext->Project ? &FContext->Project->ValueStore() : nullptr;
}

// The context is not owned and must outlive its use by the action. Children receive the pointer as
// passed, null included, and each falls back to the default itself; a child added later has to be
// given the context separately.
void TKMAction::SetContext(TKMRunContext* Context) {
  FContext = Context ? Context : &DefaultContext();
  for (auto& Child : FChildren) Child->SetContext(Context);
}

// ------------------------------------------------- TKMExecuteAbstractAction

std::string TKMExecuteAbstractAction::GetStartingDir(const std::string&) { return {}; }

bool TKMExecuteAbstractAction::BeforeGetCommandLine(ICommandLineBuilder&) { return true; }

bool TKMExecuteAbstractAction::AfterGetCommandLine(ICommandLineBuilder&) { return true; }

// Logs the text with masked secrets; the real one goes only to the process in RunTool.
void TKMExecuteAbstractAction::BeforeExecute(const std::string& Executable, ICommandLineBuilder& Builder) {
  SendLogMessage("Executing : " + Executable + " " + Builder.GetCommandLineText());
}

void TKMExecuteAbstractAction::OnExeNotFound(const std::string& Executable) {
  if (Executable.empty())
    SendMessage("Unable to locate the executable for " + GetActionName(), stError);
  else
    SendMessage("Executable not found : " + Executable, stError);
}

bool TKMExecuteAbstractAction::InterpretResult(int ExitCode) { return ExitCode == 0; }

void TKMExecuteAbstractAction::OnSuccess(int) {}

void TKMExecuteAbstractAction::OnFailure(int ExitCode) {
  if (FTerminated)
    SendMessage("Process aborted", stError);
  else
    SendMessage("Process returned exit code " + std::to_string(ExitCode), stError);
}

void TKMExecuteAbstractAction::PrepareProcess(IProcess&) {}

void TKMExecuteAbstractAction::OnStdOutData(IProcess&, std::string_view Data) {
  if (FLogOutput) LogChunk(FOutLog, Data);
}

void TKMExecuteAbstractAction::OnStdErrData(IProcess&, std::string_view Data) {
  if (FLogOutput) LogChunk(FErrLog, Data);
}

void TKMExecuteAbstractAction::LogChunk(TLineSplitter& Splitter, std::string_view Data) {
  std::vector<std::string> Lines;
  Splitter.Add(Data, Lines);
  LogLines(Lines);
}

void TKMExecuteAbstractAction::OnProcessOutput(const std::vector<std::string>& Lines) { LogLines(Lines); }

void TKMExecuteAbstractAction::LogLines(const std::vector<std::string>& Lines) {
  if (Lines.empty()) return;
  // The group is opened by the first line, so a silent tool leaves no empty "Output" group behind.
  // Lines logged while no tool is running open none.
  if (!FOutputGroupOpen && FToolRunning && LogWithGroups()) {
    OpenGroup("Output");
    FOutputGroupOpen = true;
  }
  for (const auto& Line : Lines) SendMessage(MaskSecrets(Line), stInformation);
}

// Relies on FSecrets being free of empty values and sorted longest first. The search resumes
// behind the inserted mask, otherwise a secret such as "*" would match its own replacement
// forever.
std::string TKMExecuteAbstractAction::MaskSecrets(std::string Text) const {
  for (const std::string& Secret : FSecrets)
    for (size_t At = Text.find(Secret); At != std::string::npos; At = Text.find(Secret, At + SecretMask.size()))
      Text.replace(At, Secret.size(), SecretMask);
  return Text;
}

void TKMExecuteAbstractAction::CloseOutputGroup() {
  if (!FOutputGroupOpen) return;
  FOutputGroupOpen = false;
  CloseGroup();
}

// Logging takes one of two routes, never both: the hooks when streams are captured, or LogChunk
// directly. The lines for OnProcessOutput have their own splitters, and stdout and stderr are kept
// apart so that half a line of one is not joined to the other.
void TKMExecuteAbstractAction::HandleOutput(IProcess& Process, std::string_view Data, bool IsError) {
  if (FCaptureStdStreams) {
    if (IsError)
      OnStdErrData(Process, Data);
    else
      OnStdOutData(Process, Data);
  } else if (FLogOutput) {
    LogChunk(IsError ? FErrLog : FOutLog, Data);
  }
  if (FProcessOutputLines) {
    std::vector<std::string> Lines;
    (IsError ? FErrLines : FOutLines).Add(Data, Lines);
    if (!Lines.empty()) OnProcessOutput(Lines);
  }
}

// Delivers what the splitters still hold, such as a last line without a line break. It has to run
// before CloseOutputGroup, so that this text lands in the group, and before InterpretResult, so
// that an override has seen the whole output.
void TKMExecuteAbstractAction::FlushOutput() {
  std::vector<std::string> Lines;
  FOutLog.Finish(Lines);
  FErrLog.Finish(Lines);
  LogLines(Lines);
  Lines.clear();
  FOutLines.Finish(Lines);
  FErrLines.Finish(Lines);
  if (FProcessOutputLines && !Lines.empty()) OnProcessOutput(Lines);
}

bool TKMExecuteAbstractAction::Execute() {
  FExitCode = 0;
  FSecrets.clear();
  const std::string Executable = GetExecutable();
  const std::string Directory = GetStartingDir(Executable);
  auto Builder = NewCommandLineBuilder();
  if (!BeforeGetCommandLine(*Builder)) return false;
  if (!GetCommandLine(*Builder)) return false;
  if (!AfterGetCommandLine(*Builder)) return false;
  // A dry run accepts an executable that is not installed on this machine, but an empty name fails
  // in both modes.
  if (Executable.empty() || (!Context().DryRun && !ExecutableExists(Executable))) {
    OnExeNotFound(Executable);
    return false;
  }
  BeforeExecute(Executable, *Builder);
  if (Context().DryRun) {
    if (Context().OnDryRunCommand) Context().OnDryRunCommand(Executable, Builder->GetCommandLineText(), Directory);
    return true;
  }
  return RunTool(Executable, Directory, *Builder);
}

bool TKMExecuteAbstractAction::RunTool(const std::string& Executable, const std::string& Directory,
                                       ICommandLineBuilder& Builder) {
  std::shared_ptr<IProcess> Process = Context().ProcessFactory ? Context().ProcessFactory() : TProcess::NewProcess();
  Process->SetExecutable(Executable);
  Process->SetParameters(Builder.GetSecretCommandLineText());
  Process->SetWorkingDirectory(Directory);
  PrepareProcess(*Process);
  // The process gets a plain pointer to this local object, so the listener has to live until Run
  // returns.
  TListener Listener(*this);
  Process->SetOutputListener(&Listener);
  // Drops half lines left over from an earlier run that ended in an exception and was not flushed.
  FOutLog = FErrLog = FOutLines = FErrLines = TLineSplitter(true);
  FSecrets = SecretValues(Builder);
  FToolRunning = true;
  {
    std::lock_guard Guard(FProcessLock);
    FProcess = Process;
  }
  // Catches an abort that came before FProcess was set. TerminateAction sets the flag first and
  // then looks for the process, so either it finds the process or this check sees the flag.
  if (FTerminated) Process->Terminate();
  try {
    FExitCode = Process->Run();
  } catch (...) {
    {
      // From here on an abort no longer reaches this process. The exception goes on to Run, which
      // logs it after the output group is closed.
      std::lock_guard Guard(FProcessLock);
      FProcess.reset();
    }
    CloseOutputGroup();
    FToolRunning = false;
    throw;
  }
  {
    std::lock_guard Guard(FProcessLock);
    FProcess.reset();
  }
  FlushOutput();
  CloseOutputGroup();
  FToolRunning = false;
  if (Process->TerminatingSignal() != 0 && !FTerminated)
    SendMessage("Process terminated by signal " + std::to_string(Process->TerminatingSignal()), stError);
  // An aborted run fails even with exit code 0, and InterpretResult is not asked.
  const bool Ok = !FTerminated && InterpretResult(FExitCode);
  if (Ok)
    OnSuccess(FExitCode);
  else
    OnFailure(FExitCode);
  return Ok;
}

// The lock is held during the call, so RunTool cannot release FProcess in the middle of it.
void TKMExecuteAbstractAction::TerminateAction() {
  TKMAction::TerminateAction();
  std::lock_guard Guard(FProcessLock);
  if (FProcess) FProcess->Terminate();
}

bool ExecutableExists(const std::string& Executable) { return !FindExecutable(Executable).empty(); }
