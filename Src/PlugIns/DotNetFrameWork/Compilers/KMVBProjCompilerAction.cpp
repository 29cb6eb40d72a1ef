#include "KMVBProjCompilerAction.h"

#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

const char* const CompactExt = ".vbdproj";

// Name=True in a list of defines, in place of the entry's value or added.
void DefineTrue(TStringList& Defines, const std::string& Name) { Defines.SetValues(Name, "True"); }

} // namespace

void TKMVBProjCompilerAction::DefineProperties(TKMPropertyList& P) const {
  using T = TKMVBProjCompilerAction;
  TKMCustomVBDotNetCompilerAction::DefineProperties(P);
  P.Str("ProjectFile", &T::FProjectFile);
  P.Str("ConfigName", &T::FConfigName);
  P.Str("CFResGen", &T::FCFResGen);
  P.Str("LibLocations", &T::FLibLocations);
  P.Str("SDKPath", &T::FSDKPath);
  P.Bool("CopyConfigFiles", &T::FCopyConfigFiles);
}

std::string TKMVBProjCompilerAction::GetCompilerTypeInProjectFile(const std::string& FileName) const {
  return ProjectCompiler::HasExtension(FileName, CompactExt) ? "EVisualBasic" : "VisualBasic";
}

void TKMVBProjCompilerAction::AddScripts() {
  TKMCustomVBDotNetCompilerAction::AddScripts();
  RegisterScriptEvent("OnResolveProjectReference");
}

bool TKMVBProjCompilerAction::IsCompactFramework() const {
  return ProjectCompiler::HasExtension(FProjectFile, CompactExt);
}

void TKMVBProjCompilerAction::LoadSettingsFromProjFile(const TXMLNode& Settings) {
  FIcon = ListEntry(ToNativePath(ProjectValue("ApplicationIcon", Settings)));
  FKeyContainer = ProjectValue("AssemblyKeyContainerName", Settings);
  ProjectCompiler::LoadOutputSettings(*this, Reader(), Settings);
  FDelaySign = TKMProjectFileReader::GetAttributeValueBoolean("DelaySign", Settings);
  // Binary unless the project asks for Text.
  FOptionCompare = TKMProjectFileReader::GetAttributeValueString("OptionCompare", Settings) == "Text"
                       ? TVBDotNetOptionCompare::OptCompareText
                       : TVBDotNetOptionCompare::OptCompareBinary;
  FOptionExplicit = TKMProjectFileReader::GetAttributeValueBoolean("OptionExplicit", Settings);
  FOptionStrict = TKMProjectFileReader::GetAttributeValueBoolean("OptionStrict", Settings);
  FRootNameSpace = ProjectValue("RootNamespace", Settings);
  FMainClass = ProjectValue("StartupObject", Settings);
}

void TKMVBProjCompilerAction::LoadConfigCompilerOptionsFromProjFile(const TXMLNode& Config) {
  ProjectCompiler::LoadSharedConfigOptions(*this, Reader(), Config);
  FRemoveIntChecks = TKMProjectFileReader::GetAttributeValueBoolean("RemoveIntegerChecks", Config);
  TStringList Defines;
  Defines.SetCommaText(FDefines);
  if (TKMProjectFileReader::GetAttributeValueBoolean("DefineDebug", Config)) DefineTrue(Defines, "DEBUG");
  if (TKMProjectFileReader::GetAttributeValueBoolean("DefineTrace", Config)) DefineTrue(Defines, "TRACE");
  FDefines = Defines.CommaText();
}

bool TKMVBProjCompilerAction::LoadCompilerOtherSettings(const TXMLNode& Root) {
  FImports.clear();
  const std::string Lang = GetCompilerTypeInProjectFile(ExpandString(FProjectFile));
  for (const TXMLNode& Import : Root.SelectNodes(Lang + "/Build/Imports/Import")) {
    if (!FImports.empty()) FImports += ",";
    FImports += ProjectValue("Namespace", Import);
  }
  return true;
}

bool TKMVBProjCompilerAction::DetectNameSpace(const std::string& SourceFile, std::string& Name) {
  using namespace ProjectCompiler;
  Name.clear();
  TStringList Lines;
  bool Result = false;
  if (ReadSourceLines(SourceFile, Lines)) {
    std::string NameSpace;
    const std::string Marker = FormClassString();
    for (int I = 0; I < Lines.Count(); ++I) {
      const std::string Line = TabsToBlanks(Lines[I]);
      const std::string Trimmed = Trim(Line);
      if (StartsStr("'", Trimmed)) continue;
      if (StartsStr("namespace", LowerCase(Trimmed))) {
        NameSpace = WordAfter(Trimmed, 9);
        continue;
      }
      const size_t Pos = LowerCase(Line).find(Marker);
      if (Pos == std::string::npos) continue;
      const std::string Class = WordAfter(Line, Pos + Marker.size());
      Name = NameSpace.empty() ? Class : NameSpace + "." + Class;
      Result = true;
      break;
    }
  }
  if (!FRootNameSpace.empty()) Name = FRootNameSpace + "." + Name;
  return Result;
}

void TKMVBProjCompilerAction::AddCompilerArguments(ICommandLineBuilder& Builder) {
  TKMProjectCompilerAction::AddCompilerArguments(Builder);
  if (IsCompactFramework()) Builder.AddArgument("/netcf", "", TQuoteMode::WhenNeeded);
}
