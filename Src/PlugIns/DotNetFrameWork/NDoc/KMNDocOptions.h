#pragma once
// The global settings of the NDoc documentation tool: where the console
// programs of NDoc 1.2 and 1.3 lie and which version is the default. The
// paths are used as stored, never detected.

#include <string>
#include <vector>

#include "KMOptions.h"
#include "KMServices.h"

// Stored by ordinal.
enum class TNDocVersion : int { NDoc12, NDoc13 };

class IKMNDocOptions {
public:
  static constexpr const char* IID = "{098849BD-2B99-4680-B11A-50E0A27575BC}";
  virtual ~IKMNDocOptions() = default;
  virtual std::string GetNDocLocation() const = 0;
  virtual void SetNDocLocation(const std::string& Value) = 0;
  virtual std::string GetNDoc13Location() const = 0;
  virtual void SetNDoc13Location(const std::string& Value) = 0;
  virtual TNDocVersion GetDefaultNDocVer() const = 0;
  virtual void SetDefaultNDocVer(TNDocVersion Value) = 0;
};

class TKMNDocOptions : public TKMOptionsObject, public IKMNDocOptions {
  KM_DECLARE_CLASS(TKMNDocOptions)
  void DefineProperties(TKMPropertyList& P) const override;

  void SaveOptions(IKMOptionsWriter& Writer) override;
  void LoadOptions(IKMOptionsReader& Reader) override;
  std::string GetName() const override { return "NDoc"; }
  std::string GetCategory() const override { return "Help Compilers"; }
  std::string GetOptionKey() const override { return "NDoc"; }

  std::string GetNDocLocation() const override { return FNDocLocation; }
  void SetNDocLocation(const std::string& Value) override;
  std::string GetNDoc13Location() const override { return FNDoc13Location; }
  void SetNDoc13Location(const std::string& Value) override;
  TNDocVersion GetDefaultNDocVer() const override { return FDefaultVersion; }
  void SetDefaultNDocVer(TNDocVersion Value) override;

private:
  std::string FNDocLocation;
  std::string FNDoc13Location;
  TNDocVersion FDefaultVersion = TNDocVersion::NDoc12;
};

// The names of TNDocVersion, by ordinal.
extern const std::vector<std::string> NDocVersionNames;

// The registered NDoc option object; nullptr when none is registered.
IKMNDocOptions* NDocOptions();
