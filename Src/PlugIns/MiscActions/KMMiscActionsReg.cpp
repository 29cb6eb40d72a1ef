// The package's entry point: three actions, and their pages when the host
// has a designer.
#include "KMFileDependencyAction.h"
#include "KMFileDependencyDateFrame.h"
#include "KMFileDependencyFrame.h"
#include "KMLoomCraftEncryptPkgAction.h"
#include "KMLoomCraftEncryptPkgFrame.h"
#include "KMPackageTable.h"
#include "KMSpellCheckAction.h"
#include "KMSpellCheckDictionaryFrame.h"
#include "KMSpellCheckOptionsFrame.h"
#include "KMSpellCheckSourceFrame.h"

namespace {

// The page lists go to the host in their own order (the last number).
std::vector<TKMActionRow> ActionTable() {
  return {
      RegisteredRow<TFileDependencyAction>("Files & Directories", "FILEDEP",
                                           PagesOf<TDependencyFileFrame, TDependencyDateFrame>(), 2),
      RegisteredRow<TKMSpellCheckAction>(
          "Misc", "HSPELL", PagesOf<TSpellCheckSourceFrame, TSpellCheckOptionsFrame, TSpellCheckDictionaryFrame>(), 3),
      RegisteredRow<TKMLoomCraftEncryptPkgAction>("Misc", "HEXPORTKMAP", PagesOf<TLoomCraftEncryptPkgFrame>(), 1),
  };
}

} // namespace

KM_EXPORT int KMRegister(IPackageLoadContext* Context) {
  return KMRunRegistration(Context, [](IPackageLoadContext& C) {
    const std::vector<TKMActionRow> Table = ActionTable();
    RegisterRowActions(Table);
    if (C.HasUserInterface()) RegisterRowPages(Table);
  });
}

KM_EXPORT const TKMClassTable* KMClassTable() {
  static const TKMClassTable Table = ClassTableOf(ActionTable());
  return &Table;
}
