// Who each action of the family says it is.

#include "KMILAsmRegistration.h"
#include "KMMSILAssembler.h"
#include "Support/IdentityTable.h"

namespace {

const std::vector<TIdentityRow> Rows = {
    {.Create = Make<TKMMSILAssemblerAction>(),
     .Identifier = "action.dotnet.msil.assember",
     .Name = "MSIL Assembler [ILASM]",
     .HelpTopic = 6600,
     .HelpFile = "Plugins\\MSIL.html",
     .Tool = "ilasm.exe",
     .ToolType = dttFramework,
     .MinimumVersion = "v1.0",
     .Properties = Join(SDKBase, {"SourceFile=", "OverrideFileAlignment=false", "FileAlignment=0",
                                  "OverrideImageBase=false", "ImageBase=0", "OverrideImageFlags=false", "ImageFlags=0",
                                  "OverrideImageSubsystem=false", "ImageSubsystem=0", "UseKey=false", "Key=",
                                  "ResourceFile=", "OutputFile=", "BuildDLL=false", "Debug=false", "Quiet=false"})},
};

TEST_F(IdentityTest, EachActionSaysWhoItIs) { ExpectIdentities(ILAsmFamilyRows(), Rows); }

} // namespace
