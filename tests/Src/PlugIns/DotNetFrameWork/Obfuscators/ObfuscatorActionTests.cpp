// The Dotfuscator, Demeanor and XenoCode actions: identities, texts,
// command lines, validation and result rules against the fake tool.
#include <algorithm>
#include <filesystem>
#include <functional>

#include <gmock/gmock.h>

#include "KMCipher.h"
#include "KMDemeanorAction.h"
#include "KMDemeanorOptions.h"
#include "KMDotfuscatorAction.h"
#include "KMDotfuscatorOptions.h"
#include "KMProject.h"
#include "KMXenoCodeAction.h"
#include "KMXenoCodeOptions.h"
#include "ObfuscatorTestSupport.h"
#include "Support/DotNetActionFixture.h"
#include "Support/DryRun.h"
#include "Support/FakeTool.h"
#include "Support/HostileValues.h"
#include "Support/PropertyDump.h"
#include "Support/ValidationErrors.h"

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

using TProps = std::vector<std::pair<std::string, TKMValue>>;
using TLines = TKMStringVector;
using V = TXenoCodeVersion;

// Gives each test three option objects that point at fake programs, a cipher key, a small
// configuration file and the variables Dir and Root. Tests build actions with Make and then either
// look at the command line, which starts nothing, or call RunWith to start the fake tool. Expected
// lines hold paths under Root without quotes, so Root itself must not contain a blank.
class ObfuscatorActionTest : public TDotNetFixture {
protected:
  void SetUp() override {
    TDotNetFixture::SetUp();
    // The provider is handed the address of a member of this fixture, so TearDown has to take it
    // back before the fixture object is destroyed.
    SetCipherKeyProvider(&CipherKey);
    // The option classes are registered before the accessors further down are used, because those
    // accessors have no object to return until then.
    OptionsService().RegisterOptionsClass(OptionsClassOf<TKMDotfuscatorOptions>(), "");
    OptionsService().RegisterOptionsClass(OptionsClassOf<TKMDemeanorOptions>(), "");
    OptionsService().RegisterOptionsClass(OptionsClassOf<TKMXenoCodeOptions>(), "");
    Dotfuscator = InstallFakeTool(Dir("bin"), "dotfuscator.exe");
    // The folder name holds a blank, so Demeanor runs from a path that must survive as a single
    // program name.
    Demeanor = InstallFakeTool(Dir("wise owl"), "Demeanor.exe");
    XBuild = InstallFakeTool(Dir("xc"), "xbuild.exe");
    DotfuscatorOptions()->SetDotfuscatorExe(Dotfuscator);
    DemeanorOptions()->SetDemeanorExe(Demeanor);
    // Ordinals 0 to 4 stand for XenoCode 2004 to 2008. All five get the same program, so a test
    // can change XenoCodeVersion without setting up another path.
    for (int I = 0; I < 5; ++I) dynamic_cast<TKMXenoCodeOptions*>(XenoCodeOptions())->SetExe(static_cast<V>(I), XBuild);
    Config = Write("app.xml");
    // Dir is plain text with a blank in it and no such folder is made. Values that use it show
    // whether quoting happens after expansion.
    Context.Variables.Set("Dir", "/opt/my dir");
    Context.Variables.Set("Root", Root.string());
  }
  void TearDown() override {
    // Option objects, key provider, registry file and environment variable outlive a single test,
    // so they are reset here to keep one test from steering the next. The base fixture goes last,
    // the reverse of SetUp.
    OptionsService().Clear();
    SetCipherKeyProvider(nullptr);
    TRegistry::SetDefaultFile("");
    unsetenv("KMFAKETOOL_SCRIPT");
    TDotNetFixture::TearDown();
  }

  std::string Dir(const std::string& Name) {
    fs::create_directories(Root / Name);
    return (Root / Name).string();
  }
  std::string Write(const std::string& Name) {
    std::ofstream(Root / Name) << "<config/>";
    return (Root / Name).string();
  }
  template <class T> std::unique_ptr<TOpen<T>> Make(const TProps& Props = {}) {
    // The properties are applied in the order given, after the context is set. A name that appears
    // twice ends with its later value, which lets callers set a base first and override it
    // afterwards.
    auto Action = NewOpen<T>();
    Action->SetContext(&Context);
    for (const auto& [Name, Value] : Props) Action->SetPropertyValue(Name, Value);
    return Action;
  }
  // Runs the action against the fake tool with Script.
  bool RunWith(TKMAction& Action, const std::string& Script) {
    // The script object lives until the function returns and so covers the whole of Run. The
    // context is set again here for actions that were made without one.
    TFakeToolScript Fake(Script);
    Action.SetContext(&Context);
    return Action.Run();
  }

  // Every file and folder under Dir, relative and sorted.
  static std::vector<std::string> Tree(const fs::path& Dir) {
    std::vector<std::string> Names;
    for (const auto& Entry : fs::recursive_directory_iterator(Dir))
      Names.push_back(Entry.path().lexically_relative(Dir).string() + (Entry.is_directory() ? "/" : ""));
    // A directory iterator gives its entries in no fixed order. Sorting makes two listings of the
    // same tree compare equal.
    std::sort(Names.begin(), Names.end());
    return Names;
  }
  // An empty file at Path, with its folders.
  static void CreateFile(const std::string& Path) {
    // An output stream creates the file but not its folders, so the parent path has to exist
    // first.
    fs::create_directories(fs::path(Path).parent_path());
    std::ofstream(Path) << "<config/>";
  }

  // A property set to a value, and the argument that must carry the value.
  struct TValueCase {
    // Value turns the raw text into the property's value, for instance by putting it in a list or
    // behind a folder. Argument builds the complete argument expected once the line has been split
    // and its quotes removed. Extra holds further properties the case needs, such as the partner
    // of a path prefix.
    std::string Property;
    std::function<TKMValue(const std::string&)> Value;
    std::function<std::string(const std::string&)> Argument;
    TProps Extra = {};
  };

  // For each case the dry run with a plain value, then with each hostile
  // value: the same number of arguments, the value whole in exactly one,
  // and nothing written under Root.
  template <class T> void ExpectValuesWhole(const TProps& Base, const std::vector<TValueCase>& Cases) {
    for (const auto& C : Cases) {
      size_t ControlCount = 0;
      // The plain value must stay first: its argument count becomes the control that the hostile
      // values are measured against.
      std::vector<std::string> Values = {"plain"};
      Values.insert(Values.end(), std::begin(HostileValues), std::end(HostileValues));
      for (const std::string& V : Values) {
        SCOPED_TRACE(C.Property + " = " + V);
        auto Action = Make<T>(Base);
        // Base goes in first, then Extra, then the value under test, so the tested value wins when
        // Base already sets the same property.
        for (const auto& [Name, Value] : C.Extra) Action->SetPropertyValue(Name, Value);
        Action->SetPropertyValue(C.Property, C.Value(V));
        // The tree is listed again for each value, right before the dry run, so a difference can
        // only come from that run.
        const auto Before = Tree(Root);
        const std::string Line = DryRunLine(*Action, Context);
        EXPECT_EQ(Tree(Root), Before);
        // Building the line can fail with "<false>", which would otherwise be split and counted as
        // one argument. ASSERT leaves this helper alone: the remaining values and cases are
        // skipped, but the calling test goes on.
        ASSERT_NE(Line, "<false>") << ::testing::PrintToString(Log.Messages(stError));
        const auto Args = SplitCommandLine(Line);
        if (V == "plain") ControlCount = Args.size();
        EXPECT_EQ(Args.size(), ControlCount) << Line;
        // The count catches a value that was split or merged, the exact match one that was
        // altered. With the value "x y" and the property a, "/p=a=x y" must be one element; losing
        // the quotes would give "/p=a=x" and "y", one argument too many.
        EXPECT_EQ(std::count(Args.begin(), Args.end(), C.Argument(V)), 1) << Line;
      }
    }
  }

  TKMCipherKeySetting CipherKey{TKMCipherKeySetting::NewKeyText()};
  std::string Dotfuscator, Demeanor, XBuild, Config;
};

// -------------------------------------------------------------- identities

TEST_F(ObfuscatorActionTest, EnumerationsAliasesHelpAndTexts) {
  auto D = Make<TKMDotfuscatorAction>();
  EXPECT_TRUE(D->LogOutput() && D->CaptureStdStreams());
  EXPECT_THAT(D->Properties().Find("Verbosity")->EnumNames, ElementsAre("dvQuiet", "dvNormal", "dvVerbose"));
  EXPECT_THAT(D->GetHiddenProperties(), IsEmpty());
  EXPECT_THAT(D->GetAliasProperties(),
              ElementsAre("[Dotfuscator]", "InvestigateOnly=Investigate Only", "Properties=Properties",
                          "ConfigurationFile=Configuration File", "Verbosity=Verbosity",
                          "ShowDotfuscatorWindow=Show Dotfuscator Window"));
  const auto DHelp = D->GetHelpProperties();
  // The help list has one entry for each property, while the alias list above has six because it
  // opens with the heading "[Dotfuscator]".
  ASSERT_EQ(DHelp.size(), 5u);
  EXPECT_EQ(DHelp[1], "Properties=List of additional properties needéd to configure the configuration file. Optional");
  EXPECT_THAT(DHelp[2], StartsWith("ConfigurationFile=THe file containing"));
  // Root has a value in this fixture, yet the description keeps "%Root%": it shows the text as
  // entered and does not expand it.
  D->FConfigurationFile = "%Root%/app.xml";
  EXPECT_EQ(D->GetFormattedDescription(), "Dotfuscator [ %Root%/app.xml ]");

  auto M = Make<TKMDemeanorAction>();
  EXPECT_THAT(M->Properties().Find("Naming")->EnumNames, ElementsAre("dnoName", "dnoNumeric", "dnoUnicode"));
  EXPECT_THAT(M->GetHiddenProperties(),
              ElementsAre("IsEnterprise", "EnterpriseAssemblyName", "EnterpriseExcludeAssemblyName",
                          "EnterpriseApplication", "EnterpriseConfigFile", "EnterpriseEncryptStrings",
                          "EnterpriseNoSerializable", "EnterpriseSatelliteAssemblies"));
  const auto MAlias = M->GetAliasProperties();
  // Twenty properties and two headings, at 0 and 14. The help list below has no headings and
  // therefore twenty entries, so the same index does not mean the same property in both lists.
  ASSERT_EQ(MAlias.size(), 22u);
  EXPECT_EQ(MAlias[0], "[Demeanor (All Versions)]");
  EXPECT_EQ(MAlias[14], "[Demeanor (Enterprise Only)]");
  EXPECT_EQ(MAlias[21], "EnterpriseSatelliteAssemblies=Satellite Assemblies");
  const auto MHelp = M->GetHelpProperties();
  ASSERT_EQ(MHelp.size(), 20u);
  EXPECT_THAT(MHelp[12], HasSubstr("only supported in the Enterpise Edition."));
  M->FAssemblyName = "a.dll";
  EXPECT_EQ(M->GetFormattedDescription(), "Demeanor [ a.dll ]");

  auto X = Make<TKMXenoCodeAction>();
  // Pins the names, the order and the starting values of a new action's properties. The
  // XenoCodeVersion of 0 is taken over from the option object, as the next test shows with another
  // version.
  EXPECT_THAT(PropertyDump(*X), ElementsAre("ConfigFile=", "OutputFolder=", "MapFile=", "Watermarks=", "Preset=0",
                                            "PassPhrase=", "EncryptStrings=false", "XenoCodeVersion=0",
                                            "PathPrefix=", "PathReplacement=", "SuppressMarker=false", "MSIPath="));
  EXPECT_THAT(X->Properties().Find("Preset")->EnumNames,
              ElementsAre("xcpUseDefault", "xcpAgressive", "xcpConservative", "xcpNull", "xpcSize", "xpcMeta"));
  EXPECT_THAT(X->GetHiddenProperties(), IsEmpty());
  EXPECT_THAT(X->GetAliasProperties(), IsEmpty());
  X->FConfigFile = "x.xcp";
  EXPECT_EQ(X->GetFormattedDescription(), "XenoCode [ x.xcp ]");

  // The casts give the three pointers one common type, which the braced list needs for the loop.
  for (const TKMAction* A : {static_cast<TKMAction*>(D.get()), static_cast<TKMAction*>(M.get()),
                             static_cast<TKMAction*>(X.get())})
    EXPECT_EQ(A->GetCopyRight(), HostCopyrightText() + "\r\n" + A->GetActionName() +
                                     " action for kmhost. Copyright (c) Orlix. All rights reserved.");
}

// A new XenoCode action starts with the option object's version; without an
// option object, with the version chosen when no program is found.
TEST_F(ObfuscatorActionTest, XenoCodeVersionOfANewAction) {
  // The version is changed before the action is made, since it is read at creation.
  XenoCodeOptions()->SetXenoCodeVersion(V::XenoCode2005);
  EXPECT_EQ(Make<TKMXenoCodeAction>()->FXenoCodeVersion, V::XenoCode2005);
  OptionsService().Clear();
  EXPECT_EQ(Make<TKMXenoCodeAction>()->FXenoCodeVersion, V::XenoCode2008);
}

// Saved projects keep every property, the category set as its byte and the
// hidden Enterprise lists included.
TEST_F(ObfuscatorActionTest, ProjectsSaveAndLoadEveryProperty) {
  // A project finds the class for an action name through this registration, so it has to come
  // before LoadFromText. The list is emptied again at the end of the test.
  ActionService().AddExportedClass(ActionClassOf<TKMDotfuscatorAction>(), "KMDotNetFrameWork");
  ActionService().AddExportedClass(ActionClassOf<TKMDemeanorAction>(), "KMDotNetFrameWork");
  const std::string Text = R"({"actions": [
    {"action": "action.dotfuscator.execute", "properties": {"Properties": ["a=1", "b=2"], "Verbosity": 2}},
    {"action": "action.demeanor.execute", "properties": {"ObfuscateCategories": 189, "Naming": 2,
      "EnterpriseExcludeAssemblyName": ["x.dll", "y.dll"], "EnterpriseSatelliteAssemblies": ["s.dll"],
      "IsEnterprise": true}}]})";
  TKMProject Project;
  Project.LoadFromText(Text, "test");
  // The text is loaded, saved and loaded into a second project, and the checks look at that second
  // one. A property lost on either the way in or the way out therefore shows up.
  TKMProject Again;
  Again.LoadFromText(Project.SaveToText(), "saved");
  // The cast to a reference throws std::bad_cast if the loaded action has another class, which
  // fails the test before a wrong object is read.
  auto& D = dynamic_cast<TKMDotfuscatorAction&>(*Again.Actions().at(0));
  EXPECT_THAT(D.FProperties.ToStringArray(), ElementsAre("a=1", "b=2"));
  EXPECT_EQ(D.FVerbosity, TKMDotfuscatorVerbosity::dvVerbose);
  auto& M = dynamic_cast<TKMDemeanorAction&>(*Again.Actions().at(1));
  // 189 is 128+32+16+8+4+1, so bits 1 and 6 are clear. Events has ordinal 1 and is out; resources
  // has ordinal 7 and is in.
  EXPECT_EQ(M.FObfuscateCategories.ToByte(), 189);
  EXPECT_FALSE(M.FObfuscateCategories.Contains(TDemeanorCategory::dcEvents));
  EXPECT_TRUE(M.FObfuscateCategories.Contains(TDemeanorCategory::dcResources));
  EXPECT_EQ(M.FNaming, TDemeanorNamingOption::dnoUnicode);
  EXPECT_THAT(M.FEnterpriseExcludeAssemblyName.ToStringArray(), ElementsAre("x.dll", "y.dll"));
  EXPECT_THAT(M.FEnterpriseSatelliteAssemblies.ToStringArray(), ElementsAre("s.dll"));
  EXPECT_TRUE(M.FIsEnterprise);
  EXPECT_THAT(Project.SaveToText(), HasSubstr("\"ObfuscateCategories\": 189"));
  ActionService().Clear();
}

// ---------------------------------------------------------- command lines

struct TLineCase {
  // Props are applied on top of the base properties each test sets, so a case names only what
  // differs. Line is compared as exact text, with its quotes and the order of its switches.
  const char* Name;
  TProps Props;
  std::string Line; // "<false>": the run stops before the tool
};

TEST_F(ObfuscatorActionTest, DotfuscatorCommandLines) {
  // Config is already written by SetUp; this second file has a blank in its name for the case
  // where the path needs quotes.
  Write("my app.xml");
  const std::string F = Config;
  // Normal verbosity adds no switch. A property line counts when it has a name, an equals sign and
  // a value, so "ab", "=1" and "a=" drop out, and if nothing is left there is no /p at all. Values
  // are quoted after expansion: "c=%Dir%" becomes c="/opt/my dir". For "a=dir\" that form would
  // put the backslash right before the closing quote and escape it, so the argument goes out
  // unquoted, as it has no blank.
  const std::vector<TLineCase> Cases = {
      {"configuration file only", {}, F},
      {"quiet", {{"Verbosity", 0}}, "/q " + F},
      {"verbose", {{"Verbosity", 2}}, "/v " + F},
      {"investigate only", {{"InvestigateOnly", true}}, "/i " + F},
      {"verbose and investigate", {{"InvestigateOnly", true}, {"Verbosity", 2}}, "/v /i " + F},
      {"two properties, no trailing comma", {{"Properties", TLines{"a=1", "b=2"}}}, "/p=a=\"1\",b=\"2\" " + F},
      {"a value with a blank", {{"Properties", TLines{"a=1", "b=two words"}}},
       "/p=a=\"1\",b=\"two words\" " + F},
      {"a value in the user's own quotes", {{"Properties", TLines{"b=\"two words\""}}}, "/p=b=\"two words\" " + F},
      {"short lines skipped, names and values expanded",
       {{"Properties", TLines{"ab", "=1", "c=%Dir%", "%Root%x=y"}}},
       "/p=c=\"/opt/my dir\"," + Root.string() + "x=\"y\" " + F},
      // Where the quoted values would not read back as the list, the list is quoted as one.
      {"a blank in a name", {{"Properties", TLines{"my name=1"}}}, "/p=\"my name=1\" " + F},
      {"a quote inside a value", {{"Properties", TLines{"a=say \"hi\""}}}, R"(/p="a=say \"hi\"" )" + F},
      {"a value ending in a backslash", {{"Properties", TLines{"a=dir\\"}}}, "/p=a=dir\\ " + F},
      {"every line skipped", {{"Properties", TLines{"a=", "", "xy"}}}, F},
      {"file with a blank", {{"ConfigurationFile", "%Root%/my app.xml"}}, "\"" + Root.string() + "/my app.xml\""},
      {"missing file", {{"ConfigurationFile", "%Root%/none.xml"}}, "<false>"},
      {"file that does not expand", {{"ConfigurationFile", "%Nowhere%/app.xml"}}, "<false>"},
      {"window choice changes nothing", {{"ShowDotfuscatorWindow", true}}, F},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Action = Make<TKMDotfuscatorAction>({{"ConfigurationFile", "%Root%/app.xml"}});
    // The cases with their own ConfigurationFile replace the base value here, before the line is
    // built.
    for (const auto& [Name, Value] : C.Props) Action->SetPropertyValue(Name, Value);
    EXPECT_EQ(CommandLine(*Action), C.Line);
  }
  // The missing files in the table have logged errors too. The log is emptied so that the exact
  // match below sees the message of this one action.
  Log.Clear();
  auto Missing = Make<TKMDotfuscatorAction>({{"ConfigurationFile", "none.xml"}});
  EXPECT_EQ(CommandLine(*Missing), "<false>");
  EXPECT_THAT(Log.Messages(stError), ElementsAre("Error: Configuration file does not exists or not specified"));
  // A variable that cannot be expanded raises an exception when it stands in a property, whereas
  // in the configuration file's path it ends in "<false>", as the table shows.
  auto Bad = Make<TKMDotfuscatorAction>({{"ConfigurationFile", Config}, {"Properties", TLines{"a=%Nowhere%"}}});
  EXPECT_THROW(CommandLine(*Bad), EKMExpressionError);
}

TEST_F(ObfuscatorActionTest, DemeanorCommandLines) {
  const std::string Out = Root.string() + "/out dir";
  // The first case sets nothing but the assembly, and /names:alpha is still there because naming
  // is always passed on. Inside the exclusion list a quote is doubled, so b"c turns into "b""c". A
  // name ending in a backslash makes the whole list one quoted argument with that backslash
  // doubled, which keeps it from escaping the closing quote. Output and report paths are quoted
  // even without a blank, and quotes typed by the user are not added a second time.
  const std::vector<TLineCase> Cases = {
      {"assembly only", {}, "/names:alpha a.dll"},
      {"switches in their order",
       {{"Verbose", true}, {"InSitu", true}, {"CompilerControlled", true}, {"ObfuscateAll", true},
        {"ForceParameters", true}},
       "/all /cc /insitu /v /names:alpha /forceparameters a.dll"},
      {"exclusions as one list", {{"Exclude", TLines{"A", "B C"}}}, "/x:A,\"B C\" /names:alpha a.dll"},
      {"an exclusion with a quote", {{"Exclude", TLines{"A", "b\"c"}}}, R"(/x:A,"b""c" /names:alpha a.dll)"},
      // Where the list's own quoting would not read back as the names, the list is quoted as one.
      {"an exclusion ending in a backslash", {{"Exclude", TLines{"A", "b c\\"}}},
       R"(/x:"A,b c\\" /names:alpha a.dll)"},
      {"regular expressions in order, each one argument",
       {{"RegularExpressions", TLines{"^Get.*", "My Type$"}}},
       "/xr:^Get.* /xr:\"My Type$\" /names:alpha a.dll"},
      {"numeric names", {{"Naming", 1}}, "/names:numeric a.dll"},
      {"unicode names", {{"Naming", 2}}, "/names:unicode a.dll"},
      {"output folder", {{"OutputFolder", "%Root%/out dir"}}, "/names:alpha /out:\"" + Out + "\" a.dll"},
      {"output folder in the user's own quotes", {{"OutputFolder", "\"%Root%/out dir\""}},
       "/names:alpha /out:\"" + Out + "\" a.dll"},
      {"report file in the user's own quotes", {{"ReportFile", "\"%Root%/r/report.xml\""}},
       "/names:alpha /report:\"" + Root.string() + "/r/report.xml\" a.dll"},
      {"report file", {{"ReportFile", "%Root%/r/report.xml"}},
       "/names:alpha /report:\"" + Root.string() + "/r/report.xml\" a.dll"},
      {"no category", {{"ObfuscateCategories", 0}},
       "/names:alpha /noEnumerations /noEvents /noFields /noMethods /noParameters /noProperties /noTypes "
       "/noResources a.dll"},
      {"assembly expanded and quoted", {{"AssemblyName", "%Dir%/a.dll"}}, "/names:alpha \"/opt/my dir/a.dll\""},
      {"enterprise values add nothing",
       {{"IsEnterprise", true}, {"EnterpriseAssemblyName", "e.dll"}, {"EnterpriseApplication", true},
        {"EnterpriseConfigFile", "c.xml"}, {"EnterpriseEncryptStrings", true}, {"EnterpriseNoSerializable", true},
        {"EnterpriseExcludeAssemblyName", TLines{"x.dll"}}, {"EnterpriseSatelliteAssemblies", TLines{"s.dll"}}},
       "/names:alpha a.dll"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Action = Make<TKMDemeanorAction>({{"AssemblyName", "a.dll"}});
    for (const auto& [Name, Value] : C.Props) Action->SetPropertyValue(Name, Value);
    EXPECT_EQ(CommandLine(*Action), C.Line);
  }
  // Building the command line makes no folder.
  EXPECT_FALSE(fs::exists(Out));
  // The report file of one case lies in this folder, so building its line must not have made the
  // folder either.
  EXPECT_FALSE(fs::exists(Root / "r"));
  auto Bad = Make<TKMDemeanorAction>({{"AssemblyName", "%Nowhere%.dll"}});
  EXPECT_THROW(CommandLine(*Bad), EKMExpressionError);
  // Empty is a known variable without text. Expansion succeeds and leaves an output folder that is
  // blank, which raises EInOutError; an unknown variable such as Nowhere already fails in the
  // expansion with EKMExpressionError.
  Context.Variables.Set("Empty", "");
  auto Empty = Make<TKMDemeanorAction>({{"AssemblyName", "a.dll"}, {"OutputFolder", "%Empty%"}});
  EXPECT_THROW(CommandLine(*Empty), EInOutError);
}

// The set is one byte, bit i for the category of ordinal i; every category
// left out adds its switch, in enumeration order.
TEST_F(ObfuscatorActionTest, DemeanorCategoryByte) {
  using C = TDemeanorCategory;
  // Byte is 255 less the bits left out. Events has ordinal 1 and types ordinal 6, so 255-2-64 is
  // 189, or 0xBD. That case lists types first on purpose: the switches still come out as /noEvents
  // /noTypes.
  const struct {
    const char* Name;
    std::vector<C> Left;
    int Byte;
    std::string Switches;
  } Cases[] = {
      {"all eight", {}, 255, ""},
      {"no enumerations", {C::dcEnumerations}, 254, " /noEnumerations"},
      {"no methods", {C::dcMethods}, 0xF7, " /noMethods"},
      {"no resources", {C::dcResources}, 0x7F, " /noResources"},
      {"no events nor types", {C::dcTypes, C::dcEvents}, 0xBD, " /noEvents /noTypes"},
      {"no fields, parameters, properties",
       {C::dcFields, C::dcParameters, C::dcProperties}, 0xCB, " /noFields /noParameters /noProperties"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    auto Action = Make<TKMDemeanorAction>({{"AssemblyName", "a.dll"}});
    // A new action starts with all eight categories, so taking out those in Left gives the set the
    // case describes.
    for (C Category : Case.Left) Action->FObfuscateCategories.Exclude(Category);
    EXPECT_EQ(std::get<int64_t>(Action->GetPropertyValue("ObfuscateCategories")), Case.Byte);
    EXPECT_EQ(CommandLine(*Action), "/names:alpha" + Case.Switches + " a.dll");
    // The way back: the byte alone must rebuild the same set in a fresh action.
    auto Reloaded = Make<TKMDemeanorAction>({{"ObfuscateCategories", int64_t(Case.Byte)}});
    EXPECT_EQ(Reloaded->FObfuscateCategories, Action->FObfuscateCategories);
  }
  auto Action = Make<TKMDemeanorAction>();
  // The byte takes 0 to 255. The values just outside, 256 and -1, are refused, and the set must
  // still be what it was before the two attempts.
  EXPECT_THROW(Action->SetPropertyValue("ObfuscateCategories", int64_t(256)), Exception);
  EXPECT_THROW(Action->SetPropertyValue("ObfuscateCategories", int64_t(-1)), Exception);
  EXPECT_EQ(Action->FObfuscateCategories, TDemeanorCategories::All());
}

TEST_F(ObfuscatorActionTest, XenoCodeCommandLines) {
  Write("x.xcp");
  const std::string F = Root.string() + "/x.xcp";
  const std::string O = "\"" + Root.string() + "/out\"";
  // The base is version 3, XenoCode 2007. For 2004 the output folder is simply the second value;
  // from 2005 on it follows /o. The presets size and meta are refused for 2004, and a path prefix
  // without its replacement is refused too. The folder is quoted even without a blank, the
  // configuration file is not.
  const std::vector<TLineCase> Cases = {
      {"2004: the folder as second value", {{"XenoCodeVersion", 0}}, F + " " + O},
      {"2005: after /o", {{"XenoCodeVersion", 1}}, F + " /o " + O},
      {"2008", {{"XenoCodeVersion", 4}}, F + " /o " + O},
      {"map file and watermarks",
       {{"MapFile", "%Root%/m.map"}, {"Watermarks", TLines{"(c) Me", "%Dir%"}}},
       F + " /o " + O + " /m \"" + Root.string() + "/m.map\" /w \"(c) Me\" /w \"/opt/my dir\""},
      {"aggressive", {{"Preset", 1}}, F + " /o " + O + " /p aggr"},
      {"conservative", {{"Preset", 2}}, F + " /o " + O + " /p cons"},
      {"null", {{"Preset", 3}}, F + " /o " + O + " /p null"},
      {"size with 2005", {{"Preset", 4}, {"XenoCodeVersion", 1}}, F + " /o " + O + " /p size"},
      {"meta with 2007", {{"Preset", 5}}, F + " /o " + O + " /p meta"},
      {"size with 2004", {{"Preset", 4}, {"XenoCodeVersion", 0}}, "<false>"},
      {"meta with 2004", {{"Preset", 5}, {"XenoCodeVersion", 0}}, "<false>"},
      {"strings and marker", {{"SuppressMarker", true}, {"EncryptStrings", true}},
       F + " /o " + O + " /allstrings /suppressmarker"},
      {"msi", {{"MSIPath", "%Root%/s.msi"}}, F + " /o " + O + " /msi \"" + Root.string() + "/s.msi\""},
      {"msi that does not expand", {{"MSIPath", "%Nowhere%"}}, "<false>"},
      {"path map", {{"PathPrefix", "c:\\src"}, {"PathReplacement", "%Dir%"}},
       F + " /o " + O + " /pathmap \"c:\\src\" \"/opt/my dir\""},
      {"prefix only", {{"PathPrefix", "c:\\src"}}, "<false>"},
      {"replacement empty after expansion", {{"PathPrefix", "a"}, {"PathReplacement", "%Empty%"}}, "<false>"},
      {"output folder that does not expand", {{"OutputFolder", "%Nowhere%"}}, "<false>"},
      {"missing configuration file", {{"ConfigFile", "%Root%/none.xcp"}}, "<false>"},
  };
  // The cases hold unexpanded text, so it is enough that Empty is known before the loop builds the
  // first line. It makes a replacement that was filled in but expands to nothing count as missing.
  Context.Variables.Set("Empty", "");
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Action = Make<TKMXenoCodeAction>(
        {{"ConfigFile", "%Root%/x.xcp"}, {"OutputFolder", "%Root%/out"}, {"XenoCodeVersion", 3}});
    for (const auto& [Name, Value] : C.Props) Action->SetPropertyValue(Name, Value);
    EXPECT_EQ(CommandLine(*Action), C.Line);
  }
}

TEST_F(ObfuscatorActionTest, XenoCodeErrorLinesAndDefaultOutputFolder) {
  Write("x.xcp");
  // Version 0 is needed for the two preset errors below and puts the folder straight after the
  // configuration file. The output folder is left unset on purpose.
  auto Action = Make<TKMXenoCodeAction>({{"ConfigFile", "%Root%/x.xcp"}, {"XenoCodeVersion", 0}});
  // Empty output folder: "XenoCode" beside the program, not made yet.
  EXPECT_EQ(CommandLine(*Action), Root.string() + "/x.xcp \"" + Root.string() + "/xc/XenoCode\"");
  EXPECT_FALSE(fs::exists(Root / "xc/XenoCode"));
  EXPECT_THAT(Log.Messages(stInformation), Contains(StartsWith("Using command-line: " + Root.string())));

  // Each case breaks one thing and expects exactly one error. Config is a file, so no folder can
  // exist below it, and that is noticed while the line is built, before a run would try to create
  // it.
  const struct {
    TProps Props;
    std::string Error;
  } Cases[] = {
      {{{"Preset", 4}}, "Size preset not applicable for XenoCode 2004"},
      {{{"Preset", 5}}, "Meta preset not applicable for XenoCode 2004"},
      {{{"PathReplacement", "r"}},
       "You must specify both a path prefix pattern and a path replacement pattern (or neither)"},
      {{{"ConfigFile", "none.xcp"}}, "Project/Configuration File not specified or not found. Unable to continue"},
      {{{"OutputFolder", Config + "/sub"}}, "Could not create output folder. Unable to continue."},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Error);
    // The exact match on the errors needs an empty log for each case.
    Log.Clear();
    auto Failing = Make<TKMXenoCodeAction>({{"ConfigFile", "%Root%/x.xcp"}, {"XenoCodeVersion", 0}});
    for (const auto& [Name, Value] : C.Props) Failing->SetPropertyValue(Name, Value);
    EXPECT_EQ(CommandLine(*Failing), "<false>");
    EXPECT_THAT(Log.Messages(stError), ElementsAre(C.Error));
  }
  // An unknown variable in a watermark raises an exception, unlike one in the output folder or the
  // MSI path, which ends in "<false>".
  auto Bad = Make<TKMXenoCodeAction>({{"ConfigFile", "%Root%/x.xcp"}, {"Watermarks", TLines{"%Nowhere%"}}});
  EXPECT_THROW(CommandLine(*Bad), EKMExpressionError);

  // Without a program there is no folder beside it: nothing is made at the root.
  Log.Clear();
  // The first action still uses version 0, so clearing the 2004 path takes away the program its
  // default folder is derived from. A path built from the empty text would be "/XenoCode".
  XenoCodeOptions()->SetXenoCode2004Exe("");
  EXPECT_EQ(CommandLine(*Action), "<false>");
  EXPECT_THAT(Log.Messages(stError), ElementsAre("Could not create output folder. Unable to continue."));
  EXPECT_FALSE(fs::exists("/XenoCode"));
}

// ------------------------------------------- values reach the tool whole

TEST_F(ObfuscatorActionTest, DotfuscatorValuesReachTheToolWhole) {
  const std::string R = Root.string() + "/";
  // The configuration file has to exist or the line is not built, so a file is made for each
  // hostile name and for the control value.
  for (const std::string& V : HostileValues) CreateFile(R + V);
  CreateFile(R + "plain");
  // The value is tried as a file name, as a property's value and as a property's name. In the last
  // case a second property follows, so the comma between the two must survive next to the hostile
  // name.
  ExpectValuesWhole<TKMDotfuscatorAction>(
      {{"ConfigurationFile", Config}},
      {
          {"ConfigurationFile", [&](auto V) { return TKMValue(R + V); }, [&](auto V) { return R + V; }},
          {"Properties", [](auto V) { return TKMValue(TLines{"a=" + V}); }, [](auto V) { return "/p=a=" + V; }},
          {"Properties", [](auto V) { return TKMValue(TLines{V + "=1", "b=2"}); },
           [](auto V) { return "/p=" + V + "=1,b=2"; }},
      });
}

TEST_F(ObfuscatorActionTest, DemeanorValuesReachTheToolWhole) {
  const std::string R = Root.string() + "/";
  // No files are made first, because a Demeanor line is built without the assembly being there. In
  // the exclusion case "Type" stands in front, so the hostile name has to stay whole behind a
  // comma inside one argument.
  ExpectValuesWhole<TKMDemeanorAction>(
      {{"AssemblyName", "a.dll"}},
      {
          {"AssemblyName", [](auto V) { return TKMValue(V); }, [](auto V) { return V; }},
          {"OutputFolder", [&](auto V) { return TKMValue(R + V); }, [&](auto V) { return "/out:" + R + V; }},
          {"ReportFile", [&](auto V) { return TKMValue(R + V); }, [&](auto V) { return "/report:" + R + V; }},
          {"Exclude", [](auto V) { return TKMValue(TLines{"Type", V}); }, [](auto V) { return "/x:Type," + V; }},
          {"RegularExpressions", [](auto V) { return TKMValue(TLines{V}); }, [](auto V) { return "/xr:" + V; }},
      });
}

TEST_F(ObfuscatorActionTest, XenoCodeValuesReachTheToolWhole) {
  const std::string R = Root.string() + "/";
  for (const std::string& V : HostileValues) CreateFile(R + V);
  CreateFile(R + "plain");
  CreateFile(R + "x.xcp");
  // These helpers come in pairs, one to build the property value and one to build the argument it
  // must turn into. InRoot belongs with RootArg and InOut with OutArg.
  auto Same = [](auto V) { return V; };
  auto AsText = [](auto V) { return TKMValue(V); };
  auto InRoot = [&](auto V) { return TKMValue(R + V); };
  auto RootArg = [&](auto V) { return R + V; };
  // Output folders under a folder of their own: the files above are in the way.
  auto InOut = [&](auto V) { return TKMValue(R + "o/" + V); };
  auto OutArg = [&](auto V) { return R + "o/" + V; };
  // OutputFolder is there twice because 2004 passes it by position and 2007 after /o. The path
  // prefix and the replacement each bring their partner in Extra, since one without the other
  // stops the line.
  ExpectValuesWhole<TKMXenoCodeAction>(
      {{"ConfigFile", "%Root%/x.xcp"}, {"OutputFolder", "%Root%/out"}, {"XenoCodeVersion", 3}},
      {
          {"ConfigFile", InRoot, RootArg},
          {"OutputFolder", InOut, OutArg},
          {"OutputFolder", InOut, OutArg, {{"XenoCodeVersion", 0}}},
          {"MapFile", InRoot, RootArg},
          {"Watermarks", [](auto V) { return TKMValue(TLines{"(c) Me", V}); }, Same},
          {"MSIPath", AsText, Same},
          {"PathPrefix", AsText, Same, {{"PathReplacement", "r"}}},
          {"PathReplacement", AsText, Same, {{"PathPrefix", "p"}}},
      });

  // The pass phrase is masked in the shown line: what the tool receives.
  const std::string ArgsFile = R + "args.txt";
  // The arguments are read back from a file with one on each line. This works as long as the
  // hostile values contain no line break; one that did would be read as two arguments.
  for (const std::string& V : HostileValues) {
    SCOPED_TRACE(V);
    auto Action = Make<TKMXenoCodeAction>(
        {{"ConfigFile", "%Root%/x.xcp"}, {"OutputFolder", "%Root%/out"}, {"XenoCodeVersion", 3}});
    // The pass phrase goes in through its own setter and not through the property list used for
    // the other values.
    Action->SetPassPhrase(V);
    EXPECT_TRUE(RunWith(*Action, "argsfile:" + ArgsFile));
    std::vector<std::string> Args;
    std::ifstream In(ArgsFile);
    for (std::string Line; std::getline(In, Line);) Args.push_back(Line);
    // The whole list is compared, so a phrase that were split, or read as a further switch, would
    // show as an extra element.
    EXPECT_THAT(Args, ElementsAre(R + "x.xcp", "/o", R + "out", "/passphrase", V));
  }
}

// Names inside a tool's own list that the tool would read as two names.
TEST_F(ObfuscatorActionTest, ListNamesTheToolCannotCarryAreRefused) {
  // Both variables do their damage once expanded. "%Pair%=2" looks like a good line but its name
  // becomes "x=y", and "a=%List%" becomes "a=1,b=2", which reads as two properties. The refusal
  // therefore has to look at the expanded text.
  Context.Variables.Set("Pair", "x=y");
  Context.Variables.Set("List", "1,b=2");
  // Create makes the action inside the loop, after the log has been emptied, and returns the
  // common base class so that both kinds of action fit in one table.
  const struct {
    const char* Name;
    std::function<std::unique_ptr<TKMAction>()> Create;
    std::string Error;
  } Cases[] = {
      {"comma in a property name",
       [&] { return Make<TKMDotfuscatorAction>({{"ConfigurationFile", Config}, {"Properties", TLines{"a,b=1"}}}); },
       "Properties: the property name \"a,b\" cannot hold a comma or an equals sign"},
      {"equals sign in an expanded name",
       [&] {
         return Make<TKMDotfuscatorAction>({{"ConfigurationFile", Config}, {"Properties", TLines{"a=1", "%Pair%=2"}}});
       },
       "Properties: the property name \"x=y\" cannot hold a comma or an equals sign"},
      {"comma in an expanded value",
       [&] { return Make<TKMDotfuscatorAction>({{"ConfigurationFile", Config}, {"Properties", TLines{"a=%List%"}}}); },
       "Properties: the value of \"a\" cannot hold a comma"},
      {"comma in an exclusion",
       [&] { return Make<TKMDemeanorAction>({{"AssemblyName", "a.dll"}, {"Exclude", TLines{"A", "b,c"}}}); },
       "Exclude: the name \"b,c\" cannot hold a comma"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Log.Clear();
    auto Action = C.Create();
    EXPECT_EQ(DryRunLine(*Action, Context), "<false>");
    EXPECT_THAT(Log.Messages(stError), ElementsAre(C.Error));
  }
}

// Folders are made when the tool is about to start, never by a dry run.
TEST_F(ObfuscatorActionTest, OutputFoldersAreMadeOnlyByARealRun) {
  Write("x.xcp");
  auto M = Make<TKMDemeanorAction>(
      {{"AssemblyName", "a.dll"}, {"OutputFolder", "%Root%/new/out"}, {"ReportFile", "%Root%/reports/r.xml"}});
  auto X = Make<TKMXenoCodeAction>({{"ConfigFile", "%Root%/x.xcp"}, {"OutputFolder", "%Root%/xout/deep"}});
  // With no output folder set, this action falls back to "XenoCode" beside its program, which lies
  // in the folder xc.
  auto XDefault = Make<TKMXenoCodeAction>({{"ConfigFile", "%Root%/x.xcp"}});
  TKMAction* Actions[] = {M.get(), X.get(), XDefault.get()};
  // Listed after the configuration file is written and before the dry runs, so equality below
  // means the dry runs created nothing.
  const auto Before = Tree(Root);
  for (TKMAction* Action : Actions) EXPECT_NE(DryRunLine(*Action, Context), "<false>");
  EXPECT_EQ(Tree(Root), Before);
  // The same three actions now really run, which shows that the folders missing after the dry run
  // were held back and not refused.
  for (TKMAction* Action : Actions) EXPECT_TRUE(RunWith(*Action, "exit:0"));
  for (const char* Folder : {"new/out", "reports", "xout/deep", "xc/XenoCode"})
    EXPECT_TRUE(fs::is_directory(Root / Folder)) << Folder;

  // A folder that cannot be made stops XenoCode before the tool starts;
  // Demeanor leaves it to the tool.
  const std::string Ran = (Root / "ran.txt").string();
  Log.Clear();
  // Config is a file, so the folder below it cannot be created.
  auto Blocked = Make<TKMXenoCodeAction>({{"ConfigFile", "%Root%/x.xcp"}, {"OutputFolder", Config + "/sub"}});
  EXPECT_FALSE(RunWith(*Blocked, "argsfile:" + Ran));
  EXPECT_THAT(Log.Messages(stError), ElementsAre("Could not create output folder. Unable to continue."));
  // The fake tool writes this file when it starts, so its absence proves that the run stopped
  // earlier. The Demeanor run below uses the same name and must leave the file behind.
  EXPECT_FALSE(fs::exists(Ran));
  auto Ignored = Make<TKMDemeanorAction>({{"AssemblyName", "a.dll"}, {"OutputFolder", Config + "/sub"}});
  EXPECT_TRUE(RunWith(*Ignored, "argsfile:" + Ran));
  EXPECT_TRUE(fs::exists(Ran));
}

TEST_F(ObfuscatorActionTest, ExecutablesAndStartingFolders) {
  // The starting folder is the expanded folder part of the configuration file, with its closing
  // slash and no quotes despite the blank. Demeanor gives an empty one although its assembly has a
  // folder too.
  auto D = Make<TKMDotfuscatorAction>({{"ConfigurationFile", "%Dir%/app.xml"}});
  EXPECT_EQ(D->GetExecutable(), Dotfuscator);
  EXPECT_EQ(D->GetStartingDir(Dotfuscator), "/opt/my dir/");
  auto M = Make<TKMDemeanorAction>({{"AssemblyName", "%Dir%/a.dll"}});
  EXPECT_EQ(M->GetExecutable(), Demeanor);
  EXPECT_EQ(M->GetStartingDir(Demeanor), "");
  auto X = Make<TKMXenoCodeAction>({{"ConfigFile", "%Dir%/x.xcp"}});
  // Each version gets a different path, so reading the wrong option would show up. In the
  // fixture's setup all five are equal and would hide it.
  const std::string Paths[] = {"/v/2004/xc.exe", "/v/2005/xcc.exe", "/v/2006/xbuild.exe", "/v/2007/xbuild.exe",
                               "/v/2008/xbuild.exe"};
  XenoCodeOptions()->SetXenoCode2004Exe(Paths[0]);
  XenoCodeOptions()->SetXenoCode2005Exe(Paths[1]);
  XenoCodeOptions()->SetXenoCode2006Exe(Paths[2]);
  XenoCodeOptions()->SetXenoCode2007Exe(Paths[3]);
  XenoCodeOptions()->SetXenoCode2008Exe(Paths[4]);
  for (int I = 0; I < 5; ++I) {
    X->FXenoCodeVersion = static_cast<V>(I);
    EXPECT_EQ(X->GetExecutable(), Paths[I]);
  }
  // The program is passed as empty text and the folder still comes out, so it is derived from the
  // configuration file alone.
  EXPECT_EQ(X->GetStartingDir(""), "/opt/my dir/");
  X->FConfigFile = "%Nowhere%/x.xcp";
  // Asking for the starting folder with an unknown variable gives empty text and does not raise an
  // exception.
  EXPECT_EQ(X->GetStartingDir(""), "");

  // An empty 2006 path is looked up when the action asks for it.
  UseRegistry(Root, {{InstallerAssemblyKey("HKEY_CLASSES_ROOT\\Installer\\Assemblies", "/found/xbuild.exe")}});
  // The path is emptied after the registry has been filled, so the lookup cannot find an old
  // state. The result must be the program named in the registry key.
  XenoCodeOptions()->SetXenoCode2006Exe("");
  X->FXenoCodeVersion = V::XenoCode2006;
  EXPECT_EQ(X->GetExecutable(), "/found/xbuild.exe");

  // Without option objects every executable is empty.
  OptionsService().Clear();
  EXPECT_EQ(D->GetExecutable(), "");
  EXPECT_EQ(M->GetExecutable(), "");
  EXPECT_EQ(X->GetExecutable(), "");
}

// -------------------------------------------------------------- validation

TEST_F(ObfuscatorActionTest, Validation) {
  const struct {
    const char* Name;
    std::function<std::unique_ptr<TKMAction>()> Create;
    // Options changes the option objects for one case. It runs after the action is made and before
    // the validation, which reads the program's path at that moment.
    std::function<void()> Options;
    // The errors in the order they are reported. Validation takes the property texts as entered:
    // the missing file "none.xml" and the unknown variable "%A%" both pass as filled in, and would
    // be noticed only when the command line is built. Demeanor's program, by contrast, has to
    // exist.
    std::vector<std::string> Errors;
  } Cases[] = {
      {"dotfuscator complete", [&] { return Make<TKMDotfuscatorAction>({{"ConfigurationFile", "none.xml"}}); }, [] {},
       {}},
      {"dotfuscator empty", [&] { return Make<TKMDotfuscatorAction>(); },
       [] { DotfuscatorOptions()->SetDotfuscatorExe(""); },
       {"Dotfuscation Option: Dotfuscator Executable path not set", "Configuration File: Configuration file is not set"}},
      {"demeanor complete", [&] { return Make<TKMDemeanorAction>({{"AssemblyName", "a.dll"}}); }, [] {}, {}},
      {"demeanor program missing", [&] { return Make<TKMDemeanorAction>(); },
       [] { DemeanorOptions()->SetDemeanorExe("/nowhere/Demeanor.exe"); },
       {"Demeanor Options: Path to demeanor.exe not specified or not found",
        "Assembly Name: Assembly name has not been set"}},
      {"xenocode complete",
       [&] { return Make<TKMXenoCodeAction>({{"ConfigFile", "x"}, {"PathPrefix", "a"}, {"PathReplacement", "b"}}); },
       [] {}, {}},
      {"xenocode empty", [&] { return Make<TKMXenoCodeAction>({{"XenoCodeVersion", 1}}); },
       [] { XenoCodeOptions()->SetXenoCode2005Exe(""); },
       {"XenoCode Option: XenoCode Executable path not set", "Configuration File: Configuration file is not set"}},
      {"xenocode replacement only", [&] { return Make<TKMXenoCodeAction>({{"ConfigFile", "x"}, {"PathReplacement", "b"}}); },
       [] {}, {"Path Prefix: You must specify a path prefix pattern if you specify a path replacement pattern"}},
      {"xenocode prefix only", [&] { return Make<TKMXenoCodeAction>({{"ConfigFile", "x"}, {"PathPrefix", "%A%"}}); },
       [] {}, {"Path Replacement: You must specify a path replacement pattern if you specify a path prefix pattern"}},
  };
  for (const auto& C : Cases) {
    // The option objects are those SetUp made for this test and the cases change them in turn
    // without restoring them. A case added later must not rely on a path that an earlier one has
    // cleared.
    SCOPED_TRACE(C.Name);
    auto Action = C.Create();
    C.Options();
    bool Valid = false;
    // The return value and the list are checked against each other, so an action cannot report an
    // error and still call itself valid.
    EXPECT_EQ(ValidationErrors(*Action, &Valid), C.Errors);
    EXPECT_EQ(Valid, C.Errors.empty());
  }
}

// The option object rides along with the program's error; without one the
// path reads as empty and the same error comes, with no option object.
TEST_F(ObfuscatorActionTest, ValidationWithAndWithoutOptionObjects) {
  DotfuscatorOptions()->SetDotfuscatorExe("");
  DemeanorOptions()->SetDemeanorExe("");
  XenoCodeOptions()->SetXenoCode2008Exe("");
  // The actions are made while the option objects are still registered. Both passes use the same
  // actions, so what differs between the passes is the registration and nothing else.
  std::vector<std::unique_ptr<TKMAction>> Actions;
  Actions.push_back(Make<TKMDotfuscatorAction>({{"ConfigurationFile", "c"}}));
  Actions.push_back(Make<TKMDemeanorAction>({{"AssemblyName", "a"}}));
  Actions.push_back(Make<TKMXenoCodeAction>({{"ConfigFile", "c"}, {"XenoCodeVersion", 4}}));
  // These pointers are fetched before the services are cleared. They are compared in the first
  // pass alone; the second expects a null pointer and does not touch them.
  const TKMOptionsObject* Expected[] = {OptionsService().GetOptions(".Net Tools", "Dotfuscator"),
                                        OptionsService().GetOptions(".Net Tools", "Demeanor"),
                                        OptionsService().GetOptions(".Net Tools", "XenoCode")};
  // The first pass runs with the option objects, and the Clear at its end sets up the second. The
  // other fields are filled in, so the one error left in each pass is the missing program.
  for (int Pass = 0; Pass < 2; ++Pass) {
    for (size_t I = 0; I < Actions.size(); ++I) {
      SCOPED_TRACE(Actions[I]->GetActionName() + (Pass ? " unregistered" : " registered"));
      TKMValidationErrors Errors;
      EXPECT_FALSE(Actions[I]->Validate(Errors));
      ASSERT_EQ(Errors.Items().size(), 1u);
      EXPECT_EQ(Errors.Items()[0].Options, Pass ? nullptr : Expected[I]);
    }
    OptionsService().Clear();
  }
  // And a run stops at the missing executable.
  for (auto& Action : Actions) {
    // With no option object the program's path is empty, and Run has to fail without starting
    // anything.
    Action->SetContext(&Context);
    EXPECT_FALSE(Action->Run());
  }
}

// ---------------------------------------------------- results (fake tool)

TEST_F(ObfuscatorActionTest, DotfuscatorResults) {
  // Quiet runs report success as "Done" and do not log the command line. Normal runs log the line
  // and the return value as eight hexadecimal digits, so 255 appears as $000000FF. A failure gives
  // the same two error lines in both settings.
  const struct {
    const char* Name;
    int Verbosity;
    int Exit;
    std::vector<std::string> Successes, Errors;
    bool Logged; // the command line
  } Cases[] = {
      {"quiet, success", 0, 0, {"Done"}, {}, false},
      {"normal, success", 1, 0, {"Return value is: $00000000"}, {}, true},
      {"normal, 255", 1, 255, {}, {"Return value is: $000000FF", "Process returned exit code 255"}, true},
      {"quiet, 1", 0, 1, {}, {"Return value is: $00000001", "Process returned exit code 1"}, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Log.Clear();
    auto Action = Make<TKMDotfuscatorAction>({{"ConfigurationFile", Config}, {"Verbosity", C.Verbosity}});
    // The script makes the tool print one line and then end with the exit code of the case. Run
    // must succeed for 0 and fail for the others.
    EXPECT_EQ(RunWith(*Action, "out:obfuscated\\n;exit:" + std::to_string(C.Exit)), C.Exit == 0);
    EXPECT_EQ(Log.Messages(stSuccess), C.Successes);
    EXPECT_EQ(Log.Messages(stError), C.Errors);
    EXPECT_EQ(Log.Contains("Using commandline: " + Config), C.Logged);
    EXPECT_TRUE(Log.Contains("obfuscated")); // the tool's output is logged
  }
}

TEST_F(ObfuscatorActionTest, DemeanorResultsAndFolders) {
  // The report's folder is made before the tool starts, even when the tool fails.
  auto Action = Make<TKMDemeanorAction>({{"AssemblyName", "a.dll"}, {"ReportFile", "%Root%/reports/r.xml"}});
  // The tool ends with code 1 without writing a report, so the folder found below can only have
  // been made by the action.
  EXPECT_FALSE(RunWith(*Action, "exit:1"));
  EXPECT_TRUE(fs::is_directory(Root / "reports"));
  EXPECT_EQ(Log.Messages(stError), (std::vector<std::string>{"ReturnValue is $00000001", "Process returned exit code 1"}));
  // Verbose is off here, so the command line stays out of the log; the second action turns it on
  // and finds its line there.
  EXPECT_FALSE(Log.Contains("Using commandline: /names:alpha"));

  // A report file without a folder part: nothing created, nothing raised.
  Log.Clear();
  const fs::path Before = fs::current_path();
  // The bare name "report.xml" refers to the current folder. Moving into an empty one of our own
  // makes a stray file or folder visible, which the check on cwd relies on.
  fs::current_path(Dir("cwd"));
  auto Bare = Make<TKMDemeanorAction>({{"AssemblyName", "a.dll"}, {"ReportFile", "report.xml"}, {"Verbose", true}});
  const bool Ok = RunWith(*Bare, "exit:0");
  // The old folder is restored before the checks, so a failing check cannot leave the process, and
  // the tests after this one, in a folder that is about to go away.
  fs::current_path(Before);
  EXPECT_TRUE(Ok);
  EXPECT_TRUE(fs::is_empty(Root / "cwd"));
  EXPECT_THAT(Log.Messages(stError), IsEmpty());
  EXPECT_THAT(Log.Messages(stSuccess), IsEmpty()); // exit code 0 logs nothing
  EXPECT_TRUE(Log.Contains("Using commandline: /v /names:alpha /report:\"report.xml\" a.dll"));
}

// Folders the user enclosed in quotes are made, and passed, without them.
TEST_F(ObfuscatorActionTest, DemeanorTakesQuotedFoldersWithoutTheirQuotes) {
  const std::string Args = (Root / "args").string();
  auto Action = Make<TKMDemeanorAction>(
      {{"AssemblyName", "a.dll"}, {"OutputFolder", "\"%Root%/q out\""}, {"ReportFile", "\"%Root%/q rep/r.xml\""}});
  // The checks below read the file the tool writes, so there is no point in going on if the run
  // failed.
  ASSERT_TRUE(RunWith(*Action, "argsfile:" + Args));
  // These are the arguments as the tool received them: the typed quotes are gone and the blank in
  // "q out" has not split the path.
  EXPECT_THAT(FakeToolArgs(Args), ElementsAre("/names:alpha", "/out:" + Root.string() + "/q out",
                                              "/report:" + Root.string() + "/q rep/r.xml", "a.dll"));
  EXPECT_TRUE(fs::is_directory(Root / "q out"));
  EXPECT_TRUE(fs::is_directory(Root / "q rep"));
}

TEST_F(ObfuscatorActionTest, XenoCodeResults) {
  Write("x.xcp");
  auto Action = Make<TKMXenoCodeAction>({{"ConfigFile", "%Root%/x.xcp"}, {"OutputFolder", "%Root%/out"}});
  EXPECT_TRUE(RunWith(*Action, "exit:0"));
  EXPECT_EQ(Log.Messages(stSuccess), std::vector<std::string>{"Done"});
  // The same action runs a second time. Emptying the log keeps the messages of the first run out
  // of the second check.
  Log.Clear();
  EXPECT_FALSE(RunWith(*Action, "exit:3"));
  // A failed run logs the code twice, as hexadecimal by the action's result line and as a decimal
  // in the second line.
  EXPECT_EQ(Log.Messages(stError), (std::vector<std::string>{"Return value is: $00000003", "Process returned exit code 3"}));
}

} // namespace
