// The project readers of the managed compilers: Visual Studio 2002/2003
// project files and C# Builder project files.
#include "KMDotNetManagedCompilerAction.h"

#include <cctype>

#include "KMHostUtils.h"
#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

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

std::string TKMManagedCompilerAction::UnMangleConfigName(const std::string& ConfigName) { return ConfigName; }

bool TKMManagedCompilerAction::LoadProjectFile(const std::string&) { return false; }
bool TKMManagedCompilerAction::LoadVisualStudioProjectFile(const std::string&) { return false; }
bool TKMManagedCompilerAction::LoadBorlandProjectFile(const std::string&) { return false; }

bool TKMManagedCompilerAction::LoadConfigListFromProject(const std::string& FileName, TStringList& List) {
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
    const std::string Lang = GetCompilerTypeInProjectFile(FileName);
    if (Lang.empty()) return true;
    Settings = Lang + "/Build/Settings/Config";
  }
  const TXMLNode Root = Document.DocumentElement();
  if (!Root) return true;
  for (const TXMLNode& Node : Root.SelectNodes(Settings)) List.Add(Node.GetAttribute("Name"));
  return true;
}

int TKMManagedCompilerAction::InternalDetectVSVersion(const TXMLNode&) { return 2; }
std::string TKMManagedCompilerAction::GetAttributeValueString(const std::string&, const TXMLNode&) { return {}; }
bool TKMManagedCompilerAction::GetAttributeValueBoolean(const std::string&, const TXMLNode&) { return false; }
std::string TKMManagedCompilerAction::GetOptionValueString(const std::string&, const TXMLNode&) { return {}; }
bool TKMManagedCompilerAction::GetOptionValueBoolean(const std::string&, const TXMLNode&) { return false; }
void TKMManagedCompilerAction::ProcessVSCompilerFile(const TXMLNode&, const std::string&) {}
void TKMManagedCompilerAction::ProcessBorlandCompilerFile(const TXMLNode&, const std::string&) {}
