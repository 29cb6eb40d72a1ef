#pragma once
// The project reader of the project compilers: fills the compiler's fields
// from a Visual Studio 2002/2003 project or a C# Builder project, with the
// language's part asked of IKMProjectLanguage and references and resources
// handed to TKMProjectReferences.

#include <string>

#include "KMProjectLanguage.h"
#include "KMProjectReferences.h"
#include "KMXml.h"
#include "RtlException.h"
#include "RtlStringList.h"

class TKMManagedCompilerAction;

class TKMProjectFileReader {
public:
  TKMProjectFileReader(TKMManagedCompilerAction& Action, IKMProjectLanguage& Language);
  TKMProjectFileReader(const TKMProjectFileReader&) = delete;
  TKMProjectFileReader& operator=(const TKMProjectFileReader&) = delete;

  TKMManagedCompilerAction& Action() const { return FAction; }
  IKMProjectLanguage& Language() const { return FLanguage; }
  // The reference and resource steps of a load.
  TKMProjectReferences& References() { return FReferences; }

  // Each answers true when the compiler fields are filled from the project
  // and the run may go on; every false is reported.
  bool LoadProjectFile(const std::string& FileName);
  bool LoadVisualStudioProjectFile(const std::string& FileName);
  bool LoadBorlandProjectFile(const std::string& FileName);
  // The project's configuration names, in document order; false when the
  // file is missing or does not parse (List is then empty).
  bool LoadConfigListFromProject(const std::string& FileName, TStringList& List);
  // "Config|Platform" as the obj folder's name: the configuration alone for
  // the ".NET" platform ("Pocket PC" for the Compact Framework), else
  // Platform + "\" + Config.
  std::string UnMangleConfigName(const std::string& ConfigName) const;

  static int InternalDetectVSVersion(const TXMLNode& Element);
  static std::string GetAttributeValueString(const std::string& Name, const TXMLNode& Element);
  static bool GetAttributeValueBoolean(const std::string& Name, const TXMLNode& Element);
  // The text of the option entry "Options/Options" named Name below Element.
  static std::string GetOptionValueString(const std::string& Name, const TXMLNode& Element);
  static bool GetOptionValueBoolean(const std::string& Name, const TXMLNode& Element);
  // An attribute whose value goes on to the compiler or a tool: a line break
  // in it raises EProjectValueError (naming the project file, the element
  // and the attribute), which fails the load.
  std::string ProjectValue(const std::string& Name, const TXMLNode& Element) const;
  // The same for an option entry of a C# Builder option set.
  std::string ProjectOptionValue(const std::string& Name, const TXMLNode& OptionSet) const;

  void ProcessVSCompilerFile(const TXMLNode& FileElement, const std::string& ProjectFile);
  void ProcessBorlandCompilerFile(const TXMLNode& FileElement, const std::string& ProjectFile);

private:
  // Runs one of the readers below for FileName; a value it refuses
  // (EProjectValueError) is reported and fails the load.
  bool ReadProject(const std::string& FileName, bool (TKMProjectFileReader::*Reader)(const std::string&));
  bool ReadVisualStudioProjectFile(const std::string& FileName);
  bool ReadBorlandProjectFile(const std::string& FileName);

  TKMManagedCompilerAction& FAction;
  IKMProjectLanguage& FLanguage;
  TKMProjectReferences FReferences;
  // The project file being read (for the refusals of ProjectValue).
  std::string FLoadingProjectFile;
};

// A value of a project file that cannot go on to the compiler.
class EProjectValueError : public Exception {
public:
  using Exception::Exception;
};

// A Visual Studio project text with every "&" that starts no entity or
// character reference escaped, so that it parses.
std::string RepairProjectAmpersands(const std::string& Text);
