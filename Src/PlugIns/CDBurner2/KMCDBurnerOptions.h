#pragma once
// The global option object of the disc package: the burner aliases of this
// machine and the default maximum image size.

#include <string>

#include "KMAction.h"
#include "KMOptions.h"
#include "RtlStringList.h"

class TKMCDOptions;

// What actions and pages read and write of the disc options.
class IKMCDOptions {
public:
  virtual ~IKMCDOptions() = default;
  virtual TKMCDOptions& GetImplementation() = 0;
  // The object's own lists (not copies); position i of both is one alias.
  virtual TStringList& GetBurnerAliases() = 0;
  virtual TStringList& GetBurnerList() = 0;
  virtual void SetBurnerAliases(const TStringList& Value) = 0;
  virtual void SetBurnerList(const TStringList& Value) = 0;
  virtual bool GetCaptureAllDebugMsgs() const = 0;
  virtual void SetCaptureAllDebugMsgs(bool Value) = 0;
  virtual int GetDefaultMaxImageSize() const = 0;
  virtual void SetDefaultMaxImageSize(int Value) = 0;
};

class TKMCDOptions : public TKMOptionsObject, public IKMCDOptions {
  KM_DECLARE_CLASS(TKMCDOptions)

  TKMCDOptions() = default;

  std::string GetName() const override { return "CD/DVD Burning"; }
  std::string GetCategory() const override { return "Other"; }
  std::string GetOptionKey() const override { return "CDBurning"; }
  int GetOptionType() const override { return 1; }
  void LoadOptions(IKMOptionsReader& Reader) override;
  void SaveOptions(IKMOptionsWriter& Writer) override;
  void DefineProperties(TKMPropertyList& P) const override;

  TKMCDOptions& GetImplementation() override { return *this; }
  TStringList& GetBurnerAliases() override { return FBurnerAliases; }
  TStringList& GetBurnerList() override { return FBurnerList; }
  void SetBurnerAliases(const TStringList& Value) override;
  void SetBurnerList(const TStringList& Value) override;
  bool GetCaptureAllDebugMsgs() const override { return FCaptureAllDebugMsgs; }
  void SetCaptureAllDebugMsgs(bool Value) override;
  int GetDefaultMaxImageSize() const override { return FDefaultMaxImageSize; }
  void SetDefaultMaxImageSize(int Value) override;

private:
  TStringList FBurnerAliases;
  TStringList FBurnerList;
  bool FCaptureAllDebugMsgs = false;
  int FDefaultMaxImageSize = 640;
};

// The registered disc options, or nullptr when they are not registered.
IKMCDOptions* CDOptions();
// Registers TKMCDOptions with its icon.
void RegisterOptions();
