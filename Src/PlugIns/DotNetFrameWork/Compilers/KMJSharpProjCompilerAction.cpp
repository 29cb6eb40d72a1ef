#include "KMJSharpProjCompilerAction.h"

#include "RtlStrings.h"

void TKMJSProjCompilerAction::DefineProperties(TKMPropertyList& P) const {
  using T = TKMJSProjCompilerAction;
  TKMCustomJSharpCompilerAction::DefineProperties(P);
  P.Str("ProjectFile", &T::FProjectFile);
  P.Str("ConfigName", &T::FConfigName);
  P.Str("CFResGen", &T::FCFResGen);
  P.Str("LibLocations", &T::FLibLocations);
  P.Bool("CopyConfigFiles", &T::FCopyConfigFiles);
}

bool TKMJSProjCompilerAction::GenerateResponseFile(const std::string& ProjectDir, TStringList& List) {
  if (!FAdditionalOptions.empty() && !AddResponseOptionsLine(List, "Additional Options", FAdditionalOptions))
    return false;
  return TKMCustomJSharpCompilerAction::GenerateResponseFile(ProjectDir, List);
}

void TKMJSProjCompilerAction::LoadSettingsFromProjFile(const TXMLNode& Settings) {
  ProjectCompiler::LoadOutputSettings(*this, Reader(), Settings);
  FJSharpRootNamespace = ProjectValue("RootNamespace", Settings);
}

void TKMJSProjCompilerAction::LoadConfigCompilerOptionsFromProjFile(const TXMLNode& Config) {
  ProjectCompiler::LoadSharedConfigOptions(*this, Reader(), Config);
  FWarningLevel =
      ProjectCompiler::WarningLevelOf(TKMProjectFileReader::GetAttributeValueString("WarningLevel", Config));
  // Free option text, one line of the response file as it stands.
  FAdditionalOptions = ProjectValue("AdditionalOptions", Config);
}

bool TKMJSProjCompilerAction::DetectNameSpace(const std::string& SourceFile, std::string& Name) {
  using namespace ProjectCompiler;
  Name.clear();
  TStringList Lines;
  bool Result = false;
  if (ReadSourceLines(SourceFile, Lines)) {
    const std::string Marker = FormClassString();
    for (int I = 0; I < Lines.Count(); ++I) {
      const std::string Line = TabsToBlanks(Lines[I]);
      if (StartsStr("//", Trim(Line))) continue;
      const size_t Pos = Line.find(Marker);
      if (Pos == std::string::npos) continue;
      Name = WordAfter(Line, Pos + Marker.size());
      Result = true;
      break;
    }
  }
  // A project without a root namespace names its forms by class alone.
  if (!FJSharpRootNamespace.empty()) Name = FJSharpRootNamespace + "." + Name;
  return Result;
}
