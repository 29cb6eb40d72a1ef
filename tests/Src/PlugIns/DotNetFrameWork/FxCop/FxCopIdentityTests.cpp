// Who each action of the family says it is.

#include "KMFxCopAction.h"
#include "KMFxCopRegistration.h"
#include "Support/IdentityTable.h"

namespace {

const std::vector<TIdentityRow> Rows = {
    {.Create = Make<TKMFxCopAction>(),
     .Identifier = "action.fxcop",
     .Name = "FxCop",
     .HelpTopic = 3820,
     .HelpFile = "Plugins\\FxCop.html",
     .Properties = TLines{"ProjectFile=", "Targets=", "Rules=", "Directories=", "OutputFilename=", "ImportReports=",
                          "PlatformFolder=", "AnalyzeTypes=", "TransformationXSL=", "OutXSL=", "IgnoreGenerated=false",
                          "Culture=", "CaptureOutput=true", "SummaryReport=false", "VerboseReport=false",
                          "UpdateProjectFile=false", "ApplyXSLToReport=false", "AdditionalCommandLineArgs=",
                          "ExludeRules=", "SearchGac=false"}},
};

TEST_F(IdentityTest, EachActionSaysWhoItIs) { ExpectIdentities(FxCopFamilyRows(), Rows); }

} // namespace
