#pragma once
// The global settings of the XenoCode obfuscator: the program of each of its
// five versions and the version new actions start with. An empty program
// path is looked up in the installer's assembly registry whenever it is
// read; a version never stored becomes, at its first read, the newest one
// whose program is found.

#include <string>

#include "KMOptions.h"
#include "KMServices.h"

// Stored by ordinal in actions and by name in the options.
enum class TXenoCodeVersion : int { XenoCode2004, XenoCode2005, XenoCode2006, XenoCode2007, XenoCode2008 };

// "XenoCode2004" to "XenoCode2008".
std::string XenoCodeVersionName(TXenoCodeVersion Version);

class IKMXenoCodeOptions {
public:
  static constexpr const char* IID = "{440A5B72-91AA-4B04-9C9A-256CDCD99B18}";
  virtual ~IKMXenoCodeOptions() = default;
  // The getters look an empty path up first, and store what they find.
  virtual void SetXenoCode2004Exe(const std::string& Value) = 0;
  virtual std::string GetXenoCode2004Exe() = 0;
  virtual std::string GetXenoCode2005Exe() = 0;
  virtual void SetXenoCode2005Exe(const std::string& Value) = 0;
  virtual std::string GetXenoCode2006Exe() = 0;
  virtual void SetXenoCode2006Exe(const std::string& Value) = 0;
  virtual std::string GetXenoCode2007Exe() = 0;
  virtual void SetXenoCode2007Exe(const std::string& Value) = 0;
  virtual std::string GetXenoCode2008Exe() = 0;
  virtual void SetXenoCode2008Exe(const std::string& Value) = 0;
  // Settles the default at the first read after a load that found none.
  virtual TXenoCodeVersion GetXenoCodeVersion() = 0;
  virtual void SetXenoCodeVersion(TXenoCodeVersion Value) = 0;
};

class TKMXenoCodeOptions : public TKMOptionsObject, public IKMXenoCodeOptions {
  KM_DECLARE_CLASS(TKMXenoCodeOptions)
  void DefineProperties(TKMPropertyList& P) const override;

  void SaveOptions(IKMOptionsWriter& Writer) override;
  void LoadOptions(IKMOptionsReader& Reader) override;
  int GetOptionType() const override { return 1; }
  std::string GetName() const override { return "XenoCode"; }
  std::string GetCategory() const override { return ".Net Tools"; }
  std::string GetOptionKey() const override { return "XenoCode"; }

  void SetXenoCode2004Exe(const std::string& Value) override { SetExe(TXenoCodeVersion::XenoCode2004, Value); }
  std::string GetXenoCode2004Exe() override { return GetExe(TXenoCodeVersion::XenoCode2004); }
  std::string GetXenoCode2005Exe() override { return GetExe(TXenoCodeVersion::XenoCode2005); }
  void SetXenoCode2005Exe(const std::string& Value) override { SetExe(TXenoCodeVersion::XenoCode2005, Value); }
  std::string GetXenoCode2006Exe() override { return GetExe(TXenoCodeVersion::XenoCode2006); }
  void SetXenoCode2006Exe(const std::string& Value) override { SetExe(TXenoCodeVersion::XenoCode2006, Value); }
  std::string GetXenoCode2007Exe() override { return GetExe(TXenoCodeVersion::XenoCode2007); }
  void SetXenoCode2007Exe(const std::string& Value) override { SetExe(TXenoCodeVersion::XenoCode2007, Value); }
  std::string GetXenoCode2008Exe() override { return GetExe(TXenoCodeVersion::XenoCode2008); }
  void SetXenoCode2008Exe(const std::string& Value) override { SetExe(TXenoCodeVersion::XenoCode2008, Value); }
  TXenoCodeVersion GetXenoCodeVersion() override;
  void SetXenoCodeVersion(TXenoCodeVersion Value) override;

  // The program of a version, looked up (and stored) when empty.
  std::string GetExe(TXenoCodeVersion Version);
  void SetExe(TXenoCodeVersion Version, const std::string& Value);

private:
  std::string FExe[5]; // by version ordinal
  TXenoCodeVersion FXenoCodeVersion = TXenoCodeVersion::XenoCode2004;
  bool FDefaultVersionNotSet = false;
};

// The registered XenoCode option object; nullptr when none is registered.
IKMXenoCodeOptions* XenoCodeOptions();
