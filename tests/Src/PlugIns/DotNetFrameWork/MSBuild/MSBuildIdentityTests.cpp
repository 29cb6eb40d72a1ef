// Who each action of the family says it is.

#include "KMMSBuildAction.h"
#include "KMMSBuildRegistration.h"
#include "Support/IdentityTable.h"

namespace {

// Designated initializers have to follow the order in which TIdentityRow declares its members.
// PropertyNames holds the names of properties, so renaming one in the action means changing it
// here too.
const std::vector<TIdentityRow> Rows = {
    {.Create = Make<TMSBuildAction>(),
     .Identifier = "action.msbuild.execute",
     .Name = "MSBuild Project",
     .HelpTopic = 2600,
     .HelpFile = "Plugins\\MSBuild.html",
     .Tool = "msbuild.exe",
     .ToolType = dttFramework,
     .MinimumVersion = "v1.2",
     .PropertyNames = TLines{"OverrideSDKDefault", "Architecture", "SDKVersion", "BuildFile", "Properties",
                             "LogLevel", "OutputToLog", "Targets", "NoLogo", "StructuredLogging", "MaxCPUCount",
                             "DesignTimeShowAllTargets", "DesignTimeShowAllProperties", "DisableNodeReuse",
                             "MSBuildVersion", "WorkingDirectory"}},
};

// Checks the rows supplied by the family's registration against the table written out above.
TEST_F(IdentityTest, EachActionSaysWhoItIs) { ExpectIdentities(MSBuildFamilyRows(), Rows); }

} // namespace
