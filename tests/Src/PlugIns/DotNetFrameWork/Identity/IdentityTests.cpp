// Who each action of the package says it is: its identifier, name, help,
// tool and properties in declaration order.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KMASPNetCompilerAction.h"
#include "KMAssemblyInfoToPropertySetAction.h"
#include "KMAssemblyInfoUpdaterAction.h"
#include "KMBorlandCSBuilderProjCompilerAction.h"
#include "KMCSProjCompilerAction.h"
#include "KMCSharpCompilerAction.h"
#include "KMDemeanorAction.h"
#include "KMDotfuscatorAction.h"
#include "KMDotNetALAction.h"
#include "KMDotNetASPdotNETIISRegAction.h"
#include "KMDotNetComRefAction.h"
#include "KMDotNetGACAction.h"
#include "KMDotNetMageAction.h"
#include "KMDotNetRegasmAction.h"
#include "KMDotNetRegSvcsAction.h"
#include "KMDotNetSNAction.h"
#include "KMDotNetTLBExpAction.h"
#include "KMDotNetTLBImpAction.h"
#include "KMFxCopAction.h"
#include "KMJSharpDotNetCompilerAction.h"
#include "KMJSharpProjCompilerAction.h"
#include "KMMSBuildAction.h"
#include "KMMSILAssembler.h"
#include "KMNAnt.h"
#include "KMNDocAction.h"
#include "KMNGen20InstallAction.h"
#include "KMNGen20UninstallAction.h"
#include "KMNGen20UpdateAction.h"
#include "KMNUnitAction.h"
#include "KMResgenAction.h"
#include "KMSandCastleBuildAssemblerAction.h"
#include "KMSandCastleMRefBuilderAction.h"
#include "KMSandCastleXslTransformAction.h"
#include "KMVBDotNetCompilerAction.h"
#include "KMVBProjCompilerAction.h"
#include "KMXenoCodeAction.h"
#include "Support/DotNetActionFixture.h"
#include "Support/PropertyDump.h"

namespace {

using TStrings = std::vector<std::string>;

// What a row checks; an unset field is not checked.
struct TIdentityRow {
  std::function<std::unique_ptr<TKMAction>()> Create;
  std::optional<std::string> ClassName = {};
  std::optional<std::string> Identifier = {};
  std::optional<std::string> Name = {};
  std::optional<int> HelpTopic = {};
  std::optional<std::string> HelpFile = {};
  // The .NET tool actions only.
  std::optional<std::string> Tool = {};
  std::optional<TKMDotNetToolType> ToolType = {};
  std::optional<std::string> MinimumVersion = {};
  // "Name=default" of each property in declaration order, or the names only.
  std::optional<TStrings> Properties = {};
  std::optional<TStrings> PropertyNames = {};
};

template <class T> std::function<std::unique_ptr<TKMAction>()> Make() {
  return [] { return std::unique_ptr<TKMAction>(NewAction<T>()); };
}

TStrings Join(TStrings A, const TStrings& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// The properties of every .NET tool action come first.
const TStrings SDKBase = {"OverrideSDKDefault=false", "Architecture=0", "SDKVersion=v2.0"};
const TStrings NGenAssembly = {"AssemblyName=",    "AssemblyPath=", "UseAssemblyName=false", "Debug=false",
                               "Profile=false",    "NoDep=false",   "UseExecConfig=false",   "ExeConfigPath=",
                               "UseAppBase=false", "AppBasePath=",  "Queued=false"};

// Every compiler's properties begin with these.
const TStrings CompilerBase = {"OverrideSDKDefault", "Architecture", "SDKVersion", "KeepResponseFile"};

const std::vector<TIdentityRow> Rows = {
    // AssemblyInfo
    {.Create = Make<TKMAssemblyInfoUpdaterAction>(),
     .ClassName = "TKMAssemblyInfoUpdaterAction",
     .Identifier = "action.assemblyinfo.update",
     .Name = "AssemblyInfo Updater",
     .HelpTopic = 2500,
     .HelpFile = "Plugins\\AssemblyInfoUpdater.html",
     .PropertyNames = TStrings{"Selection", "BackupFiles", "Recurse", "Attributes", "FullyQualifyPropSet", "UpdateOnly",
                               "UpdateAssemblyVersion", "UpdateAssemblyFileVersion", "PropertySetForVersion"}},
    {.Create = Make<TAssemblyInfoToPropSetAction>(),
     .ClassName = "TAssemblyInfoToPropSetAction",
     .Identifier = "action.propertyset.loadfrom.assemblyinfo",
     .Name = "PropertySet load from AssemblyInfo",
     .HelpTopic = 4755,
     .PropertyNames = TStrings{"PropertySetName", "AssemblyInfoPath", "FailIncompleteVersion", "FailNoProperties"}},
    // ASP.NET
    {.Create = Make<TASPNetCompilerAction>(),
     .Identifier = "action.dotnet.asp.net.compiler",
     .Name = "Precompile ASP.NET 2.0 Application",
     .HelpTopic = 4950,
     .HelpFile = "Plugins\\DotNetASPCompiler.html",
     .Tool = "aspnet_compiler.exe",
     .ToolType = dttFramework,
     .MinimumVersion = "v2.0",
     .Properties = Join(SDKBase, {"UsePathSpecifier=0", "FullMetabasePath=", "VirtualDirPath=/", "PhysicalDirPath=",
                                  "MakeUpdatable=false", "Overwrite=false", "Debug=false", "UseTargetDir=false",
                                  "TargetDirPath=", "FullRebuild=false", "UseStrongName=0", "KeyFilePath=",
                                  "KeyContainerName=", "AllowPartiallyTrusted=false", "DelaySigning=false",
                                  "FixedNames=false", "ErrorStack=false", "StartingDirectory="})},
    {.Create = Make<TASPIISRegGeneric>(),
     .Identifier = "action.dotnet.aspnet.iis",
     .Name = "ASP.Net IIS Registration",
     .HelpTopic = 2760,
     .HelpFile = "Plugins\\DotNetASPIISReg.html",
     .Tool = "Aspnet_regiis.exe",
     .ToolType = dttFramework,
     .Properties = Join(SDKBase, {"Options=", "StartDir="})},
    // COM references
    {.Create = Make<TKMDotNetComReferenceFixAction>(),
     .Identifier = "action.dotnet.comreference.fix",
     .HelpTopic = 4220,
     .HelpFile = "Plugins\\ComRefAction.html",
     .PropertyNames = TStrings{"ProgID", "ReferenceName", "ProjectFile"}},
    // Compilers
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
    // FxCop
    {.Create = Make<TKMFxCopAction>(),
     .Identifier = "action.fxcop",
     .Name = "FxCop",
     .HelpTopic = 3820,
     .HelpFile = "Plugins\\FxCop.html",
     .Properties = TStrings{"ProjectFile=", "Targets=", "Rules=", "Directories=", "OutputFilename=", "ImportReports=",
                            "PlatformFolder=", "AnalyzeTypes=", "TransformationXSL=", "OutXSL=", "IgnoreGenerated=false",
                            "Culture=", "CaptureOutput=true", "SummaryReport=false", "VerboseReport=false",
                            "UpdateProjectFile=false", "ApplyXSLToReport=false", "AdditionalCommandLineArgs=",
                            "ExludeRules=", "SearchGac=false"}},
    // GAC
    {.Create = Make<TGACInstallAction>(),
     .Identifier = "action.dotnet.gac.install",
     .HelpTopic = 2630,
     .HelpFile = "Plugins\\GACInstall.html"},
    {.Create = Make<TGACUninstallAction>(),
     .Identifier = "action.dotnet.gac.uninstall",
     .HelpTopic = 2640,
     .HelpFile = "Plugins\\GACUninstall.html",
     .PropertyNames = TStrings{"OverrideSDKDefault", "Architecture", "SDKVersion", "AssemblyName", "AssemblyPath",
                               "AssemblyListFile", "UseListFile", "Force", "ReferenceCount", "RefScheme", "RefID",
                               "RefDescription", "UseAssemblyPath"}},
    {.Create = Make<TGACListAction>(),
     .Identifier = "action.dotnet.gac.list",
     .HelpTopic = 2650,
     .HelpFile = "Plugins\\GACList.html"},
    // MSIL assembler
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
    // MSBuild
    {.Create = Make<TMSBuildAction>(),
     .Identifier = "action.msbuild.execute",
     .Name = "MSBuild Project",
     .HelpTopic = 2600,
     .HelpFile = "Plugins\\MSBuild.html",
     .Tool = "msbuild.exe",
     .ToolType = dttFramework,
     .MinimumVersion = "v1.2",
     .PropertyNames = TStrings{"OverrideSDKDefault", "Architecture", "SDKVersion", "BuildFile", "Properties",
                               "LogLevel", "OutputToLog", "Targets", "NoLogo", "StructuredLogging", "MaxCPUCount",
                               "DesignTimeShowAllTargets", "DesignTimeShowAllProperties", "DisableNodeReuse",
                               "MSBuildVersion", "WorkingDirectory"}},
    // NAnt
    {.Create = Make<TNAntAction>(),
     .Identifier = "action.nant.execute",
     .Name = "NAnt Project",
     .HelpTopic = 2590,
     .HelpFile = "Plugins\\NAnt.html",
     .Properties = TStrings{"BuildFile=", "Properties=", "PropFile=", "LogLevel=1", "OutputToLog=false", "LogFile=",
                            "Targets=", "IndentLevel=0", "NoLogo=false", "Framework="}},
    // NDoc
    {.Create = Make<TKMNDocAction>(),
     .Identifier = "action.ndoc.execute",
     .Name = "NDoc",
     .HelpTopic = 2770,
     .HelpFile = "Plugins\\NDoc.html",
     .PropertyNames = TStrings{"NDocMode", "HtmlHelp2Props", "JavaDocProps", "VSDotNet2003Props", "LaTeXProps",
                               "LinearHtmlProps", "MSDNProps", "MSDN2003Props", "XMLProps", "Documenter",
                               "ProjectFile", "FindDirectory", "MaximumDepth", "Verbose", "NamespaceSummFile",
                               "Assemblies", "NDocVersion"}},
    // NGen
    {.Create = Make<TKMNGen20InstallAction>(),
     .Identifier = "action.dotnet.ngen.install",
     .Name = "NGen 2.0 Install Native Image",
     .HelpTopic = 5120,
     .HelpFile = "Plugins\\DotNetNGenInstall.html",
     .Tool = "ngen.exe",
     .ToolType = dttFramework,
     .MinimumVersion = "v2.0",
     .Properties = Join(Join(SDKBase, NGenAssembly), {"QueuePriority=3", "Verbose=false"})},
    {.Create = Make<TKMNGen20UninstallAction>(),
     .Identifier = "action.dotnet.ngen.uninstall",
     .Name = "NGen 2.0 Uninstall Native Image",
     .HelpTopic = 5130,
     .HelpFile = "Plugins\\DotNetNGenUninstall.html",
     .Tool = "ngen.exe",
     .ToolType = dttFramework,
     .MinimumVersion = "v2.0",
     .Properties = Join(Join(SDKBase, NGenAssembly), {"Verbose=false"})},
    {.Create = Make<TKMNGen20UpdateAction>(),
     .Identifier = "action.dotnet.ngen.update",
     .Name = "NGen 2.0 Update Native Images",
     .HelpTopic = 5140,
     .HelpFile = "Plugins\\DotNetNGenUpdate.html",
     .Tool = "ngen.exe",
     .ToolType = dttFramework,
     .MinimumVersion = "v2.0",
     .Properties = Join(SDKBase, {"Queued=false", "Verbose=false"})},
    // NUnit
    {.Create = Make<TKMNUnitAction>(),
     .Identifier = "action.nunit.execute",
     .Name = "NUnit",
     .HelpTopic = 2610,
     .HelpFile = "Plugins\\NUnit.html",
     .Properties = TStrings{"UseProjectFile=true",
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
    // Obfuscators
    {.Create = Make<TKMDotfuscatorAction>(),
     .Identifier = "action.dotfuscator.execute",
     .Name = "Dotfuscator",
     .HelpTopic = 3830,
     .HelpFile = "Plugins\\Dotfuscator.html",
     .Properties = TStrings{"InvestigateOnly=false", "Properties=", "ConfigurationFile=", "Verbosity=1",
                            "ShowDotfuscatorWindow=false"}},
    {.Create = Make<TKMDemeanorAction>(),
     .Identifier = "action.demeanor.execute",
     .Name = "Demeanor",
     .HelpTopic = 3840,
     .HelpFile = "Plugins\\Demeanor.html",
     .Properties = TStrings{"AssemblyName=",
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
     .PropertyNames = TStrings{"ConfigFile", "OutputFolder", "MapFile", "Watermarks", "Preset", "PassPhrase",
                               "EncryptStrings", "XenoCodeVersion", "PathPrefix", "PathReplacement", "SuppressMarker",
                               "MSIPath"}},
    // RegSvcs
    {.Create = Make<TRegsvcsAction>(),
     .Identifier = "action.dotnet.regsvcs.execute",
     .Name = "Serviced Components Installation Tool  [REGSVCS]",
     .HelpTopic = 6740,
     .HelpFile = "Plugins\\Regsvcs.html",
     .Tool = "regsvcs.exe",
     .ToolType = dttFramework,
     .MinimumVersion = "v1.0",
     .Properties = Join(SDKBase, {"AssemblyFile=", "AppRootDir=", "AppName=", "CreateMode=0", "ComponentsOnly=false",
                                  "UseExistingTypeLibrary=false", "NoReconfigure=false", "PartitionName=",
                                  "TlbFileName=", "QuietMode=false"})},
    // ResGen
    {.Create = Make<TKMResGenAction>(),
     .Identifier = "action.dotnet.resgen",
     .Name = "Resource Compiler [ResGen]",
     .HelpTopic = 2890,
     .HelpFile = "Plugins\\DotNetResGen.html",
     .Tool = "resgen.exe",
     .ToolType = dttSDK,
     .MinimumVersion = "v1.0",
     .Properties = Join(SDKBase, {"InputFiles=", "OutputFile=", "TypeFile=", "CreateClassFile=false",
                                  "ClassLanguage=", "IsPublicClass=false", "Namespace=", "StrongClassName=",
                                  "ClassFileName=", "TypeAssemblyFileName=", "WorkingDirectory="})},
    // Sandcastle
    {.Create = Make<TKMSandCastleMRefBuilderAction>(),
     .Identifier = "action.sandcastle.mrefbuilder",
     .Name = "SandCastle - MRefBuilder",
     .HelpTopic = 7520,
     .HelpFile = "Plugins\\SandCastle-MRefBuilder.html",
     .Properties = TStrings{"UseInputFileSet=false", "InputFileSetName=", "Assemblies=", "OutputFile=",
                            "DependencyAssemblies=", "UseDependencyFileSet=false", "DependencyFileSetName=",
                            "IncludeInternal=false", "IncludeNamespace=true"}},
    {.Create = Make<TKMSandCastleBuildAssemblerAction>(),
     .Identifier = "action.sandcastle.buildassembler",
     .Name = "SandCastle - BuildAssembler",
     .HelpTopic = 7530,
     .HelpFile = "Plugins\\SandCastle-BuildAssembler.html",
     .Properties = TStrings{"ManifestFile=", "ConfigFile="}},
    {.Create = Make<TKMSandCastleXslTransformAction>(),
     .Identifier = "action.sandcastle.xsltransform",
     .Name = "SandCastle - XslTransform",
     .HelpTopic = 7510,
     .HelpFile = "Plugins\\Sandcastle-XslTransform.html",
     .Properties = TStrings{"Arguments=", "InputFile=", "OutputFile=", "TransformFiles="}},
    // SDK tools
    {.Create = Make<TKMMageAction>(),
     .ClassName = "TKMMageAction",
     .Identifier = "action.dotnet.mage",
     .Name = "Manifest Generation and Editing Tool [MAGE]",
     .HelpTopic = 6900,
     .HelpFile = "Plugins\\DotNetMage.html",
     .Tool = "mage.exe",
     .ToolType = dttSDK,
     .MinimumVersion = "v1.0"},
    {.Create = Make<TSNGenerateKeyPair>(),
     .ClassName = "TSNGenerateKeyPair",
     .Identifier = "action.dotnet.sn.keypair.generate",
     .Name = "Generate Key Pair",
     .HelpTopic = 2660,
     .HelpFile = "Plugins\\DotNetGenerateKeyPair.html",
     .Tool = "sn.exe",
     .ToolType = dttSDK,
     .MinimumVersion = "v1.0"},
    {.Create = Make<TSNVerifyAssembly>(),
     .ClassName = "TSNVerifyAssembly",
     .Identifier = "action.dotnet.sn.verify",
     .Name = "Verify Assembly Strong Name",
     .HelpTopic = 2670,
     .HelpFile = "Plugins\\DotNetVerifyAssembly.html",
     .Tool = "sn.exe",
     .ToolType = dttSDK,
     .MinimumVersion = "v1.0"},
    {.Create = Make<TSNInstallKeyPair>(),
     .ClassName = "TSNInstallKeyPair",
     .Identifier = "action.dotnet.sn.keypair.install",
     .Name = "Install Key file",
     .HelpTopic = 2680,
     .HelpFile = "Plugins\\DotNetInstallKeyPair.html",
     .Tool = "sn.exe",
     .ToolType = dttSDK,
     .MinimumVersion = "v1.0"},
    {.Create = Make<TSNGenericSN>(),
     .ClassName = "TSNGenericSN",
     .Identifier = "action.dotnet.sn.execute",
     .Name = "Run SN.EXE",
     .HelpTopic = 2740,
     .HelpFile = "Plugins\\DotNetRunSN.html",
     .Tool = "sn.exe",
     .ToolType = dttSDK,
     .MinimumVersion = "v1.0"},
    {.Create = Make<TSNExtractPublicKey>(),
     .ClassName = "TSNExtractPublicKey",
     .Identifier = "action.dotnet.sn.publickey.extract",
     .Name = "Extract Public Key",
     .HelpTopic = 2690,
     .HelpFile = "Plugins\\DotNetExtractPublicKey.html",
     .Tool = "sn.exe",
     .ToolType = dttSDK,
     .MinimumVersion = "v1.0"},
    {.Create = Make<TSNResignAssembly>(),
     .ClassName = "TSNResignAssembly",
     .Identifier = "action.dotnet.sn.resign",
     .Name = "Re-sign Assembly",
     .HelpTopic = 2700,
     .HelpFile = "Plugins\\DotNetResignAssembly.html",
     .Tool = "sn.exe",
     .ToolType = dttSDK,
     .MinimumVersion = "v1.0"},
    {.Create = Make<TALGenericAL>(),
     .ClassName = "TALGenericAL",
     .Identifier = "action.dotnet.al",
     .Name = "Run AL.EXE",
     .HelpTopic = 2750,
     .HelpFile = "Plugins\\DotNetAL.html",
     .Tool = "al.exe",
     .ToolType = dttFrameworkWithSDKFallback,
     .MinimumVersion = "v1.0"},
    {.Create = Make<TKMRegasmAction>(),
     .ClassName = "TKMRegasmAction",
     .Identifier = "action.dotnet.regasm",
     .Name = "Register Assembly in COM [REGASM]",
     .HelpTopic = 2710,
     .HelpFile = "Plugins\\DotNetRegASM.html",
     .Tool = "Regasm.exe",
     .ToolType = dttFramework,
     .MinimumVersion = "v1.0"},
    {.Create = Make<TTLBExportAction>(),
     .ClassName = "TTLBExportAction",
     .Identifier = "action.dotnet.tlb.export",
     .Name = "Type Library Export",
     .HelpTopic = 2730,
     .HelpFile = "Plugins\\DotNetTLBExport.html",
     .Tool = "TLBExp.exe",
     .ToolType = dttSDK,
     .MinimumVersion = "v1.0"},
    {.Create = Make<TTLBImportAction>(),
     .ClassName = "TTLBImportAction",
     .Identifier = "action.dotnet.tlb.import",
     .Name = "Type Library Import",
     .HelpTopic = 2720,
     .HelpFile = "Plugins\\DotNetTLBImport.html",
     .Tool = "TLBImp.exe",
     .ToolType = dttSDK,
     .MinimumVersion = "v1.0"},
};

// One framework, v2.0, the default: the version the tool actions start on.
class IdentityTest : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    Install({{"v2.0"}}, "v2.0");
  }
};

// Each check only when the row sets its field.
template <class T, class U> void ExpectIfSet(const std::optional<T>& Expected, const U& Actual, const char* What) {
  if (Expected) {
    EXPECT_EQ(Actual, *Expected) << What;
  }
}

TEST_F(IdentityTest, EachActionSaysWhoItIs) {
  for (const auto& Row : Rows) {
    auto Action = Row.Create();
    SCOPED_TRACE(Action->ClassName());
    ExpectIfSet(Row.ClassName, std::string(Action->ClassName()), "class name");
    ExpectIfSet(Row.Identifier, Action->GetSerialisationIdentifier(), "identifier");
    ExpectIfSet(Row.Name, Action->GetActionName(), "name");
    ExpectIfSet(Row.HelpTopic, Action->GetHelpTopicID(), "help topic");
    ExpectIfSet(Row.HelpFile, Action->GetQuickHelpFilename(), "help file");
    if (Row.Tool || Row.ToolType || Row.MinimumVersion) {
      const auto* DotNet = dynamic_cast<const TKMDotNetAction*>(Action.get());
      ASSERT_NE(DotNet, nullptr) << "not a .NET tool action";
      ExpectIfSet(Row.Tool, DotNet->GetDotNetTool(), "tool");
      ExpectIfSet(Row.ToolType, DotNet->GetDotNetToolType(), "tool type");
      ExpectIfSet(Row.MinimumVersion, DotNet->GetMinimumSDKVersion(), "minimum version");
    }
    ExpectIfSet(Row.Properties, PropertyDump(*Action), "properties");
    ExpectIfSet(Row.PropertyNames, PropertyNames(*Action), "property names");
  }
}

} // namespace
