// The NDoc option object and action: stored values, the documenter property
// lists, command lines, working folders and validation.
#include <algorithm>
#include <map>

#include <gmock/gmock.h>

#include "KMNDocAction.h"
#include "KMNDocOptions.h"
#include "KMServices.h"
#include "KMTestSupport.h"
#include "RtlStrings.h"
#include "Support/DotNetActionFixture.h"
#include "Support/DryRun.h"
#include "Support/HostileValues.h"
#include "Support/PropertyDump.h"
#include "Support/SdkToolsFixture.h"
#include "Support/ValidationErrors.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// ------------------------------------------------------------ option object

class NDocOptionsTest : public ::testing::Test {
protected:
  void TearDown() override {
    OptionsService().Clear();
    OptionsService().SetStore(nullptr);
  }
  TTempFolder Dir;
};

TEST_F(NDocOptionsTest, IdentityAndPublishedProperties) {
  TKMNDocOptions Options;
  EXPECT_EQ(Options.GetName(), "NDoc");
  EXPECT_EQ(Options.GetCategory(), "Help Compilers");
  EXPECT_EQ(Options.GetOptionKey(), "NDoc");
  EXPECT_EQ(Options.GetDefaultNDocVer(), TNDocVersion::NDoc12);
  Options.SetNDoc13Location("/opt/ndoc13/NDocConsole.exe");
  EXPECT_THAT(PropertyDump(Options),
              ElementsAre("DefaultNDocVer=0", "NDocLocation=", "NDoc13Location=/opt/ndoc13/NDocConsole.exe"));
}

TEST_F(NDocOptionsTest, SettersMarkModifiedOnlyOnAChange) {
  TKMNDocOptions Options;
  Options.SetNDocLocation("");
  Options.SetNDoc13Location("");
  Options.SetDefaultNDocVer(TNDocVersion::NDoc12);
  EXPECT_FALSE(Options.Modified());
  Options.SetNDocLocation("/a/NDocConsole.exe");
  EXPECT_TRUE(Options.Modified());
  Options.SetModified(false);
  Options.SetNDocLocation("/a/NDocConsole.exe");
  EXPECT_FALSE(Options.Modified());
  Options.SetNDocLocation("/A/NDocConsole.exe"); // case counts
  EXPECT_TRUE(Options.Modified());
  Options.SetModified(false);
  Options.SetDefaultNDocVer(TNDocVersion::NDoc13);
  EXPECT_TRUE(Options.Modified());
}

TEST_F(NDocOptionsTest, TheOptionsFileSetsTheRegisteredObject) {
  const std::string File = Dir.Write(
      "options.json", R"({"NDoc": {"NDocLocation": "/n12/NDocConsole.exe", "NDoc13Location": "/n13/NDocConsole.exe",
                                   "DefaultVersion": 1}})");
  TKMOptionsStore Store;
  Store.LoadFromFile(File);
  OptionsService().SetStore(&Store);
  EXPECT_EQ(NDocOptions(), nullptr);
  OptionsService().RegisterOptionsClass(OptionsClassOf<TKMNDocOptions>(), "");
  IKMNDocOptions* Options = NDocOptions();
  ASSERT_NE(Options, nullptr);
  EXPECT_EQ(Options->GetNDocLocation(), "/n12/NDocConsole.exe");
  EXPECT_EQ(Options->GetNDoc13Location(), "/n13/NDocConsole.exe");
  EXPECT_EQ(Options->GetDefaultNDocVer(), TNDocVersion::NDoc13);
  EXPECT_FALSE(OptionsService().GetOptions("Help Compilers", "NDoc")->Modified());

  Options->SetNDocLocation("/other/NDocConsole.exe");
  Options->SetDefaultNDocVer(TNDocVersion::NDoc12);
  OptionsService().SaveModified();
  TKMOptionsStore Again;
  Again.LoadFromFile(File);
  const auto Reader = Again.Reader("NDoc");
  EXPECT_EQ(Reader->ReadString("NDocLocation", "?"), "/other/NDocConsole.exe");
  EXPECT_EQ(Reader->ReadString("NDoc13Location", "?"), "/n13/NDocConsole.exe");
  EXPECT_EQ(Reader->ReadInteger("DefaultVersion", -1), 0);
}

TEST_F(NDocOptionsTest, LoadingWithoutADefaultVersionKeepsTheVersionHeld) {
  TKMOptionsStore Store;
  Store.LoadFromFile(Dir.Write("options.json", R"({"NDoc": {"NDocLocation": "/n/NDocConsole.exe"}})"));
  TKMNDocOptions Options;
  Options.SetDefaultNDocVer(TNDocVersion::NDoc13);
  Options.LoadOptions(*Store.Reader("NDoc"));
  EXPECT_EQ(Options.GetDefaultNDocVer(), TNDocVersion::NDoc13);
  EXPECT_EQ(Options.GetNDocLocation(), "/n/NDocConsole.exe");
}

// ------------------------------------------------------------------ action

// The default names of each documenter, in fill order.
const std::vector<std::pair<std::string, std::vector<std::string>>> DefaultNames = {
    {"HtmlHelp2Props", {
         "CharacterSet", "LangID", "DeleteCHM", "AugmentXmlDataIslands", "RegisterTitleWithNamespace",
         "ParentCollectionNamespace", "RegisterTitleAsCollection", "OutputDirectory", "HtmlHelpName",
         "IncludeFavorites", "Title", "SplitTOCs", "DefaulTOC", "IncludeHierarchy", "ShowVisualBasic",
         "RootPageContainsNamespaces", "SortTOCByNamespace", "OutputTarget", "HeaderHtml", "FooterHtml",
         "FilesToInclude", "LinkToSdkDocVersion", "ShowMissingSummaries", "ShowMissingRemarks",
         "ShowMissingParams", "ShowMissingReturns", "ShowMissingValues", "DocumentInternals",
         "DocumentProtected", "DocumentPrivates", "DocumentProtectedInternalAsProtected",
         "DocumentEmptyNamespaces", "IncludeAssemblyVersion", "CopyrightText", "CopyrightHref",
         "ReferencesPath", "SkipNamespacesWithoutSummaries", "UseNamespaceDocSummaries",
         "AutoPropertyBackerSummaries", "AutoDocumentConstructors", "DocumentAttributes",
         "ShowTypeIdInAttributes", "DocumentedAttributes", "GetExternalSummaries", "EditorBrowsableFilter",
         "UseNDocXmlFile",
    }},
    {"LaTeXProps", {
         "Title", "OutputDirectory", "ShowMissingSummaries", "ShowMissingRemarks", "ShowMissingParams",
         "ShowMissingReturns", "ShowMissingValues", "DocumentInternals", "DocumentProtected",
         "DocumentPrivates", "DocumentProtectedInternalAsProtected", "DocumentEmptyNamespaces",
         "IncludeAssemblyVersion", "CopyrightText", "CopyrightHref", "ReferencesPath",
         "SkipNamespacesWithoutSummaries", "UseNamespaceDocSummaries", "AutoPropertyBackerSummaries",
         "AutoDocumentConstructors", "DocumentAttributes", "ShowTypeIdInAttributes", "DocumentedAttributes",
         "GetExternalSummaries", "EditorBrowsableFilter", "UseNDocXmlFile", "TextFileFullName",
         "TexFileBaseName", "LatexCompiler", "TexFileFullPath", "DocumentInheritedMembers",
         "DocumentInheritedFrameworkMembers", "DocumentExplicitInterfaceImplementations",
         "DocumentSealedProtected", "AssemblyVersionInfo", "FeedbackEmailAddress", "Preliminary",
         "SdkDocVersion", "SdkDocLanguage", "DocumentInheritedAttributes", "IncludeDefaultThreadSafety",
         "StaticMembersDefaultToSafe", "InstanceMembersDefaultToSafe", "CleanIntermediates",
    }},
    {"MSDNProps", {
         "OutputDirectory", "TextFileFullName", "TexFileBaseName", "LatexCompiler", "TexFileFullPath",
         "ShowMissingSummaries", "ShowMissingRemarks", "ShowMissingParams", "ShowMissingReturns",
         "ShowMissingValues", "DocumentInternals", "DocumentProtected", "DocumentPrivates",
         "DocumentProtectedInternalAsProtected", "DocumentEmptyNamespaces", "IncludeAssemblyVersion",
         "CopyrightText", "CopyrightHref", "ReferencesPath", "SkipNamespacesWithoutSummaries",
         "UseNamespaceDocSummaries", "AutoPropertyBackerSummaries", "AutoDocumentConstructors",
         "DocumentAttributes", "ShowTypeIdInAttributes", "DocumentedAttributes", "GetExternalSummaries",
         "EditorBrowsableFilter", "UseNDocXmlFile", "HtmlHelpName", "Title", "ShowVisualBasic",
         "OutputTarget", "SdkLinksOnWeb", "IncludeFavorites", "RootPageTOCName", "RootPageFileName",
         "RootPageContainsNamespaces", "BinaryTOC", "HeaderHtml", "FooterHtml", "FilesToInclude",
         "AdditionalContentResourceDirectory", "ExtensibilityStylesheet", "LangID",
         "DocumentInheritedMembers", "DocumentInheritedFrameworkMembers",
         "DocumentExplicitInterfaceImplementations", "DocumentSealedProtected", "AssemblyVersionInfo",
         "FeedbackEmailAddress", "Preliminary", "SdkDocVersion", "SdkDocLanguage",
         "DocumentInheritedAttributes", "IncludeDefaultThreadSafety", "StaticMembersDefaultToSafe",
         "InstanceMembersDefaultToSafe", "CleanIntermediates",
    }},
    {"MSDN2003Props", {
         "OutputDirectory", "HtmlHelpName", "Title", "OutputTarget", "SdkLinksOnWeb", "IncludeFavorites",
         "RootPageTOCName", "RootPageFileName", "RootPageContainsNamespaces", "BinaryTOC", "HeaderHtml",
         "FooterHtml", "FilesToInclude", "AdditionalContentResourceDirectory", "ExtensibilityStylesheet",
         "LangID", "ShowMissingSummaries", "ShowMissingRemarks", "ShowMissingParams", "ShowMissingReturns",
         "ShowMissingValues", "DocumentInheritedMembers", "DocumentInheritedFrameworkMembers",
         "DocumentExplicitInterfaceImplementations", "DocumentInternals", "DocumentProtected",
         "DocumentSealedProtected", "DocumentPrivates", "DocumentProtectedInternalAsProtected",
         "DocumentEmptyNamespaces", "SkipNamespacesWithoutSummaries", "EditorBrowsableFilter",
         "AssemblyVersionInfo", "CopyrightText", "CopyrightHref", "FeedbackEmailAddress",
         "UseNamespaceDocSummaries", "AutoPropertyBackerSummaries", "AutoDocumentConstructors", "Preliminary",
         "SdkDocVersion", "SdkDocLanguage", "DocumentAttributes", "DocumentInheritedAttributes",
         "ShowTypeIdInAttributes", "DocumentedAttributes", "IncludeDefaultThreadSafety",
         "StaticMembersDefaultToSafe", "InstanceMembersDefaultToSafe", "UseNDocXmlFile", "CleanIntermediates",
    }},
    {"LinearHtmlProps", {
         "IncludeTypeMemberDetails", "OutputDirectory", "MethodParametersInTable", "TypeIncludeRegexp",
         "NamespaceExcludeRegexp", "Title", "IncludeHierarchy", "SortTOCByNamespace", "HeaderHtml",
         "FooterHtml", "FilesToInclude", "ShowMissingSummaries", "ShowMissingRemarks", "ShowMissingParams",
         "ShowMissingReturns", "ShowMissingValues", "DocumentInternals", "DocumentProtected",
         "DocumentPrivates", "DocumentProtectedInternalAsProtected", "DocumentEmptyNamespaces",
         "IncludeAssemblyVersion", "CopyrightText", "CopyrightHref", "ReferencesPath",
         "SkipNamespacesWithoutSummaries", "UseNamespaceDocSummaries", "AutoPropertyBackerSummaries",
         "AutoDocumentConstructors", "DocumentAttributes", "ShowTypeIdInAttributes", "DocumentedAttributes",
         "GetExternalSummaries", "EditorBrowsableFilter", "UseNDocXmlFile",
         "DocumentExplicitInterfaceImplementations", "DocumentSealedProtected", "AssemblyVersionInfo",
         "SdkDocVersion", "SdkDocLanguage", "DocumentInheritedAttributes", "IncludeDefaultThreadSafety",
         "StaticMembersDefaultToSafe", "InstanceMembersDefaultToSafe", "CleanIntermediates",
    }},
    {"JavaDocProps", {
         "OutputDirectory", "HtmlHelpName", "IncludeFavorites", "Title", "SplitTOCs", "DefaulTOC",
         "IncludeHierarchy", "ShowVisualBasic", "RootPageContainsNamespaces", "SortTOCByNamespace",
         "OutputTarget", "HeaderHtml", "FooterHtml", "FilesToInclude", "LinkToSdkDocVersion",
         "ShowMissingSummaries", "ShowMissingRemarks", "ShowMissingParams", "ShowMissingReturns",
         "ShowMissingValues", "DocumentInternals", "DocumentProtected", "DocumentPrivates",
         "DocumentProtectedInternalAsProtected", "DocumentEmptyNamespaces", "IncludeAssemblyVersion",
         "CopyrightText", "CopyrightHref", "ReferencesPath", "SkipNamespacesWithoutSummaries",
         "UseNamespaceDocSummaries", "AutoPropertyBackerSummaries", "AutoDocumentConstructors",
         "DocumentAttributes", "ShowTypeIdInAttributes", "DocumentedAttributes", "GetExternalSummaries",
         "EditorBrowsableFilter", "UseNDocXmlFile", "DocumentInheritedMembers",
         "DocumentInheritedFrameworkMembers", "DocumentExplicitInterfaceImplementations",
         "DocumentSealedProtected", "FeedbackEmailAddress", "Preliminary", "SdkDocVersion", "SdkDocLanguage",
         "DocumentInheritedAttributes", "IncludeDefaultThreadSafety", "StaticMembersDefaultToSafe",
         "InstanceMembersDefaultToSafe", "CleanIntermediates",
    }},
    {"XMLProps", {
         "OutputFile", "ShowMissingSummaries", "ShowMissingRemarks", "ShowMissingParams",
         "ShowMissingReturns", "ShowMissingValues", "DocumentInternals", "DocumentProtected",
         "DocumentPrivates", "DocumentProtectedInternalAsProtected", "DocumentEmptyNamespaces",
         "IncludeAssemblyVersion", "CopyrightText", "CopyrightHref", "ReferencesPath",
         "SkipNamespacesWithoutSummaries", "UseNamespaceDocSummaries", "AutoPropertyBackerSummaries",
         "AutoDocumentConstructors", "DocumentAttributes", "ShowTypeIdInAttributes", "DocumentedAttributes",
         "GetExternalSummaries", "EditorBrowsableFilter", "UseNDocXmlFile", "DocumentInheritedMembers",
         "DocumentInheritedFrameworkMembers", "DocumentExplicitInterfaceImplementations",
         "DocumentSealedProtected", "AssemblyVersionInfo", "FeedbackEmailAddress", "Preliminary",
         "SdkDocVersion", "SdkDocLanguage", "DocumentInheritedAttributes", "IncludeDefaultThreadSafety",
         "StaticMembersDefaultToSafe", "InstanceMembersDefaultToSafe", "CleanIntermediates",
    }},
    {"VSDotNet2003Props", {
         "OutputDirectory", "HtmlHelpName", "Title", "IncludeHierarchy", "RegisterTitleWithNamespace",
         "CollectionNamespace", "RegisterTitleAsCollection", "GenerateCollectionFiles", "PlugInNamespace",
         "CollectionTOCStyle", "LinkToSdkDocVersion", "CharacterSet", "LangID", "BuildSeparateIndexFile",
         "DocSetList", "Version", "CreateFullTextIndex", "IncludeDefaultStopWordList",
         "UseHelpNamespaceMappingFile", "HeaderHtml", "FooterHtml", "OmitSyntaxSection", "IntroductionPage",
         "AboutPageInfo", "EmptyIndexTermPage", "NavFailPage", "AboutPageIconPage",
         "AdditionalContentResourceDirectory", "ExtensibilityStylesheet", "ShowMissingSummaries",
         "ShowMissingRemarks", "ShowMissingParams", "ShowMissingReturns", "ShowMissingValues",
         "DocumentExplicitInterfaceImplementations", "DocumentInternals", "DocumentProtected",
         "DocumentSealedProtected", "DocumentPrivates", "DocumentProtectedInternalAsProtected",
         "DocumentEmptyNamespaces", "SkipNamespacesWithoutSummaries", "EditorBrowsableFilter",
         "IncludeAssemblyVersion", "CopyrightText", "CopyrightHref", "ReferencesPath", "FeedbackEmailAddress",
         "UseNamespaceDocSummaries", "AutoPropertyBackerSummaries", "AutoDocumentConstructors",
         "GetExternalSummaries", "Preliminary", "UseNDocXmlFile", "CleanIntermediates", "DocumentAttributes",
         "ShowTypeIdInAttributes", "DocumentedAttributes", "InheritPlatformSupport", "DefaultOSSupport",
         "SupportCompactFrameworkByDefault", "SupportMONOFrameworkByDefault", "AdditionalFrameworkList",
         "AdditionalOSList", "AssemblyVersionInfo", "DocumentInheritedAttributes",
         "DocumentInheritedFrameworkMembers", "DocumentInheritedMembers", "IncludeDefaultThreadSafety",
         "InstanceMembersDefaultToSafe", "SdkDocLanguage", "SdkDocVersion", "StaticMembersDefaultToSafe",
    }},
};

std::vector<std::string> ListOf(const TKMPersistent& Action, const std::string& Name) {
  return std::get<TKMStringVector>(Action.GetPropertyValue(Name));
}

class NDocActionTest : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    OptionsService().RegisterOptionsClass(OptionsClassOf<TKMNDocOptions>(), "");
    Options = dynamic_cast<TKMNDocOptions*>(NDocOptions());
    Options->SetNDocLocation("/ndoc12/bin/NDocConsole.exe");
    Options->SetNDoc13Location("/ndoc13/bin/NDocConsole.exe");
    Context.Variables.Set("Dir", "/opt/my docs");
    Context.Variables.Set("Title", "My Library");
  }
  void TearDown() override {
    OptionsService().Clear();
    TDotNetFixture::TearDown();
  }
  TKMNDocOptions* Options = nullptr;
};

TEST_F(NDocActionTest, OutputAndDefaults) {
  auto Action = NewAction<TKMNDocAction>();
  EXPECT_TRUE(Action->LogOutput());
  EXPECT_TRUE(Action->CaptureStdStreams());
  EXPECT_EQ(Action->GetPropertyValue("NDocMode"), TKMValue(int64_t{0}));
  EXPECT_EQ(Action->GetPropertyValue("Documenter"), TKMValue(int64_t{0}));
  EXPECT_EQ(Action->GetPropertyValue("NDocVersion"), TKMValue(int64_t{0}));
  EXPECT_EQ(Action->GetPropertyValue("Verbose"), TKMValue(false));
  EXPECT_TRUE(ListOf(*Action, "Assemblies").empty());
}

TEST_F(NDocActionTest, ANewActionHoldsEveryDefaultNameOnceWithAnEmptyValue) {
  auto Action = NewAction<TKMNDocAction>();
  const std::map<std::string, size_t> Counts = {{"HtmlHelp2Props", 46}, {"LaTeXProps", 44},   {"MSDNProps", 59},
                                                {"MSDN2003Props", 51},  {"LinearHtmlProps", 45}, {"JavaDocProps", 52},
                                                {"XMLProps", 39},       {"VSDotNet2003Props", 73}};
  for (const auto& [List, Names] : DefaultNames) {
    SCOPED_TRACE(List);
    std::vector<std::string> Expected;
    for (const auto& Name : Names) Expected.push_back(Name + "=");
    EXPECT_EQ(Expected.size(), Counts.at(List));
    EXPECT_THAT(ListOf(*Action, List), ElementsAreArray(Expected));
  }
  EXPECT_EQ(ListOf(*Action, "HtmlHelp2Props").front(), "CharacterSet=");
  EXPECT_EQ(ListOf(*Action, "HtmlHelp2Props").back(), "UseNDocXmlFile=");
  EXPECT_EQ(ListOf(*Action, "JavaDocProps")[5], "DefaulTOC=");
}

TEST_F(NDocActionTest, LoadingKeepsSavedLinesAndAppendsMissingDefaults) {
  auto Action = NewAction<TKMNDocAction>();
  // As saved: names of the user's, a default with a value, and every other
  // default deleted.
  Action->SetPropertyValue("XMLProps", TKMStringVector{"Custom=1", "title=Docs", "OutputFile=out.xml"});
  Action->Loaded();
  const auto Lines = ListOf(*Action, "XMLProps");
  ASSERT_EQ(Lines.size(), 3u + 38u);
  EXPECT_THAT(std::vector<std::string>(Lines.begin(), Lines.begin() + 4),
              ElementsAre("Custom=1", "title=Docs", "OutputFile=out.xml", "ShowMissingSummaries="));
  EXPECT_EQ(Lines.back(), "CleanIntermediates=");
  // A default saved in other letter case gains no second line.
  Action->SetPropertyValue("HtmlHelp2Props", TKMStringVector{"TITLE=x"});
  Action->Loaded();
  const auto Html = ListOf(*Action, "HtmlHelp2Props");
  EXPECT_EQ(Html.size(), 46u);
  EXPECT_EQ(std::count_if(Html.begin(), Html.end(), [](const std::string& L) { return SameText(L.substr(0, 6), "Title="); }),
            1);
  EXPECT_EQ(Html.front(), "TITLE=x");
}

struct TLineCase {
  const char* Name;
  TProps Props;
  std::string Line; // "<false>": the run stops before the tool
};

TEST_F(NDocActionTest, CommandLines) {
  const TKMStringVector Assemblies = {"%Dir%/a.dll=%Dir%/a.xml", "b.dll=", "=ignored.xml", "c.dll"};
  TKMStringVector Html = {"Title=%Title%", "OutputDirectory=", "Custom=x y"};
  const std::vector<TLineCase> Cases = {
      {"project file", {{"ProjectFile", "%Dir%/p.ndoc"}}, "-project=\"/opt/my docs/p.ndoc\""},
      {"project file, documenter and verbose",
       {{"ProjectFile", "p.ndoc"}, {"Documenter", 5}, {"Verbose", true}, {"NamespaceSummFile", "ns.xml"},
        {"MSDNProps", TKMStringVector{"Title=T"}}},
       "-documenter=MSDN -project=p.ndoc -verbose"},
      {"assemblies", {{"NDocMode", 1}, {"Assemblies", Assemblies}},
       "\"/opt/my docs/a.dll,/opt/my docs/a.xml\" b.dll c.dll"},
      {"assemblies with documenter properties",
       {{"NDocMode", 1}, {"Assemblies", TKMStringVector{"a.dll=a.xml"}}, {"Documenter", 1}, {"HtmlHelp2Props", Html},
        {"Verbose", true}, {"NamespaceSummFile", "%Dir%/ns.xml"}},
       "a.dll,a.xml -documenter=HtmlHelp2 \"-Title=My Library\" \"-Custom=x y\" -verbose "
       "-namespacesummaries=\"/opt/my docs/ns.xml\""},
      {"default documenter passes no properties",
       {{"NDocMode", 1}, {"Assemblies", TKMStringVector{"a.dll"}}, {"HtmlHelp2Props", Html}}, "a.dll"},
      {"no assemblies", {{"NDocMode", 1}}, "<false>"},
      {"search", {{"NDocMode", 2}, {"FindDirectory", "/src/"}}, "-recurse=/src"},
      {"search with depth", {{"NDocMode", 2}, {"FindDirectory", "%Dir%"}, {"MaximumDepth", "2"}},
       "-recurse=\"/opt/my docs,2\""},
      {"search with root folder", {{"NDocMode", 2}, {"FindDirectory", "/"}}, "-recurse=/"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Action = NewAction<TKMNDocAction>();
    ApplyProps(*Action, C.Props);
    EXPECT_EQ(DryRunLine(*Action, Context), C.Line);
  }
}

TEST_F(NDocActionTest, EveryValueReachesNDocWhole) {
  const auto Same = [](const std::string& Head) { return [Head](const std::string& V) { return Head + V; }; };
  const struct {
    std::string Property;
    TProps Base;
    std::function<TKMValue(const std::string&)> Value;
    std::function<std::string(const std::string&)> Argument;
  } Cases[] = {
      {"ProjectFile", {}, [](const std::string& V) { return TKMValue(V); }, Same("-project=")},
      {"Assemblies", {{"NDocMode", 1}}, [](const std::string& V) { return TKMValue(TKMStringVector{V}); }, Same("")},
      {"Assemblies", {{"NDocMode", 1}},
       [](const std::string& V) { return TKMValue(TKMStringVector{"a.dll=" + V}); }, Same("a.dll,")},
      {"FindDirectory", {{"NDocMode", 2}}, [](const std::string& V) { return TKMValue(V); },
       // NDoc takes the folder without its closing delimiter.
       [](const std::string& V) { return "-recurse=" + (V.back() == '\\' ? V.substr(0, V.size() - 1) : V); }},
      {"MaximumDepth", {{"NDocMode", 2}, {"FindDirectory", "/src"}}, [](const std::string& V) { return TKMValue(V); },
       Same("-recurse=/src,")},
      {"NamespaceSummFile", {{"NDocMode", 2}, {"FindDirectory", "/src"}},
       [](const std::string& V) { return TKMValue(V); }, Same("-namespacesummaries=")},
      {"HtmlHelp2Props", {{"NDocMode", 2}, {"FindDirectory", "/src"}, {"Documenter", 1}},
       [](const std::string& V) { return TKMValue(TKMStringVector{"Title=" + V}); }, Same("-Title=")},
  };
  for (const auto& C : Cases) {
    const auto Line = [&](const std::string& V) {
      auto Action = NewAction<TKMNDocAction>();
      ApplyProps(*Action, C.Base);
      Action->SetPropertyValue(C.Property, C.Value(V));
      return DryRunLine(*Action, Context);
    };
    ExpectValuesArriveWhole({THostileCase{C.Property, Line, C.Argument}}, &Log);
  }
}

// An assembly NDoc would read as a switch is written so that it names the
// file; its documentation file follows the comma as it is.
TEST_F(NDocActionTest, AssembliesThatNDocWouldReadAsASwitchAreSpelledAsFiles) {
  const struct {
    const char* Line;
    const char* Argument;
  } Cases[] = {{"/a.dll", "/./a.dll"},
               {"-a.dll", "./-a.dll"},
               {"/b.dll=/docs/b.xml", "/./b.dll,/docs/b.xml"},
               {"-c.dll=-c.xml", "./-c.dll,-c.xml"},
               {"/opt/c.dll=/opt/c.xml", "/opt/c.dll,/opt/c.xml"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line);
    auto Action = NewAction<TKMNDocAction>();
    ApplyProps(*Action, {{"NDocMode", 1}, {"Assemblies", TKMStringVector{"/opt/d.dll", C.Line}}});
    EXPECT_EQ(SplitCommandLine(DryRunLine(*Action, Context)), (std::vector<std::string>{"/opt/d.dll", C.Argument}));
  }
}

// NDoc splits "assembly,doc" at its first comma: a path holding one would
// name another file, so it is refused; the user's own quotes are taken off.
TEST_F(NDocActionTest, AssemblyAndDocumentationPathsWithACommaAreRefused) {
  const struct {
    const char* Line;
    const char* Argument;  // empty: refused with Error
    const char* Error;
  } Cases[] = {
      {"build,old/My.dll", "", "Assembly File build,old/My.dll holds a comma, which NDoc reads as the separator of "
                               "the documentation file"},
      {"My.dll=docs,old/My.xml", "", "XML Doc File docs,old/My.xml holds a comma, which NDoc reads as the separator "
                                     "of the documentation file"},
      {"\"/srv/my tests.dll\"=\"/srv/my docs.xml\"", "/srv/my tests.dll,/srv/my docs.xml", ""},
      {"\"/a.dll\"", "/./a.dll", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Line);
    Log.Clear();
    auto Action = NewAction<TKMNDocAction>();
    ApplyProps(*Action, {{"NDocMode", 1}, {"Assemblies", TKMStringVector{C.Line}}});
    const std::string Line = DryRunLine(*Action, Context);
    if (*C.Argument == 0) {
      EXPECT_THAT(Log.Messages(stError), ElementsAre(C.Error));
      continue;
    }
    EXPECT_EQ(SplitCommandLine(Line), std::vector<std::string>{C.Argument});
  }
}

TEST_F(NDocActionTest, EachDocumenterPassesItsNameAndItsOwnList) {
  const std::vector<std::pair<std::string, std::string>> Documenters = {
      {"HtmlHelp2", "HtmlHelp2Props"}, {"JavaDoc", "JavaDocProps"},   {"LaTeX", "LaTeXProps"},
      {"LinearHtml", "LinearHtmlProps"}, {"MSDN", "MSDNProps"},       {"MSDN_2003", "MSDN2003Props"},
      {"XML", "XMLProps"},             {"VS.NET_2003", "VSDotNet2003Props"}};
  for (size_t I = 0; I < Documenters.size(); ++I) {
    const auto& [Name, List] = Documenters[I];
    SCOPED_TRACE(Name);
    auto Action = NewAction<TKMNDocAction>();
    ApplyProps(*Action, {{"NDocMode", 2}, {"FindDirectory", "/src"}, {"Documenter", int64_t(I + 1)}});
    for (const auto& [Other, OtherList] : Documenters)
      Action->SetPropertyValue(OtherList, TKMStringVector{"Mine=" + Other});
    EXPECT_EQ(DryRunLine(*Action, Context), "-recurse=/src -documenter=" + Name + " -Mine=" + Name);
  }
}

TEST_F(NDocActionTest, TheVersionChoosesTheConsoleProgramAndAbsentOptionsGiveNone) {
  auto Action = NewOpen<TKMNDocAction>();
  Action->SetContext(&Context);
  EXPECT_EQ(Action->GetExecutable(), "/ndoc12/bin/NDocConsole.exe");
  Action->FNDocVersion = TNDocVersion::NDoc13;
  EXPECT_EQ(Action->GetExecutable(), "/ndoc13/bin/NDocConsole.exe");
  OptionsService().Clear();
  EXPECT_EQ(Action->GetExecutable(), "");
  Action->FProjectFile = "p.ndoc";
  EXPECT_THAT(ValidationErrors(*Action), ElementsAre("NDoc Options: Path to NDocConsole.exe not defined"));
}

TEST_F(NDocActionTest, StartingFolderFollowsTheMode) {
  auto Action = NewOpen<TKMNDocAction>();
  Action->SetContext(&Context);
  const std::string Exe = "/ndoc12/bin/NDocConsole.exe";
  Action->FProjectFile = "%Dir%/p.ndoc";
  EXPECT_EQ(Action->GetStartingDir(Exe), "/opt/my docs/");
  Action->FProjectFile = "p.ndoc";
  EXPECT_EQ(Action->GetStartingDir(Exe), "/ndoc12/bin/");
  Action->FNDocMode = TNDocMode::ndocFindAssemblies;
  Action->FFindDirectory = "/src/lib"; // no trailing delimiter: its parent
  EXPECT_EQ(Action->GetStartingDir(Exe), "/src/");
  Action->FNDocMode = TNDocMode::ndocAssemblies;
  EXPECT_EQ(Action->GetStartingDir(Exe), "/ndoc12/bin/");
}

TEST_F(NDocActionTest, DescriptionsAndValidationByMode) {
  struct TCase {
    const char* Name;
    TProps Props;
    std::string Description;
    std::vector<std::string> Errors;
  };
  const std::vector<TCase> Cases = {
      {"project file", {{"ProjectFile", "%Dir%/p.ndoc"}}, "NDoc [ Project File: %Dir%/p.ndoc ]", {}},
      {"no project file", {}, "NDoc [ Project File:  ]", {"Project File: Project file has not been set"}},
      {"assemblies", {{"NDocMode", 1}, {"Assemblies", TKMStringVector{"a=", "b="}}}, "NDoc [ Assemblies: 2 ]", {}},
      {"no assemblies", {{"NDocMode", 1}}, "NDoc [ Assemblies: 0 ]", {"Assemblies: Please specify at least one assembly"}},
      {"search", {{"NDocMode", 2}, {"FindDirectory", "/src"}}, "NDoc [ Search Dir: /src ]", {}},
      {"no search folder", {{"NDocMode", 2}}, "NDoc [ Search Dir:  ]", {"Directory: Search directory has not been set"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Action = NewAction<TKMNDocAction>();
    ApplyProps(*Action, C.Props);
    EXPECT_EQ(Action->GetDescription(), C.Description);
    bool Valid = false;
    EXPECT_EQ(ValidationErrors(*Action, &Valid), C.Errors);
    EXPECT_EQ(Valid, C.Errors.empty());
  }
  TKMValidationErrors Errors;
  Options->SetNDocLocation("");
  NewAction<TKMNDocAction>()->Validate(Errors);
  ASSERT_FALSE(Errors.Empty());
  EXPECT_EQ(Errors.Items()[0].Options, Options);
}

TEST_F(NDocActionTest, ValuesThatDoNotExpandStopTheRun) {
  const std::string Bad = "%Missing%";
  const std::vector<std::pair<TProps, std::string>> Cases = {
      {{{"ProjectFile", Bad}}, "ProjectFile"},
      {{{"NDocMode", 1}, {"Assemblies", TKMStringVector{Bad + "=a.xml"}}}, "Assembly File"},
      {{{"NDocMode", 1}, {"Assemblies", TKMStringVector{"a.dll=" + Bad}}}, "XML Doc File"},
      {{{"NDocMode", 2}, {"FindDirectory", Bad}}, "Starting Directory"},
      {{{"NDocMode", 2}, {"FindDirectory", "/s"}, {"MaximumDepth", Bad}}, "Maximum Depth"},
      {{{"NDocMode", 2}, {"FindDirectory", "/s"}, {"Documenter", 7}, {"XMLProps", TKMStringVector{"OutputFile=" + Bad}}},
       "Documenter Property: OutputFile=" + Bad},
      {{{"NDocMode", 2}, {"FindDirectory", "/s"}, {"NamespaceSummFile", Bad}}, "Namespace summaries file"},
  };
  for (const auto& [Props, Caption] : Cases) {
    SCOPED_TRACE(Caption);
    Log.Clear();
    auto Action = NewAction<TKMNDocAction>();
    ApplyProps(*Action, Props);
    EXPECT_EQ(DryRunLine(*Action, Context), "<false>");
    const auto Errors = Log.Messages(stError);
    ASSERT_FALSE(Errors.empty());
    EXPECT_THAT(Errors.back(), ::testing::StartsWith("Error expanding " + Caption + " : "));
  }
}

TEST_F(NDocActionTest, NoAssembliesIsLoggedAndTheCommandLineIsLogged) {
  auto Action = NewAction<TKMNDocAction>();
  ApplyProps(*Action, {{"NDocMode", 1}});
  EXPECT_EQ(DryRunLine(*Action, Context), "<false>");
  EXPECT_THAT(Log.Messages(stError), ElementsAre("No assemblies found"));
  Log.Clear();
  ApplyProps(*Action, {{"NDocMode", 0}, {"ProjectFile", "p.ndoc"}});
  EXPECT_EQ(DryRunLine(*Action, Context), "-project=p.ndoc");
  EXPECT_TRUE(Log.Contains("-project=p.ndoc"));
}

} // namespace
