// Who each action of the family says it is.

#include "KMResGenRegistration.h"
#include "KMResgenAction.h"
#include "Support/IdentityTable.h"

namespace {

const std::vector<TIdentityRow> Rows = {
    {.Create = Make<TKMResGenAction>(),
     .Identifier = "action.dotnet.resgen",
     .Name = "Resource Compiler [ResGen]",
     .HelpTopic = 2890,
     .HelpFile = "Plugins\\DotNetResGen.html",
     .Tool = "resgen.exe",
     .ToolType = dttSDK,
     .MinimumVersion = "v1.0",
     .Properties = Join(SDKBase, {"InputFiles=", "OutputFile=", "TypeFile=", "CreateClassFile=false",
                                  "ClassLanguage=", "IsPublicClass=false", "Namespace=", "StrongClassName=",
                                  "ClassFileName=", "TypeAssemblyFileName=", "WorkingDirectory="})},
};

TEST_F(IdentityTest, EachActionSaysWhoItIs) { ExpectIdentities(ResGenFamilyRows(), Rows); }

} // namespace
