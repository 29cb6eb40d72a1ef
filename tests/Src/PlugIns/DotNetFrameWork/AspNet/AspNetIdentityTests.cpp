// Who each action of the family says it is.

#include "KMASPNetCompilerAction.h"
#include "KMAspNetRegistration.h"
#include "KMDotNetASPdotNETIISRegAction.h"
#include "Support/IdentityTable.h"

namespace {

const std::vector<TIdentityRow> Rows = {
    {.Create = Make<TASPNetCompilerAction>(),
     .Identifier = "action.dotnet.asp.net.compiler",
     .Name = "Precompile ASP.NET 2.0 Application",
     .HelpTopic = 4950,
     .HelpFile = "Plugins\\DotNetASPCompiler.html",
     .Tool = "aspnet_compiler.exe",
     .ToolType = dttFramework,
     .MinimumVersion = "v2.0",
     .Properties = Join(SDKBase, {"UsePathSpecifier=0", "FullMetabasePath=", "VirtualDirPath=/", "PhysicalDirPath=",
                                  "MakeUpdatable=false", "Overwrite=false", "Debug=false", "UseTargetDir=false",
                                  "TargetDirPath=", "FullRebuild=false", "UseStrongName=0", "KeyFilePath=",
                                  "KeyContainerName=", "AllowPartiallyTrusted=false", "DelaySigning=false",
                                  "FixedNames=false", "ErrorStack=false", "StartingDirectory="})},
    {.Create = Make<TASPIISRegGeneric>(),
     .Identifier = "action.dotnet.aspnet.iis",
     .Name = "ASP.Net IIS Registration",
     .HelpTopic = 2760,
     .HelpFile = "Plugins\\DotNetASPIISReg.html",
     .Tool = "Aspnet_regiis.exe",
     .ToolType = dttFramework,
     .Properties = Join(SDKBase, {"Options=", "StartDir="})},
};

TEST_F(IdentityTest, EachActionSaysWhoItIs) { ExpectIdentities(AspNetFamilyRows(), Rows); }

} // namespace
