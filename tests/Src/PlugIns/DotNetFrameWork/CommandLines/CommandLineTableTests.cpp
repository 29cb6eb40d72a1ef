// Every tool action of the package, taken from its class table, run as a
// dry run with hostile values in each string property that reaches its
// command line: each value must reach the tool as one argument, or the run
// must be refused naming the property. What an action needs for its dry run
// is found from its refusals (FoundSettings), so a new action needs no edit.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <gmock/gmock.h>

#include "KMAction.h"
#include "KMCipher.h"
#include "KMCommandLineBuilder.h"
#include "KMDotNetInfo.h"
#include "KMLog.h"
#include "KMProject.h"
#include "KMServices.h"
#include "Support/HostileValues.h"

extern "C" const TKMClassTable* KMClassTable();

namespace {

namespace fs = std::filesystem;

using TProps = std::vector<std::pair<std::string, std::string>>;

const char* const ControlValue = "plainvalue";
const std::vector<std::string> HostileValues = {R"(x" /evil "y)", R"(ends with backslash\)", R"(a\" /evil \"b)"};

// How a property's text is read where it is not one value.
enum class TTextForm {
  CommaText,    // a list in comma text: each entry one value
  OptionLines,  // command-line options typed by the user, split line by line
  CommandText,  // the user's own piece of the tool's command line, passed as typed
  ArgumentLines,  // each line one argument as the user wrote it, quotes read by the tool
};
const std::map<std::string, TTextForm>& TextForms() {
  static const std::map<std::string, TTextForm> Forms = {
      {"TALGenericAL.Options", TTextForm::OptionLines},
      {"TSNGenericSN.Options", TTextForm::OptionLines},
      {"TASPIISRegGeneric.Options", TTextForm::OptionLines},
      {"TKMFxCopAction.AdditionalCommandLineArgs", TTextForm::OptionLines},
      {"TKMFxCopAction.Targets", TTextForm::CommaText},
      {"TKMFxCopAction.Rules", TTextForm::CommaText},
      {"TKMFxCopAction.Directories", TTextForm::CommaText},
      {"TKMFxCopAction.ImportReports", TTextForm::CommaText},
      {"TKMFxCopAction.AnalyzeTypes", TTextForm::CommaText},
      {"TKMFxCopAction.ExludeRules", TTextForm::CommaText},
      {"TNAntAction.Targets", TTextForm::CommandText},
      {"TKMSandCastleXslTransformAction.Arguments", TTextForm::ArgumentLines},
  };
  return Forms;
}

// Text in the tool's own spelling, passed as stored: quotes in it are the tool's to read.
const std::set<std::string> ToolSpelledProperties = {"TKMFxCopAction.AnalyzeTypes", "TKMDemeanorAction.Exclude"};

// Values the tool reads with "%XX" standing for an escaped character.
const std::set<std::string> PercentEscapedProperties = {"TMSBuildAction.Properties"};

// Folders the action passes without their trailing path delimiter.
const std::set<std::string> TrailingDelimiterDropped = {
    "TKMCSharpCompilerAction.RecurseDir", "TKMVBDotNetCompilerAction.RecurseDir",
    "TKMJSharpCompilerAction.RecurseDir", "TKMMageAction.ApplicationFilesPath", "TKMNDocAction.FindDirectory"};

// Tool files the actions look up in the framework and SDK folders.
const std::vector<std::string> FrameworkTools = {
    "Aspnet_regiis.exe", "aspnet_compiler.exe", "al.exe",      "csc.exe",     "gacutil.exe", "ilasm.exe",
    "lc.exe",            "mage.exe",            "MSBuild.exe", "ngen.exe",    "Regasm.exe",  "regsvcs.exe",
    "resgen.exe",        "sn.exe",              "TLBExp.exe",  "TLBImp.exe",  "vbc.exe",     "vjc.exe",
    "xbuild.exe"};
const std::vector<std::string> FrameworkVersions = {"v1.0", "v1.1", "v2.0", "v3.5", "v4.0"};

// What an action needs to pass validation and build its command line where
// an existing file in each property its refusals name will not do (see
// FoundSettings): a folder whose refusal does not name the property, a name,
// a file the action reads, files in a folder. "{file:NAME}" is an existing
// file and "{dir:NAME}" an existing folder of the test's folder.
const std::map<std::string, TProps>& BaseSettings() {
  static const std::map<std::string, TProps> Settings = {
      {"TASPIISRegGeneric", {{"StartDir", "{dir:work}"}}},
      {"TGACUninstallAction", {{"AssemblyName", "Lib"}}},
      {"TKMMageAction",
       {{"ProjectPath", "{dir:mage}"}, {"ProjectName", "App"}, {"ApplicationFilesPath", "{dir:app}"}}},
      {"TALGenericAL", {{"StartDir", "{dir:work}"}}},
      {"TKMCSharpCompilerAction", {{"ProjectDir", "{dir:src}"}, {"Files", "{file:src/A.cs}"}}},
      {"TKMVBDotNetCompilerAction", {{"ProjectDir", "{dir:src}"}, {"Files", "{file:src/A.vb}"}}},
      {"TKMJSharpCompilerAction", {{"ProjectDir", "{dir:src}"}, {"Files", "{file:src/A.jsl}"}}},
      {"TKMCSProjCompilerAction", {{"ProjectFile", "{file:proj/App.csproj}"}, {"ConfigName", "Debug"}}},
      {"TKMVBProjCompilerAction", {{"ProjectFile", "{file:proj/App.vbproj}"}, {"ConfigName", "Debug"}}},
      {"TKMJSProjCompilerAction", {{"ProjectFile", "{file:proj/App.vjsproj}"}, {"ConfigName", "Debug"}}},
      {"TKMBorlandCSBuilderProjCompilerAction",
       {{"ProjectFile", "{file:proj/App.bdsproj}"}, {"ConfigName", "Debug"}}},
  };
  return Settings;
}

// A Visual Studio 2003 project of one source file; Tag names the language.
std::string VSProject(const std::string& Tag) {
  return "<VisualStudioProject><" + Tag + R"( ProductVersion = "7.10.3077" SchemaVersion = "2.0">)"
         R"(<Build><Settings AssemblyName = "App" OutputType = "Library" RootNamespace = "App">)"
         R"(<Config Name = "Debug" OutputPath = "bin\Debug\" DefineConstants = "DEBUG"/></Settings></Build>)"
         R"(<Files><Include><File RelPath = "A.cs" BuildAction = "Compile"/></Include></Files>)"
         "</" + Tag + "></VisualStudioProject>";
}

// Files the base settings name, by content; any other file holds an empty XML document.
const std::map<std::string, std::string>& FixtureFiles() {
  static const std::map<std::string, std::string> Contents = {
      {"proj/App.csproj", VSProject("CSHARP")},
      {"proj/App.vbproj", VSProject("VisualBasic")},
      {"proj/App.vjsproj", VSProject("VISUALJSHARP")},
      {"proj/App.bdsproj",
       R"(<?xml version="1.0" encoding="utf-8"?><BorlandProject><CSharp.Personality><Options>)"
       R"(<OptionsSet Name="Debug"><Options><Options Name="TargetName">App</Options>)"
       R"(<Options Name="TargetType">Library</Options><Options Name="OutputDirectory">bin\Debug\</Options>)"
       R"(</Options></OptionsSet></Options><FileList><File FileName="A.cs" ContainerId="CSharpCompiler"/>)"
       R"(</FileList></CSharp.Personality></BorlandProject>)"},
      {"proj/A.cs", "class A {}"},
  };
  return Contents;
}

// Settings besides the base ones under which a property may reach the
// command line: one Boolean flipped, or one enumeration at another value.
using TVariant = std::vector<std::pair<std::string, TKMValue>>;

// Settings that only reach the command line together.
const std::map<std::string, std::vector<TVariant>>& PairedSettings() {
  static const std::map<std::string, std::vector<TVariant>> Settings = {
      {"TKMXenoCodeAction", {{{"PathPrefix", TKMValue(std::string("/src"))},
                              {"PathReplacement", TKMValue(std::string("/dst"))}}}},
      {"TKMMageAction", {{{"Certificate", TKMValue(std::string("cert.pfx"))}}}},
  };
  return Settings;
}

std::vector<TVariant> VariantsOf(const TKMAction& Action) {
  std::vector<TVariant> Variants = {{}};
  if (auto It = PairedSettings().find(Action.ClassName()); It != PairedSettings().end())
    Variants.insert(Variants.end(), It->second.begin(), It->second.end());
  for (const auto& Info : Action.Properties().Items()) {
    const TKMValue Default = Info.Get(Action);
    if (Info.Kind == TKMPropertyKind::Boolean) Variants.push_back({{Info.Name, TKMValue(!std::get<bool>(Default))}});
    if (Info.Kind == TKMPropertyKind::Enumeration)
      for (int64_t I = 0; I < static_cast<int64_t>(Info.EnumNames.size()); ++I)
        if (I != std::get<int64_t>(Default)) Variants.push_back({{Info.Name, TKMValue(I)}});
  }
  return Variants;
}

std::string VariantName(const TKMAction& Action, const TVariant& Variant) {
  std::string Text;
  for (const auto& [Name, Value] : Variant) {
    const auto* Info = Action.Properties().Find(Name);
    std::string Shown;
    if (auto* B = std::get_if<bool>(&Value)) Shown = *B ? "true" : "false";
    if (auto* I = std::get_if<int64_t>(&Value))
      Shown = Info && *I < static_cast<int64_t>(Info->EnumNames.size()) ? Info->EnumNames[*I] : std::to_string(*I);
    if (auto* S = std::get_if<std::string>(&Value)) Shown = *S;
    Text += " with " + Name + "=" + Shown;
  }
  return Text;
}

// How a value goes into a property: as text, as the name of an existing
// file or folder, as a list entry "Name=value" or "value=v", or as the
// second entry of a list, or enciphered as a stored password is.
enum class TShape { Text, File, Folder, EntryValue, EntryName, SecondEntry, Enciphered };

std::string ShapeName(TShape Shape) {
  switch (Shape) {
  case TShape::Text: return "text";
  case TShape::File: return "file";
  case TShape::Folder: return "folder";
  case TShape::EntryValue: return "Name=value";
  case TShape::EntryName: return "name=Value";
  case TShape::SecondEntry: return "second entry";
  case TShape::Enciphered: return "enciphered";
  }
  return {};
}

std::string Normalised(const std::string& Text) {
  std::string Result;
  for (unsigned char C : Text)
    if (std::isalnum(C)) Result += static_cast<char>(std::tolower(C));
  return Result;
}

// A response-file line as Mono's compiler reads it: blanks separate; a
// double or single quote opens a part that ends at the same quote, with no
// escapes; the parts of an argument join up.
std::vector<std::string> SplitResponseLine(std::string_view Line) {
  std::vector<std::string> Arguments;
  std::string Current;
  bool InArgument = false;
  char Quote = 0;
  for (char C : Line) {
    if (Quote) {
      if (C == Quote)
        Quote = 0;
      else
        Current += C;
    } else if (C == ' ' || C == '\t') {
      if (InArgument) Arguments.push_back(Current);
      Current.clear();
      InArgument = false;
    } else {
      InArgument = true;
      if (C == '"' || C == '\'')
        Quote = C;
      else
        Current += C;
    }
  }
  if (InArgument) Arguments.push_back(Current);
  return Arguments;
}

// The words of a property name ("SupressWarnings": supress, warnings).
std::vector<std::string> NameWords(const std::string& Name) {
  std::vector<std::string> Words;
  for (size_t I = 0; I < Name.size(); ++I) {
    if (I == 0 || std::isupper(static_cast<unsigned char>(Name[I]))) Words.emplace_back();
    Words.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(Name[I])));
  }
  return Words;
}

// Whether a message names the property: its name, or the caption a user
// sees, which shares a word with it ("No warnings" for SupressWarnings).
bool MessageNamesProperty(const std::string& Message, const std::string& Property) {
  if (Normalised(Message).find(Normalised(Property)) != std::string::npos) return true;
  std::string Lower;
  for (unsigned char C : Message) Lower += static_cast<char>(std::isalnum(C) ? std::tolower(C) : ' ');
  Lower = " " + Lower;
  for (const auto& Word : NameWords(Property))
    if (Word.size() >= 3 && Lower.find(" " + Word.substr(0, 5)) != std::string::npos) return true;
  return false;
}

// A value as one entry of a comma text.
std::string CommaTextEntry(const std::string& Value) {
  std::string Result = "\"";
  for (char C : Value) Result += C == '"' ? std::string("\"\"") : std::string(1, C);
  return Result + "\"";
}

std::string Listed(const std::vector<std::string>& Items) {
  std::string Result = "[";
  for (const auto& Item : Items) Result += (Result.size() > 1 ? ", " : "") + ("`" + Item + "`");
  return Result + "]";
}

// One dry run: what it printed and what the tool would receive.
struct TDryRun {
  bool Ok = false;
  std::vector<std::string> CommandLines;  // as printed: executable, blank, command line
  std::vector<std::string> Arguments;     // split, response files replaced by their lines' arguments
  std::vector<std::string> Errors;
  std::vector<std::string> Messages;     // every log line
  std::vector<std::string> Directories;  // the folder each command would start in
  static inline const std::string Mask = "********";

  int Masked() const {
    int Count = 0;
    for (const auto& Line : CommandLines)
      for (size_t At = Line.find(Mask); At != std::string::npos; At = Line.find(Mask, At + Mask.size())) ++Count;
    return Count;
  }
  // Whether Value shows anywhere: a printed command line, a log line, an error.
  bool Shows(const std::string& Value) const {
    for (const auto* List : {&CommandLines, &Messages, &Errors})
      for (const auto& Line : *List)
        if (Line.find(Value) != std::string::npos) return true;
    return false;
  }

  std::string Shown() const {
    std::string Text;
    for (const auto& Line : CommandLines) Text += "\n    command line: " + Line;
    if (CommandLines.empty()) Text += "\n    no command line";
    Text += "\n    arguments: " + Listed(Arguments);
    if (!Directories.empty()) Text += "\n    starting folders: " + Listed(Directories);
    if (!Errors.empty()) Text += "\n    errors: " + Listed(Errors);
    return Text;
  }
  int Containing(const std::string& Value, bool PercentEscaped) const {
    return static_cast<int>(std::count_if(Arguments.begin(), Arguments.end(), [&](const std::string& A) {
      return (PercentEscaped ? PercentDecoded(A) : A).find(Value) != std::string::npos;
    }));
  }
  bool NamesProperty(const std::string& Property, bool ByNameOnly = false) const {
    return std::any_of(Errors.begin(), Errors.end(), [&](const std::string& E) {
      return ByNameOnly ? Normalised(E).find(Normalised(Property)) != std::string::npos
                        : MessageNamesProperty(E, Property);
    });
  }
  // A command line and no error.
  bool Succeeded() const { return Ok && !CommandLines.empty() && Errors.empty(); }
};

// The arguments of a response file the dry run listed in the log instead
// of writing it: "... <file> is not written; its lines:" then "  <line>".
std::map<std::string, std::vector<std::string>> ListedResponseFiles(const std::vector<std::string>& Messages) {
  static const std::string Tail = " is not written; its lines:";
  std::map<std::string, std::vector<std::string>> Files;
  for (size_t I = 0; I < Messages.size(); ++I) {
    const std::string& M = Messages[I];
    if (M.size() < Tail.size() || M.compare(M.size() - Tail.size(), Tail.size(), Tail) != 0) continue;
    std::string Head = M.substr(0, M.size() - Tail.size());
    std::string File = Head.substr(Head.rfind(' ') + 1);
    auto& Arguments = Files[File];
    for (size_t J = I + 1; J < Messages.size() && Messages[J].rfind("  ", 0) == 0; ++J)
      for (auto& A : SplitResponseLine(std::string_view(Messages[J]).substr(2))) Arguments.push_back(A);
  }
  return Files;
}

class CommandLineTableTest : public ::testing::TestWithParam<std::string> {
protected:
  static void SetUpTestSuite() {
    Root = fs::temp_directory_path() / ("km_cmdtable_" + std::to_string(getpid()));
    fs::create_directories(Root);
    std::vector<TKMDotNetFrameworkEntry> Entries;
    for (const auto& Version : FrameworkVersions) {
      TKMDotNetFrameworkEntry E;
      E.VersionName = Version;
      E.FrameworkDir32 = ToolFolder(Version + "/fw32");
      E.SDKDir32 = ToolFolder(Version + "/sdk32");
      Entries.push_back(E);
    }
    DotNetFrameWorkInfoService().SetFrameworks(Entries);
    CLROptions().SetDefaultCLRVersion("v4.0");
    for (const auto& [Name, Content] : FixtureFiles()) MakeFile("base/" + Name);
    SetCipherKeyProvider(&CipherKey());
    // Every option object of the package, its paths naming fake tools.
    for (const auto& Class : KMClassTable()->Options) {
      OptionsService().RegisterOptionsClass(Class, "");
      auto Object = Class.Create();
      auto* Options = OptionsService().GetOptions(Object->GetCategory(), Object->GetName());
      for (const auto& P : Options->Properties().Items())
        if (P.Kind == TKMPropertyKind::String) P.Set(*Options, TKMValue(MakeFile("tools/" + P.Name + ".exe")));
    }
  }
  static void TearDownTestSuite() {
    OptionsService().Clear();
    SetCipherKeyProvider(nullptr);
    DotNetFrameWorkInfoService().SetFrameworks({});
    std::error_code Ec;
    fs::remove_all(Root, Ec);
  }

  static TKMCipherKeySetting& CipherKey() {
    static TKMCipherKeySetting Key{TKMCipherKeySetting::NewKeyText()};
    return Key;
  }
  static std::string ToolFolder(const std::string& Name) {
    for (const auto& Tool : FrameworkTools) MakeFile(Name + "/" + Tool);
    return (Root / Name).string() + "/";
  }
  static std::string MakeFile(const std::string& Name) {
    fs::path Path = Root / Name;
    fs::create_directories(Path.parent_path());
    if (fs::exists(Path)) return Path.string();
    auto Fixture = FixtureFiles().find(Name.substr(Name.find('/') + 1));
    std::ofstream(Path) << (Fixture == FixtureFiles().end() ? "<?xml version=\"1.0\"?><root/>" : Fixture->second);
    return Path.string();
  }
  static std::string MakeFolder(const std::string& Name) {
    fs::create_directories(Root / Name);
    return (Root / Name).string();
  }
  // A setting's value: "{file:NAME}" and "{dir:NAME}" made in the test's folder.
  static std::string Placed(const std::string& Value) {
    if (Value.rfind("{file:", 0) == 0) return MakeFile("base/" + Value.substr(6, Value.size() - 7));
    if (Value.rfind("{dir:", 0) == 0) return MakeFolder("base/" + Value.substr(5, Value.size() - 6));
    return Value;
  }

  // The action's class: the parameter, or its part before the ".".
  std::string ClassName() const { return GetParam().substr(0, GetParam().find('.')); }

  const TKMActionClass& Class() const {
    for (const auto& C : KMClassTable()->Actions)
      if (C.ClassName == ClassName()) return C;
    throw std::runtime_error("no class " + ClassName());
  }

  std::string BaseSetting(const std::string& Property) const {
    for (const auto& [Name, Setting] : Settings())
      if (Name == Property) return Setting;
    return {};
  }

  // A folder is tried before a file for "...Dir", "...Directory" and "...Folder".
  static bool NamesAFolder(const std::string& Property) {
    const auto Words = NameWords(Property);
    return !Words.empty() && (Words.back() == "dir" || Words.back() == "directory" || Words.back() == "folder");
  }

  // The settings of the action's base dry run, found once per action.
  const TProps& Settings() const {
    static std::map<std::string, TProps> Found;
    auto [It, New] = Found.try_emplace(ClassName());
    if (New) It->second = FoundSettings();
    return It->second;
  }

  // The action's BaseSettings, then, while its dry run is refused, an
  // existing file or an existing folder in a text property that a refusal
  // names, kept when it moves the refusals on. So a new action whose
  // required values are files or folders, refused by name while missing,
  // needs no entry in BaseSettings.
  TProps FoundSettings() const {
    auto Listed = BaseSettings().find(ClassName());
    TProps Settings = Listed == BaseSettings().end() ? TProps{} : Listed->second;
    const auto Action = Class().Create();
    // Each value goes into a property once at most, so the search ends.
    std::set<std::pair<std::string, std::string>> Taken;
    for (TDryRun Last = RunWith(Settings); !Last.Succeeded();) {
      bool Moved = false;
      for (const auto& Property : RefusedProperties(*Action, Last)) {
        const std::string Place = "found/" + ClassName() + "/" + Property;
        std::vector<std::string> Values = {"{file:" + Place + "}", "{dir:" + Place + ".d}"};
        if (NamesAFolder(Property)) std::swap(Values[0], Values[1]);
        for (const std::string& Value : Values) {
          if (Taken.count({Property, Value}) != 0) continue;
          TProps Try = Settings;
          auto It = std::find_if(Try.begin(), Try.end(), [&](const auto& S) { return S.first == Property; });
          if (It == Try.end())
            Try.emplace_back(Property, Value);
          else
            It->second = Value;
          TDryRun Row = RunWith(Try);
          if (!MovesOn(Last, Row, Property)) continue;
          Taken.emplace(Property, Value);
          Settings = std::move(Try);
          Last = std::move(Row);
          Moved = true;
          break;
        }
        if (Moved) break;
      }
      if (!Moved) break;
    }
    return Settings;
  }

  // The text properties the run's refusals name: by their name first, then
  // by a word of it.
  static std::vector<std::string> RefusedProperties(const TKMAction& Action, const TDryRun& Run) {
    std::vector<std::string> Names;
    for (bool ByName : {true, false})
      for (const auto& Info : Action.Properties().Items())
        if ((Info.Kind == TKMPropertyKind::String || Info.Kind == TKMPropertyKind::StringList) &&
            Run.NamesProperty(Info.Name, ByName) && std::find(Names.begin(), Names.end(), Info.Name) == Names.end())
          Names.push_back(Info.Name);
    return Names;
  }

  // Whether a value in Property moved the run on from Last: it succeeds, or
  // its refusals changed, are no more, and none of the new ones names Property
  // (a file where a folder is wanted).
  static bool MovesOn(const TDryRun& Last, const TDryRun& Row, const std::string& Property) {
    if (Row.Succeeded()) return true;
    const bool NewlyRefused = std::any_of(Row.Errors.begin(), Row.Errors.end(), [&](const std::string& E) {
      return MessageNamesProperty(E, Property) &&
             std::find(Last.Errors.begin(), Last.Errors.end(), E) == Last.Errors.end();
    });
    return Row.Errors != Last.Errors && Row.Errors.size() <= Last.Errors.size() && !NewlyRefused;
  }

  // The property's value in the shape, as the action gets it.
  std::string ValueOf(const std::string& Property, const std::string& Value, TShape Shape, int Serial) const {
    // Each run gets its own folder, so that a file of a run is not taken for another's.
    const std::string Folder = "values/" + ClassName() + "." + Property + "/" + std::to_string(Serial) + "/";
    switch (Shape) {
    case TShape::Text: return Value;
    case TShape::File: {
      // A file in place of a base file has the base file's content.
      const std::string Path = MakeFile(Folder + Value);
      const std::string Base = BaseSetting(Property);
      if (Base.rfind("{file:", 0) == 0) fs::copy_file(Placed(Base), Path, fs::copy_options::overwrite_existing);
      return Path;
    }
    case TShape::Folder: return MakeFolder(Folder + Value);
    case TShape::EntryValue: return "Name=" + Value;
    case TShape::EntryName: return Value + "=v";
    case TShape::SecondEntry: return MakeFile(Folder + Value);
    case TShape::Enciphered: return EncryptString(Value);
    }
    return Value;
  }

  // The property's value: a list holds the value alone, or after the base
  // entry (an existing file when the base names none).
  TKMValue PropertyValue(const std::string& Property, bool IsList, TShape Shape, const std::string& Value) const {
    if (!IsList) return TKMValue(Value);
    if (Shape != TShape::SecondEntry) return TKMValue(TKMStringVector{Value});
    const std::string Base = BaseSetting(Property);
    return TKMValue(TKMStringVector{Base.empty() ? MakeFile("base/first.dll") : Placed(Base), Value});
  }

  TDryRun Run(const std::string& Property = {}, const TKMValue& Value = {}, const TVariant& Variant = {}) const {
    return RunWith(Settings(), Property, Value, Variant);
  }

  TDryRun RunWith(const TProps& Settings, const std::string& Property = {}, const TKMValue& Value = {},
                  const TVariant& Variant = {}) const {
    TDryRun Result;
    TKMProject Project;
    TKMRecordingLog Log;
    Project.Context().Log = &Log;
    Project.Context().DryRun = true;
    Project.Context().OnDryRunCommand = [&](const std::string& Exe, const std::string& CommandLine,
                                            const std::string& Directory) {
      Result.CommandLines.push_back(Exe + " " + CommandLine);
      Result.Directories.push_back(Directory);
      for (auto& A : SplitCommandLine(CommandLine)) Result.Arguments.push_back(A);
    };
    auto& Action = Project.AddAction(Class().Create());
    try {
      for (const auto& [Name, Setting] : Settings) {
        const auto* Info = Action.Properties().Find(Name);
        if (Info && Info->Kind == TKMPropertyKind::StringList)
          Action.SetPropertyValue(Name, TKMValue(TKMStringVector{Placed(Setting)}));
        else
          Action.SetPropertyValue(Name, TKMValue(Placed(Setting)));
      }
      for (const auto& [Name, Setting] : Variant) Action.SetPropertyValue(Name, Setting);
      if (!Property.empty()) Action.SetPropertyValue(Property, Value);
      Result.Ok = TKMProjectRunner(Project).Run().Ok();
    } catch (const std::exception& E) {
      Result.Errors.push_back(E.what());
    }
    for (const auto& M : Log.Messages(stError)) Result.Errors.push_back(M);
    Result.Messages = Log.Messages();
    // What the tool reads from a response file the dry run did not write.
    const auto Files = ListedResponseFiles(Log.Messages());
    std::vector<std::string> Arguments;
    for (const auto& A : Result.Arguments) {
      auto File = A.rfind('@', 0) == 0 ? Files.find(A.substr(1)) : Files.end();
      if (File != Files.end()) {
        Arguments.insert(Arguments.end(), File->second.begin(), File->second.end());
        continue;
      }
      if (A.rfind('@', 0) == 0) Result.Errors.push_back("response file not listed in the log: " + A);
      Arguments.push_back(A);
    }
    Result.Arguments = Arguments;
    return Result;
  }

  // A secret (masked in the printed command line): a hostile value or one
  // holding a line break is passed masked as one argument, or refused
  // naming the property; it never shows.
  void CheckSecret(const std::string& Name, const std::string& Property, const TDryRun& Control,
                   const TVariant& Variant, const std::function<std::string(const std::string&)>& Held) const {
    std::vector<std::string> Values = HostileValues;
    Values.push_back("se1cret\r\nli2ne");
    for (const auto& Value : Values) {
      const TDryRun Row = Run(Property, TKMValue(Held(Value)), Variant);
      const std::string Where = Name + " = `" + Value + "` (secret)";
      if (!Row.Ok && !Row.NamesProperty(Property))
        ADD_FAILURE() << Where << ": refused without naming the property." << Row.Shown();
      if (Row.Ok && Row.Arguments.size() != Control.Arguments.size())
        ADD_FAILURE() << Where << ": not as many arguments as the control." << Row.Shown()
                      << "\n  control:" << Control.Shown();
      for (const auto& Part : {Value, std::string("se1cret"), std::string("li2ne")})
        if ((Part == Value || Value.find('\n') != std::string::npos) && Row.Shows(Part))
          ADD_FAILURE() << Where << ": the secret shows: `" << Part << "`" << Row.Shown();
    }
  }

  static inline fs::path Root;
};

std::vector<std::string> ToolActionNames() {
  std::vector<std::string> Names;
  for (const auto& Class : KMClassTable()->Actions)
    if (dynamic_cast<TKMExecuteAbstractAction*>(Class.Create().get())) Names.push_back(Class.ClassName);
  return Names;
}

TEST_P(CommandLineTableTest, EveryValueReachesTheToolAsOneArgument) {
  const TDryRun Base = Run();
  ASSERT_TRUE(Base.Succeeded()) << ClassName()
                                << ": the dry run fails with the settings found for it; give it what it needs in "
                                   "BaseSettings."
                                << Base.Shown();

  std::vector<std::string> Reached;
  int Serial = 0;
  const auto Action = Class().Create();
  const auto Variants = VariantsOf(*Action);
  for (const auto& Info : Action->Properties().Items()) {
    const bool IsList = Info.Kind == TKMPropertyKind::StringList;
    if (Info.Kind != TKMPropertyKind::String && !IsList) continue;
    const std::string Name = ClassName() + "." + Info.Name;
    auto Form = TextForms().find(Name);
    if (Form != TextForms().end() && Form->second != TTextForm::CommaText) continue;
    const bool CommaText = Form != TextForms().end();
    const bool PercentEscaped = PercentEscapedProperties.count(Name) != 0;
    // The value as the property holds it: an entry of a comma text is quoted as one.
    auto Held = [&](const std::string& Value, TShape Shape) {
      const std::string Result = ValueOf(Info.Name, Value, Shape, ++Serial);
      return CommaText ? CommaTextEntry(Result) : Result;
    };

    std::vector<TShape> Shapes = {TShape::Text, TShape::File, TShape::Folder, TShape::Enciphered};
    if (IsList) Shapes.insert(Shapes.end(), {TShape::EntryValue, TShape::EntryName, TShape::SecondEntry});
    // The first variant under which the property reaches the command line.
    for (const auto& Variant : Variants) {
      bool Found = false, PlainReached = false;
      for (TShape Shape : Shapes) {
        // Text, file, folder and enciphered are tries of one plain value: the first that reaches is enough.
        const bool Plain = Shape == TShape::Text || Shape == TShape::File || Shape == TShape::Folder ||
                           Shape == TShape::Enciphered;
        if (Plain && PlainReached) continue;
        const std::string ControlHeld = Held(ControlValue, Shape);
        const TDryRun Control = Run(Info.Name, PropertyValue(Info.Name, IsList, Shape, ControlHeld), Variant);
        const int ControlCount = Control.Containing(ControlValue, PercentEscaped);
        const bool Secret = Shape == TShape::Text || Shape == TShape::Enciphered;
        if (Control.Ok && ControlCount == 0 && Secret && Control.Masked() > Base.Masked()) {
          Found = true;
          Reached.push_back(Info.Name + " (" + ShapeName(Shape) + " secret)" + VariantName(*Action, Variant));
          CheckSecret(Name, Info.Name, Control, Variant, [&](const std::string& Value) { return Held(Value, Shape); });
          break;
        }
        if (!Control.Ok || ControlCount == 0) continue;
        Found = true;
        PlainReached = PlainReached || Plain;
        const std::string Shown = " (" + ShapeName(Shape) + ")" + VariantName(*Action, Variant);
        Reached.push_back(Info.Name + Shown);
        for (const auto& Hostile : HostileValues) {
          const std::string Value = Held(Hostile, Shape);
          const TDryRun Row = Run(Info.Name, PropertyValue(Info.Name, IsList, Shape, Value), Variant);
          const std::string Where = Name + " = `" + Value + "`" + Shown;
          if (!Row.Ok) {
            if (!Row.NamesProperty(Info.Name))
              ADD_FAILURE() << Where << ": refused without naming the property." << Row.Shown();
            continue;
          }
          std::string Passed = Hostile;
          if (TrailingDelimiterDropped.count(Name) != 0 && Passed.back() == '\\') Passed.pop_back();
          const int Count = Row.Containing(Passed, PercentEscaped);
          if (Count != ControlCount || Row.Arguments.size() != Control.Arguments.size())
            ADD_FAILURE() << Where << ": the value is whole in " << Count << " argument(s) of "
                          << Row.Arguments.size() << "; the control value in " << ControlCount << " of "
                          << Control.Arguments.size() << "." << Row.Shown() << "\n  control:" << Control.Shown();
        }
        // One pair of double quotes around the whole value is the user's own
        // quoting: the tool gets what lies between, a file named so is used,
        // a folder taken from it holds no quote. A text is given as a path too.
        if (Shape == TShape::Enciphered || Shape == TShape::EntryValue || Shape == TShape::EntryName ||
            ToolSpelledProperties.count(Name) != 0)
          continue;
        const std::string Unquoted =
            ValueOf(Info.Name, "quo ted", Shape == TShape::Text ? TShape::File : Shape, ++Serial);
        const std::string Quoted = "\"" + Unquoted + "\"";
        const TDryRun Row = Run(
            Info.Name, PropertyValue(Info.Name, IsList, Shape, CommaText ? CommaTextEntry(Quoted) : Quoted), Variant);
        const std::string Where = Name + " = `" + Quoted + "`" + Shown;
        if (!Row.Ok) {
          // Only a value that is not a path may be refused, by name.
          if (Shape != TShape::Text || !Row.NamesProperty(Info.Name))
            ADD_FAILURE() << Where << ": a value in the user's quotes is refused." << Row.Shown();
          continue;
        }
        const int Count = Row.Containing(Unquoted, PercentEscaped);
        int WithQuotes =
            Row.Containing("\"" + Unquoted, PercentEscaped) + Row.Containing(Unquoted + "\"", PercentEscaped);
        for (const auto& Directory : Row.Directories) WithQuotes += Directory.find('"') != std::string::npos;
        if (Count != ControlCount || WithQuotes != 0 || Row.Arguments.size() != Control.Arguments.size())
          ADD_FAILURE() << Where << ": the value without its quotes is whole in " << Count << " argument(s) of "
                        << Row.Arguments.size() << ", with a quote in " << WithQuotes
                        << " argument(s) or starting folder(s); the control value in "
                        << ControlCount << " of " << Control.Arguments.size() << "." << Row.Shown()
                        << "\n  control:" << Control.Shown();
      }
      if (Found) break;
    }
  }
  std::cout << ClassName() << " reached by: " << Listed(Reached) << "\n";
}

INSTANTIATE_TEST_SUITE_P(ToolActions, CommandLineTableTest, ::testing::ValuesIn(ToolActionNames()),
                         [](const auto& Info) { return Info.param; });

// "Class.Property" as a test's name.
std::string PropertyTestName(const ::testing::TestParamInfo<std::string>& Info) {
  std::string Name = Info.param;
  std::replace(Name.begin(), Name.end(), '.', '_');
  return Name;
}

// Options typed as command-line text: each line split on its own, no
// argument holding a line break.
class OptionTextTest : public CommandLineTableTest {};

std::vector<std::string> OptionTextProperties() {
  std::vector<std::string> Names;
  for (const auto& [Name, Form] : TextForms())
    if (Form == TTextForm::OptionLines) Names.push_back(Name);
  return Names;
}

TEST_P(OptionTextTest, IsSplitLineByLine) {
  const std::string Property = GetParam().substr(GetParam().find('.') + 1);
  const std::string Lines = "/km:one \"two three\"\r\n/km:four \"open\r\n/km:five\r\n";
  const TDryRun Row = Run(Property, TKMValue(Lines));
  ASSERT_TRUE(Row.Ok) << GetParam() << Row.Shown();
  const auto& A = Row.Arguments;
  const std::vector<std::string> Expected = {"/km:one", "two three", "/km:four", "open", "/km:five"};
  EXPECT_NE(std::search(A.begin(), A.end(), Expected.begin(), Expected.end()), A.end()) << GetParam() << Row.Shown();
  for (const auto& Argument : A)
    EXPECT_EQ(Argument.find_first_of("\r\n"), std::string::npos) << GetParam() << Row.Shown();
}

INSTANTIATE_TEST_SUITE_P(Properties, OptionTextTest, ::testing::ValuesIn(OptionTextProperties()), PropertyTestName);

// Lines that go as written when they are one argument: whatever quotes a
// line holds, it stays one argument and injects none.
class ArgumentLineTest : public CommandLineTableTest {};

std::vector<std::string> ArgumentLineProperties() {
  std::vector<std::string> Names;
  for (const auto& [Name, Form] : TextForms())
    if (Form == TTextForm::ArgumentLines) Names.push_back(Name);
  return Names;
}

TEST_P(ArgumentLineTest, EachLineIsOneArgument) {
  const std::string Property = GetParam().substr(GetParam().find('.') + 1);
  const TDryRun Control = Run(Property, TKMValue(TKMStringVector{ControlValue}));
  ASSERT_TRUE(Control.Ok && Control.Containing(ControlValue, false) == 1) << GetParam() << Control.Shown();
  std::vector<std::string> Lines = HostileValues;
  Lines.push_back(R"(q="a b)");
  for (const auto& Line : Lines) {
    const TDryRun Row = Run(Property, TKMValue(TKMStringVector{Line}));
    if (!Row.Ok) {
      EXPECT_TRUE(Row.NamesProperty(Property)) << GetParam() << " = `" << Line << "`" << Row.Shown();
      continue;
    }
    EXPECT_EQ(Row.Arguments.size(), Control.Arguments.size())
        << GetParam() << " = `" << Line << "`" << Row.Shown() << "\n  control:" << Control.Shown();
  }
}

INSTANTIATE_TEST_SUITE_P(Properties, ArgumentLineTest, ::testing::ValuesIn(ArgumentLineProperties()), PropertyTestName);

} // namespace
