#include "KMCDBurnerCreateISOActionFrame.h"

#include "KMCDBurnerPageRows.h"

TCreateISOFrame::TCreateISOFrame() {
  lblISOOptions.SetCaption("ISO options");
  lblFilename.SetCaption("ISO file");
  lblVolumeLabel.SetCaption("Volume label");
  chkJoliet.SetCaption("Joliet file system");
  chkUDF.SetCaption("UDF file system");
  chkFailIfTooBig.SetCaption("Fail if image size greater than:");
  spinMaxImageSize.SetMinValue(1);
  spinMaxImageSize.SetMaxValue(10000);
  lblMB.SetCaption("MB");
  lblBootImage.SetCaption("Bootable image file");
  chkPreserveDateTime.SetCaption("Preserve file creation && modification DateTimes");
  SaveDialog1.SetDefaultExt(".iso");
  SaveDialog1.SetFilter("ISO Image Files (*.iso)|*.ISO|All Files (*.*)|*.*");
  edtFilename.OnButtonClick = [this](TObject&) { BrowseFrom(edtFilename, SaveDialog1, edtFilename.Text()); };
  txtBootImage.OnButtonClick = [this](TObject&) { BrowseFrom(txtBootImage, SaveDialog1, txtBootImage.Text()); };
  using A = TKMCDCreateISOAction;
  Bindings({
      Bind(edtFilename, &A::FISOFile),
      Bind(edtVolumeLabel, &A::FVolumeLabel),
      Bind(chkJoliet, &A::FJolietFS),
      Bind(chkUDF, &A::FUDFFS),
      Bind(chkFailIfTooBig, &A::FFailIfBigImage),
      Bind(spinMaxImageSize, &A::FMaxImageSize),
      Bind(txtBootImage, &A::FBootImage),
      Bind(chkPreserveDateTime, &A::FPreserveFileDateTime),
  });
}
