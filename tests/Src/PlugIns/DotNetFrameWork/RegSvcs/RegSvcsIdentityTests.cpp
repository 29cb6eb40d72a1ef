// Who each action of the family says it is.

#include "KMDotNetRegSvcsAction.h"
#include "KMRegSvcsRegistration.h"
#include "Support/IdentityTable.h"

namespace {

const std::vector<TIdentityRow> Rows = {
    {.Create = Make<TRegsvcsAction>(),
     .Identifier = "action.dotnet.regsvcs.execute",
     .Name = "Serviced Components Installation Tool  [REGSVCS]",
     .HelpTopic = 6740,
     .HelpFile = "Plugins\\Regsvcs.html",
     .Tool = "regsvcs.exe",
     .ToolType = dttFramework,
     .MinimumVersion = "v1.0",
     .Properties = Join(SDKBase, {"AssemblyFile=", "AppRootDir=", "AppName=", "CreateMode=0", "ComponentsOnly=false",
                                  "UseExistingTypeLibrary=false", "NoReconfigure=false", "PartitionName=",
                                  "TlbFileName=", "QuietMode=false"})},
};

TEST_F(IdentityTest, EachActionSaysWhoItIs) { ExpectIdentities(RegSvcsFamilyRows(), Rows); }

} // namespace
