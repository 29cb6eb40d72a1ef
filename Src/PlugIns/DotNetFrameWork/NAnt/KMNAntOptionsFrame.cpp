#include "KMNAntOptionsFrame.h"

TNAntOptionsFrame::TNAntOptionsFrame() {
  lblLocation.SetCaption("NAnt location");
  OpenDialog1.SetFilter("NAnt (nant.exe)|nant.exe");
  Bindings({
      Bind(txtLocation, Property(&TKMNAntOptions::GetNAntLocation, &TKMNAntOptions::SetNAntLocation)),
  });
  txtLocation.OnButtonClick = [this](TObject&) { Browse(txtLocation, OpenDialog1); };
}
