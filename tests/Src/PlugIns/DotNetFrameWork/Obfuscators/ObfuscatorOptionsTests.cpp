// The three obfuscator option objects: identity, stored values and the
// detection of their programs from the registry.
#include <gmock/gmock.h>

#include "KMDemeanorOptions.h"
#include "KMDotfuscatorOptions.h"
#include "KMXenoCodeOptions.h"
#include "ObfuscatorTestSupport.h"
#include "Support/DotNetActionFixture.h"
#include "Support/PropertyDump.h"

namespace {

using ::testing::ElementsAre;
using V = TXenoCodeVersion;

const std::string HKCUAssemblies = "HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Installer\\Assemblies";
const std::string HKCRAssemblies = "HKEY_CLASSES_ROOT\\Installer\\Assemblies";

class ObfuscatorOptionsTest : public ::testing::Test {
protected:
  void TearDown() override {
    TRegistry::SetDefaultFile("");
    OptionsService().Clear();
    OptionsService().SetStore(nullptr);
  }
  // A store holding Json, the options file of the test.
  TKMOptionsStore& Store(const std::string& Json) {
    FStore.LoadFromFile(Dir.Write("options.json", Json));
    return FStore;
  }

  TTempFolder Dir;
  TKMOptionsStore FStore;
};

TEST_F(ObfuscatorOptionsTest, IdentitiesAndValueNames) {
  TKMDotfuscatorOptions Dotfuscator;
  TKMDemeanorOptions Demeanor;
  TKMXenoCodeOptions XenoCode;
  for (const TKMOptionsObject* O : std::vector<const TKMOptionsObject*>{&Dotfuscator, &Demeanor, &XenoCode}) {
    EXPECT_EQ(O->GetCategory(), ".Net Tools");
    EXPECT_EQ(O->GetOptionType(), 1);
    EXPECT_EQ(O->GetName(), O->GetOptionKey());
  }
  EXPECT_EQ(Dotfuscator.GetName(), "Dotfuscator");
  EXPECT_EQ(Demeanor.GetName(), "Demeanor");
  EXPECT_EQ(XenoCode.GetName(), "XenoCode");
  EXPECT_THAT(PropertyDump(Dotfuscator), ElementsAre("DotfuscatorExe="));
  EXPECT_THAT(PropertyDump(Demeanor), ElementsAre("DemeanorExe="));
  // Before any load: every path empty (nothing registered) and version 2004.
  EXPECT_THAT(PropertyDump(XenoCode), ElementsAre("XenoCode2004Exe=", "XenoCode2005Exe=", "XenoCode2006Exe=",
                                                  "XenoCode2007Exe=", "XenoCode2008Exe=", "XenoCodeVersion=0"));
  EXPECT_THAT(XenoCode.Properties().Find("XenoCodeVersion")->EnumNames,
              ElementsAre("XenoCode2004", "XenoCode2005", "XenoCode2006", "XenoCode2007", "XenoCode2008"));
}

// The options file sets the registered objects, and the accessors find them
// by category and name; unregistered, they answer nullptr.
TEST_F(ObfuscatorOptionsTest, TheOptionsFileSetsTheRegisteredObjects) {
  EXPECT_EQ(DotfuscatorOptions(), nullptr);
  EXPECT_EQ(DemeanorOptions(), nullptr);
  EXPECT_EQ(XenoCodeOptions(), nullptr);
  OptionsService().SetStore(&Store(R"({"Dotfuscator": {"DotfuscatorExe": "/opt/d/dotfuscator.exe"},
      "Demeanor": {"DemeanorExe": "/opt/w/Demeanor.exe"},
      "XenoCode": {"XenoCodeLocation": "/opt/x/xc.exe", "XenoCodeVersion": "XenoCode2005"}})"));
  OptionsService().RegisterOptionsClass(OptionsClassOf<TKMDotfuscatorOptions>(), "");
  OptionsService().RegisterOptionsClass(OptionsClassOf<TKMDemeanorOptions>(), "");
  OptionsService().RegisterOptionsClass(OptionsClassOf<TKMXenoCodeOptions>(), "");
  ASSERT_NE(DotfuscatorOptions(), nullptr);
  EXPECT_EQ(DotfuscatorOptions()->GetDotfuscatorExe(), "/opt/d/dotfuscator.exe");
  EXPECT_EQ(DemeanorOptions()->GetDemeanorExe(), "/opt/w/Demeanor.exe");
  EXPECT_EQ(XenoCodeOptions()->GetXenoCode2004Exe(), "/opt/x/xc.exe");
  EXPECT_EQ(XenoCodeOptions()->GetXenoCodeVersion(), V::XenoCode2005);
}

TEST_F(ObfuscatorOptionsTest, SettersMarkModifiedOnlyOnAChangeAndSaveWhatIsStored) {
  TKMDotfuscatorOptions Dotfuscator;
  TKMDemeanorOptions Demeanor;
  Dotfuscator.SetDotfuscatorExe("");
  Demeanor.SetDemeanorExe("");
  EXPECT_FALSE(Dotfuscator.Modified() || Demeanor.Modified());
  Dotfuscator.SetDotfuscatorExe("/d/Dotfuscator.exe");
  Demeanor.SetDemeanorExe("/w/Demeanor.exe");
  EXPECT_TRUE(Dotfuscator.Modified() && Demeanor.Modified());
  Dotfuscator.SetModified(false);
  Dotfuscator.SetDotfuscatorExe("/d/DOTFUSCATOR.exe"); // case counts
  EXPECT_TRUE(Dotfuscator.Modified());

  TKMOptionsStore& S = Store("{}");
  Dotfuscator.SaveOptions(*S.Writer("Dotfuscator"));
  Demeanor.SaveOptions(*S.Writer("Demeanor"));
  EXPECT_EQ(S.Reader("Dotfuscator")->ReadString("DotfuscatorExe", "?"), "/d/DOTFUSCATOR.exe");
  EXPECT_EQ(S.Reader("Demeanor")->ReadString("DemeanorExe", "?"), "/w/Demeanor.exe");
}

// Each row: the registry, the files that exist, and the path detection gives.
TEST_F(ObfuscatorOptionsTest, DotfuscatorDetectionFollowsTheKeysInOrder) {
  const std::string VS = "HKEY_CURRENT_USER\\Software\\Microsoft\\VisualStudio\\7.1\\External Tools";
  const std::string CE =
      "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\VisualStudio\\7.1\\External Tools\\Dot&fuscator Community Edition";
  const std::string Component = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\"
                                "S-1-5-18\\Components\\16128618CA0D70D44A319D85E0C6ED76";
  const std::string ComponentValue = "9040160281AC6A14E9129AA38EE27E5C";
  const std::string Existing = Dir.Write("ce/dotfuscator.exe", "x");
  const std::string Missing = (Dir / "gone/dotfuscator.exe");
  const struct {
    const char* Name;
    std::vector<TRegKeyValues> Keys;
    std::string Path;
  } Cases[] = {
      {"nothing registered", {}, ""},
      {"installer assembly, taken without an existence test",
       {{InstallerAssemblyKey(HKCUAssemblies, "/opt/pre/DOTFUSCATOR.EXE")}, {VS, {{"ToolCmd2", Existing}}}},
       "/opt/pre/DOTFUSCATOR.EXE"},
      {"external tool of Visual Studio", {{VS, {{"ToolCmd2", Existing}}}, {CE, {{"ToolCmd", "/ce/other.exe"}}}},
       Existing},
      {"a missing tool gives way to the community edition",
       {{VS, {{"ToolCmd2", Missing}}}, {CE, {{"ToolCmd", Existing}}}}, Existing},
      {"an empty value gives way too", {{VS}, {CE, {{"ToolCmd", Existing}}}}, Existing},
      {"a missing path survives when the later keys are absent", {{VS, {{"ToolCmd2", Missing}}}}, Missing},
      {"the component value, without an existence test",
       {{VS, {{"ToolCmd2", Missing}}}, {CE, {{"ToolCmd", ""}}}, {Component, {{ComponentValue, "/c/d.exe"}}}},
       "/c/d.exe"},
      {"an opened key with no value empties the path",
       {{VS, {{"ToolCmd2", Missing}}}, {Component, {{"other", "x"}}}}, ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    UseRegistry(Dir.Path(), C.Keys);
    EXPECT_EQ(TKMDotfuscatorOptions::DetectDotfuscatorExe(), C.Path);
  }
}

TEST_F(ObfuscatorOptionsTest, DemeanorDetection) {
  const std::string Wise = "HKEY_CURRENT_USER\\Software\\Wise Owl, Inc.\\Demeanor for .NET, Personal Edition";
  const struct {
    const char* Name;
    std::vector<TRegKeyValues> Keys;
    std::string Path;
  } Cases[] = {
      {"nothing registered", {}, ""},
      {"installer assembly first",
       {{InstallerAssemblyKey(HKCUAssemblies, "/w/demeanor.exe")}, {Wise, {{"InstallDir", "/other"}}}},
       "/w/demeanor.exe"},
      {"install folder, no existence test", {{Wise, {{"InstallDir", "/opt/Wise Owl"}}}}, "/opt/Wise Owl/Demeanor.exe"},
      {"install folder with its delimiter", {{Wise, {{"InstallDir", "/opt/w/"}}}}, "/opt/w/Demeanor.exe"},
      {"empty install folder", {{Wise, {{"InstallDir", ""}}}}, ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    UseRegistry(Dir.Path(), C.Keys);
    EXPECT_EQ(TKMDemeanorOptions::DetectDemeanorExe(), C.Path);
  }
}

// Loading detects only an empty stored path, and neither loading nor
// detecting marks the object modified.
TEST_F(ObfuscatorOptionsTest, LoadingDetectsOnlyAnEmptyPath) {
  UseRegistry(Dir.Path(), {{InstallerAssemblyKey(HKCUAssemblies, "/found/Dotfuscator.exe")},
                    {InstallerAssemblyKey(HKCUAssemblies, "/found/Demeanor.exe")}});
  TKMOptionsStore& S = Store(R"({"Dotfuscator": {"DotfuscatorExe": "/mine/d.exe"}, "Demeanor": {}})");
  TKMDotfuscatorOptions Dotfuscator;
  TKMDemeanorOptions Demeanor;
  Dotfuscator.LoadOptions(*S.Reader("Dotfuscator"));
  Demeanor.LoadOptions(*S.Reader("Demeanor"));
  EXPECT_EQ(Dotfuscator.GetDotfuscatorExe(), "/mine/d.exe");
  EXPECT_EQ(Demeanor.GetDemeanorExe(), "/found/Demeanor.exe");
  EXPECT_FALSE(Dotfuscator.Modified() || Demeanor.Modified());

  UseRegistry(Dir.Path(), {});
  TKMDotfuscatorOptions Empty;
  Empty.LoadOptions(*Store(R"({"Dotfuscator": {"DotfuscatorExe": ""}})").Reader("Dotfuscator"));
  EXPECT_EQ(Empty.GetDotfuscatorExe(), "");
  EXPECT_FALSE(Empty.Modified());
}

class XenoCodeOptionsTest : public ObfuscatorOptionsTest {
protected:
  // Loads the XenoCode values of Json into a fresh object.
  std::unique_ptr<TKMXenoCodeOptions> Loaded(const std::string& Json) {
    auto O = std::make_unique<TKMXenoCodeOptions>();
    O->LoadOptions(*Store(R"({"XenoCode": )" + Json + "}").Reader("XenoCode"));
    return O;
  }
  const std::string XBuild = "/opt/xc/xbuild.exe";
  void RegisterXBuild() { UseRegistry(Dir.Path(), {{InstallerAssemblyKey(HKCRAssemblies, XBuild)}}); }
};

TEST_F(XenoCodeOptionsTest, DefaultVersionIsTheNewestFoundProgramSettledOnce) {
  RegisterXBuild();
  auto O = Loaded("{}");
  EXPECT_FALSE(O->Modified());
  EXPECT_EQ(O->GetXenoCodeVersion(), V::XenoCode2007);
  EXPECT_TRUE(O->Modified()); // the 2007 path was found and stored
  TKMOptionsStore& S = Store("{}");
  O->SaveOptions(*S.Writer("XenoCode"));
  auto R = S.Reader("XenoCode");
  EXPECT_EQ(R->ReadString("XenoCode2007Location", "?"), XBuild);
  EXPECT_EQ(R->ReadString("XenoCode2006Location", "?"), ""); // not read yet
  EXPECT_EQ(R->ReadString("XenoCode2008Location", "?"), "");
  EXPECT_EQ(R->ReadString("XenoCodeVersion", "?"), "XenoCode2007");
  // Read now, they get the same program.
  EXPECT_EQ(O->GetXenoCode2006Exe(), XBuild);
  EXPECT_EQ(O->GetXenoCode2008Exe(), XBuild);
  EXPECT_EQ(O->GetXenoCode2004Exe(), ""); // xc.exe is not registered

  // Settled: the version stays even when the program goes.
  UseRegistry(Dir.Path(), {});
  O->SetXenoCode2007Exe("");
  EXPECT_EQ(O->GetXenoCodeVersion(), V::XenoCode2007);
}

TEST_F(XenoCodeOptionsTest, VersionFromTheStore) {
  RegisterXBuild();
  const struct {
    const char* Stored;
    V Version;
  } Cases[] = {
      {R"({"XenoCodeVersion": "XenoCode2004"})", V::XenoCode2004},
      {R"({"XenoCodeVersion": "XenoCode2008"})", V::XenoCode2008},
      {R"({"XenoCodeVersion": "xenocode2005"})", V::XenoCode2007}, // letter case counts, no detection
      {R"({"XenoCodeVersion": "3"})", V::XenoCode2007},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Stored);
    auto O = Loaded(C.Stored);
    EXPECT_EQ(O->GetXenoCodeVersion(), C.Version);
    EXPECT_FALSE(O->Modified()); // no program was looked up
  }
  UseRegistry(Dir.Path(), {});
  EXPECT_EQ(Loaded("{}")->GetXenoCodeVersion(), V::XenoCode2008); // nothing found
}

TEST_F(XenoCodeOptionsTest, StoredPathsStayAndThePendingDefaultIsSettledAfterThePathsAreWritten) {
  RegisterXBuild();
  auto O = Loaded(R"({"XenoCodeLocation": "/x/xc.exe", "XenoCode2007Location": "/mine/xbuild.exe",
                      "XenoCode2006Location": ""})");
  EXPECT_EQ(O->GetXenoCode2007Exe(), "/mine/xbuild.exe");
  EXPECT_FALSE(O->Modified());
  // The pending detection runs inside the save, after the paths went out:
  // the 2006 path is not read (2007 is set), so only the version is written.
  auto Pending = Loaded(R"({"XenoCode2005Location": "/x/xcc.exe"})");
  TKMOptionsStore& S = Store("{}");
  Pending->SaveOptions(*S.Writer("XenoCode"));
  auto R = S.Reader("XenoCode");
  EXPECT_EQ(R->ReadString("XenoCode2007Location", "?"), ""); // found during the save
  EXPECT_EQ(R->ReadString("XenoCode2005Location", "?"), "/x/xcc.exe");
  EXPECT_EQ(R->ReadString("XenoCodeVersion", "?"), "XenoCode2007");
  EXPECT_EQ(Pending->GetXenoCode2007Exe(), XBuild);
  EXPECT_TRUE(Pending->Modified());
}

TEST_F(XenoCodeOptionsTest, VersionSetterAndLookupPerVersion) {
  UseRegistry(Dir.Path(), {{InstallerAssemblyKey(HKCUAssemblies, "/a/xc.exe")},
                    {InstallerAssemblyKey(HKCUAssemblies, "/b/xcc.exe")}});
  TKMXenoCodeOptions O;
  EXPECT_EQ(O.GetXenoCode2004Exe(), "/a/xc.exe");
  EXPECT_EQ(O.GetXenoCode2005Exe(), "/b/xcc.exe");
  EXPECT_EQ(O.GetXenoCode2006Exe(), ""); // xbuild.exe is looked for under HKEY_CLASSES_ROOT
  O.SetModified(false);
  O.SetXenoCodeVersion(V::XenoCode2004); // unchanged
  EXPECT_FALSE(O.Modified());
  O.SetXenoCodeVersion(V::XenoCode2006);
  EXPECT_TRUE(O.Modified());
  TKMOptionsStore& S = Store("{}");
  O.SaveOptions(*S.Writer("XenoCode"));
  EXPECT_EQ(S.Reader("XenoCode")->ReadString("XenoCodeVersion", "?"), "XenoCode2006"); // by name
  EXPECT_EQ(S.Reader("XenoCode")->ReadString("XenoCodeLocation", "?"), "/a/xc.exe");
}

} // namespace
