// The type-library and manifest pages, driven as a user would.

#include "KMCipher.h"
#include "KMDotNetMageFrames.h"
#include "KMDotNetTLBFrames.h"
#include "Support/DotNetActionFixture.h"
#include "Support/PageFixture.h"

namespace {

class SdkToolsPages2Test : public TDotNetPageFixture {
protected:
  void SetUp() override {
    TDotNetPageFixture::SetUp();
    SetCipherKeyProvider(&Key);
  }
  void TearDown() override {
    SetCipherKeyProvider(nullptr);
    TDotNetPageFixture::TearDown();
  }
  TKMCipherKeySetting Key{TKMCipherKeySetting::NewKeyText()};
};

TEST_F(SdkToolsPages2Test, ExportPageSuccessBoxIsSilent) {
  auto Action = NewAction<TTLBExportAction>();
  TKMPageDriver<TTLBExportFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "TLB Export Options");
  Page.chkNoSuccess.UserClick();
  Page.txtAssembly.UserType("a.dll");
  TFileDialogCatcher Dialog("/o/a.tlb");
  ASSERT_TRUE(Page.txtOutput.UserClickButton());
  EXPECT_EQ(Dialog.Filter, "TypeLibrary Files (*.tlb)|*.tlb");
  ASSERT_TRUE(Page.txtCapFile.UserClickButton());
  EXPECT_EQ(Dialog.Filter, "Capitalization File (*.txt)|*.txt|All Files|*.*");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_TRUE(Action->FSilent);
  EXPECT_FALSE(Action->FNoLogo);
  EXPECT_EQ(Action->FAssemblyName + "|" + Action->FOutputFile + "|" + Action->FNamesCaseFile, "a.dll|/o/a.tlb|/o/a.tlb");
}

TEST_F(SdkToolsPages2Test, ImportPagesWriteTheirFields) {
  auto Action = NewAction<TTLBImportAction>();
  {
    TKMPageDriver<TTLBImportFrame> Driver(*Action);
    auto& Page = Driver.Page();
    EXPECT_EQ(Page.PageName(), "Files && Options");
    Page.txtResourceID.UserType("2");
    Page.edtNamespace.UserType("Interop");
    Page.edtVersionNum.UserType("1.0");
    Page.chkSysArray.UserClick();
    ASSERT_TRUE(Driver.Accept());
  }
  EXPECT_EQ(Action->FResourceID + "|" + Action->FNamespace + "|" + Action->FAsmVersion, "2|Interop|1.0");
  EXPECT_TRUE(Action->FSysArray);
  {
    TKMPageDriver<TTLBImportSNFrame> Driver(*Action);
    auto& Page = Driver.Page();
    EXPECT_EQ(Page.PageName(), "Strong Name");
    Page.txtKeyContainerFile.UserType("Box");
    Page.chkDelaySign.UserClick();
    TFileDialogCatcher Dialog("/k/p.snk");
    ASSERT_TRUE(Page.txtPublicKeyFile.UserClickButton());
    EXPECT_EQ(Dialog.Filter, "Key File (*.snk)|*.snk|All Files|*.*");
    ASSERT_TRUE(Driver.Accept());
  }
  EXPECT_EQ(Action->FKeyContainer + "|" + Action->FPublicKeyFile, "Box|/k/p.snk");
  EXPECT_TRUE(Action->FDelaySign);
  {
    TKMPageDriver<TTLBImpLoggingFrame> Driver(*Action);
    EXPECT_EQ(Driver.Page().PageName(), "Logging");
    Driver.Page().chkVerbose.UserClick();
    ASSERT_TRUE(Driver.Accept());
  }
  EXPECT_TRUE(Action->FVerbose);
  EXPECT_FALSE(Action->FNoLogo || Action->FSilent);
}

TEST_F(SdkToolsPages2Test, ReferencesAcceptAddsTheEditAlsoWhenEmpty) {
  auto Action = NewAction<TTLBImportAction>();
  Action->FReferences.Add("a.dll");
  TKMPageDriver<TTLBImportReferencesFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "References");
  {
    TFileDialogCatcher Dialog("/r/b.dll");
    ASSERT_TRUE(Page.txtRef.UserClickButton());  // fills the edit only
  }
  EXPECT_EQ(Page.memReferences.Lines().Count(), 1);
  ASSERT_TRUE(Page.txtRef.UserClickAltBtn());
  EXPECT_EQ(Page.txtRef.Text(), "");
  ASSERT_TRUE(Page.txtRef.UserClickAltBtn());
  Page.chkStrict.UserClick();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FReferences.ToStringArray(), (std::vector<std::string>{"a.dll", "/r/b.dll", ""}));
  EXPECT_TRUE(Action->FStrictRef);
}

TEST_F(SdkToolsPages2Test, MageOptionsMatchListsIgnoringCaseAndEncipherThePassword) {
  auto Action = NewAction<TKMMageAction>();
  Action->FTargetProcessor = "X86";
  Action->FTrustLevel = "Partial";
  Action->FCertPassword = EncryptString("s3cret");
  TKMPageDriver<TKMMageActionFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Mage Options");
  EXPECT_FALSE(Page.lblMain.Visible());
  EXPECT_EQ(Page.ComboBoxTargetProcessor.Text(), "x86");
  EXPECT_EQ(Page.ComboBoxTrustLevel.ItemIndex(), -1);
  EXPECT_EQ(Page.EditCertificatePassword.Text(), "s3cret");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FTargetProcessor, "x86");
  EXPECT_EQ(Action->FTrustLevel, "");
  EXPECT_EQ(DecryptString(Action->FCertPassword), "s3cret");

  Page.EditCertificatePassword.UserType("n3w");
  Page.EditProjectName.UserType("App");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_NE(Action->FCertPassword, "n3w");
  EXPECT_EQ(DecryptString(Action->FCertPassword), "n3w");
  EXPECT_EQ(Action->FProjectName, "App");
  for (const auto& Line : Log.Messages()) EXPECT_EQ(Line.find("n3w"), std::string::npos) << Line;
}

TEST_F(SdkToolsPages2Test, ManifestTypeEnablesItsControlsWhichKeepTheirTexts) {
  auto Action = NewAction<TKMMageAction>();
  Action->FManifestType = mmDeployment;
  Action->FAppToFile = "app.manifest";
  TKMPageDriver<TKMMageModeFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Manifest Options");
  EXPECT_TRUE(Page.RadioButtonDeploymentManifest.Checked());
  EXPECT_TRUE(Page.RzEditProviderUrl.Enabled());
  EXPECT_TRUE(Page.CheckBoxAllowLocal.Enabled());
  EXPECT_FALSE(Page.RzButtonEditApplicationToFile.Enabled());
  EXPECT_FALSE(Page.RzButtonEditUpdateTargetManifest.Enabled());
  Page.RzEditProviderUrl.UserType("http://h/");

  Page.RadioButtonUpdateManifest.UserClick();
  EXPECT_TRUE(Page.RzButtonEditUpdateTargetManifest.Enabled());
  EXPECT_FALSE(Page.RzEditProviderUrl.Enabled());
  EXPECT_FALSE(Page.RzButtonEditApplicationFiles.Enabled());
  Page.RadioButtonApplicationManifest.UserClick();
  EXPECT_TRUE(Page.RzButtonEditApplicationFiles.Enabled());
  EXPECT_FALSE(Page.RzButtonEditUpdateTargetManifest.Enabled());
  {
    TFolderDialogCatcher Dialog("/files");
    ASSERT_TRUE(Page.RzButtonEditApplicationFiles.UserClickButton());
    EXPECT_EQ(Dialog.Title, "Select Directory");
  }
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FManifestType, mmApplication);
  EXPECT_EQ(Action->FApplicationFilesPath, "/files");
  EXPECT_EQ(Action->FAppToFile, "app.manifest");
  EXPECT_EQ(Action->FProviderUrl, "http://h/");  // saved while disabled
}

} // namespace
