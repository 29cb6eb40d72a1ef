#include "KMAssemblyInfoToPropertySetAction.h"

#include "KMProjectObjects.h"
#include "RtlFiles.h"
#include "RtlStrings.h"

void TAssemblyInfoToPropSetAction::DefineProperties(TKMPropertyList& P) const {
  TPropertySetBaseAction::DefineProperties(P);
  using T = TAssemblyInfoToPropSetAction;
  P.Str("AssemblyInfoPath", &T::FAssemblyInfoPath);
  P.Bool("FailIncompleteVersion", &T::FFailIncompleteVersion);
  P.Bool("FailNoProperties", &T::FFailNoProperties);
}

std::string TAssemblyInfoToPropSetAction::GetFormattedDescription() const {
  return "Load [ " + FAssemblyInfoPath + " ] to [ " + FPropertySetName + " ]";
}

void TAssemblyInfoToPropSetAction::AssemblyInfoProcessMessage(const std::string& Text) {
  SendMessage(Text, stInformation);
}

bool TAssemblyInfoToPropSetAction::HasValue(const std::string& Name) const {
  for (const auto& Item : *FValues)
    if (Item.first == Name) return true;
  return false;
}

// ------------------------------------------------------------ collecting

void TAssemblyInfoToPropSetAction::AssemblyInfoProcessEntry(const std::string&, const std::string& Name,
                                                            std::string& Value) {
  if (!FValues || Name.find("Assembly") == std::string::npos) return;
  TKMRegEx& NameRegEx = FNameRegEx;
  NameRegEx.Compile("^Assembly(.+?)(?:Attribute)?$", false);
  if (!NameRegEx.Match(Name)) return;
  const std::string X = NameRegEx.Group(1);
  if (X == "Version" || X == "VersionAttribute")
    ReadVersion("AssemblyVersion", "", Value);
  else if (X == "FileVersion" || X == "FileVersionAttribute")
    ReadVersion("AssemblyFileVersion", "File", Value);
  else
    FValues->emplace_back(X, Value);
}

void TAssemblyInfoToPropSetAction::ReadVersion(const std::string& Kind, const std::string& Prefix,
                                               const std::string& RawValue) {
  const std::string Version = ReplaceStr(StripQuotes(RawValue), ".*", "");
  TKMRegEx& VersionRegEx = FVersionRegEx;
  VersionRegEx.Compile(R"((\d+)\.(\d+)\.?(\d+)?\.?(\d+)?)", true);
  if (!VersionRegEx.Match(Version)) throw EFailAction("Unable to parse " + Kind + " string : " + RawValue);
  int Parts = 0;
  while (Parts < 4 && VersionRegEx.GroupMatched(Parts + 1)) ++Parts;
  if (FFailIncompleteVersion && Parts < 4)
    throw EFailAction("Failing because " + Kind + " string is not a complete version number : " + RawValue);
  const char* const Names[] = {"MajorVersion", "MinorVersion", "BuildVersion", "RevisionVersion"};
  for (int I = 0; I < 4; ++I) FValues->emplace_back(Prefix + Names[I], I < Parts ? VersionRegEx.Group(I + 1) : "0");
}

// ------------------------------------------------------------ the operation

void TAssemblyInfoToPropSetAction::ReadFile() {
  std::string Path;
  try {
    Path = ExpandExpression(FAssemblyInfoPath, true);
  } catch (const std::exception& E) {
    throw EFailAction(std::string("Could not expand AssemblyInfo Path : ") + E.what());
  }
  if (!FileExists(Path)) throw EFailAction("AssemblyInfo file not found : " + Path);
  SendMessage("Scanning AssemblyInfo file " + Path, stInformation);
  IOrlixAssemblyInfoUpdaterRef Updater = NewAssemblyInfoUpdater();
  Updater->SetCallBack(this);
  Updater->ProcessFile(Path, false, true, false);
  if (FFailIncompleteVersion && !HasValue("MajorVersion")) throw EFailAction("No AssemblyVersion attribute was found.");
}

void TAssemblyInfoToPropSetAction::AssignValues(TKMPropertySet& PropertySet) {
  SendMessage("Assigning values to PropertySet " + PropertySet.GetName(), stInformation);
  bool Assigned = false;
  for (const auto& [Name, Value] : *FValues) {
    if (!PropertySet.HasValue(Name)) continue;
    SendMessage("Setting " + Name + " to \"" + Value + "\"", stInformation);
    try {
      PropertySet.SetValue(Name, Value);
    } catch (const std::exception& E) {
      throw EFailAction(std::string("Failed to set property : ") + E.what());
    }
    Assigned = true;
  }
  if (Assigned) return;
  if (FFailNoProperties) throw EFailAction("No properties were found to update.");
  SendMessage("Warning : No properties were found to update.", stWarning);
}

bool TAssemblyInfoToPropSetAction::DoPropertySetOperation(TKMPropertySet& PropertySet) {
  TValueList Values;
  FValues = &Values;
  struct TReset {
    TValueList*& Values;
    ~TReset() { Values = nullptr; }
  } Reset{FValues};
  ReadFile();
  AssignValues(PropertySet);
  return true;
}
