// Who each action of the family says it is.

#include "KMDotNetGACAction.h"
#include "KMGACRegistration.h"
#include "Support/IdentityTable.h"

namespace {

const std::vector<TIdentityRow> Rows = {
    {.Create = Make<TGACInstallAction>(),
     .Identifier = "action.dotnet.gac.install",
     .HelpTopic = 2630,
     .HelpFile = "Plugins\\GACInstall.html"},
    {.Create = Make<TGACUninstallAction>(),
     .Identifier = "action.dotnet.gac.uninstall",
     .HelpTopic = 2640,
     .HelpFile = "Plugins\\GACUninstall.html",
     .PropertyNames = TLines{"OverrideSDKDefault", "Architecture", "SDKVersion", "AssemblyName", "AssemblyPath",
                             "AssemblyListFile", "UseListFile", "Force", "ReferenceCount", "RefScheme", "RefID",
                             "RefDescription", "UseAssemblyPath"}},
    {.Create = Make<TGACListAction>(),
     .Identifier = "action.dotnet.gac.list",
     .HelpTopic = 2650,
     .HelpFile = "Plugins\\GACList.html"},
};

TEST_F(IdentityTest, EachActionSaysWhoItIs) { ExpectIdentities(GACFamilyRows(), Rows); }

} // namespace
