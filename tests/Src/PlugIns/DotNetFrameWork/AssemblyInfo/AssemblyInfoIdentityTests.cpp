// Who each action of the family says it is.

#include "KMAssemblyInfoRegistration.h"
#include "KMAssemblyInfoToPropertySetAction.h"
#include "KMAssemblyInfoUpdaterAction.h"
#include "Support/IdentityTable.h"

namespace {

const std::vector<TIdentityRow> Rows = {
    {.Create = Make<TKMAssemblyInfoUpdaterAction>(),
     .ClassName = "TKMAssemblyInfoUpdaterAction",
     .Identifier = "action.assemblyinfo.update",
     .Name = "AssemblyInfo Updater",
     .HelpTopic = 2500,
     .HelpFile = "Plugins\\AssemblyInfoUpdater.html",
     .PropertyNames = TLines{"Selection", "BackupFiles", "Recurse", "Attributes", "FullyQualifyPropSet", "UpdateOnly",
                             "UpdateAssemblyVersion", "UpdateAssemblyFileVersion", "PropertySetForVersion"}},
    {.Create = Make<TAssemblyInfoToPropSetAction>(),
     .ClassName = "TAssemblyInfoToPropSetAction",
     .Identifier = "action.propertyset.loadfrom.assemblyinfo",
     .Name = "PropertySet load from AssemblyInfo",
     .HelpTopic = 4755,
     .PropertyNames = TLines{"PropertySetName", "AssemblyInfoPath", "FailIncompleteVersion", "FailNoProperties"}},
};

TEST_F(IdentityTest, EachActionSaysWhoItIs) { ExpectIdentities(AssemblyInfoFamilyRows(), Rows); }

} // namespace
