#pragma once
// What a project reader asks of the project compiler whose project it
// reads: the language's element in the project file and what the language
// takes from the project's settings, its configuration and the rest of the
// document. The project compilers implement it; the plain compilers do not.

#include <string>

#include "KMXml.h"

class IKMProjectLanguage {
public:
  virtual ~IKMProjectLanguage() = default;
  // The open-dialog filter of the project files.
  virtual std::string GetProjectFilter() const = 0;
  // The language element of a Visual Studio project ("CSHARP", ...); empty
  // for a format without one.
  virtual std::string GetCompilerTypeInProjectFile(const std::string& FileName) const = 0;
  // 0 Visual Studio 2002, 1 Visual Studio 2003, 2 unknown.
  virtual int DetectVSVersion(const TXMLNode&) { return 2; }
  virtual void LoadSettingsFromProjFile(const TXMLNode&) {}
  virtual void LoadConfigCompilerOptionsFromProjFile(const TXMLNode&) {}
  virtual bool LoadCompilerOtherSettings(const TXMLNode&) { return true; }
  // The full class name of the form in SourceFile, for its .resx.
  virtual bool DetectNameSpace(const std::string&, std::string&) { return false; }
};
