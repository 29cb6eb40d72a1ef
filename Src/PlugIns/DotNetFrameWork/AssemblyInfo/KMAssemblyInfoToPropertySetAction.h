#pragma once
// Reads the version numbers and the other assembly attributes of an
// assembly-information source file into a property set; never changes the
// file.

#include <string>
#include <utility>
#include <vector>

#include "KMPropertySetBaseAction.h"
#include "Orlix.AssemblyInfo.h"

class TAssemblyInfoToPropSetAction : public TPropertySetBaseAction, public IOrlixAssemblyInfoCallBack {
  KM_DECLARE_ACTION(TAssemblyInfoToPropSetAction, "action.propertyset.loadfrom.assemblyinfo")
public:
  void DefineProperties(TKMPropertyList& P) const override;
  std::string GetFormattedDescription() const override;
  int GetHelpTopicID() const override { return 4755; }
  std::string GetActionName() const override { return "PropertySet load from AssemblyInfo"; }

  void OnProcessFile(const std::string&, IOrlixAssemblyInfoUpdater&) override {}
  void AssemblyInfoProcessMessage(const std::string& Text) override;
  void AssemblyInfoProcessEntry(const std::string& FileName, const std::string& Name, std::string& Value) override;

  std::string FAssemblyInfoPath;
  bool FFailIncompleteVersion = true;
  bool FFailNoProperties = true;

protected:
  bool DoPropertySetOperation(TKMPropertySet& PropertySet) override;

private:
  using TValueList = std::vector<std::pair<std::string, std::string>>;
  void ReadFile();
  void ReadVersion(const std::string& Kind, const std::string& Prefix, const std::string& RawValue);
  void AssignValues(TKMPropertySet& PropertySet);
  bool HasValue(const std::string& Name) const;

  TValueList* FValues = nullptr;  // the values of the running operation
  TKMRegEx FNameRegEx;
  TKMRegEx FVersionRegEx;
};
