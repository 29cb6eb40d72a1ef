#include "KMLoomCraftEncryptPkgFrame.h"

TLoomCraftEncryptPkgFrame::TLoomCraftEncryptPkgFrame() {
  lblExportOptions.SetCaption("Export options");
  lblPkgFile.SetCaption("Kestrelmonde ActionPackage file");
  lblOutFile.SetCaption("Encrypted output file");
  lblPwd.SetCaption("Password");
  using A = TKMLoomCraftEncryptPkgAction;
  Bindings({
      Bind(edtPkgFile, &A::FActionPackageFile),
      Bind(edtOutFile, &A::FOutputEncryptedFile),
      BindPassword(edtPwd, Property(&A::GetPassword, &A::SetPassword)),
  });
  BrowseButton(edtPkgFile, TKMFileBrowse("ActionPackages (*.pkg)|*.pkg").AsTyped());
  BrowseButton(edtOutFile, TKMFileBrowse("Encrypted ActionPackages (*.pkgx)|*.pkgx").AsTyped());
}
