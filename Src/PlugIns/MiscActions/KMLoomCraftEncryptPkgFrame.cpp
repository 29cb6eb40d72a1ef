#include "KMLoomCraftEncryptPkgFrame.h"

#include "KMCipher.h"
#include "KMLoomCraftEncryptPkgAction.h"
#include "KMMiscFrameUtils.h"

namespace {
TKMLoomCraftEncryptPkgAction& EncryptAction(IKMAction& Action) {
  return dynamic_cast<TKMLoomCraftEncryptPkgAction&>(Action.AsAction());
}
} // namespace

TLoomCraftEncryptPkgFrame::TLoomCraftEncryptPkgFrame() {
  lblExportOptions.SetCaption("Export options");
  lblPkgFile.SetCaption("Kestrelmonde ActionPackage file");
  lblOutFile.SetCaption("Encrypted output file");
  lblPwd.SetCaption("Password");
  edtPkgFile.OnButtonClick = [this](TObject&) {
    BrowseFileInto(FAction, edtPkgFile, "ActionPackages (*.pkg)|*.pkg", "Select File");
  };
  edtOutFile.OnButtonClick = [this](TObject&) {
    BrowseFileInto(FAction, edtOutFile, "Encrypted ActionPackages (*.pkgx)|*.pkgx", "Select File");
  };
}

void TLoomCraftEncryptPkgFrame::ReadActionData(IKMAction& Action) {
  FAction = &Action;
  const TKMLoomCraftEncryptPkgAction& A = EncryptAction(Action);
  edtPkgFile.SetText(A.FActionPackageFile);
  edtOutFile.SetText(A.FOutputEncryptedFile);
  edtPwd.SetHint({});
  try {
    FPassword = A.GetPassword();
    FPasswordRead = true;
  } catch (const EKMCipherError&) {
    FPassword.clear();
    FPasswordRead = false;
    edtPwd.SetHint(
        "The stored password cannot be deciphered with the current key; it is kept until a new one is typed");
  }
  edtPwd.SetText(FPassword);
}

// An unchanged password keeps its stored form; one that did not decipher is
// kept until the user types a new one.
void TLoomCraftEncryptPkgFrame::WriteActionData(IKMAction& Action) {
  TKMLoomCraftEncryptPkgAction& A = EncryptAction(Action);
  A.FActionPackageFile = edtPkgFile.Text();
  A.FOutputEncryptedFile = edtOutFile.Text();
  const bool Kept = FPasswordRead ? edtPwd.Text() == FPassword : !edtPwd.Modified();
  if (!Kept) A.SetPassword(edtPwd.Text());
}
