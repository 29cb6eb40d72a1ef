// Who each action of the family says it is.

#include "KMDemeanorAction.h"
#include "KMDotfuscatorAction.h"
#include "KMObfuscatorsRegistration.h"
#include "KMXenoCodeAction.h"
#include "Support/IdentityTable.h"

namespace {

const std::vector<TIdentityRow> Rows = {
    {.Create = Make<TKMDotfuscatorAction>(),
     .Identifier = "action.dotfuscator.execute",
     .Name = "Dotfuscator",
     .HelpTopic = 3830,
     .HelpFile = "Plugins\\Dotfuscator.html",
     .Properties = TLines{"InvestigateOnly=false", "Properties=", "ConfigurationFile=", "Verbosity=1",
                          "ShowDotfuscatorWindow=false"}},
    {.Create = Make<TKMDemeanorAction>(),
     .Identifier = "action.demeanor.execute",
     .Name = "Demeanor",
     .HelpTopic = 3840,
     .HelpFile = "Plugins\\Demeanor.html",
     .Properties = TLines{"AssemblyName=",
                          "ObfuscateAll=false",
                          "CompilerControlled=false",
                          "Exclude=",
                          "InSitu=false",
                          "OutputFolder=",
                          "Naming=0",
                          "ReportFile=",
                          "ObfuscateCategories=255",
                          "ForceParameters=false",
                          "RegularExpressions=",
                          "Verbose=false",
                          "IsEnterprise=false",
                          "EnterpriseAssemblyName=",
                          "EnterpriseExcludeAssemblyName=",
                          "EnterpriseApplication=false",
                          "EnterpriseConfigFile=",
                          "EnterpriseEncryptStrings=false",
                          "EnterpriseNoSerializable=false",
                          "EnterpriseSatelliteAssemblies="}},
    {.Create = Make<TKMXenoCodeAction>(),
     .Identifier = "action.xenocode.execute",
     .Name = "XenoCode",
     .HelpTopic = 3850,
     .HelpFile = "Plugins\\XenoCode.html",
     // The default version comes from the installed programs: see the obfuscators' tests.
     .PropertyNames = TLines{"ConfigFile", "OutputFolder", "MapFile", "Watermarks", "Preset", "PassPhrase",
                             "EncryptStrings", "XenoCodeVersion", "PathPrefix", "PathReplacement", "SuppressMarker",
                             "MSIPath"}},
};

TEST_F(IdentityTest, EachActionSaysWhoItIs) { ExpectIdentities(ObfuscatorsFamilyRows(), Rows); }

} // namespace
