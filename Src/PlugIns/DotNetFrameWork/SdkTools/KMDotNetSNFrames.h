#pragma once

#include "KMDotNetBaseFrame.h"
#include "KMDotNetOptionLineFrame.h"
#include "KMDotNetSNAction.h"

class TSNGenerateKeyPairFrame : public TKMActionPage<TSNGenerateKeyPair, TDotNetToolBaseFrame>,
                                public IPropertyPageValidation {
public:
  TSNGenerateKeyPairFrame();
  std::string PageName() const override { return "Generate Key Pair"; }
  bool Validate() override;

  TButtonEdit txtFile{this, "txtFile"};
  TOpenDialog OpenDialog1{this, "OpenDialog1"};
};

class TSNVerifySNFrame : public TKMActionPage<TSNVerifyAssembly, TDotNetToolBaseFrame> {
public:
  TSNVerifySNFrame();
  std::string PageName() const override { return "Verify Strong Name"; }

  TLabel lblAssembly{this, "lblAssembly"};
  TButtonEdit txtAssembly{this, "txtAssembly"};
  TCheckBox chkForce{this, "chkForce"};
  TCheckBox chkReverseAction{this, "chkReverseAction"};
};

class TSNInstallKeyPairFrame : public TKMActionPage<TSNInstallKeyPair, TDotNetToolBaseFrame> {
public:
  TSNInstallKeyPairFrame();
  std::string PageName() const override { return "Install Key Pair"; }

  TLabel lblKeyfile{this, "lblKeyfile"};
  TButtonEdit txtKeyfile{this, "txtKeyfile"};
  TLabel lblContainer{this, "lblContainer"};
  TEdit txtContainerFile{this, "txtContainerFile"};
};

class TSNGenericFrame : public TDotNetOptionLineFrame<TSNGenericSN> {
public:
  TSNGenericFrame() : TDotNetOptionLineFrame("SN.EXE command line options") {}
  std::string PageName() const override { return "Run SN.EXE"; }
};

class TSNExtractKeyFrame : public TKMActionPage<TSNExtractPublicKey, TDotNetToolBaseFrame> {
public:
  TSNExtractKeyFrame();
  std::string PageName() const override { return "Extract Public Key"; }

  TRadioButton rbInputKeyFile{this, "rbInputKeyFile"};
  TRadioButton rbInputAssembly{this, "rbInputAssembly"};
  TRadioButton rbInputContainer{this, "rbInputContainer"};
  TButtonEdit txtInputKeyfile{this, "txtInputKeyfile"};
  TButtonEdit txtAssembly{this, "txtAssembly"};
  TEdit txtContainer{this, "txtContainer"};
  TLabel lblOutput{this, "lblOutput"};
  TPanel pnlOutput{this, "pnlOutput"};
  TRadioButton rbOutputKeyfile{&pnlOutput, "rbOutputKeyfile"};
  TRadioButton rbOutputCSV{&pnlOutput, "rbOutputCSV"};
  TRadioButton rbOutputClipboard{&pnlOutput, "rbOutputClipboard"};
  TButtonEdit txtOutputKeyFile{this, "txtOutputKeyFile"};
  TButtonEdit txtCSV{this, "txtCSV"};
};

class TSNResignFrame : public TKMActionPage<TSNResignAssembly, TDotNetToolBaseFrame> {
public:
  TSNResignFrame();
  std::string PageName() const override { return "Re-sign Assembly"; }

  TButtonEdit txtAssembly{this, "txtAssembly"};
  TLabel lblKey{this, "lblKey"};
  TRadioButton rbKeyFile{this, "rbKeyFile"};
  TRadioButton rbContainer{this, "rbContainer"};
  TButtonEdit txtKeyfile{this, "txtKeyfile"};
  TEdit txtContainer{this, "txtContainer"};
};
