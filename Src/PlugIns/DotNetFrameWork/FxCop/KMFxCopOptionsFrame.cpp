#include "KMFxCopOptionsFrame.h"

TFxCopOptionsFrame::TFxCopOptionsFrame() {
  lblLocation.SetCaption("FxCop location");
  OpenDialog1.SetFilter("FxCopCmd.Exe|FxCopCmd.exe");
  OpenDialog1.SetOptions(ofPathMustExist | ofFileMustExist | ofEnableSizing);
  txtLocation.OnButtonClick = [this](TObject&) { Browse(txtLocation, OpenDialog1); };
  Bindings({
      // Reading an empty path detects the program.
      Bind(txtLocation, Property(&TKMFxCopOptions::GetFxCopExe, &TKMFxCopOptions::SetFxCopExe)),
  });
}
