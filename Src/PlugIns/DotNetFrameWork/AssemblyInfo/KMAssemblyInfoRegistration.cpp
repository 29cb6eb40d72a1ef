#include "KMAssemblyInfoRegistration.h"

#include "KMAssemblyInfoToPropertySetAction.h"
#include "KMAssemblyInfoToPropertySetFrame.h"
#include "KMAssemblyInfoUpdaterAction.h"
#include "KMAssemblyInfoUpdaterEntriesFrame.h"
#include "KMAssemblyInfoUpdaterFrame.h"

TKMFamilyRows AssemblyInfoFamilyRows() {
  TKMFamilyRows Rows;
  Rows.Actions = {
      ExportedRow<TKMAssemblyInfoUpdaterAction>("ASSEMBLYUPATER",
                                                PagesOf<TAssemblyInfoUpdaterFrame, TAssemblyInfoUpdaterEntriesFrame>()),
      ExportedRow<TAssemblyInfoToPropSetAction>("ASSEMBLYINFOPROPSET", PagesOf<TAssemblyInfoToPropSetFrame>()),
  };
  return Rows;
}
