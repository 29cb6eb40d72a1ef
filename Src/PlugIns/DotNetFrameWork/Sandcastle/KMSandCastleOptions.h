#pragma once
// The global settings of the Sandcastle documentation tools: where
// MRefBuilder.exe, BuildAssembler.exe and XslTransform.exe lie. A path empty
// when the options load is looked for in the tools' standard install folder.

#include <string>

#include "KMOptions.h"
#include "KMServices.h"

class IKMSandCastleOptions {
public:
  static constexpr const char* IID = "{B195D17F-D498-403D-B930-CA1759A83098}";
  virtual ~IKMSandCastleOptions() = default;
  virtual std::string GetMRefBuilderPath() const = 0;
  virtual void SetMRefBuilderPath(const std::string& Value) = 0;
  virtual std::string GetBuildAssemblerPath() const = 0;
  virtual void SetBuildAssemblerPath(const std::string& Value) = 0;
  virtual std::string GetXslTransformPath() const = 0;
  virtual void SetXslTransformPath(const std::string& Value) = 0;
};

class TKMSandCastleOptions : public TKMOptionsObject, public IKMSandCastleOptions {
  KM_DECLARE_CLASS(TKMSandCastleOptions)
  void DefineProperties(TKMPropertyList& P) const override;

  void SaveOptions(IKMOptionsWriter& Writer) override;
  void LoadOptions(IKMOptionsReader& Reader) override;
  int GetOptionType() const override { return 1; }
  std::string GetName() const override { return "SandCastle"; }
  std::string GetCategory() const override { return ".Net Tools"; }
  std::string GetOptionKey() const override { return "SandCastle"; }

  std::string GetMRefBuilderPath() const override { return FMRefBuilderPath; }
  void SetMRefBuilderPath(const std::string& Value) override;
  std::string GetBuildAssemblerPath() const override { return FBuildAssemblerPath; }
  void SetBuildAssemblerPath(const std::string& Value) override;
  std::string GetXslTransformPath() const override { return FXslTransformPath; }
  void SetXslTransformPath(const std::string& Value) override;

  // PROGRAMFILES/Sandcastle/ProductionTools/ExeName when that file exists, else "".
  static std::string GetInstallPath(const std::string& ExeName);

private:
  void SetPath(std::string& Field, const std::string& Value);

  std::string FMRefBuilderPath;
  std::string FBuildAssemblerPath;
  std::string FXslTransformPath;
};

// The registered Sandcastle option object; nullptr when none is registered.
IKMSandCastleOptions* SandCastleOptions();
