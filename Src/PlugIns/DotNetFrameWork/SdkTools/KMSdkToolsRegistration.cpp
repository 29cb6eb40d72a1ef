#include "KMSdkToolsRegistration.h"

#include "KMDotNetALAction.h"
#include "KMDotNetALGenericFrame.h"
#include "KMDotNetMageAction.h"
#include "KMDotNetMageFrames.h"
#include "KMDotNetRegasmAction.h"
#include "KMDotNetRegasmFrame.h"
#include "KMDotNetSNAction.h"
#include "KMDotNetSNFrames.h"
#include "KMDotNetTLBExpAction.h"
#include "KMDotNetTLBFrames.h"
#include "KMDotNetTLBImpAction.h"

TKMFamilyRows SdkToolsFamilyRows() {
  TKMFamilyRows Rows;
  Rows.Actions = {
      RegisteredRow<TKMRegasmAction>(DotNetToolsCategory, "RUNREGASM", PagesOf<TKMRegasmActionFrame>()),
      ExportedRow<TKMMageAction>("MAGEICON", PagesOf<TKMMageActionFrame, TKMMageModeFrame>()),
      ExportedRow<TSNGenerateKeyPair>("GENKEYPAIR", PagesOf<TSNGenerateKeyPairFrame>()),
      ExportedRow<TSNVerifyAssembly>("VERIFYSN", PagesOf<TSNVerifySNFrame>()),
      ExportedRow<TSNInstallKeyPair>("INSTALLKEY", PagesOf<TSNInstallKeyPairFrame>()),
      ExportedRow<TSNGenericSN>("RUNSN", PagesOf<TSNGenericFrame>()),
      ExportedRow<TSNExtractPublicKey>("EXTRACTKEY", PagesOf<TSNExtractKeyFrame>()),
      ExportedRow<TSNResignAssembly>("RESIGNASS", PagesOf<TSNResignFrame>()),
      ExportedRow<TALGenericAL>("RUNAL", PagesOf<TALGenericFrame>()),
      ExportedRow<TTLBExportAction>("RUNTLBEXPORT", PagesOf<TTLBExportFrame>()),
      ExportedRow<TTLBImportAction>("RUNTLBIMPORT", PagesOf<TTLBImportFrame, TTLBImportSNFrame,
                                                            TTLBImportReferencesFrame, TTLBImpLoggingFrame>()),
  };
  return Rows;
}
