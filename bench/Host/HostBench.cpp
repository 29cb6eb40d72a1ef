// Host overhead: a tool action's road without the tool, and project loading.
#include <benchmark/benchmark.h>

#include <string>

#include "KMProject.h"
#include "KMServices.h"

namespace {

class TBenchToolAction : public TKMExecuteAbstractAction {
  KM_DECLARE_ACTION(TBenchToolAction, "action.bench.tool")
  std::string FPath = "/bin/true";
  std::string FValue = "a value with blanks";
  bool FFlag = true;
  void DefineProperties(TKMPropertyList& P) const override {
    P.Str("Path", &TBenchToolAction::FPath);
    P.Str("Value", &TBenchToolAction::FValue);
    P.Bool("Flag", &TBenchToolAction::FFlag);
  }

protected:
  std::string GetExecutable() override { return FPath; }
  bool GetCommandLine(ICommandLineBuilder& Builder) override {
    std::string Value;
    if (!TryExpandExpression("Value", FValue, Value, true)) return false;
    if (FFlag) Builder.AddArgument("/f");
    Builder.AddArgument("/v", Value, TQuoteMode::WhenNeeded);
    return true;
  }
};

// Stands in for the tool: exits at once with 0.
class TNoProcess : public IProcess {
public:
  void SetExecutable(const std::string&) override {}
  std::string GetExecutable() const override { return {}; }
  void SetParameters(const std::string&) override {}
  std::string GetParameters() const override { return {}; }
  void SetWorkingDirectory(const std::string&) override {}
  std::string GetWorkingDirectory() const override { return {}; }
  void SetEnvironmentVariable(const std::string&, const std::string&) override {}
  void SetOutputListener(IProcessOutputListener*) override {}
  void SetMergeErrorOutput(bool) override {}
  void SetKeepEmptyLines(bool) override {}
  int Run() override { return 0; }
  int RunAndCapture(std::vector<std::string>&) override { return 0; }
  void Terminate() override {}
  bool WasTerminated() const override { return false; }
  int TerminatingSignal() const override { return 0; }
  int ProcessId() const override { return 0; }
};

void BM_ToolActionOverhead(benchmark::State& State) {
  auto Previous = TProcess::SetFactory([] { return std::make_shared<TNoProcess>(); });
  TKMProject Project;
  auto& Action = Project.AddAction(NewAction<TBenchToolAction>());
  for (auto _ : State) benchmark::DoNotOptimize(Action.Run());
  TProcess::SetFactory(Previous);
}
BENCHMARK(BM_ToolActionOverhead)->Unit(benchmark::kMicrosecond);

void BM_LoadProject(benchmark::State& State) {
  ActionService().Clear();
  ActionService().RegisterAction("Bench", ActionClassOf<TBenchToolAction>(), "");
  std::string Text = R"({"variables": {"A": "1"}, "actions": [)";
  for (int64_t I = 0; I < State.range(0); ++I) {
    if (I) Text += ",";
    Text += R"({"action": "action.bench.tool", "properties": {"Path": "/usr/bin/tool)" + std::to_string(I) +
            R"(", "Value": "%A% value", "Flag": false}})";
  }
  Text += "]}";
  for (auto _ : State) {
    TKMProject Project;
    Project.LoadFromText(Text, "bench.json");
    benchmark::DoNotOptimize(Project.Actions().size());
  }
  State.counters["actions"] = static_cast<double>(State.range(0));
}
BENCHMARK(BM_LoadProject)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
