#include "KMCDBurnerBurnISOActionFrame.h"

#include "KMCDBurnerPageRows.h"

TBurnISOFrame::TBurnISOFrame() {
  lblBurnTo.SetCaption("Burn to CD/DVD");
  lblBurner.SetCaption("Burner");
  cbBurner.SetHint("CD Burner Alias");
  lblBurnerNote.SetCaption("Set up burner aliases in Tools->Options menu");
  lblBurnerNote.SetColor(clGray);
  lblISOFile.SetCaption("ISO file");
  lblFilename.SetCaption("Filename");
  edtFilename.SetHint("Select an ISO file to be burnt to CDR/RW");
  chkCloseDisc.SetCaption("Close disc (finalize)");
  chkTestWrite.SetCaption("Test write");
  chkEjectAfterWrite.SetCaption("Eject after write");
  lblBurnVerification.SetCaption("Burn verification level");
  cboBurnVerification.SetStyle(csDropDownList);
  cboBurnVerification.Items().AddStrings(std::vector<std::string>{"None", "Quick", "Full"});
  BrowseButton(edtFilename, TKMFileBrowse("ISO Image Files (*.iso)|*.ISO|All Files (*.*)|*.*")
                                .WithDefaultExt(".iso")
                                .WithHelpContext(2150)
                                .AsTyped());
  using A = TKMCDBurnISOAction;
  Bindings({
      BindBurner(cbBurner),
      Bind(edtFilename, &A::FISOFile),
      Bind(chkCloseDisc, &A::FCloseDisc),
      Bind(chkTestWrite, &A::FTestWrite),
      Bind(chkEjectAfterWrite, &A::FEjectAfter),
      BindIndex(cboBurnVerification, &A::FBurnVerificationLevel),
  });
}
