#pragma once

#include <string>

#include "KMDotNetManagedCompilerAction.h"
#include "RtlPaths.h"

// What every project compiler adds to its language's compiler: it is given
// a project file and a configuration, and reads the project before the
// response file is written.
template <class TLanguage> class TKMProjectCompilerAction : public TLanguage {
public:
  std::string GetFormattedDescription() const override {
    return this->GetActionName() + " [ " + this->FProjectFile + " ]";
  }
  // The project directory and the files come from the project at run time:
  // only the project file and the configuration are checked.
  bool Validate(IKMActionValidationError& Errors) override {
    bool Result = TKMManagedCompilerAction::Validate(Errors);
    if (this->FProjectFile.empty()) {
      Errors.AddError("Project File", "Project file has not been set");
      Result = false;
    }
    if (this->FConfigName.empty()) {
      Errors.AddError("Configuration", "The configuration to use has not been set");
      Result = false;
    }
    return Result;
  }
  // The version of the project's language element; 2 when there is none.
  int DetectVSVersion(const TXMLNode& Root) override {
    const std::string Lang = this->GetCompilerTypeInProjectFile(this->ExpandString(this->FProjectFile));
    if (Lang.empty()) return TLanguage::DetectVSVersion(Root);
    const TXMLNode Element = Root.SelectSingleNode(Lang);
    return Element ? this->InternalDetectVSVersion(Element) : 2;
  }
  // The text that marks a class declaration in a source line.
  virtual std::string FormClassString() const = 0;

protected:
  bool GetCommandLine(ICommandLineBuilder& Builder) override {
    std::string FileName;
    if (!this->TryExpandExpression("ProjectFile", this->FProjectFile, FileName, true)) return false;
    const bool Loaded = this->LoadProjectFile(FileName);
    AddProjectArguments(Builder);
    // After the load: the reader resets the project directory.
    this->FProjectDir = ExtractFilePath(FileName);
    // The shared response-file compile: the language's own command-line
    // switches come from AddProjectArguments.
    return Loaded && TKMManagedCompilerAction::GetCommandLine(Builder);
  }
  // Arguments that go ahead of the response file.
  virtual void AddProjectArguments(ICommandLineBuilder&) {}
};

// Helpers of the project compilers.
namespace ProjectCompiler {

// The lower-cased extension of FileName is Ext.
bool HasExtension(const std::string& FileName, const char* Ext);
// "AssemblyName" and "OutputType" of a Visual Studio project's settings.
void LoadOutputSettings(TKMManagedCompilerAction& Action, const TXMLNode& Settings);
// The configuration attributes every Visual Studio language reads.
void LoadSharedConfigOptions(TKMManagedCompilerAction& Action, const TXMLNode& Config);
// "1" to "4" give the warning levels 1 to 4, anything else none.
TDotNetWarningLevels WarningLevelOf(const std::string& Value);
// The lines of a source file; false when it cannot be read.
bool ReadSourceLines(const std::string& FileName, TStringList& Lines);
// The namespace, then the first class declared after it (a line holding
// ClassMarker): Name is "namespace.class". False, with Name holding the
// namespace or empty, when there is none.
bool DetectCSharpNameSpace(const std::string& SourceFile, const std::string& ClassMarker, std::string& Name);
// The first word of Text after Pos, blanks skipped, ending at a blank or at
// one of Stops.
std::string WordAfter(const std::string& Text, size_t Pos, const char* Stops = "");
// Tabs as blanks.
std::string TabsToBlanks(std::string Text);

} // namespace ProjectCompiler
