#pragma once
// The global setting of the Demeanor obfuscator: where its command-line
// program lies. An empty stored path is detected from the registry at load.

#include <string>

#include "KMOptions.h"
#include "KMServices.h"

class IKMDemeanorOptions {
public:
  static constexpr const char* IID = "{7EB77632-E733-4A44-96E8-E7B065DFD046}";
  virtual ~IKMDemeanorOptions() = default;
  virtual std::string GetDemeanorExe() const = 0;
  virtual void SetDemeanorExe(const std::string& Value) = 0;
};

class TKMDemeanorOptions : public TKMOptionsObject, public IKMDemeanorOptions {
  KM_DECLARE_CLASS(TKMDemeanorOptions)
  void DefineProperties(TKMPropertyList& P) const override;

  void SaveOptions(IKMOptionsWriter& Writer) override;
  void LoadOptions(IKMOptionsReader& Reader) override;
  int GetOptionType() const override { return 1; }
  std::string GetName() const override { return "Demeanor"; }
  std::string GetCategory() const override { return ".Net Tools"; }
  std::string GetOptionKey() const override { return "Demeanor"; }

  std::string GetDemeanorExe() const override { return FDemeanorExe; }
  void SetDemeanorExe(const std::string& Value) override;

  // The program as the installers register it; "" when nothing is found.
  static std::string DetectDemeanorExe();

private:
  std::string FDemeanorExe;
};

// The registered Demeanor option object; nullptr when none is registered.
IKMDemeanorOptions* DemeanorOptions();
