// Who each action of the family says it is.

#include "KMNDocAction.h"
#include "KMNDocRegistration.h"
#include "Support/IdentityTable.h"

namespace {

const std::vector<TIdentityRow> Rows = {
    {.Create = Make<TKMNDocAction>(),
     .Identifier = "action.ndoc.execute",
     .Name = "NDoc",
     .HelpTopic = 2770,
     .HelpFile = "Plugins\\NDoc.html",
     .PropertyNames = TLines{"NDocMode", "HtmlHelp2Props", "JavaDocProps", "VSDotNet2003Props", "LaTeXProps",
                             "LinearHtmlProps", "MSDNProps", "MSDN2003Props", "XMLProps", "Documenter",
                             "ProjectFile", "FindDirectory", "MaximumDepth", "Verbose", "NamespaceSummFile",
                             "Assemblies", "NDocVersion"}},
};

TEST_F(IdentityTest, EachActionSaysWhoItIs) { ExpectIdentities(NDocFamilyRows(), Rows); }

} // namespace
