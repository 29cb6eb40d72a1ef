#pragma once
// The project compilers' common part over a language compiler, and the
// helpers the languages share when they read a project.

#include <string>

#include "KMDotNetManagedCompilerAction.h"
#include "KMProjectFileReader.h"
#include "KMProjectLanguage.h"
#include "RtlPaths.h"

// What every project compiler adds to its language's compiler: it is given
// a project file and a configuration, and its project reader fills the
// compiler's settings from the project before the response file is written.
template <class TLanguage> class TKMProjectCompilerAction : public TLanguage, public IKMProjectLanguage {
public:
  std::string GetFormattedDescription() const override {
    return this->GetActionName() + " [ " + this->FProjectFile + " ]";
  }
  // The version of the project's language element; 2 when there is none.
  int DetectVSVersion(const TXMLNode& Root) override {
    const std::string Lang = this->GetCompilerTypeInProjectFile(this->ExpandString(this->FProjectFile));
    if (Lang.empty()) return IKMProjectLanguage::DetectVSVersion(Root);
    const TXMLNode Element = Root.SelectSingleNode(Lang);
    return Element ? TKMProjectFileReader::InternalDetectVSVersion(Element) : 2;
  }
  // The text that marks a class declaration in a source line.
  virtual std::string FormClassString() const = 0;

  // The reader that fills this compiler from its project.
  TKMProjectFileReader& Reader() { return FReader; }

protected:
  // The project directory and the files come from the project at run time:
  // only the project file and the configuration are checked.
  bool ValidateSources(IKMActionValidationError& Errors) override {
    bool Result = true;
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
  bool GetCommandLine(ICommandLineBuilder& Builder) override {
    std::string FileName;
    if (!this->TryExpandExpression("ProjectFile", this->FProjectFile, FileName, true)) return false;
    const bool Loaded = FReader.LoadProjectFile(FileName);
    // After the load: the reader resets the project directory.
    this->FProjectDir = ExtractFilePath(FileName);
    return Loaded && TLanguage::GetCommandLine(Builder);
  }
  // Values of the project being read, refused when they hold a line break.
  std::string ProjectValue(const std::string& Name, const TXMLNode& Element) const {
    return FReader.ProjectValue(Name, Element);
  }
  std::string ProjectOptionValue(const std::string& Name, const TXMLNode& OptionSet) const {
    return FReader.ProjectOptionValue(Name, OptionSet);
  }

private:
  TKMProjectFileReader FReader{*this, *this};
};

// Helpers of the project compilers.
namespace ProjectCompiler {

// The lower-cased extension of FileName is Ext.
bool HasExtension(const std::string& FileName, const char* Ext);
// "AssemblyName" and "OutputType" of a Visual Studio project's settings.
void LoadOutputSettings(TKMManagedCompilerAction& Action, const TKMProjectFileReader& Reader,
                        const TXMLNode& Settings);
// The configuration attributes every Visual Studio language reads.
void LoadSharedConfigOptions(TKMManagedCompilerAction& Action, const TKMProjectFileReader& Reader,
                             const TXMLNode& Config);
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
