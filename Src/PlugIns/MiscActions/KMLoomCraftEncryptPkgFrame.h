#pragma once
// The "Export Options" page of the package encryption action.

#include "KMActionPage.h"
#include "KMLoomCraftEncryptPkgAction.h"

class TLoomCraftEncryptPkgFrame : public TKMActionPage<TKMLoomCraftEncryptPkgAction> {
public:
  TLoomCraftEncryptPkgFrame();
  std::string PageName() const override { return "Export Options"; }

  TLabel lblExportOptions{this, "lblExportOptions"};
  TLabel lblPkgFile{this, "lblPkgFile"};
  TButtonEdit edtPkgFile{this, "edtPkgFile"};
  TLabel lblOutFile{this, "lblOutFile"};
  TButtonEdit edtOutFile{this, "edtOutFile"};
  TLabel lblPwd{this, "lblPwd"};
  TPasswordEdit edtPwd{this, "edtPwd"};
};
