#pragma once
// The base of the managed compilers: settings, response file and output counting.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "KMCompilerArguments.h"
#include "KMDotNetAction.h"
#include "RtlException.h"
#include "RtlStringList.h"

class IProcess;

// Kind of output of a managed compiler (stored by ordinal).
enum class TDotNetTarget : uint8_t { Exe, Lib, Module, WindowsExe };
// Debug information (stored by ordinal).
enum class TDotNetDebugOptions : uint8_t { DebugOff, DebugFull, DebugPDBOnly };
// Warning level of the C# and J# compilers (stored by ordinal).
enum class TDotNetWarningLevels : uint8_t { WarnOff, WarnLevel1, WarnLevel2, WarnLevel3, WarnLevel4 };

// Value names of the enumerations above, in declaration order.
const std::vector<std::string>& DotNetTargetNames();
const std::vector<std::string>& DotNetDebugOptionNames();
const std::vector<std::string>& DotNetWarningLevelNames();

// Base of the actions that run a command-line .NET compiler. Every switch
// goes into the response file "kmresp.rsp" in the project folder; the
// compiler gets only "@<file>". The output is split into lines for the
// language classes, which count errors and warnings.
class TKMManagedCompilerAction : public TKMDotNetAction {
public:
  TKMManagedCompilerAction();
  void AfterConstruction() override;
  void DefineProperties(TKMPropertyList& P) const override;
  TKMDotNetToolType GetDotNetToolType() const override { return dttFramework; }
  void InitialiseScriptParams(TKMScriptEvent& Script) override;

  // Compiler settings, shared by every language (each language publishes
  // its own selection).
  bool FNoLogo = false;
  bool FOutputInUTF8 = false;
  std::string FConfigName;
  std::string FProjectFile;
  std::string FCFResGen;
  bool FCopyConfigFiles = false;
  bool FOptimize = false;
  std::string FOutputFile;
  TDotNetTarget FTarget = TDotNetTarget::Lib;
  std::string FModules;
  std::string FLibLocations;
  std::string FReferences;     // separated by ";" or ","
  TDotNetDebugOptions FDebug = TDotNetDebugOptions::DebugFull;
  std::string FSupressWarnings;
  bool FWarnAsError = false;
  std::string FDefines;
  std::string FLinkResources;  // separated by ","
  std::string FResources;      // separated by ","
  std::string FIcon;
  std::string FWin32Resources;
  std::string FBaseAddress;
  std::string FCodePage;
  std::string FMainClass;
  std::string FRecurseDir;
  std::string FRecurseFiles;
  std::string FFiles;          // separated by ";"
  std::string FProjectDir;
  std::string FRootNameSpace;
  std::string FSDKPath;
  std::string FLicenseResources;  // compiled licence files of a project, quoted, comma-joined
  std::string FProjectResources;  // a project's ready .resources files, comma-joined
  bool FKeepResponseFile = true;
  std::string FResponseFileName;  // the response file of the current run
  // The lines of each file a dry run did not write, by its name.
  std::map<std::string, std::vector<std::string>> FDryRunFiles;
  // The compiler settings were read from a project file: its text is taken
  // as it stands, only the action's own settings are expanded.
  bool FSettingsFromProject = false;

  // Adds Switch + ":" + the expanded value (quoted when it holds a blank),
  // followed by Separator and the expanded second value when that is not
  // empty; an empty value adds Switch alone when AddWhenEmpty. False when an
  // expansion fails or a value cannot go on a response-file line.
  bool AddOptionToResponseFile(const std::string& Switch, const std::string& Caption, const std::string& Value,
                               const std::string& SecondValue, TStringList& List, bool AddWhenEmpty = false,
                               const std::string& Separator = "");
  // One "/" + Switch + ":" + quoted path line per entry of Value (separated
  // by ";" or "," outside double quotes). False when the expansion fails or
  // a path cannot go on a response-file line.
  bool AddMultiplePathsToResponseFile(const std::string& Caption, const std::string& Switch,
                                      const std::string& Value, TStringList& List);

  // The only way values become response-file lines: Switch followed
  // directly by Values, quoted by Mode, joined by Joiner
  // ("/resource:" with a.txt and App.a.txt gives /resource:"a.txt","App.a.txt",
  // or /resource:"a.txt,App.a.txt" quoted together).
  // False, reported under Caption, when a value cannot be carried or holds
  // one of SplitAt, where the compiler would split it.
  bool AddResponseLine(TStringList& List, const std::string& Caption, const std::string& Switch,
                       const std::vector<std::string>& Values, TResponseQuote Mode = TResponseQuote::WhenNeeded,
                       std::string_view SplitAt = {}, const std::string& Joiner = ",");
  // Text of the user's own compiler options (a project's "AdditionalOptions")
  // as one line, as it stands; false, reported under Caption, when it holds
  // a line break.
  bool AddResponseOptionsLine(TStringList& List, const std::string& Caption, const std::string& Text);
  // Text expanded with the host's variables, unless it was read from a
  // project file (FromProject), which is taken as it stands.
  bool ExpandSetting(const std::string& Caption, const std::string& Text, std::string& Out, bool Required,
                     bool FromProject);
  // Field holds text read from a project file: every compiler setting of a
  // project compiler but its own library folders and SDK folder.
  bool IsProjectSetting(const std::string& Field) const {
    return FSettingsFromProject && &Field != &FLibLocations && &Field != &FSDKPath;
  }

  // Appends the response-file lines; the language classes add theirs first.
  // ProjectDir is expanded and ends with the path delimiter.
  virtual bool GenerateResponseFile(const std::string& ProjectDir, TStringList& List);
  // Puts the compiler settings to their defaults (the project reader calls
  // it before it loads a project).
  virtual void ResetOptions();
  // One line of the compiler's output: counted against the language's markers.
  virtual void OnStdOutLine(const std::string& Line);
  // The texts that mark an error line and a warning line of the language's
  // compiler; false when the class does not count.
  virtual bool GetMessageMarkers(std::string_view&, std::string_view&) const { return false; }

  int FErrorCount = 0;
  int FWarningCount = 0;

  // A compiler for the Compact Framework; false here.
  virtual bool IsCompactFramework() const { return false; }
  // Output of a tool run for the compiler (a project's resource compiler),
  // passed to the action's output handling.
  void PassToolOutput(IProcess& Process, std::string_view Data, bool IsError);

  // The .NET settings, then what the compiler compiles (ValidateSources).
  bool Validate(IKMActionValidationError& Errors) override;

protected:
  // Writes the response file and passes "@<file>", after the switches of
  // AddCompilerArguments.
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
  // Checks what the compiler is given to compile; nothing here.
  virtual bool ValidateSources(IKMActionValidationError&) { return true; }
  // Switches that go on the command line ahead of the response file.
  virtual void AddCompilerArguments(ICommandLineBuilder&) {}
  std::string GetStartingDir(const std::string& Executable) override;
  bool AfterGetCommandLine(ICommandLineBuilder& Builder) override;
  void BeforeExecute(const std::string& Executable, ICommandLineBuilder& Builder) override;
  bool InterpretResult(int ExitCode) override;
  void OnSuccess(int ExitCode) override;
  void OnFailure(int ExitCode) override;
  void OnStdOutData(IProcess& Process, std::string_view Data) override;
  void OnStdErrData(IProcess& Process, std::string_view Data) override;

  // The expanded project directory with a trailing delimiter; false (and
  // reported) when it cannot be expanded or is empty.
  bool ExpandProjectDir(std::string& Dir);
  // Writes a file for the compiler (UTF-8 with byte-order mark, CR LF) in
  // place of one left by an earlier run; false, reported as "Could not create
  // the <What>: <file>", when that one stays. A dry run writes nothing and
  // shows the lines in the log.
  bool WriteRunFile(const std::string& FileName, const TStringList& Lines, const std::string& What);
  // Action name + " [ " + project directory + files + " ]", stored values.
  std::string CompilerDescription() const;
  // The project directory and the files must be set; a recursion mask
  // stands in for the files when RecurseMaskCounts.
  bool ValidateProjectDirAndFiles(IKMActionValidationError& Errors, bool RecurseMaskCounts);

private:
  // When an embedded resource is named after the root namespace.
  enum class TResourceNaming { Never, UnlessResourcesFile, Always };
  bool AddResourceLines(const std::string& Caption, const std::string& Switch, const std::string& Value,
                        const std::string& ProjectDir, TResourceNaming Naming, TStringList& List);
  bool AddRecurseLine(TStringList& List);
  bool AddFileLines(TStringList& List);
  void DeleteResponseFile();
  void SplitOutput(TLineSplitter& Splitter, std::string_view Data);
  void FinishOutput();

  // The output of each stream, split into lines across chunks.
  TLineSplitter FStdOutLines{true};
  TLineSplitter FStdErrLines{true};
};

// A resource list entry as the compilers take it: "file=name" (both trimmed
// and without their quotes; Named even when the name is empty), or the file
// alone, trimmed and without its quotes; an "=" inside quotes is part of
// the file.
struct TResourceEntry {
  std::string File;
  std::string Name;
  bool Named = false;
};
TResourceEntry ResourceEntry(const std::string& Part);
