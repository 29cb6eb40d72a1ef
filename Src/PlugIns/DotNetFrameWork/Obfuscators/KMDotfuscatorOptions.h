#pragma once
// The global setting of the Dotfuscator obfuscator: where its command-line
// program lies. An empty stored path is detected from the registry at load.

#include <string>

#include "KMOptions.h"
#include "KMServices.h"

class IKMDotfuscatorOptions {
public:
  static constexpr const char* IID = "{F2B2881A-ABAD-4794-9FAA-FD2776E47576}";
  virtual ~IKMDotfuscatorOptions() = default;
  virtual std::string GetDotfuscatorExe() const = 0;
  virtual void SetDotfuscatorExe(const std::string& Value) = 0;
};

class TKMDotfuscatorOptions : public TKMOptionsObject, public IKMDotfuscatorOptions {
  KM_DECLARE_CLASS(TKMDotfuscatorOptions)
  void DefineProperties(TKMPropertyList& P) const override;

  void SaveOptions(IKMOptionsWriter& Writer) override;
  void LoadOptions(IKMOptionsReader& Reader) override;
  int GetOptionType() const override { return 1; }
  std::string GetName() const override { return "Dotfuscator"; }
  std::string GetCategory() const override { return ".Net Tools"; }
  std::string GetOptionKey() const override { return "Dotfuscator"; }

  std::string GetDotfuscatorExe() const override { return FDotfuscatorExe; }
  void SetDotfuscatorExe(const std::string& Value) override;

  // The program as the installers register it; "" when nothing is found.
  static std::string DetectDotfuscatorExe();

private:
  std::string FDotfuscatorExe;
};

// The registered Dotfuscator option object; nullptr when none is registered.
IKMDotfuscatorOptions* DotfuscatorOptions();
