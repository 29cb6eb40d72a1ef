#include <gmock/gmock.h>

#include "KMActionPackage.h"
#include "KMCipher.h"
#include "KMLoomCraftEncryptPkgAction.h"
#include "KMLoomCraftEncryptPkgFrame.h"
#include "KMPageHost.h"
#include "KMServices.h"
#include "MiscTestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const char* const Package = R"({"format": "kmhost-action-package", "version": 80, "name": "Helpers",
  "actions": [{"name": "Stamp", "category": "Build"}]})";

std::vector<std::string> ErrorsOf(TKMAction& Action) {
  TKMValidationErrors Errors;
  const bool Valid = Action.Validate(Errors);
  std::vector<std::string> Texts;
  for (const auto& E : Errors.Items()) Texts.push_back(E.Caption + ": " + E.Message);
  EXPECT_EQ(Valid, Texts.empty());
  return Texts;
}

class EncryptPkgTest : public TMiscFixture {
protected:
  void TearDown() override { OptionsService().SetStore(nullptr); }
  TKMLoomCraftEncryptPkgAction& Encrypt(const std::string& Password = "s3cret") {
    auto& A = Add<TKMLoomCraftEncryptPkgAction>();
    A.FActionPackageFile = Dir.Write("helpers.pkg", Package);
    A.FOutputEncryptedFile = Dir / "helpers.pkgx";
    A.SetPassword(Password);
    return A;
  }
};

TEST_F(EncryptPkgTest, ExportsThePackageEncryptedWithThePassword) {
  Project.Variables().Set("Out", Dir.Path().string());
  auto& A = Encrypt();
  A.FOutputEncryptedFile = "%Out%/helpers.pkgx";
  A.FEncryptForQuendrel = true;
  EXPECT_THAT(ErrorsOf(A), ElementsAre());
  ASSERT_TRUE(A.Run());
  EXPECT_THAT(Log.Messages(stSuccess), ElementsAre("ActionPackage encrypted to: " + Dir / "helpers.pkgx"));
  bool ForHost = false;
  auto Def = ImportActionPackage(Dir / "helpers.pkgx", "s3cret", &ForHost);
  EXPECT_EQ(Def->Name(), "Helpers");
  ASSERT_EQ(Def->Actions().size(), 1u);
  EXPECT_EQ(Def->Actions()[0].Name, "Stamp");
  EXPECT_TRUE(ForHost);
}

TEST_F(EncryptPkgTest, APackageThatDoesNotLoadLogsThePathAndTheLoadersText) {
  auto& A = Encrypt();
  A.FActionPackageFile = Dir.Write("broken.pkg", "{\"format\": 1}");
  EXPECT_FALSE(A.Run());
  const auto Failures = Errors();
  ASSERT_EQ(Failures.size(), 1u);
  EXPECT_EQ(Failures[0].rfind("Error loading action package: " + A.FActionPackageFile + "\r\n", 0), 0u)
      << Failures[0];
  EXPECT_GT(Failures[0].size(), ("Error loading action package: " + A.FActionPackageFile + "\r\n").size());
  EXPECT_FALSE(FileExists(A.FOutputEncryptedFile));
}

TEST_F(EncryptPkgTest, AFailedExportLeavesTheEarlierOutputAsItWas) {
  auto& A = Encrypt();
  const std::string Earlier = Dir.Write("helpers.pkgx", "earlier export");
  ASSERT_TRUE(FileSetReadOnly(Earlier, true));
  EXPECT_FALSE(A.Run());
  EXPECT_THAT(Errors(), ElementsAre(HasSubstr("Error: ")));
  EXPECT_EQ(ReadFileText(Earlier), "earlier export");
  A.SetPackageVersion(81);
  EXPECT_FALSE(A.Run());
  EXPECT_THAT(Errors().back(), HasSubstr("Error: Package format version 81"));
}

TEST_F(EncryptPkgTest, ValidationNamesEveryMissingSetting) {
  auto& A = Add<TKMLoomCraftEncryptPkgAction>();
  EXPECT_THAT(ErrorsOf(A), ElementsAre("ActionPackageFile: ActionPackageFile has not been set",
                                       "Password: Password has not been set",
                                       "OutputEncryptedFile: OutputEncryptedFile has not been set"));
}

// Stored projects hold the password enciphered with the key of the time;
// the key is a setting whose default is the key projects were saved with.
TEST_F(EncryptPkgTest, ThePasswordKeyIsASettingThatDefaultsToTheFormerKey) {
  auto& A = Encrypt();
  EXPECT_EQ(GetPasswordCookieKey(), "qpmwrtx8kd2vzbn");
  A.FPWDCookie = EncryptStringWithKey("from an old project", "qpmwrtx8kd2vzbn");
  EXPECT_EQ(A.GetPassword(), "from an old project");

  TKMOptionsStore Store;
  Store.Writer("MiscActions")->WriteString("PasswordCookieKey", "another1key2here");
  OptionsService().SetStore(&Store);
  EXPECT_EQ(GetPasswordCookieKey(), "another1key2here");
  EXPECT_THAT(ErrorsOf(A), ElementsAre(HasSubstr("Password: ")));
  A.SetPassword("new");
  EXPECT_EQ(DecryptStringWithKey(A.FPWDCookie, "another1key2here"), "new");
}

TEST_F(EncryptPkgTest, PackageVersionAndHiddenProperties) {
  auto& A = Add<TKMLoomCraftEncryptPkgAction>();
  EXPECT_EQ(A.GetPackageVersion(), 80);
  A.SetPropertyValue("PackageVersion", int64_t(0));
  EXPECT_EQ(A.GetPackageVersion(), 80);
  A.SetPropertyValue("PackageVersion", int64_t(12));
  EXPECT_EQ(A.GetPackageVersion(), 12);
  EXPECT_THAT(A.GetHiddenProperties(), ElementsAre("PWDCookie", "PackageVersion"));
  std::vector<std::string> Names;
  for (const auto& P : A.Properties().Items()) Names.push_back(P.Name);
  EXPECT_THAT(Names, ElementsAre("ActionPackageFile", "OutputEncryptedFile", "PWDCookie", "EncryptForQuendrel",
                                 "PackageVersion"));
  EXPECT_EQ(A.GetActionName(), "Encrypt ActionPackage");
  EXPECT_EQ(A.GetHelpTopicID(), 7750);
  EXPECT_EQ(A.GetQuickHelpFilename(), "Plugins\\EncryptPkgAction.html");
}

// ------------------------------------------------------------------- page

TEST_F(EncryptPkgTest, ThePageShowsAndStoresTheSettingsAndThePasswordInClear) {
  auto& A = Encrypt("first");
  const std::string Package = A.FActionPackageFile;
  TKMPageDriver<TLoomCraftEncryptPkgFrame> Driver(A);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Export Options");
  EXPECT_EQ(Page.lblPkgFile.Caption(), "Kestrelmonde ActionPackage file");
  EXPECT_EQ(Page.edtPkgFile.Text(), Package);
  EXPECT_EQ(Page.edtOutFile.Text(), Dir / "helpers.pkgx");
  EXPECT_EQ(Page.edtPwd.Text(), "first");
  EXPECT_NE(Page.edtPwd.DisplayText(), "first");

  const std::string Cookie = A.FPWDCookie;
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.FPWDCookie, Cookie);  // an unchanged password keeps its stored form

  Page.edtPkgFile.UserType("other.pkg");
  Page.edtOutFile.UserType("other.pkgx");
  Page.edtPwd.UserType("second");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.FActionPackageFile, "other.pkg");
  EXPECT_EQ(A.FOutputEncryptedFile, "other.pkgx");
  EXPECT_EQ(A.GetPassword(), "second");
  TKMPageDriver<TLoomCraftEncryptPkgFrame> Again(A);
  EXPECT_EQ(Again.Page().edtPwd.Text(), "second");

  Again.Page().edtPwd.UserType("");
  ASSERT_TRUE(Again.Accept());
  EXPECT_THAT(ErrorsOf(A), ElementsAre("Password: Password has not been set"));
}

TEST_F(EncryptPkgTest, APasswordThatDoesNotDecipherIsKeptUntilANewOneIsTyped) {
  auto& A = Encrypt();
  A.FPWDCookie = EncryptStringWithKey("old", "some other key");
  const std::string Cookie = A.FPWDCookie;
  TKMPageDriver<TLoomCraftEncryptPkgFrame> Driver(A);
  EXPECT_EQ(Driver.Page().edtPwd.Text(), "");
  EXPECT_THAT(Driver.Page().edtPwd.Hint(), HasSubstr("cannot be deciphered"));
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.FPWDCookie, Cookie);
  Driver.Page().edtPwd.UserType("fresh");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.GetPassword(), "fresh");
}

TEST_F(EncryptPkgTest, TheBrowseButtonsOfferPackagesAndEncryptedPackages) {
  auto& A = Encrypt();
  TKMPageDriver<TLoomCraftEncryptPkgFrame> Driver(A);
  auto& Page = Driver.Page();
  std::vector<std::string> Seen;
  auto Scope = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
    Seen.push_back(D.Title() + "|" + D.Filter() + "|" + D.FileName());
    D.SetFileName("/chosen/" + std::to_string(Seen.size()));
    return true;
  });
  ASSERT_TRUE(Page.edtPkgFile.UserClickButton());
  ASSERT_TRUE(Page.edtOutFile.UserClickButton());
  EXPECT_THAT(Seen, ElementsAre("Select File|ActionPackages (*.pkg)|*.pkg|" + A.FActionPackageFile,
                                "Select File|Encrypted ActionPackages (*.pkgx)|*.pkgx|" + Dir / "helpers.pkgx"));
  EXPECT_EQ(Page.edtPkgFile.Text(), "/chosen/1");
  EXPECT_EQ(Page.edtOutFile.Text(), "/chosen/2");
}

} // namespace
