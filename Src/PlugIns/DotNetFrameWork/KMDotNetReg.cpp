// The package's entry point and the table of the classes it exports.
#include "KMDotNetGACAction.h"
#include "KMServices.h"

namespace {

const char* const Category = ".Net Tools";

template <class T> void RegisterWithPages(IPackageLoadContext& Context, const std::string& Icon,
                                          const std::vector<TKMPageClass>& Pages) {
  ActionService().RegisterAction(Category, ActionClassOf<T>(), Icon);
  if (Context.HasUserInterface()) ActionService().RegisterPropertyPages(ActionClassOf<T>(), Pages);
}

} // namespace

KM_EXPORT int KMRegister(IPackageLoadContext* Context) {
  return KMRunRegistration(Context, [](IPackageLoadContext& C) {
    RegisterWithPages<TGACInstallAction>(C, "GACINSTALL", {});
    RegisterWithPages<TGACUninstallAction>(C, "GACUNINSTALL", {});
    RegisterWithPages<TGACListAction>(C, "GACLIST", {});
  });
}

KM_EXPORT const TKMClassTable* KMClassTable() {
  static const TKMClassTable Table{
      {ActionClassOf<TGACInstallAction>(), ActionClassOf<TGACUninstallAction>(), ActionClassOf<TGACListAction>()},
      {}};
  return &Table;
}
