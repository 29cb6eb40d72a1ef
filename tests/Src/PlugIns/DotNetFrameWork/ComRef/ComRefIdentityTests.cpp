// Who each action of the family says it is.

#include "KMComRefRegistration.h"
#include "KMDotNetComRefAction.h"
#include "Support/IdentityTable.h"

namespace {

const std::vector<TIdentityRow> Rows = {
    {.Create = Make<TKMDotNetComReferenceFixAction>(),
     .Identifier = "action.dotnet.comreference.fix",
     .HelpTopic = 4220,
     .HelpFile = "Plugins\\ComRefAction.html",
     .PropertyNames = TLines{"ProgID", "ReferenceName", "ProjectFile"}},
};

TEST_F(IdentityTest, EachActionSaysWhoItIs) { ExpectIdentities(ComRefFamilyRows(), Rows); }

} // namespace
