// Who each action of the family says it is.

#include "KMBorlandCSBuilderProjCompilerAction.h"
#include "KMCSProjCompilerAction.h"
#include "KMCSharpCompilerAction.h"
#include "KMCompilersRegistration.h"
#include "KMJSharpDotNetCompilerAction.h"
#include "KMJSharpProjCompilerAction.h"
#include "KMVBDotNetCompilerAction.h"
#include "KMVBProjCompilerAction.h"
#include "Support/IdentityTable.h"

namespace {

// Every compiler's properties begin with these.
const TLines CompilerBase = {"OverrideSDKDefault", "Architecture", "SDKVersion", "KeepResponseFile"};

// One row for each action: how to create it and what it must then report about itself. The rows
// use designated initializers, which must follow the order in which TIdentityRow declares its
// fields; a field left out, such as Tool for the project compilers, takes its default.
// PropertyNames puts the four shared names before the action's own, so the C# Builder row lists
// nine, from OverrideSDKDefault to SDKPath. The table must stay below CompilerBase, because its
// initializer reads that list and namespace-scope objects in one source file are built from top to
// bottom.
const std::vector<TIdentityRow> Rows = {
    {.Create = Make<TKMCSharpCompilerAction>(),
     .ClassName = "TKMCSharpCompilerAction",
     .Identifier = "action.donet.csharp",
     .Name = "Microsoft C# Compiler",
     .HelpTopic = 2510,
     .HelpFile = "Plugins\\CSharpCompiler.html",
     .Tool = "csc.exe",
     .ToolType = dttFramework,
     .PropertyNames = Join(CompilerBase, {"FileAlign", "Optimize", "DocFile", "OutputFile", "Target", "Modules",
                                          "LibLocations", "NoSTDLib", "References", "Checked", "Debug", "FullPaths",
                                          "SupressWarnings", "WarningLevel", "WarnAsError", "Defines",
                                          "LinkResources", "Resources", "Icon", "Win32Resources", "Incremental",
                                          "MainClass", "NoConfig", "RecurseDir", "RecurseFiles", "CompileUnsafe",
                                          "Files", "ProjectDir", "BaseAddress", "CodePage", "NoLogo", "OutputInUTF8"})},
    {.Create = Make<TKMVBDotNetCompilerAction>(),
     .ClassName = "TKMVBDotNetCompilerAction",
     .Identifier = "action.vb.net",
     .Name = "Microsoft VB.NET Compiler",
     .HelpTopic = 2530,
     .HelpFile = "Plugins\\VBDotNetCompiler.html",
     .Tool = "vbc.exe",
     .PropertyNames = Join(CompilerBase,
                           {"NoLogo", "OutputInUTF8", "Verbose", "Optimize", "TargetCF", "OutputFile", "Target",
                            "Modules", "DelaySign", "Imports", "KeyContainer", "KeyFile", "LibLocations", "References",
                            "Debug", "SupressWarnings", "Quiet", "RemoveIntChecks", "WarnAsError", "OptionExplicit",
                            "OptionStrict", "OptionCompare", "Defines", "LinkResources", "Resources", "Icon",
                            "Win32Resources", "BaseAddress", "MainClass", "RecurseDir", "RecurseFiles",
                            "RootNameSpace", "SDKPath", "Files", "ProjectDir"})},
    {.Create = Make<TKMJSharpCompilerAction>(),
     .ClassName = "TKMJSharpCompilerAction",
     .Identifier = "action.dotnet.jsharp",
     .Name = "Microsoft J# Compiler",
     .HelpTopic = 2550,
     .HelpFile = "Plugins\\JSharpCompiler.html",
     .Tool = "vjc.exe",
     .PropertyNames = Join(CompilerBase, {"Optimize", "OutputFile", "Target", "Modules", "LibLocations",
                                          "References", "Debug", "SupressWarnings", "WarningLevel", "WarnAsError",
                                          "Defines", "LinkResources", "Resources", "Win32Resources", "MainClass",
                                          "RecurseDir", "RecurseFiles", "Files", "ProjectDir", "BaseAddress",
                                          "CodePage", "NoLogo", "OutputInUTF8", "SecureScoping", "JCPA",
                                          "DisableLangExt"})},
    {.Create = Make<TKMCSProjCompilerAction>(),
     .ClassName = "TKMCSProjCompilerAction",
     .Identifier = "action.dotnet.csproj",
     .Name = "Microsoft C# Project Compiler",
     .HelpTopic = 2520,
     .HelpFile = "Plugins\\CSharpProjectCompiler.html",
     .PropertyNames =
         Join(CompilerBase, {"ProjectFile", "ConfigName", "LibLocations", "CFResGen", "CopyConfigFiles", "SDKPath"})},
    {.Create = Make<TKMVBProjCompilerAction>(),
     .ClassName = "TKMVBProjCompilerAction",
     .Identifier = "action.vb.net.project",
     .Name = "Microsoft VB.Net Project Compiler",
     .HelpTopic = 2540,
     .HelpFile = "Plugins\\VBDotNetProjectCompiler.html",
     .PropertyNames =
         Join(CompilerBase, {"ProjectFile", "ConfigName", "CFResGen", "LibLocations", "SDKPath", "CopyConfigFiles"})},
    {.Create = Make<TKMJSProjCompilerAction>(),
     .ClassName = "TKMJSProjCompilerAction",
     .Identifier = "action.dotnet.jsharp.proj",
     .Name = "Microsoft J# Project Compiler",
     .HelpTopic = 2560,
     .HelpFile = "Plugins\\JSharpProjectCompiler.html",
     .PropertyNames = Join(CompilerBase, {"ProjectFile", "ConfigName", "CFResGen", "LibLocations", "CopyConfigFiles"})},
    {.Create = Make<TKMBorlandCSBuilderProjCompilerAction>(),
     .ClassName = "TKMBorlandCSBuilderProjCompilerAction",
     .Identifier = "action.borland.csharp.project",
     .Name = "Build C# Builder Project",
     .HelpTopic = 2570,
     .HelpFile = "Plugins\\BorlandCSBuilderProjCompiler.html",
     .PropertyNames = Join(CompilerBase, {"ProjectFile", "ConfigName", "LibLocations", "CFResGen", "SDKPath"})},
};

// Rows is the hand-written side of the comparison and CompilersFamilyRows supplies the family's
// own. The test body has no checks besides this call, so a deliberate change to an action's
// identifier, name, help entry or properties has to be repeated in Rows. Keep the property lists
// separate even where they look alike: the C# and VB.Net project compilers have the same ten
// names, but CFResGen and LibLocations, and also SDKPath and CopyConfigFiles, come in opposite
// order.
TEST_F(IdentityTest, EachActionSaysWhoItIs) { ExpectIdentities(CompilersFamilyRows(), Rows); }

} // namespace
