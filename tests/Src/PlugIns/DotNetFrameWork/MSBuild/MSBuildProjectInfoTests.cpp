#include <filesystem>
#include <fstream>

#include "KMMSBuildProjectHelper.h"
#include "KMMSBuildProjectInfo.h"
#include "RtlException.h"
#include "Support/DotNetActionFixture.h"

namespace {

class ProjectInfoTest : public TDotNetFixture {
protected:
  void TearDown() override {
    CoreAssemblyCache().SetLoader(nullptr);
    TDotNetFixture::TearDown();
  }
  std::string Write(const std::string& Name, const std::string& Text) {
    const auto Path = Root / Name;
    std::filesystem::create_directories(Path.parent_path());
    std::ofstream(Path) << Text;
    return Path.string();
  }
  // The MSBuild folder of v4.0, holding Tools.targets.
  std::string InstallMSBuild() {
    Install({{"v4.0"}}, "v4.0");
    const std::string Dir = Folder("v4.0", "fw32");
    Touch(Dir, "msbuild.exe");
    std::ofstream(Dir + "Tools.targets") << R"(<Project DefaultTargets="ToolsDefault">
  <PropertyGroup><ToolsProp>1</ToolsProp></PropertyGroup>
  <Target Name="ToolsTarget"/>
</Project>)";
    return Dir.substr(0, Dir.size() - 1);
  }
};

const char* const MainProject = R"(<?xml version="1.0" encoding="utf-8"?>
<Project DefaultTargets="Build;Test" xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
  <PropertyGroup>
    <Configuration Condition=" '$(Configuration)' == '' ">Debug</Configuration>
    <SharedDir>$(MSBuildThisFileDirectory)sub</SharedDir>
    <OutputPath>bin\$(Configuration)\</OutputPath>
  </PropertyGroup>
  <Import Project="$(SharedDir)\common.targets" />
  <Import Project="$(MSBuildToolsPath)\Tools.targets" />
  <Import Project="missing.targets" />
  <Import Project="sub\*.targets" />
  <Import Project="$(Unknown)\x.targets" />
  <ImportGroup><Import Project="sub/grouped.props" /></ImportGroup>
  <Choose>
    <When Condition="'$(Configuration)' == 'Debug'"><PropertyGroup><DebugSymbols>true</DebugSymbols></PropertyGroup></When>
    <Otherwise><PropertyGroup><Optimize>true</Optimize></PropertyGroup></Otherwise>
  </Choose>
  <ItemGroup><Compile Include="a.cs" /></ItemGroup>
  <Target Name="Build"><PropertyGroup><InsideTarget>x</InsideTarget></PropertyGroup></Target>
  <Target Name="Test" DependsOnTargets="Build" />
</Project>)";

TEST_F(ProjectInfoTest, NamesOfTheProjectAndOfItsImports) {
  InstallMSBuild();
  Write("sub/common.targets", R"(<Project DefaultTargets="Common">
  <PropertyGroup><configuration>Release</configuration><CommonProp/></PropertyGroup>
  <Import Project="..\main.proj" />
  <Target Name="build" /><Target Name="Common" />
</Project>)");
  Write("sub/grouped.props", R"(<Project><PropertyGroup><Grouped>1</Grouped></PropertyGroup></Project>)");
  const std::string Path = Write("main.proj", MainProject);

  TMSBuildProjectInfo Info("v4.0", Path);
  EXPECT_EQ(Info.GetDefaultTargets(), "Build;Test");
  EXPECT_EQ(Info.GetTargetNames(false), "Build\r\nTest");
  // Each name once, ignoring case, where it first appears.
  EXPECT_EQ(Info.GetTargetNames(true), "build\r\nCommon\r\nToolsTarget\r\nTest");
  EXPECT_EQ(Info.GetPropertyNames(false), "Configuration\r\nSharedDir\r\nOutputPath\r\nDebugSymbols\r\nOptimize");
  EXPECT_EQ(
      Info.GetPropertyNames(true),
      "Configuration\r\nSharedDir\r\nOutputPath\r\nCommonProp\r\nToolsProp\r\nGrouped\r\nDebugSymbols\r\nOptimize");
}

TEST_F(ProjectInfoTest, DefaultTargetsOfTheFirstImportWhenTheProjectHasNone) {
  InstallMSBuild();
  const std::string Path =
      Write("p.proj", R"(<Project><Import Project="$(MSBuildToolsPath)/Tools.targets"/></Project>)");
  TMSBuildProjectInfo Info("v4.0", Path);
  EXPECT_EQ(Info.GetDefaultTargets(), "ToolsDefault");
  EXPECT_EQ(Info.GetTargetNames(false), "");
  EXPECT_EQ(Info.GetPropertyNames(false), "");
  EXPECT_EQ(Info.GetTargetNames(true), "ToolsTarget");
}

TEST_F(ProjectInfoTest, HelperIsBoundByNameAndToldTheMSBuildFolder) {
  const std::string MSBuildDir = InstallMSBuild();
  EXPECT_EQ(TMSBuildProjectInfo::GetMSBuildDir("v4.0"), MSBuildDir);
  EXPECT_EQ(TMSBuildProjectInfo::GetMSBuildDir("v9.9"), "");
  const std::string Prefix = "Kestrelmonde.MSBuild.Tasks, Version=8.0.0.0, Culture=neutral, PublicKeyToken=";
  const std::string Assembly = MSBuildTasksAssemblyName;
  EXPECT_EQ(Assembly.substr(0, Prefix.size()), Prefix);
  EXPECT_EQ(Assembly.find_first_not_of("0123456789abcdef", Prefix.size()), std::string::npos);
  EXPECT_EQ(Assembly.size(), Prefix.size() + 16);

  // A helper of the host's that records the late-bound calls.
  struct TRecorder : IKMAssemblyLoader, IKMAssembly, IKMAssemblyObject, std::enable_shared_from_this<TRecorder> {
    std::vector<std::string> Calls;
    TKMAssemblyRef LoadAssembly(const std::string& Name, std::string&) override {
      Calls.push_back("LoadAssembly " + Name);
      return std::shared_ptr<IKMAssembly>(shared_from_this(), this);
    }
    std::string FullName() const override { return MSBuildTasksAssemblyName; }
    TKMAssemblyObjectRef CreateObject(const std::string& Type, std::string&) override {
      Calls.push_back("CreateObject " + Type);
      return std::shared_ptr<IKMAssemblyObject>(shared_from_this(), this);
    }
    TKMOleVariant Invoke(const std::string& Name, const std::vector<TKMOleVariant>& Args) override {
      std::string Call = Name;
      for (const auto& A : Args)
        Call += std::holds_alternative<bool>(A) ? (std::get<bool>(A) ? " true" : " false")
                                                : " '" + std::get<std::string>(A) + "'";
      Calls.push_back(Call);
      if (Name == "GetPropertyNames")
        return std::get<bool>(Args[0]) ? std::vector<std::string>{"A", "B"} : TKMOleVariant();
      if (Name == "GetTargetNames") return std::vector<std::string>{};
      return {};
    }
  };
  auto Recorder = std::make_shared<TRecorder>();
  CoreAssemblyCache().SetLoader(Recorder.get());
  const std::string Path = Write("p.proj", "<Project/>");
  {
    TMSBuildProjectInfo Info("v4.0", Path);
    EXPECT_EQ(Info.GetPropertyNames(true), "A\r\nB");
    EXPECT_EQ(Info.GetPropertyNames(false), "");
    EXPECT_EQ(Info.GetTargetNames(true), "");
    EXPECT_EQ(Info.GetDefaultTargets(), "");
  }
  // A version that is not installed still initialises, with no folder.
  TMSBuildProjectInfo Other("v1.1", Path);
  const std::string Create = std::string("CreateObject ") + MSBuildProjectHelperTypeName;
  EXPECT_EQ(Recorder->Calls,
            (std::vector<std::string>{"LoadAssembly " + Assembly, Create, "Initialise '" + MSBuildDir + "'",
                                      "Load '" + Path + "'", "GetPropertyNames true", "GetPropertyNames false",
                                      "GetTargetNames true", "DefaultTargets", Create, "Initialise ''",
                                      "Load '" + Path + "'"}));
  CoreAssemblyCache().SetLoader(nullptr);
}

TEST_F(ProjectInfoTest, OurHelperServesTheCacheWhenTheHostHasNone) {
  ASSERT_FALSE(CoreAssemblyCache().Available());
  const std::string Path = Write("p.proj", R"(<Project DefaultTargets="B"><Target Name="B"/></Project>)");
  TMSBuildProjectInfo Info("v4.0", Path);
  EXPECT_TRUE(CoreAssemblyCache().Available());
  EXPECT_EQ(Info.GetDefaultTargets(), "B");
  TKMAssemblyObjectRef Object;
  std::string Error;
  auto Assembly = CoreAssemblyCache().LoadAssembly(MSBuildTasksAssemblyName);
  ASSERT_TRUE(KMSucceeded(CoreAssemblyCache().CreateAssemblyObject(Assembly, MSBuildProjectHelperTypeName, Object)));
  EXPECT_THROW(Object->Invoke("Load", {true}), Exception);
  EXPECT_THROW(Object->Invoke("GetTargetNames", {}), Exception);
  EXPECT_THROW(Object->Invoke("Compile", {}), Exception);
  EXPECT_THROW(Object->Invoke("DefaultTargets", {}), Exception); // nothing loaded yet
  EXPECT_FALSE(KMSucceeded(CoreAssemblyCache().CreateAssemblyObject(Assembly, "Other.Type", Object, &Error)));
  EXPECT_THROW(CoreAssemblyCache().LoadAssembly("Kestrelmonde.MSBuild.Tasks"), EKMAssemblyCacheError);
}

TEST_F(ProjectInfoTest, Failures) {
  auto MessageOf = [](const std::function<void()>& F) {
    try {
      F();
    } catch (const Exception& E) {
      return E.Message();
    }
    return std::string("<no exception>");
  };
  EXPECT_EQ(MessageOf([&] { TMSBuildProjectInfo("v4.0", (Root / "none.proj").string()); }),
            "File not found at project path.");
  const std::string Broken = Write("broken.proj", "<Project><Target Name=\"A\"></Project>");
  EXPECT_NE(MessageOf([&] { TMSBuildProjectInfo("v4.0", Broken); }).find("broken.proj"), std::string::npos);
  const std::string NotAProject = Write("other.xml", "<Root/>");
  EXPECT_EQ(MessageOf([&] { TMSBuildProjectInfo("v4.0", NotAProject); }),
            "Not an MSBuild project file: " + NotAProject);
  // A host whose assembly cache cannot load the helper.
  struct TNoHelper : IKMAssemblyLoader {
    TKMAssemblyRef LoadAssembly(const std::string&, std::string& Error) override {
      Error = "File not found";
      return nullptr;
    }
  } NoHelper;
  CoreAssemblyCache().SetLoader(&NoHelper);
  EXPECT_EQ(MessageOf([&] { TMSBuildProjectInfo("v4.0", NotAProject); }),
            "Could not load assembly \"" + std::string(MSBuildTasksAssemblyName) + "\": File not found");
  CoreAssemblyCache().SetLoader(nullptr);
  // An import that cannot be read loses only its own names.
  Write("bad.targets", "<Project><oops></Project>");
  const std::string Path = Write("p.proj", R"(<Project><Import Project="bad.targets"/><Target Name="Own"/></Project>)");
  EXPECT_EQ(TMSBuildProjectInfo("v4.0", Path).GetTargetNames(true), "Own");
}

TEST_F(ProjectInfoTest, ACSharpProjectThroughMonosMSBuildFolder) {
  auto Mono = TKMDotNetFrameWorkInfoService::DetectMono();
  if (Mono.empty() || !Mono.back().ToolMap.count("msbuild.exe")) GTEST_SKIP() << "Mono's xbuild is not installed";
  DotNetFrameWorkInfoService().SetFrameworks(Mono);
  const std::string Path = Write(
      "App.csproj",
      R"(<Project ToolsVersion="4.0" DefaultTargets="Build" xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
  <PropertyGroup><AssemblyName>App</AssemblyName><OutputType>Exe</OutputType></PropertyGroup>
  <Import Project="$(MSBuildToolsPath)\Microsoft.CSharp.targets" />
</Project>)");
  TMSBuildProjectInfo Info("v4.0", Path);
  EXPECT_EQ(Info.GetTargetNames(false), "");
  const std::string All = "\r\n" + Info.GetTargetNames(true) + "\r\n";
  for (const char* Target : {"Build", "Clean", "Rebuild", "CoreCompile"})
    EXPECT_NE(All.find(std::string("\r\n") + Target + "\r\n"), std::string::npos) << Target;
  EXPECT_EQ(Info.GetPropertyNames(false), "AssemblyName\r\nOutputType");
  EXPECT_NE(Info.GetPropertyNames(true).find("\r\nOutputPath\r\n"), std::string::npos);
}

} // namespace
