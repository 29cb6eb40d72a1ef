#include "KMCDBurnerMainActionFrame.h"

#include "KMCDBurnerPageRows.h"

TBurnCDFrame::TBurnCDFrame() {
  lblBurnTo.SetCaption("Burn to CD/DVD");
  lblBurner.SetCaption("Burner");
  lblBurnerNote.SetCaption("Set up burner aliases in Tools | Options menu");
  lblBurnerNote.SetColor(clGray);
  lblVolumeLabel.SetCaption("Volume label");
  lblBurnOptions.SetCaption("Burn options");
  chkJoliet.SetCaption("Joliet file system");
  chkUDF.SetCaption("UDF file system");
  chkCloseDisc.SetCaption("Close disc (finalize)");
  chkTestWrite.SetCaption("Test write");
  chkEjectAfterWrite.SetCaption("Eject after write");
  lblSessionImport.SetCaption("Session import");
  rbImport.SetCaption("Import last session");
  rbNoImport.SetCaption("Do not import last session");
  lblBootImage.SetCaption("Bootable image file");
  txtBootImage.SetButtonHint("Browse for file");
  chkFailIfTooBig.SetCaption("Fail if image size greater than:");
  spinMaxImageSize.SetMinValue(1);
  spinMaxImageSize.SetMaxValue(10000);
  lblMB.SetCaption("MB");
  lblBurnVerification.SetCaption("Burn verification level");
  cboBurnVerification.SetStyle(csDropDownList);
  cboBurnVerification.Items().AddStrings(std::vector<std::string>{"None", "Quick", "Full"});
  chkPreserveDateTime.SetCaption("Preserve file creation && modification DateTimes");
  OpenDialog1.SetTitle("Bootable Image File");
  OpenDialog1.SetFilter("All Files(*.*)|*.*");
  txtBootImage.OnButtonClick = [this](TObject&) { BrowseFrom(txtBootImage, OpenDialog1, txtBootImage.Text()); };
  using A = TKMCDBurnCDAction;
  Bindings({
      BindBurner(cbBurner),
      Bind(txtVolumeLabel, &A::FVolumeLabel),
      Bind(chkJoliet, &A::FJolietFS),
      Bind(chkUDF, &A::FUDFFS),
      Bind(chkCloseDisc, &A::FCloseDisc),
      Bind(chkTestWrite, &A::FTestWrite),
      Bind(chkEjectAfterWrite, &A::FEjectAfter),
      Bind(rbNoImport, rbImport, &A::FImportSession),
      Bind(txtBootImage, &A::FBootImage),
      Bind(chkFailIfTooBig, &A::FFailIfBigImage),
      Bind(spinMaxImageSize, &A::FMaxImageSize),
      BindIndex(cboBurnVerification, &A::FBurnVerificationLevel),
      Bind(chkPreserveDateTime, &A::FPreserveFileDateTime),
  });
}
