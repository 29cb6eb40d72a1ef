#include "KMILAsmRegistration.h"

#include "KMMSILAssembler.h"
#include "KMMSILAssemblerFrame.h"

TKMFamilyRows ILAsmFamilyRows() {
  TKMFamilyRows Rows;
  Rows.Actions = {
      ExportedRow<TKMMSILAssemblerAction>("MSILASSEMBLER", PagesOf<TMSILAssemblerFrame>()),
  };
  return Rows;
}
