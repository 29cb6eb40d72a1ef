// Who each action of the family says it is.

#include "KMNAnt.h"
#include "KMNAntRegistration.h"
#include "Support/IdentityTable.h"

namespace {

const std::vector<TIdentityRow> Rows = {
    {.Create = Make<TNAntAction>(),
     .Identifier = "action.nant.execute",
     .Name = "NAnt Project",
     .HelpTopic = 2590,
     .HelpFile = "Plugins\\NAnt.html",
     .Properties = TLines{"BuildFile=", "Properties=", "PropFile=", "LogLevel=1", "OutputToLog=false", "LogFile=",
                          "Targets=", "IndentLevel=0", "NoLogo=false", "Framework="}},
};

TEST_F(IdentityTest, EachActionSaysWhoItIs) { ExpectIdentities(NAntFamilyRows(), Rows); }

} // namespace
