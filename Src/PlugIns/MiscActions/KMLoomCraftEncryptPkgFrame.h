#pragma once
// The "Export Options" page of the package encryption action.

#include "KMPages.h"
#include "Vcl.h"

class TLoomCraftEncryptPkgFrame : public TFrame, public IPropertyPage {
public:
  TLoomCraftEncryptPkgFrame();
  std::string PageName() const override { return "Export Options"; }
  void ReadActionData(IKMAction& Action) override;
  void WriteActionData(IKMAction& Action) override;

  TLabel lblExportOptions{this, "lblExportOptions"};
  TLabel lblPkgFile{this, "lblPkgFile"};
  TButtonEdit edtPkgFile{this, "edtPkgFile"};
  TLabel lblOutFile{this, "lblOutFile"};
  TButtonEdit edtOutFile{this, "edtOutFile"};
  TLabel lblPwd{this, "lblPwd"};
  TPasswordEdit edtPwd{this, "edtPwd"};

private:
  // The stored password as read, unless it did not decipher.
  bool FPasswordRead = false;
  std::string FPassword;
  IKMAction* FAction = nullptr;
};
