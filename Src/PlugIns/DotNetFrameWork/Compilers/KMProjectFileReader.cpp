// The project reader: Visual Studio 2002/2003 project files and C# Builder
// project files.
#include "KMProjectFileReader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "KMDotNetManagedCompilerAction.h"
#include "KMHostUtils.h"
#include "KMProcess.h"
#include "KMProjectPaths.h"
#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

using namespace ProjectPaths;

// True when Text at Pos starts a predefined entity or a character reference.
bool StartsReference(const std::string& Text, size_t Pos) {
  static const char* const Entities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
  for (const char* Entity : Entities)
    if (Text.compare(Pos, std::char_traits<char>::length(Entity), Entity) == 0) return true;
  if (Text.compare(Pos, 2, "&#") != 0) return false;
  size_t I = Pos + 2;
  const bool Hex = I < Text.size() && Text[I] == 'x';
  if (Hex) ++I;
  const size_t Digits = I;
  while (I < Text.size() && (Hex ? std::isxdigit(static_cast<unsigned char>(Text[I])) != 0
                                 : std::isdigit(static_cast<unsigned char>(Text[I])) != 0))
    ++I;
  return I > Digits && I < Text.size() && Text[I] == ';';
}

} // namespace

// Visual Studio project files may hold bare ampersands; those become
// "&amp;" so the text parses. References already in the text stay.
std::string RepairProjectAmpersands(const std::string& Text) {
  std::string Result;
  Result.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '&' && !StartsReference(Text, I))
      Result += "&amp;";
    else
      Result += Text[I];
  }
  return Result;
}

namespace {

const char* const MSBuildNamespace = "http://schemas.microsoft.com/developer/msbuild/2003";

// A folder of the project file, absolute, with the trailing delimiter; the
// project's own folder when the value is empty.
std::string ProjectRelativeFolder(const std::string& Folder, const std::string& Path) {
  return IncludeTrailingPathDelimiter(Path.empty() ? Folder : ProjectRelativePath(Folder, Path));
}

const char* TargetExtension(TDotNetTarget Target) {
  switch (Target) {
  case TDotNetTarget::Exe:
  case TDotNetTarget::WindowsExe: return ".exe";
  case TDotNetTarget::Lib:
  case TDotNetTarget::Module: break;
  }
  return ".dll";
}

// A dry run creates nothing.
bool ForceFolder(TKMManagedCompilerAction& Action, const std::string& Dir) {
  if (Action.Context().DryRun || (ForceDirectories(Dir) && DirectoryExists(Dir))) return true;
  Action.SendMessage("Unable to create output directory : " + Dir, stError);
  return false;
}

void ReportParseError(TKMManagedCompilerAction& Action, const std::string& FileName, const TXMLDocument& Document) {
  const TXMLParseError& Error = Document.ParseError();
  Action.SendMessage("Error Loading Project File : " + FileName + "\r\n" + "Reason : " + Error.Reason + "\r\n" +
                         "Line   : " + std::to_string(Error.Line),
                     stError);
}

// The output folder (Value relative to the project's folder, created) and
// OutputFile in it: the assembly name, else the project file's name, with
// the target's extension. False (reported) when the folder cannot be made.
bool SetProjectOutput(TKMManagedCompilerAction& Action, const std::string& FileName, const std::string& Value,
                      std::string& OutputDir) {
  OutputDir = ProjectRelativeFolder(ProjectFolder(FileName), Value);
  if (!ForceFolder(Action, OutputDir)) return false;
  if (Action.FOutputFile.empty()) Action.FOutputFile = ExtractFileNameWithoutExt(FileName);
  Action.FOutputFile = OutputDir + Action.FOutputFile + TargetExtension(Action.FTarget);
  return true;
}

// The resource compiler, when there are files to compile; false (reported)
// otherwise.
bool FilesAndResGen(TKMProjectReferences& Steps, const TXMLNodeList& Files, std::string& ResGen) {
  if (Files.empty()) {
    Steps.Action().SendMessage("No Files to compile!", stError);
    return false;
  }
  ResGen = Steps.GetResgenPath();
  return !ResGen.empty();
}

// The first configuration named Config, ignoring case; none (reported)
// when there is no such configuration, or none at all.
TXMLNode SelectConfiguration(TKMManagedCompilerAction& Action, const TXMLNodeList& Nodes, const std::string& Config,
                             const std::string& Kind) {
  if (Nodes.empty()) {
    Action.SendMessage("Unable to load Config Nodes in project document", stError);
    return {};
  }
  for (const TXMLNode& Node : Nodes)
    if (AnsiSameText(TKMProjectFileReader::GetAttributeValueString("Name", Node), Config)) return Node;
  Action.SendMessage(Kind + " : " + Config + " - not found in project file", stError);
  return {};
}

std::string CopyFailureReason(const std::string& Target, int Error) {
  if (DirectoryExists(Target)) return "the target is a folder";
  if (FileIsReadOnly(Target)) return "the target is read-only";
  return Error != 0 ? SysErrorMessage(Error) : "the file could not be copied";
}

// The project's *.config files into the output folder; an application's
// app.config under the assembly's name. False (reported) when one fails.
bool CopyProjectConfigFiles(TKMManagedCompilerAction& Action, const std::string& ProjectPath,
                            const std::string& OutputPath, const std::string& AssemblyFile) {
  for (const TSearchRec& Entry : ListDirectory(ProjectPath, "*.config", faHidden)) {
    if ((Entry.Attr & faDirectory) != 0) continue;
    std::string Target;
    if (LowerCase(Entry.Name) == "app.config" && EndsStr(".exe", AssemblyFile)) {
      Target = OutputPath + AssemblyFile + ".config";
      Action.SendMessage("Copying : " + Entry.Name + " to " + Target, stInformation);
    } else {
      Target = OutputPath + Entry.Name;
      Action.SendMessage("Copying : " + Entry.Name + " to Output Folder : " + OutputPath, stInformation);
    }
    if (Action.Context().DryRun) continue;
    errno = 0;
    if (!CopyFile(ProjectPath + Entry.Name, Target, false)) {
      const int Error = errno;
      Action.SendMessage("Unable to copy " + Entry.Name + " to " + Target + " : " + CopyFailureReason(Target, Error),
                         stError);
      return false;
    }
  }
  return true;
}

} // namespace

TKMProjectFileReader::TKMProjectFileReader(TKMManagedCompilerAction& Action, IKMProjectLanguage& Language)
    : FAction(Action), FLanguage(Language), FReferences(*this) {}

std::string TKMProjectFileReader::UnMangleConfigName(const std::string& ConfigName) const {
  const auto Bar = ConfigName.find('|');
  if (Bar == std::string::npos) return ConfigName;
  const std::string Config = ConfigName.substr(0, Bar);
  const std::string Platform = ConfigName.substr(Bar + 1);
  if (Platform == (FAction.IsCompactFramework() ? "Pocket PC" : ".NET")) return Config;
  return Platform + "\\" + Config;
}

bool TKMProjectFileReader::LoadProjectFile(const std::string& FileName) {
  if (UpperCase(ExtractFileExt(FileName)) == ".BDSPROJ") return LoadBorlandProjectFile(FileName);
  return LoadVisualStudioProjectFile(FileName);
}

bool TKMProjectFileReader::ReadProject(const std::string& FileName,
                                           bool (TKMProjectFileReader::*Reader)(const std::string&)) {
  FLoadingProjectFile = FileName;
  try {
    const bool Result = (this->*Reader)(FileName);
    FLoadingProjectFile.clear();
    return Result;
  } catch (const EProjectValueError& E) {
    FLoadingProjectFile.clear();
    FAction.SendMessage(E.Message(), stError);
    return false;
  } catch (...) {
    FLoadingProjectFile.clear();
    throw;
  }
}

namespace {
// The element as a refusal names it: its tag, and its name when it has one.
std::string ElementText(const TXMLNode& Element) {
  const std::string Name = TKMProjectFileReader::GetAttributeValueString("Name", Element);
  return Element.NodeName() + (Name.empty() ? std::string() : " named " + Name);
}
} // namespace

std::string TKMProjectFileReader::ProjectValue(const std::string& Name, const TXMLNode& Element) const {
  std::string Value = GetAttributeValueString(Name, Element);
  if (Value.find_first_of("\r\n") == std::string::npos) return Value;
  throw EProjectValueError("Project file " + FLoadingProjectFile + " : the attribute " + Name + " of the element " +
                           ElementText(Element) +
                           " holds a line break, which cannot be passed to the compiler or its tools");
}

std::string TKMProjectFileReader::ProjectOptionValue(const std::string& Name, const TXMLNode& OptionSet) const {
  std::string Value = GetOptionValueString(Name, OptionSet);
  if (Value.find_first_of("\r\n") == std::string::npos) return Value;
  throw EProjectValueError("Project file " + FLoadingProjectFile + " : the option " + Name + " of the element " +
                           ElementText(OptionSet) +
                           " holds a line break, which cannot be passed to the compiler or its tools");
}

bool TKMProjectFileReader::LoadVisualStudioProjectFile(const std::string& FileName) {
  return ReadProject(FileName, &TKMProjectFileReader::ReadVisualStudioProjectFile);
}

bool TKMProjectFileReader::LoadBorlandProjectFile(const std::string& FileName) {
  return ReadProject(FileName, &TKMProjectFileReader::ReadBorlandProjectFile);
}

bool TKMProjectFileReader::ReadVisualStudioProjectFile(const std::string& FileName) {
  std::string Config;
  if (!FAction.TryExpandExpression("ConfigName", FAction.FConfigName, Config, true)) return false;
  const std::string ProjectPath = ProjectFolder(FileName);
  FAction.ResetOptions();
  FAction.FSettingsFromProject = true;
  const std::string SdkDir = FAction.IsCompactFramework() && !FAction.FSDKPath.empty()
                                 ? IncludeTrailingPathDelimiter(FAction.FSDKPath)
                                 : std::string();

  std::string Text;
  try {
    Text = TFileReader::LoadFromFile(FileName);
  } catch (const Exception& E) {
    FAction.SendMessage("Error Opening Project File : " + E.Message(), stError);
    return false;
  }
  // Only for a project that exists: no folders are left for a wrong name.
  if (!FAction.Context().DryRun) ForceDirectories(ProjectPath + "obj");
  TXMLDocument Document;
  Document.SetPreserveWhiteSpace(false);
  if (!Document.LoadXML(RepairProjectAmpersands(Text))) {
    ReportParseError(FAction, FileName, Document);
    return false;
  }
  const TXMLNode Root = Document.DocumentElement();
  const int Version = Root ? FLanguage.DetectVSVersion(Root) : 2;
  if (Version == 2) {
    if (Root && StartsStr(MSBuildNamespace, Root.GetAttribute("xmlns")))
      FAction.SendMessage(ExtractFileName(FileName) +
                      " is a Visual Studio 2005 project file (MSBuild.) It needs to be compiled with the MSBuild "
                      "action.",
                  stError);
    else
      FAction.SendMessage("Invalid Visual Studio Project Version", stError);
    return false;
  }

  const std::string Lang = FLanguage.GetCompilerTypeInProjectFile(FileName);
  const TXMLNode Settings = Root.SelectSingleNode(Lang + "/Build/Settings");
  if (!Settings) {
    FAction.SendMessage("Unable to find Settings node in project document", stError);
    return false;
  }
  const std::string AssemblyFile =
      ProjectValue("AssemblyName", Settings) +
      (SameText(GetAttributeValueString("OutputType", Settings), "Library") ? ".dll" : ".exe");
  const std::string KeyFile =
      ProjectRelativePath(ProjectPath, ProjectValue("AssemblyOriginatorKeyFile", Settings));
  const std::string Platform = GetAttributeValueString("Name", Settings.SelectSingleNode("Platform"));
  FLanguage.LoadSettingsFromProjFile(Settings);

  const TXMLNodeList Configs = Settings.ChildElements("Config");
  const TXMLNode Selected = SelectConfiguration(FAction, Configs, Config, "Configuration");
  if (!Selected) return false;
  FLanguage.LoadConfigCompilerOptionsFromProjFile(Selected);
  std::string OutputPath;
  if (!SetProjectOutput(FAction, FileName, ProjectValue("OutputPath", Selected), OutputPath)) return false;

  FAction.SendMessage("Resolving References....", stInformation);
  const TKMProjectReferences::TProjectReferenceContext RefContext{Version, Platform, OutputPath,
                                                                  SdkDir,  KeyFile,  ProjectPath};
  for (const TXMLNode& Reference : Root.SelectNodes(Lang + "/Build/References/Reference"))
    if (!FReferences.ResolveReference(Reference, RefContext)) return false;

  const TXMLNodeList Files = Root.SelectNodes(Lang + "/Files/Include/File");
  std::string ResGen;
  if (!FilesAndResGen(FReferences, Files, ResGen)) return false;
  const auto Process = FReferences.NewProjectToolProcess();
  const std::string ObjDir = ProjectPath + "obj" + PathDelim + ToNativePath(UnMangleConfigName(Config)) + PathDelim;
  if (!ForceFolder(FAction, ObjDir)) return false;
  for (const TXMLNode& File : Files) {
    const std::string BuildAction = GetAttributeValueString("BuildAction", File);
    if (BuildAction == "Compile")
      ProcessVSCompilerFile(File, FileName);
    else if (BuildAction == "EmbeddedResource" &&
             !FReferences.ProcessVSEmbeddedResource(AssemblyFile, ResGen, OutputPath, *Process, File, FileName, ObjDir))
      return false;
  }

  if (!FLanguage.LoadCompilerOtherSettings(Root)) {
    FAction.SendMessage("Error loading compiler setttings!", stError);
    return false;
  }
  return !FAction.FCopyConfigFiles || CopyProjectConfigFiles(FAction, ProjectPath, OutputPath, AssemblyFile);
}

bool TKMProjectFileReader::ReadBorlandProjectFile(const std::string& FileName) {
  std::string Config;
  if (!FAction.TryExpandExpression("ConfigName", FAction.FConfigName, Config, true)) return false;
  const std::string ProjectPath = ProjectFolder(FileName);
  FAction.ResetOptions();
  FAction.FSettingsFromProject = true;

  TXMLDocument Document;
  Document.SetPreserveWhiteSpace(false);
  if (!Document.Load(FileName)) {
    ReportParseError(FAction, FileName, Document);
    return false;
  }
  const TXMLNode Root = Document.DocumentElement();
  const TXMLNode Options = Root ? Root.SelectSingleNode("CSharp.Personality/Options") : TXMLNode();
  if (!Options) {
    FAction.SendMessage("Unable to find Settings node in project document", stError);
    return false;
  }
  const TXMLNodeList Sets = Options.ChildElements("OptionsSet");
  const TXMLNode Selected = SelectConfiguration(FAction, Sets, Config, "OptionSet");
  if (!Selected) return false;
  FLanguage.LoadConfigCompilerOptionsFromProjFile(Selected);
  std::string OutputDir;
  if (!SetProjectOutput(FAction, FileName, ProjectOptionValue("OutputDirectory", Selected), OutputDir)) return false;

  const TXMLNodeList Files = Root.SelectNodes("CSharp.Personality/FileList/File");
  std::string ResGen;
  if (!FilesAndResGen(FReferences, Files, ResGen)) return false;
  const auto Process = FReferences.NewProjectToolProcess();
  Process->SetExecutable(ResGen);
  Process->SetWorkingDirectory(ProjectPath);
  const std::string ObjDir = ProjectPath + "obj" + PathDelim + Config + PathDelim;
  if (!ForceFolder(FAction, ObjDir)) return false;

  static const std::vector<std::string> ImageContainers{"jpg", "jpeg", "bmp", "gif", "png", "icon", "cur", "dib"};
  for (const TXMLNode& File : Files) {
    const std::string Container = GetAttributeValueString("ContainerId", File);
    const std::string Name = ProjectValue("FileName", File);
    if (Container == "CSharpCompiler") {
      ProcessBorlandCompilerFile(File, FileName);
    } else if (Container == "ResXCompiler") {
      if (!FReferences.ProcessBorlandEmbeddedResource(*Process, File, FileName, ObjDir)) return false;
    } else if (Container == "DotNetAssemblyCompiler") {
      const bool HasDll = UpperCase(Name).find(".DLL") != std::string::npos;
      AppendEntry(FAction.FReferences, ToNativePath(Name) + (HasDll ? "" : ".dll"));
    } else if (std::find(ImageContainers.begin(), ImageContainers.end(), LowerCase(Container)) !=
               ImageContainers.end()) {
      AppendEntry(FAction.FResources, ProjectRelativePath(ProjectPath, Name));
    }
  }
  return true;
}

bool TKMProjectFileReader::LoadConfigListFromProject(const std::string& FileName, TStringList& List) {
  List.Clear();
  if (!FileExists(FileName)) return false;
  TXMLDocument Document;
  Document.SetPreserveWhiteSpace(false);
  std::string Settings;
  if (UpperCase(ExtractFileExt(FileName)) == ".BDSPROJ") {
    if (!Document.Load(FileName)) return false;
    Settings = "CSharp.Personality/Options/OptionsSet";
  } else {
    std::string Text;
    try {
      Text = TFileReader::LoadFromFile(FileName);
    } catch (const Exception&) {
      return false;
    }
    if (!Document.LoadXML(RepairProjectAmpersands(Text))) return false;
    const std::string Lang = FLanguage.GetCompilerTypeInProjectFile(FileName);
    if (Lang.empty()) return true;
    Settings = Lang + "/Build/Settings/Config";
  }
  const TXMLNode Root = Document.DocumentElement();
  if (!Root) return true;
  for (const TXMLNode& Node : Root.SelectNodes(Settings)) List.Add(Node.GetAttribute("Name"));
  return true;
}

int TKMProjectFileReader::InternalDetectVSVersion(const TXMLNode& Element) {
  if (!Element || !Element.HasAttribute("SchemaVersion")) return 2;
  return Element.GetAttribute("SchemaVersion") == "1.0" ? 0 : 1;
}

std::string TKMProjectFileReader::GetAttributeValueString(const std::string& Name, const TXMLNode& Element) {
  return Element && Element.HasAttribute(Name) ? Element.GetAttribute(Name) : std::string();
}

bool TKMProjectFileReader::GetAttributeValueBoolean(const std::string& Name, const TXMLNode& Element) {
  const std::string Value = UpperCase(GetAttributeValueString(Name, Element));
  return Value == "TRUE" || Value == "ON";
}

// The names are compared here, not in an XPath built from Name.
std::string TKMProjectFileReader::GetOptionValueString(const std::string& Name, const TXMLNode& Element) {
  if (!Element) return {};
  for (const TXMLNode& Option : Element.SelectNodes("Options/Options"))
    if (Option.GetAttribute("Name") == Name) return Option.Text();
  return {};
}

bool TKMProjectFileReader::GetOptionValueBoolean(const std::string& Name, const TXMLNode& Element) {
  return UpperCase(GetOptionValueString(Name, Element)) == "TRUE";
}

void TKMProjectFileReader::ProcessVSCompilerFile(const TXMLNode& FileElement, const std::string& ProjectFile) {
  std::string Path = ProjectValue("Link", FileElement);
  if (Path.empty()) Path = ProjectValue("RelPath", FileElement);
  AppendEntry(FAction.FFiles, ProjectRelativePath(ProjectFolder(ProjectFile), Path), ";");
}

void TKMProjectFileReader::ProcessBorlandCompilerFile(const TXMLNode& FileElement,
                                                          const std::string& ProjectFile) {
  AppendEntry(FAction.FFiles, ProjectRelativePath(ProjectFolder(ProjectFile), ProjectValue("FileName", FileElement)),
              ";");
}
