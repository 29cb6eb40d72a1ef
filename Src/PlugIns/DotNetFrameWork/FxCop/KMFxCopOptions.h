#pragma once
// The global setting of the FxCop code-analysis tool: the path of
// FxCopCmd.exe. While it is empty, reading it looks for the program of a
// stand-alone FxCop installation, then for the copy Visual Studio 9.0 or 8.0
// registers; a path found is kept as if entered. "$(FxCopDir)" in the
// action's paths stands for the program's folder.

#include <string>

#include "KMOptions.h"
#include "KMServices.h"

class IKMFxCopOptions {
public:
  static constexpr const char* IID = "{2C78757E-11C6-4C36-88D8-0F7F7601A7FC}";
  virtual ~IKMFxCopOptions() = default;
  // Detected first when empty.
  virtual std::string GetFxCopExe() const = 0;
  virtual void SetFxCopExe(const std::string& Value) = 0;
  // S with every "$(FxCopDir)" (any case) replaced by the program's folder,
  // trailing delimiter included; "" when no program is known.
  virtual std::string ReplaceFxCopDir(const std::string& S) const = 0;
};

class TKMFxCopOptions : public TKMOptionsObject, public IKMFxCopOptions {
  KM_DECLARE_CLASS(TKMFxCopOptions)
  void DefineProperties(TKMPropertyList& P) const override;

  void SaveOptions(IKMOptionsWriter& Writer) override;
  void LoadOptions(IKMOptionsReader& Reader) override;
  int GetOptionType() const override { return 1; }
  std::string GetName() const override { return "FxCop"; }
  std::string GetCategory() const override { return ".Net Tools"; }
  std::string GetOptionKey() const override { return "FxCop"; }

  std::string GetFxCopExe() const override;
  void SetFxCopExe(const std::string& Value) override;
  std::string ReplaceFxCopDir(const std::string& S) const override;

private:
  void TryAutodetectStandaloneFxCop() const;
  void TryAutodetectVisualStudioFxCop() const;
  // Detection stores what it finds and raises the modified flag.
  void Detected(const std::string& Path) const;

  mutable std::string FFxCopExe;
};

// The registered FxCop option object; nullptr when none is registered.
IKMFxCopOptions* FxCopOptions();
