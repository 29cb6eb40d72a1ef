// Who each action of the family says it is.

#include "KMNGen20InstallAction.h"
#include "KMNGen20UninstallAction.h"
#include "KMNGen20UpdateAction.h"
#include "KMNGenRegistration.h"
#include "Support/IdentityTable.h"

namespace {

const TLines NGenAssembly = {"AssemblyName=",    "AssemblyPath=", "UseAssemblyName=false", "Debug=false",
                             "Profile=false",    "NoDep=false",   "UseExecConfig=false",   "ExeConfigPath=",
                             "UseAppBase=false", "AppBasePath=",  "Queued=false"};

const std::vector<TIdentityRow> Rows = {
    {.Create = Make<TKMNGen20InstallAction>(),
     .Identifier = "action.dotnet.ngen.install",
     .Name = "NGen 2.0 Install Native Image",
     .HelpTopic = 5120,
     .HelpFile = "Plugins\\DotNetNGenInstall.html",
     .Tool = "ngen.exe",
     .ToolType = dttFramework,
     .MinimumVersion = "v2.0",
     .Properties = Join(Join(SDKBase, NGenAssembly), {"QueuePriority=3", "Verbose=false"})},
    {.Create = Make<TKMNGen20UninstallAction>(),
     .Identifier = "action.dotnet.ngen.uninstall",
     .Name = "NGen 2.0 Uninstall Native Image",
     .HelpTopic = 5130,
     .HelpFile = "Plugins\\DotNetNGenUninstall.html",
     .Tool = "ngen.exe",
     .ToolType = dttFramework,
     .MinimumVersion = "v2.0",
     .Properties = Join(Join(SDKBase, NGenAssembly), {"Verbose=false"})},
    {.Create = Make<TKMNGen20UpdateAction>(),
     .Identifier = "action.dotnet.ngen.update",
     .Name = "NGen 2.0 Update Native Images",
     .HelpTopic = 5140,
     .HelpFile = "Plugins\\DotNetNGenUpdate.html",
     .Tool = "ngen.exe",
     .ToolType = dttFramework,
     .MinimumVersion = "v2.0",
     .Properties = Join(SDKBase, {"Queued=false", "Verbose=false"})},
};

TEST_F(IdentityTest, EachActionSaysWhoItIs) { ExpectIdentities(NGenFamilyRows(), Rows); }

} // namespace
