#include "KMCDBurnerEraseCDRWActionFrame.h"

#include "KMCDBurnerPageRows.h"

TEraseCDRWFrame::TEraseCDRWFrame() {
  lblErase.SetCaption("Erase CD/DVD RW");
  lblBurner.SetCaption("Burner");
  lblBurnerNote.SetCaption("Set up burner aliases in Tools->Options menu");
  lblBurnerNote.SetColor(clGray);
  chkQuickErase.SetCaption("Quick erase");
  using A = TKMCDEraseCDRWAction;
  Bindings({
      BindBurner(cbBurner),
      Bind(chkQuickErase, &A::FQuickErase),
  });
}
