#pragma once
// The global settings of the unit-testing tool: where the console runners
// of NUnit 2.6 and NUnit 3.0 lie. An empty 2.6 location is detected from the
// registration of the NUnit GUI.

#include <string>

#include "KMOptions.h"
#include "KMServices.h"

class IKMNUnitOptions {
public:
  static constexpr const char* IID = "{D001E238-8E2F-490B-9085-A84484368DC6}";
  virtual ~IKMNUnitOptions() = default;
  // Detected first when empty.
  virtual std::string GetNUnitLocation() const = 0;
  virtual void SetNUnitLocation(const std::string& Value) = 0;
  virtual std::string GetNUnit30Location() const = 0;
  virtual void SetNUnit30Location(const std::string& Value) = 0;
  virtual TKMOptionsObject* GetImplementation() = 0;
};

class TKMNUnitOptions : public TKMOptionsObject, public IKMNUnitOptions {
  KM_DECLARE_CLASS(TKMNUnitOptions)
  void DefineProperties(TKMPropertyList& P) const override;

  void SaveOptions(IKMOptionsWriter& Writer) override;
  void LoadOptions(IKMOptionsReader& Reader) override;
  std::string GetName() const override { return "NUnit"; }
  std::string GetCategory() const override { return "Unit Testing"; }
  std::string GetOptionKey() const override { return "NUnit"; }

  std::string GetNUnitLocation() const override;
  void SetNUnitLocation(const std::string& Value) override;
  std::string GetNUnit30Location() const override { return FNUnit30Location; }
  void SetNUnit30Location(const std::string& Value) override;
  TKMOptionsObject* GetImplementation() override { return this; }

  // The console runner beside the registered NUnit GUI; "" when the GUI is
  // not registered or either file is missing.
  static std::string AutodetectNUnitPath();

  // Registers the class with the options service (icon "NUnit"). The
  // option page is registered by the pages' unit.
  static void RegisterOptions(bool WithPages);

private:
  // Filled by detection, which reading the location may do.
  mutable std::string FNUnitLocation;
  std::string FNUnit30Location;
};

// The registered NUnit option object; nullptr when none is registered.
IKMNUnitOptions* NUnitOptions();
