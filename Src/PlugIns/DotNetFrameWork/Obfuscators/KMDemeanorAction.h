#pragma once
// Runs the Demeanor obfuscator on one assembly: what to obfuscate, what to
// leave alone, and where the result and an XML report go.

#include <cstdint>
#include <string>
#include <vector>

#include "KMAction.h"
#include "RtlStringList.h"

// Stored by ordinal.
enum class TDemeanorNamingOption : int { dnoName, dnoNumeric, dnoUnicode };
enum class TDemeanorCategory : int {
  dcEnumerations,
  dcEvents,
  dcFields,
  dcMethods,
  dcParameters,
  dcProperties,
  dcTypes,
  dcResources
};

// A set of the eight categories, stored as one byte whose bit i stands for
// the category of ordinal i.
class TDemeanorCategories {
public:
  constexpr TDemeanorCategories() = default;
  static constexpr TDemeanorCategories All() { return TDemeanorCategories(0xFF); }
  static constexpr TDemeanorCategories FromByte(std::uint8_t Bits) { return TDemeanorCategories(Bits); }
  constexpr std::uint8_t ToByte() const { return FBits; }
  constexpr bool Contains(TDemeanorCategory C) const { return (FBits >> static_cast<int>(C)) & 1; }
  constexpr void Include(TDemeanorCategory C) { FBits |= std::uint8_t(1u << static_cast<int>(C)); }
  constexpr void Exclude(TDemeanorCategory C) { FBits &= std::uint8_t(~(1u << static_cast<int>(C))); }
  constexpr bool operator==(const TDemeanorCategories&) const = default;

private:
  constexpr explicit TDemeanorCategories(std::uint8_t Bits) : FBits(Bits) {}
  std::uint8_t FBits = 0;
};

class TKMDemeanorAction : public TKMExecuteAbstractAction {
  KM_DECLARE_ACTION(TKMDemeanorAction, "action.demeanor.execute")
  void DefineProperties(TKMPropertyList& P) const override;

  std::string GetActionName() const override { return "Demeanor"; }
  int GetHelpTopicID() const override { return 3840; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\Demeanor.html"; }
  std::string GetFormattedDescription() const override;
  std::string GetCopyRight() const override;
  std::vector<std::string> GetHiddenProperties() const override;
  std::vector<std::string> GetHelpProperties() const override;
  std::vector<std::string> GetAliasProperties() const override;
  bool Validate(IKMActionValidationError& Errors) override;

  // Each copies the lines; the action keeps its own lists.
  void SetExclude(const std::vector<std::string>& Lines);
  void SetRegularExpressions(const std::vector<std::string>& Lines);
  void SetEnterpriseExcludeAssemblyName(const std::vector<std::string>& Lines);
  void SetEnterpriseSatelliteAssemblies(const std::vector<std::string>& Lines);

  std::string FAssemblyName;
  bool FObfuscateAll = false;
  bool FCompilerControlled = false;
  TStringList FExclude;
  bool FInSitu = false;
  std::string FOutputFolder;
  TDemeanorNamingOption FNaming = TDemeanorNamingOption::dnoName;
  std::string FReportFile;
  TDemeanorCategories FObfuscateCategories = TDemeanorCategories::All();
  bool FForceParameters = false;
  TStringList FRegularExpressions;
  bool FVerbose = false;
  // Stored and hidden; they add nothing to the run.
  bool FIsEnterprise = false;
  std::string FEnterpriseAssemblyName;
  TStringList FEnterpriseExcludeAssemblyName;
  bool FEnterpriseApplication = false;
  std::string FEnterpriseConfigFile;
  bool FEnterpriseEncryptStrings = false;
  bool FEnterpriseNoSerializable = false;
  TStringList FEnterpriseSatelliteAssemblies;

protected:
  std::string GetExecutable() override;
  bool GetCommandLine(ICommandLineBuilder& Builder) override;
  // Makes the output and report folders, only when the tool is about to run.
  void BeforeExecute(const std::string& Executable, ICommandLineBuilder& Builder) override;
  bool InterpretResult(int ExitCode) override;

private:
  // Folders the command line names, made before the tool starts.
  std::vector<std::string> FFoldersToMake;
};
