#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "KMServices.h"

namespace {

class TSampleOptions : public TKMOptionsObject {
  KM_DECLARE_CLASS(TSampleOptions)
  std::string FLocation;
  int FLevel = 1;
  std::string GetName() const override { return "Sample"; }
  std::string GetCategory() const override { return "Testing"; }
  std::string GetOptionKey() const override { return "SampleKey"; }
  void LoadOptions(IKMOptionsReader& R) override {
    FLocation = R.ReadString("Location", "");
    FLevel = R.ReadInteger("Level", 1);
  }
  void SaveOptions(IKMOptionsWriter& W) override {
    W.WriteString("Location", FLocation);
    W.WriteInteger("Level", FLevel);
  }
  void SetLocation(const std::string& V) {
    if (V == FLocation) return;
    FLocation = V;
    SetModified(true);
  }
};

TEST(OptionsTest, ObjectsLoadFromTheStoreAndSaveWhenModified) {
  namespace fs = std::filesystem;
  fs::path File = fs::temp_directory_path() / "km_options_test.json";
  std::ofstream(File) << R"({"SampleKey": {"Location": "/opt/tool", "Level": 3}, "Other": {"x": true}})";
  TKMOptionsStore Store;
  Store.LoadFromFile(File.string());
  TKMOptionsService Service;
  Service.SetStore(&Store);
  EXPECT_EQ(Service.GetOptions("Testing", "Sample"), nullptr);
  Service.RegisterOptionsClass(OptionsClassOf<TSampleOptions>(), "SAMPLE");
  auto* Options = dynamic_cast<TSampleOptions*>(Service.GetOptions("Testing", "Sample"));
  ASSERT_NE(Options, nullptr);
  EXPECT_EQ(Options->FLocation, "/opt/tool");
  EXPECT_EQ(Options->FLevel, 3);
  EXPECT_FALSE(Options->Modified());
  Options->SetLocation("/opt/tool");
  EXPECT_FALSE(Options->Modified());
  Options->SetLocation("/new");
  Service.SaveModified();
  TKMOptionsStore Again;
  Again.LoadFromFile(File.string());
  EXPECT_EQ(Again.Reader("SampleKey")->ReadString("Location", ""), "/new");
  EXPECT_TRUE(Again.Reader("Other")->ReadBool("x", false));
  fs::remove(File);
}

TEST(OptionsTest, MalformedFileIsReportedWithItsName) {
  namespace fs = std::filesystem;
  fs::path File = fs::temp_directory_path() / "km_options_bad.json";
  std::ofstream(File) << R"({"SampleKey": 5})";
  TKMOptionsStore Store;
  try {
    Store.LoadFromFile(File.string());
    FAIL();
  } catch (const Exception& E) {
    EXPECT_NE(E.Message().find("km_options_bad.json"), std::string::npos);
  }
  fs::remove(File);
}

} // namespace
