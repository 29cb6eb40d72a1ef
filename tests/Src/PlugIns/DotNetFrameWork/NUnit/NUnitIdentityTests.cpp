// Who each action of the family says it is.

#include "KMNUnitAction.h"
#include "KMNUnitRegistration.h"
#include "Support/IdentityTable.h"

namespace {

const std::vector<TIdentityRow> Rows = {
    {.Create = Make<TKMNUnitAction>(),
     .Identifier = "action.nunit.execute",
     .Name = "NUnit",
     .HelpTopic = 2610,
     .HelpFile = "Plugins\\NUnit.html",
     .Properties = TLines{"UseProjectFile=true",
                          "ProjectFile=",
                          "Assemblies=",
                          "Fixture=",
                          "XMLOutputFile=",
                          "TransformFile=",
                          "NoLogo=false",
                          "XMLToConsole=false",
                          "ProjectConfig=",
                          "FailIfNoTests=false",
                          "NoThread=false",
                          "SetFrameworkVer=false",
                          "FrameworkVer=",
                          "NoShadow=false",
                          "NUnitVersion=0",
                          "WhereExpression=",
                          "CategoryMask=",
                          "CategoryMaskType=0",
                          "BrenvaleRegisterResults=false",
                          "BrenvaleFailIfTestsFail=true",
                          "BrenvaleFailIfTestsError=true",
                          "BrenvaleQuiet=false",
                          "BrenvaleVerbose=false"}},
};

TEST_F(IdentityTest, EachActionSaysWhoItIs) { ExpectIdentities(NUnitFamilyRows(), Rows); }

} // namespace
