#pragma once

#include "KMDotNetBaseFrame.h"
#include "KMDotNetTLBExpAction.h"
#include "KMDotNetTLBImpAction.h"

class TTLBExportFrame : public TKMActionPage<TTLBExportAction, TDotNetToolBaseFrame> {
public:
  TTLBExportFrame();
  std::string PageName() const override { return "TLB Export Options"; }

  TLabel lblAssembly{this, "lblAssembly"};
  TButtonEdit txtAssembly{this, "txtAssembly"};
  TLabel lblOutput{this, "lblOutput"};
  TButtonEdit txtOutput{this, "txtOutput"};
  TLabel lblCapFile{this, "lblCapFile"};
  TButtonEdit txtCapFile{this, "txtCapFile"};
  TLabel lblOptions{this, "lblOptions"};
  TCheckBox chkNoLogo{this, "chkNoLogo"};
  TCheckBox chkNoSuccess{this, "chkNoSuccess"};
};

class TTLBImportFrame : public TKMActionPage<TTLBImportAction, TDotNetToolBaseFrame> {
public:
  TTLBImportFrame();
  std::string PageName() const override { return "Files && Options"; }

  TLabel lblAssembly{this, "lblAssembly"};
  TButtonEdit txtAssembly{this, "txtAssembly"};
  TLabel lblResourceID{this, "lblResourceID"};
  TEdit txtResourceID{this, "txtResourceID"};
  TLabel lblOutput{this, "lblOutput"};
  TButtonEdit txtOutput{this, "txtOutput"};
  TLabel lblNamespace{this, "lblNamespace"};
  TEdit edtNamespace{this, "edtNamespace"};
  TLabel lblVersionNum{this, "lblVersionNum"};
  TEdit edtVersionNum{this, "edtVersionNum"};
  TLabel lblOptions{this, "lblOptions"};
  TCheckBox chkUnsafe{this, "chkUnsafe"};
  TCheckBox chkPrimary{this, "chkPrimary"};
  TCheckBox chkSysArray{this, "chkSysArray"};
  TCheckBox chkTransform{this, "chkTransform"};
};

class TTLBImportSNFrame : public TKMActionPage<TTLBImportAction> {
public:
  TTLBImportSNFrame();
  std::string PageName() const override { return "Strong Name"; }

  TLabel lblMain{this, "lblMain"};
  TLabel lblPublicKeyFile{this, "lblPublicKeyFile"};
  TButtonEdit txtPublicKeyFile{this, "txtPublicKeyFile"};
  TLabel lblKeyFile{this, "lblKeyFile"};
  TButtonEdit txtKeyFile{this, "txtKeyFile"};
  TLabel lblKeyContainer{this, "lblKeyContainer"};
  TEdit txtKeyContainerFile{this, "txtKeyContainerFile"};
  TCheckBox chkDelaySign{this, "chkDelaySign"};
};

class TTLBImportReferencesFrame : public TKMActionPage<TTLBImportAction> {
public:
  TTLBImportReferencesFrame();
  std::string PageName() const override { return "References"; }

  TLabel lblMain{this, "lblMain"};
  TCheckBox chkStrict{this, "chkStrict"};
  TMemo memReferences{this, "memReferences"};
  // The browse button fills the edit; the second button adds it to the memo.
  TButtonEdit txtRef{this, "txtRef"};
};

class TTLBImpLoggingFrame : public TKMActionPage<TTLBImportAction> {
public:
  TTLBImpLoggingFrame();
  std::string PageName() const override { return "Logging"; }

  TLabel lblMain{this, "lblMain"};
  TCheckBox chkNoLogo{this, "chkNoLogo"};
  TCheckBox chkSilent{this, "chkSilent"};
  TCheckBox chkVerbose{this, "chkVerbose"};
};
