// kmhost: loads the packages and runs a project.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include "Imapi2Config.h"
#include "KMConsoleLog.h"
#include "KMHostConfig.h"
#include "KMPackageLoader.h"
#include "KMProject.h"
#include "KMServices.h"
#include "Registry.h"
#include "RtlException.h"

namespace fs = std::filesystem;

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
constexpr int ExitPackageError = 3;

const char* Description =
    "kmhost loads the plug-in packages and runs automation projects.\n"
    "\n"
    "Exit status: 0 when every action succeeded, 1 when an action failed or the\n"
    "options file could not be saved, 2 for a usage, configuration or project error\n"
    "(a package folder that is missing included), 3 when the command did all its\n"
    "work but a package could not be loaded. A package that cannot be loaded (its\n"
    "registration failing or throwing included), or that registers an action or\n"
    "option class or an identifier that a package loaded before it took (a second\n"
    "copy of a package), is reported on standard error with its file and the reason,\n"
    "nothing it registered is used, and the command goes on with the other packages;\n"
    "an action only that package offers is then an unknown identifier in a project.\n"
    "A status 1 or 2 wins over 3.\n"
    "\n"
    "Configuration (--config FILE or the KMHOST_CONFIG variable), JSON, every key optional:\n"
    "  {\"frameworks\": [{\"version\": \"v4.0\", \"frameworkDir32\": \"...\", \"frameworkDir64\": \"...\",\n"
    "                   \"sdkDir32\": \"...\", \"sdkDir64\": \"...\", \"tools\": {\"csc.exe\": \"...\"}}],\n"
    "   \"defaultCLRVersion\": \"v4.0\", \"options\": \"<options file>\", \"registry\": \"<.reg file>\",\n"
    "   \"packages\": \"<package folder>\", \"drives\": {\"X:\\\\\": \"stdio:/path/disc.iso\"}}\n"
    "Without frameworks, a Mono installation of this machine serves v2.0, v3.5 and v4.0.\n"
    "Packages: every *.so of the package folder (--packages, the config, KMHOST_PACKAGES,\n"
    "or ../packages beside the kmhost program).\n"
    "\n"
    "Environment: KMHOST_CONFIG (configuration file), KMHOST_PACKAGES (package folder),\n"
    "KMHOST_APP_DIR (the application folder, where tools' helper files such as MSBuild\n"
    "loggers are looked for; default: kmhost's folder), KMHOST_CIPHER_KEY_FILE (the key\n"
    "of enciphered values; default: $XDG_CONFIG_HOME/kmhost/cipher.key),\n"
    "KMHOST_BRENVALE=1 (running under the CI server: unit-test actions report to it).";

std::string ExeFolder() {
  std::error_code Ec;
  fs::path Self = fs::read_symlink("/proc/self/exe", Ec);
  return Ec ? std::string(".") : Self.parent_path().string();
}

struct TSetup {
  std::string ConfigFile;
  std::string PackageFolder;
  TKMHostConfig Config;
  TKMOptionsStore Options;
};

void ApplyRegistry(const TKMHostConfig& Config) {
  if (!Config.RegistryFile.empty()) TRegistry::SetDefaultFile(Config.RegistryFile);
}

// The drive letters of recorders and pseudo drives.
void ApplyDrives(const TKMHostConfig& Config) {
  for (const auto& [Letter, Target] : Config.Drives) {
    if (Target.rfind("stdio:", 0) == 0)
      Imapi2Config::AddPseudoDrive(Letter, Target);
    else
      Imapi2Config::MapDrive(Letter, Target);
  }
}

// Reads the configuration and loads the packages. A package that cannot be
// loaded is reported and the others are used: answers false then.
bool Prepare(TSetup& Setup, bool HasUserInterface) {
  if (Setup.ConfigFile.empty())
    if (const char* Env = std::getenv("KMHOST_CONFIG")) Setup.ConfigFile = Env;
  if (!Setup.ConfigFile.empty()) Setup.Config = TKMHostConfig::LoadFromFile(Setup.ConfigFile);
  Setup.Config.ApplyDotNet();
  ApplyRegistry(Setup.Config);
  ApplyDrives(Setup.Config);
  if (!Setup.Config.OptionsFile.empty()) Setup.Options.LoadFromFile(Setup.Config.OptionsFile);
  OptionsService().SetStore(&Setup.Options);

  std::string Folder = Setup.PackageFolder;
  if (Folder.empty()) Folder = Setup.Config.PackageFolder;
  if (Folder.empty())
    if (const char* Env = std::getenv("KMHOST_PACKAGES")) Folder = Env;
  if (Folder.empty()) Folder = (fs::path(ExeFolder()) / ".." / "packages").lexically_normal().string();

  TKMPackageLoader Loader(HasUserInterface);
  Loader.LoadFolder(Folder);
  bool Ok = true;
  for (const auto& Package : Loader.Packages())
    if (!Package.Ok()) {
      std::cerr << "kmhost: package " << Package.Path << ": " << Package.Error << "\n";
      Ok = false;
    }
  return Ok;
}

// The command's own status, or ExitPackageError when it succeeded but a
// package could not be loaded.
int WithPackages(int Status, bool PackagesOk) { return Status == ExitOk && !PackagesOk ? ExitPackageError : Status; }

int List(TSetup& Setup, bool All, const std::string& Search) {
  const bool PackagesOk = Prepare(Setup, false);
  for (const auto* R : ActionService().Search(Search, All))
    std::cout << R->Category << '\t' << R->Class.SerialisationIdentifier << '\t' << R->Class.ClassName << '\t'
              << R->IconResource << '\n';
  std::cout.flush();
  return WithPackages(ExitOk, PackagesOk);
}

// The registration of a class: the registered one first, else the exported one.
const TKMActionService::TRegistration* FindRegistration(const std::string& ClassName) {
  for (const auto& R : ActionService().Registrations())
    if (R.Class.ClassName == ClassName) return &R;
  for (const auto& R : ActionService().ExportedClasses())
    if (R.Class.ClassName == ClassName) return &R;
  return nullptr;
}

// One card per action named by its serialisation identifier or class name.
int Show(TSetup& Setup, const std::vector<std::string>& Names) {
  const bool PackagesOk = Prepare(Setup, false);
  int Status = ExitOk;
  bool First = true;
  for (const auto& Name : Names) {
    const TKMActionClass* Class = ActionService().FindByIdentifier(Name);
    if (!Class) Class = ActionService().FindByClassName(Name);
    const TKMActionService::TRegistration* R = Class ? FindRegistration(Class->ClassName) : nullptr;
    if (!R) {
      std::cerr << "kmhost: unknown action \"" << Name << "\"\n";
      Status = ExitUsage;
      continue;
    }
    const std::unique_ptr<TKMAction> Action = R->Class.Create();
    if (!First) std::cout << '\n';
    First = false;
    auto Field = [](const char* Key, const std::string& Value) {
      std::cout << Key << ':' << (Value.empty() ? "" : " ") << Value << '\n';
    };
    Field("Name", Action->GetActionName());
    Field("Identifier", R->Class.SerialisationIdentifier);
    Field("Class", R->Class.ClassName);
    Field("Category", R->Category);
    Field("Package", R->Package);
    Field("Icon", R->IconResource);
    Field("Copyright", {});
    // The text's lines end with CR LF; each is printed indented.
    std::string Text = Action->GetCopyRight();
    for (size_t Start = 0; Start <= Text.size();) {
      size_t End = Text.find('\n', Start);
      if (End == std::string::npos) End = Text.size();
      std::string Line = Text.substr(Start, End - Start);
      if (!Line.empty() && Line.back() == '\r') Line.pop_back();
      if (!Line.empty() || End < Text.size()) std::cout << "  " << Line << '\n';
      Start = End + 1;
    }
  }
  std::cout.flush();
  return WithPackages(Status, PackagesOk);
}

// Stops the signal watcher however the run ends.
class TWatcherStop {
public:
  explicit TWatcherStop(std::thread& Watcher) : FWatcher(Watcher) {}
  ~TWatcherStop() {
    if (!FWatcher.joinable()) return;
    pthread_kill(FWatcher.native_handle(), SIGUSR1);
    FWatcher.join();
  }
  TWatcherStop(const TWatcherStop&) = delete;
  TWatcherStop& operator=(const TWatcherStop&) = delete;

private:
  std::thread& FWatcher;
};

int Run(TSetup& Setup, const std::string& ProjectFile, bool DryRun, bool Verbose,
        const std::vector<std::string>& Vars) {
  const bool PackagesOk = Prepare(Setup, false);
  TKMConsoleLog Log(stdout, Verbose, isatty(STDOUT_FILENO) != 0);
  TKMProject Project;
  Project.Context().Log = &Log;  // warnings of the load (a damaged values file) are shown
  Project.LoadFromFile(ProjectFile);
  for (const auto& Var : Vars) {
    auto Eq = Var.find('=');
    if (Eq == std::string::npos || Eq == 0) {
      std::cerr << "kmhost: --var expects NAME=VALUE, got \"" << Var << "\"\n";
      return ExitUsage;
    }
    Project.Variables().Set(Var.substr(0, Eq), Var.substr(Eq + 1));
  }

  TKMRunContext& Context = Project.Context();
  Context.DryRun = DryRun;
  Context.OnDryRunCommand = [](const std::string& Exe, const std::string& CommandLine, const std::string&) {
    std::cout << Exe << (CommandLine.empty() ? "" : " ") << CommandLine << std::endl;
  };
  Context.OnDryRunAction = [](const std::string& Text) { std::cout << Text << std::endl; };

  TKMProjectRunner Runner(Project);

  // Ctrl+C aborts the running action; a second one ends kmhost.
  sigset_t Signals;
  sigemptyset(&Signals);
  sigaddset(&Signals, SIGINT);
  sigaddset(&Signals, SIGTERM);
  sigaddset(&Signals, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &Signals, nullptr);
  std::thread Watcher([&] {
    int Count = 0;
    for (int Sig = 0; sigwait(&Signals, &Sig) == 0;) {
      if (Sig == SIGUSR1) return;
      if (++Count > 1) std::_Exit(130);
      if (!Runner.Terminate()) std::cerr << "kmhost: the running action cannot be aborted\n";
    }
  });

  TKMProjectRunner::TResult Result;
  bool OptionsSaved = true;
  {
    TWatcherStop Stop(Watcher);
    Result = Runner.Run();
    try {
      OptionsService().SaveModified();
    } catch (const std::exception& E) {
      std::cerr << "kmhost: cannot save the options: " << E.what() << std::endl;
      OptionsSaved = false;
    }
  }

  std::string Summary = std::string(Result.Ok() ? "Succeeded" : (Result.Aborted ? "Aborted" : "Failed")) + ": " +
                        std::to_string(Result.Succeeded) + " succeeded, " + std::to_string(Result.Failed) +
                        " failed, " + std::to_string(Result.Skipped) + " skipped, " +
                        std::to_string(Log.Warnings()) + " warnings";
  const std::string UnitTests = Log.UnitTestText();
  if (!UnitTests.empty()) std::cout << UnitTests << std::endl;
  std::string Metrics = Log.MetricsText();
  if (!Metrics.empty()) Summary += "; " + Metrics;
  std::cout << Summary << std::endl;
  return WithPackages(Result.Ok() && OptionsSaved ? ExitOk : ExitFailed, PackagesOk);
}

} // namespace

int main(int argc, char** argv) {
  std::signal(SIGXFSZ, SIG_IGN);  // a write past a file-size limit fails with EFBIG instead of killing kmhost
  CLI::App App(Description, "kmhost");
  App.require_subcommand(1);
  TSetup Setup;
  App.add_option("--config", Setup.ConfigFile, "Configuration file (JSON); default: $KMHOST_CONFIG");
  App.add_option("--packages", Setup.PackageFolder, "Folder of the plug-in packages");

  bool All = false;
  auto* ListCmd = App.add_subcommand(
      "list", "Print every registered action, tab-separated: category, serialisation identifier, class, icon");
  ListCmd->add_flag("--all", All, "Add the exported but unregistered actions (empty category)");
  std::string Search;
  ListCmd->add_option("--search", Search,
                      "Only the actions whose name, category or search keywords contain TEXT (any case)");

  std::vector<std::string> ShowNames;
  auto* ShowCmd = App.add_subcommand(
      "show", "Print what kmhost knows of actions: name, identifier, class, category, package, icon and copyright");
  ShowCmd->add_option("action", ShowNames, "Serialisation identifier or class name (one or more)")->required();
  ShowCmd->add_option("--config", Setup.ConfigFile, "Configuration file (JSON)");
  ShowCmd->add_option("--packages", Setup.PackageFolder, "Folder of the plug-in packages");

  std::string ProjectFile;
  bool DryRun = false, Verbose = false;
  std::vector<std::string> Vars;
  auto* RunCmd = App.add_subcommand(
      "run", "Validate and run the project's actions in order, print the log and a one-line summary");
  RunCmd->add_option("project", ProjectFile, "Project file (JSON)")->required();
  RunCmd->add_flag("--dry-run", DryRun,
                   "Go through every hook up to the finished command line, print it, start nothing");
  RunCmd->add_option("--var", Vars, "Set a project variable, NAME=VALUE (repeatable)");
  RunCmd->add_flag("-v,--verbose", Verbose, "Show detail lines");
  RunCmd->add_option("--config", Setup.ConfigFile, "Configuration file (JSON)");
  RunCmd->add_option("--packages", Setup.PackageFolder, "Folder of the plug-in packages");
  ListCmd->add_option("--config", Setup.ConfigFile, "Configuration file (JSON)");
  ListCmd->add_option("--packages", Setup.PackageFolder, "Folder of the plug-in packages");

  try {
    App.parse(argc, argv);
  } catch (const CLI::ParseError& E) {
    int Code = App.exit(E);
    return Code == 0 ? ExitOk : ExitUsage;
  }
  try {
    if (*ListCmd) return List(Setup, All, Search);
    if (*ShowCmd) return Show(Setup, ShowNames);
    return Run(Setup, ProjectFile, DryRun, Verbose, Vars);
  } catch (const std::exception& E) {
    std::cerr << "kmhost: " << E.what() << "\n";
    return ExitUsage;
  }
}
