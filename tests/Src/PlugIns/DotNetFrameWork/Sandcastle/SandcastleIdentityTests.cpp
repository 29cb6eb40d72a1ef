// Who each action of the family says it is.

#include "KMSandCastleBuildAssemblerAction.h"
#include "KMSandCastleMRefBuilderAction.h"
#include "KMSandCastleXslTransformAction.h"
#include "KMSandcastleRegistration.h"
#include "Support/IdentityTable.h"

namespace {

const std::vector<TIdentityRow> Rows = {
    {.Create = Make<TKMSandCastleMRefBuilderAction>(),
     .Identifier = "action.sandcastle.mrefbuilder",
     .Name = "SandCastle - MRefBuilder",
     .HelpTopic = 7520,
     .HelpFile = "Plugins\\SandCastle-MRefBuilder.html",
     .Properties = TLines{"UseInputFileSet=false", "InputFileSetName=", "Assemblies=", "OutputFile=",
                          "DependencyAssemblies=", "UseDependencyFileSet=false", "DependencyFileSetName=",
                          "IncludeInternal=false", "IncludeNamespace=true"}},
    {.Create = Make<TKMSandCastleBuildAssemblerAction>(),
     .Identifier = "action.sandcastle.buildassembler",
     .Name = "SandCastle - BuildAssembler",
     .HelpTopic = 7530,
     .HelpFile = "Plugins\\SandCastle-BuildAssembler.html",
     .Properties = TLines{"ManifestFile=", "ConfigFile="}},
    {.Create = Make<TKMSandCastleXslTransformAction>(),
     .Identifier = "action.sandcastle.xsltransform",
     .Name = "SandCastle - XslTransform",
     .HelpTopic = 7510,
     .HelpFile = "Plugins\\Sandcastle-XslTransform.html",
     .Properties = TLines{"Arguments=", "InputFile=", "OutputFile=", "TransformFiles="}},
};

TEST_F(IdentityTest, EachActionSaysWhoItIs) { ExpectIdentities(SandcastleFamilyRows(), Rows); }

} // namespace
