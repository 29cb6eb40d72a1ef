#include "KMDotNetComRefAction.h"

#include <charconv>
#include <optional>
#include <vector>

#include "KMXml.h"
#include "Registry.h"
#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

// An element's name without its namespace prefix.
std::string LocalName(const TXMLNode& Node) {
  std::string Name = Node.NodeName();
  const size_t Colon = Name.find(':');
  return Colon == std::string::npos ? Name : Name.substr(Colon + 1);
}

std::vector<TXMLNode> Children(const TXMLNode& Parent, const std::string& Name) {
  std::vector<TXMLNode> Result;
  for (const TXMLNode& Child : Parent.ChildElements())
    if (LocalName(Child) == Name) Result.push_back(Child);
  return Result;
}

// The elements at the end of Path below Parent, matched by local name.
std::vector<TXMLNode> Descend(const TXMLNode& Parent, const std::vector<std::string>& Path, size_t Level = 0) {
  if (Level == Path.size()) return {Parent};
  std::vector<TXMLNode> Result;
  for (const TXMLNode& Child : Children(Parent, Path[Level]))
    for (TXMLNode& Found : Descend(Child, Path, Level + 1)) Result.push_back(std::move(Found));
  return Result;
}

TXMLNode FirstChild(const TXMLNode& Parent, const std::string& Name) {
  std::vector<TXMLNode> Found = Children(Parent, Name);
  return Found.empty() ? TXMLNode() : Found.front();
}

// A hexadecimal version part; anything that is not one counts as 0.
unsigned HexPart(const std::string& Text) {
  unsigned Value = 0;
  const char* End = Text.data() + Text.size();
  const auto [Ptr, Ec] = std::from_chars(Text.data(), End, Value, 16);
  return Ec == std::errc() && Ptr == End ? Value : 0;
}

struct TVersionKey {
  std::string Name;
  unsigned Major = 0;
  unsigned Minor = 0;
};

} // namespace

void TKMDotNetComReferenceFixAction::DefineProperties(TKMPropertyList& P) const {
  TKMAction::DefineProperties(P);
  using T = TKMDotNetComReferenceFixAction;
  P.Str("ProgID", &T::FProgID);
  P.Str("ReferenceName", &T::FReferenceName);
  P.Str("ProjectFile", &T::FProjectFile);
}

std::string TKMDotNetComReferenceFixAction::GetFormattedDescription() const {
  return GetActionName() + " [ " + FProjectFile + " ]";
}

std::string TKMDotNetComReferenceFixAction::ProjectTypeFromFileExt(const std::string& FileName) {
  const std::string Ext = LowerCase(ExtractFileExt(FileName));
  if (Ext == ".csproj") return "CSHARP";
  if (Ext == ".vbproj") return "VisualBasic";
  if (Ext == ".vjsproj") return "VISUALJSHARP";
  return {};
}

bool TKMDotNetComReferenceFixAction::Execute() {
  std::string ProgID, ReferenceName, Project;
  if (!TryExpandExpression("ProgID", FProgID, ProgID, true) ||
      !TryExpandExpression("ReferenceName", FReferenceName, ReferenceName, true) ||
      !TryExpandExpression("ProjectFile", FProjectFile, Project, true))
    return false;

  auto Fail = [this](const std::string& Text) {
    SendMessage(Text, stError);
    return false;
  };
  auto NoUpdate = [&](const std::string& Text) {
    SendMessage(Text, stError);
    return Fail("Unable to update reference!");
  };

  const std::string Language = ProjectTypeFromFileExt(Project);
  if (Language.empty()) return Fail("Project type is not supported by this action!");
  if (FileIsReadOnly(Project)) return Fail("Cannot update project file, file is read only");
  if (!FileExists(Project)) return Fail("Project file not found : " + Project);

  TRegistry Registry(KEY_READ);
  Registry.SetRootKey(HKEY_CLASSES_ROOT);
  SendMessage("Checking registry for CLSID...");
  if (!Registry.OpenKeyReadOnly(ProgID + "\\Clsid")) return Fail("Unable to find ProgID : " + ProgID + " in Registry.");
  const std::string CLSID = Registry.ReadString("");
  Registry.CloseKey();
  SendMessage("Found CLSID : " + CLSID);
  SendMessage("Checking for TypeLib Guid...");
  if (!Registry.OpenKeyReadOnly("CLSID\\" + CLSID + "\\TypeLib"))
    return Fail("Unable to find TypeLib Entry for : " + ProgID + " in Registry.");
  const std::string LibGuid = Registry.ReadString("");
  Registry.CloseKey();
  SendMessage("Found typelib guid : " + LibGuid);

  const std::string LibKey = "TypeLib\\" + LibGuid;
  if (!Registry.OpenKeyReadOnly(LibKey)) return Fail("Unable to update reference!");
  SendMessage("Checking for current version of TypeLib in registry  key : " + LibKey);
  const std::vector<std::string> Names = Registry.GetKeyNames();
  Registry.CloseKey();
  if (Names.empty()) return NoUpdate("No version keys found under : " + LibKey);

  // (major, minor) compared as integers; the first of equal ranks wins and
  // 0.0 never does.
  std::optional<TVersionKey> Best;
  for (const std::string& Name : Names) {
    SendMessage("Processing Key : " + Name);
    const size_t Dot = Name.find('.');
    if (Dot == std::string::npos) continue;
    TVersionKey Key{Name, HexPart(Name.substr(0, Dot)), HexPart(Name.substr(Dot + 1))};
    const auto Rank = [](const TVersionKey& K) { return std::pair(K.Major, K.Minor); };
    if (Rank(Key) > (Best ? Rank(*Best) : std::pair(0u, 0u))) Best = Key;
  }
  if (!Best) return NoUpdate("Unable to determine current version of TypeLib...");
  SendMessage("Found current version : " + Best->Name);
  const std::string Major = std::to_string(Best->Major), Minor = std::to_string(Best->Minor);

  SendMessage("Found TypeLib information, updating project reference..");
  TXMLDocument Doc;
  if (!Doc.Load(Project)) {
    SendMessage("Error Loading project file", stError);
    return Fail(Doc.ParseError().Reason);
  }
  const TXMLNode Root = Doc.DocumentElement();
  auto Done = [&] {
    Doc.Save(Project);
    SendMessage("Project Reference for " + ReferenceName + " Updated OK.", stSuccess);
    return true;
  };

  if (Root && LocalName(Root) == "VisualStudioProject")
    for (TXMLNode Ref : Descend(Root, {Language, "Build", "References", "Reference"}))
      if (Ref.GetAttribute("Name") == ReferenceName && Ref.GetAttribute("WrapperTool") == "tlbimp") {
        Ref.SetAttribute("Guid", LibGuid);
        Ref.SetAttribute("VersionMajor", Major);
        Ref.SetAttribute("VersionMinor", Minor);
        return Done();
      }

  if (Root && LocalName(Root) == "Project")
    for (TXMLNode Ref : Descend(Root, {"ItemGroup", "COMReference"})) {
      if (!Ref.HasAttribute("Include") || Ref.GetAttribute("Include") != ReferenceName) continue;
      TXMLNode Guid = FirstChild(Ref, "Guid");
      TXMLNode VersionMajor = FirstChild(Ref, "VersionMajor");
      TXMLNode VersionMinor = FirstChild(Ref, "VersionMinor");
      if (!Guid) return Fail("Unable to locate guid key in reference!");
      if (!VersionMajor) return Fail("Unable to locate VersionMajor key in reference!");
      if (!VersionMinor) return Fail("Unable to locate VersionMinor key in reference!");
      Guid.SetText(LibGuid);
      VersionMajor.SetText(Major);
      VersionMinor.SetText(Minor);
      return Done();
    }

  return Fail("Unable to locate reference in project file!");
}
