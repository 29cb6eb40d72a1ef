/*
 * Exercises the host's helpers for paths, temporary files, error texts and text decoding, then the
 * cache that loads CLR assemblies through a loader the test supplies. The path tests change
 * environment variables through a guard object, so their inner blocks decide when the old values
 * return. In the cache tests a fake loader hands out a fake assembly, which hands out one shared
 * helper that logs its calls. The tests drive the cache and then read that log and the loader's
 * count.
 */
#include "KMAssemblyCache.h"
#include "KMHostUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "RtlEncoding.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Sets a variable for the length of a scope, or removes it when Value is null, and puts the
// earlier state back in the destructor. The name is kept as a pointer, so it must outlive the
// object, as a string literal does.
class TEnvVar {
public:
  TEnvVar(const char* Name, const char* Value) : FName(Name) {
    // The old value is copied because setenv may invalidate the pointer from getenv. FHad tells a
    // variable that was set but empty from one that was not set at all.
    if (const char* Old = std::getenv(Name)) FOld = Old, FHad = true;
    if (Value)
      ::setenv(Name, Value, 1);
    else
      ::unsetenv(Name);
  }
  ~TEnvVar() {
    if (FHad)
      ::setenv(FName, FOld.c_str(), 1);
    else
      ::unsetenv(FName);
  }

private:
  const char* FName;
  std::string FOld;
  bool FHad = false;
};

TEST(HostUtilsTest, ProductUserFilesLiveInTheUsersConfigFolder) {
  {
    TEnvVar Config("XDG_CONFIG_HOME", "/home/u/cfg");
    EXPECT_EQ(GetProductUserDir(), "/home/u/cfg/kmhost");
    EXPECT_EQ(GetProductUserIniFileName(), "/home/u/cfg/kmhost/kmhost.ini");
  }
  // With XDG_CONFIG_HOME removed, the path has to fall back to .config below HOME.
  TEnvVar NoConfig("XDG_CONFIG_HOME", nullptr);
  TEnvVar Home("HOME", "/home/v");
  EXPECT_EQ(GetProductUserIniFileName(), "/home/v/.config/kmhost/kmhost.ini");
}

TEST(HostUtilsTest, AppPathIsTheProgramsFolderUnlessSet) {
  EXPECT_EQ(GetAppPath(), std::string(KM_BINARY_DIR) + "/bin");
  {
    // The trailing slash must be gone from the result.
    TEnvVar Dir("KMHOST_APP_DIR", "/opt/kmhost/");
    EXPECT_EQ(GetAppPath(), "/opt/kmhost");
    // A path set by the program wins over the variable, and setting an empty one lets the variable
    // count again. Without that reset, the check after the block would still see /srv/app.
    SetAppPath("/srv/app");
    EXPECT_EQ(GetAppPath(), "/srv/app");
    SetAppPath("");
    EXPECT_EQ(GetAppPath(), "/opt/kmhost");
  }
  EXPECT_EQ(GetAppPath(), std::string(KM_BINARY_DIR) + "/bin");
}

TEST(HostUtilsTest, TemporaryFileNamesAreNewEmptyFiles) {
  std::string A = GetTemporaryFileName("KMN"), B = GetTemporaryFileName("KMN");
  EXPECT_NE(A, B);
  for (const std::string& Name : {A, B}) {
    EXPECT_THAT(fs::path(Name).filename().string(), StartsWith("KMN"));
    EXPECT_EQ(fs::path(Name).extension(), ".tmp");
    EXPECT_TRUE(fs::exists(Name));
    // The call creates the file and does not just invent a name, so the caller has to delete it.
    EXPECT_EQ(fs::file_size(Name), 0u);
    fs::remove(Name);
  }
}

TEST(HostUtilsTest, LastErrorAndItsText) {
  SetLastError(ENOENT);
  EXPECT_EQ(GetLastError(), ENOENT);
  EXPECT_EQ(SysErrorMessage(GetLastError()), "No such file or directory");
  EXPECT_EQ(SysErrorMessage(EACCES), "Permission denied");
  // Linux has no error with this number, so the text must at least carry the number itself.
  EXPECT_THAT(SysErrorMessage(99999), HasSubstr("99999"));
}

TEST(HostUtilsTest, FileReaderDecodesAsTheHostDoes) {
  fs::path Dir = fs::temp_directory_path() / ("kmreader-" + std::to_string(::getpid()));
  fs::create_directories(Dir);
  struct TCase {
    const char* Name;
    // The cases hold one text as UTF-8 with a byte order mark, as UTF-16LE, and with é as the
    // single byte E9, which is not valid UTF-8 here. The first literal is split after \xBF because
    // the hex escape would otherwise take in the letters c, a and f.
    std::string Bytes;
  } Cases[] = {{"bom.txt", "\xEF\xBB\xBF" "caf\xC3\xA9\r\nline"},
               {"u16.txt", EncodeText("café\r\nline", TTextEncoding::Utf16LE, true)},
               {"ansi.txt", "caf\xE9" "\r\nline"}};
  for (const auto& C : Cases) {
    std::ofstream((Dir / C.Name).string(), std::ios::binary) << C.Bytes;
    EXPECT_EQ(TFileReader::LoadFromFile((Dir / C.Name).string()), "café\r\nline") << C.Name;
  }
  try {
    TFileReader::LoadFromFile((Dir / "missing.txt").string());
    // Records the failure without leaving the test, so the folder is still removed below.
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& E) {
    EXPECT_THAT(E.Message(), HasSubstr("missing.txt"));
  }
  fs::remove_all(Dir);
}

// ---------------------------------------------------------------- CLR assembly cache

// The maker's MSBuild project helper, as a test fills the seam.
class TFakeProjectHelper : public IKMAssemblyObject {
public:
  std::vector<std::string> Calls;
  TKMOleVariant Invoke(const std::string& Name, const std::vector<TKMOleVariant>& Args) override {
    std::string Call = Name;
    for (const auto& A : Args) {
      // Strings are logged in quotes and booleans as words, so loading /p/demo.proj gives "Load
      // '/p/demo.proj'". Arguments of other types leave no trace in the log.
      if (auto* S = std::get_if<std::string>(&A)) Call += " '" + *S + "'";
      if (auto* B = std::get_if<bool>(&A)) Call += *B ? " true" : " false";
    }
    // Logged before the results are chosen, so a Load that throws is logged too.
    Calls.push_back(Call);
    if (Name == "DefaultTargets") return std::string("Build");
    if (Name == "GetTargetNames")
      return std::get<bool>(Args.at(0)) ? std::vector<std::string>{"Build", "Clean", "CoreBuild"}
                                        : std::vector<std::string>{"Build", "Clean"};
    if (Name == "Load" && std::get<std::string>(Args.at(0)).empty()) throw Exception("Project file is empty");
    return {};
  }
};

class TFakeAssembly : public IKMAssembly {
public:
  // CreateObject returns this same helper each time, which lets a test read the calls made through
  // the cache.
  std::shared_ptr<TFakeProjectHelper> Helper = std::make_shared<TFakeProjectHelper>();
  std::string FullName() const override { return "Kestrelmonde.MSBuild.Tasks, Version=8.0.0.0"; }
  TKMAssemblyObjectRef CreateObject(const std::string& TypeName, std::string& Error) override {
    if (TypeName == "Kestrelmonde.ProjectHelper.ProjectHelper") return Helper;
    Error = "Type not found";
    return nullptr;
  }
};

class TFakeLoader : public IKMAssemblyLoader {
public:
  int Loads = 0;
  std::shared_ptr<TFakeAssembly> Assembly = std::make_shared<TFakeAssembly>();
  TKMAssemblyRef LoadAssembly(const std::string& DisplayName, std::string& Error) override {
    ++Loads;
    // rfind from position 0 is a prefix test, and the comma keeps longer names with the same
    // beginning from matching.
    if (DisplayName.rfind("Kestrelmonde.MSBuild.Tasks,", 0) == 0) return Assembly;
    Error = "File not found";
    return nullptr;
  }
};

const std::string HelperAssembly =
    "Kestrelmonde.MSBuild.Tasks, Version=8.0.0.0, Culture=neutral, PublicKeyToken=0123456789abcdef";

TEST(AssemblyCacheTest, WithoutALoaderTheHelperIsNotAvailable) {
  TKMAssemblyCache Cache;
  EXPECT_FALSE(Cache.Available());
  try {
    Cache.LoadAssembly(HelperAssembly);
    ADD_FAILURE() << "no error";
  } catch (const EKMAssemblyCacheError& E) {
    EXPECT_EQ(E.Message(), "The CLR assembly helper is not available on this host: cannot load \"" +
                               HelperAssembly + "\"");
  }
  // CoreAssemblyCache() is expected to have no loader either, so a test that gives it one must
  // take it away again.
  EXPECT_FALSE(CoreAssemblyCache().Available());
}

// The calls the MSBuild project information makes, in order.
TEST(AssemblyCacheTest, ProjectInformationCallsThroughTheSeam) {
  // Declared before the cache, so the loader is destroyed after the cache that was given its
  // address.
  TFakeLoader Loader;
  TKMAssemblyCache Cache;
  Cache.SetLoader(&Loader);
  TKMAssemblyRef Assembly = Cache.LoadAssembly(HelperAssembly);
  TKMAssemblyObjectRef Project;
  ASSERT_TRUE(KMSucceeded(
      Cache.CreateAssemblyObject(Assembly, "Kestrelmonde.ProjectHelper.ProjectHelper", Project)));
  Project->Invoke("Initialise", {std::string()});
  Project->Invoke("Load", {std::string("/p/demo.proj")});
  auto Targets = std::get<std::vector<std::string>>(Project->Invoke("GetTargetNames", {false}));
  EXPECT_THAT(Targets, ElementsAre("Build", "Clean"));
  EXPECT_EQ(std::get<std::string>(Project->Invoke("DefaultTargets", {})), "Build");
  EXPECT_THAT(Loader.Assembly->Helper->Calls, ElementsAre("Initialise ''", "Load '/p/demo.proj'",
                                                          "GetTargetNames false", "DefaultTargets"));
  // This comes after the check of the log because it would add a fifth entry.
  EXPECT_THROW(Project->Invoke("Load", {std::string()}), Exception);

  // The assembly stays loaded.
  EXPECT_EQ(Cache.LoadAssembly(HelperAssembly), Assembly);
  // Two loads of the same name reached the loader once, so the second came from the cache.
  EXPECT_EQ(Loader.Loads, 1);
}

TEST(AssemblyCacheTest, FailuresSayWhat) {
  TFakeLoader Loader;
  TKMAssemblyCache Cache;
  Cache.SetLoader(&Loader);
  // The inner catch checks the text and throws again, so that EXPECT_THROW can check the type as
  // well.
  EXPECT_THROW(
      {
        try {
          Cache.LoadAssembly("Other, Version=1.0.0.0");
        } catch (const EKMAssemblyCacheError& E) {
          EXPECT_EQ(E.Message(), "Could not load assembly \"Other, Version=1.0.0.0\": File not found");
          throw;
        }
      },
      EKMAssemblyCacheError);
  TKMAssemblyObjectRef Obj;
  std::string Error;
  // Unlike a failed load, a failed creation comes back as a result code, with the text in the
  // optional last argument.
  EXPECT_EQ(Cache.CreateAssemblyObject(Cache.LoadAssembly(HelperAssembly), "No.Such.Type", Obj, &Error),
            KM_COR_E_TYPELOAD);
  EXPECT_EQ(Obj, nullptr);
  EXPECT_EQ(Error, "Could not create \"No.Such.Type\" from \"Kestrelmonde.MSBuild.Tasks, Version=8.0.0.0\": "
                   "Type not found");
  EXPECT_FALSE(KMSucceeded(Cache.CreateAssemblyObject(nullptr, "X", Obj)));
}

} // namespace
