#pragma once
// The global setting of the NAnt build tool: where nant.exe lies. The path
// is used as stored, never detected.

#include <string>

#include "KMOptions.h"
#include "KMServices.h"

class IKMNAntOptions {
public:
  static constexpr const char* IID = "{0888C34B-A0D4-4F45-98F4-9FDC6D825F5F}";
  virtual ~IKMNAntOptions() = default;
  virtual std::string GetNAntLocation() const = 0;
  virtual void SetNAntLocation(const std::string& Value) = 0;
};

class TKMNAntOptions : public TKMOptionsObject, public IKMNAntOptions {
  KM_DECLARE_CLASS(TKMNAntOptions)
  void DefineProperties(TKMPropertyList& P) const override;

  void SaveOptions(IKMOptionsWriter& Writer) override;
  void LoadOptions(IKMOptionsReader& Reader) override;
  std::string GetName() const override { return "NAnt"; }
  std::string GetCategory() const override { return "Build Tools"; }
  std::string GetOptionKey() const override { return "NAnt"; }

  std::string GetNAntLocation() const override { return FNAntLocation; }
  void SetNAntLocation(const std::string& Value) override;

private:
  std::string FNAntLocation;
};

// The registered NAnt option object; nullptr when none is registered.
IKMNAntOptions* NAntOptions();
