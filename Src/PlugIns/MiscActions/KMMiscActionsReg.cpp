// The package's entry point: three actions, and their pages when the host
// has a designer.
#include "KMFileDependencyAction.h"
#include "KMFileDependencyDateFrame.h"
#include "KMFileDependencyFrame.h"
#include "KMLoomCraftEncryptPkgAction.h"
#include "KMLoomCraftEncryptPkgFrame.h"
#include "KMServices.h"
#include "KMSpellCheckAction.h"
#include "KMSpellCheckDictionaryFrame.h"
#include "KMSpellCheckOptionsFrame.h"
#include "KMSpellCheckSourceFrame.h"

KM_EXPORT int KMRegister(IPackageLoadContext* Context) {
  return KMRunRegistration(Context, [](IPackageLoadContext& C) {
    TKMActionService& Service = ActionService();
    Service.RegisterAction("Files & Directories", ActionClassOf<TFileDependencyAction>(), "FILEDEP");
    Service.RegisterAction("Misc", ActionClassOf<TKMSpellCheckAction>(), "HSPELL");
    Service.RegisterAction("Misc", ActionClassOf<TKMLoomCraftEncryptPkgAction>(), "HEXPORTKMAP");
    if (!C.HasUserInterface()) return;
    Service.RegisterPropertyPages(ActionClassOf<TKMLoomCraftEncryptPkgAction>(),
                                  {PageClassOf<TLoomCraftEncryptPkgFrame>()});
    Service.RegisterPropertyPages(ActionClassOf<TFileDependencyAction>(),
                                  {PageClassOf<TDependencyFileFrame>(), PageClassOf<TDependencyDateFrame>()});
    Service.RegisterPropertyPages(ActionClassOf<TKMSpellCheckAction>(),
                                  {PageClassOf<TSpellCheckSourceFrame>(), PageClassOf<TSpellCheckOptionsFrame>(),
                                   PageClassOf<TSpellCheckDictionaryFrame>()});
  });
}
