// The strong-name, assembly linker and Regasm pages, driven as a user would.

#include "KMDotNetALGenericFrame.h"
#include "KMDotNetRegasmFrame.h"
#include "KMDotNetSNFrames.h"
#include "Support/DotNetActionFixture.h"
#include "Support/PageFixture.h"

namespace {

class SdkToolsPageTest : public TDotNetPageFixture {
protected:
  void SetUp() override {
    TDotNetPageFixture::SetUp();
    Context.Variables.Set("Keys", "/keys");
  }
  template <class T> std::unique_ptr<T> New() {
    auto Action = NewAction<T>();
    Action->SetContext(&Context);
    return Action;
  }
};

TEST_F(SdkToolsPageTest, GenerateKeyPairRequiresAFileAndProposesOne) {
  auto Action = New<TSNGenerateKeyPair>();
  TKMPageDriver<TSNGenerateKeyPairFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Generate Key Pair");
  EXPECT_EQ(Page.lblMain.Caption(), "Output file");
  TMessageCatcher Messages;
  EXPECT_FALSE(Driver.Accept());
  EXPECT_EQ(Messages.Texts, std::vector<std::string>{"Output file cannot be blank"});

  TFileDialogCatcher Dialog("/out/new.snk");
  ASSERT_TRUE(Page.txtFile.UserClickButton());
  EXPECT_EQ(Dialog.Start, "keypair.snk");
  EXPECT_EQ(Dialog.Filter, "Key File (*.snk)|*.snk");
  Page.txtFile.UserType("%Keys%/a.snk");
  ASSERT_TRUE(Page.txtFile.UserClickButton());
  EXPECT_EQ(Dialog.Start, "/keys/a.snk");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FOutputFile, "/out/new.snk");
}

TEST_F(SdkToolsPageTest, ExtractPageShowsBothTypesAndStoresEveryText) {
  auto Action = New<TSNExtractPublicKey>();
  Action->FExtractFromType = extractFromContainer;
  Action->FExtractToType = extractToClipboard;
  Action->FFromContainer = "Box";
  TKMPageDriver<TSNExtractKeyFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Extract Public Key");
  EXPECT_TRUE(Page.rbInputContainer.Checked());
  EXPECT_TRUE(Page.rbOutputClipboard.Checked());
  EXPECT_EQ(Page.txtContainer.Text(), "Box");

  Page.rbInputAssembly.UserClick();
  Page.rbOutputCSV.UserClick();
  Page.txtAssembly.UserType("a.dll");
  Page.txtInputKeyfile.UserType("in.snk");
  Page.txtOutputKeyFile.UserType("out.snk");
  TFileDialogCatcher Dialog("/o/k.csv");
  ASSERT_TRUE(Page.txtCSV.UserClickButton());
  EXPECT_EQ(Dialog.Filter, "CSV Files (*.csv)|*.csv");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FExtractFromType, extractFromAssembly);
  EXPECT_EQ(Action->FExtractToType, extractToCSV);
  EXPECT_EQ(Action->FFromAssembly + Action->FFromKeyFile + Action->FFromContainer, "a.dllin.snkBox");
  EXPECT_EQ(Action->FToKeyFile + "|" + Action->FToCSV, "out.snk|/o/k.csv");
}

TEST_F(SdkToolsPageTest, VerifyInstallAndResignPagesWriteTheirFields) {
  auto Verify = New<TSNVerifyAssembly>();
  {
    TKMPageDriver<TSNVerifySNFrame> Driver(*Verify);
    auto& Page = Driver.Page();
    EXPECT_EQ(Page.lblMain.Caption(), "Options");
    Page.txtAssembly.UserType("v.dll");
    Page.chkReverseAction.UserClick();
    ASSERT_TRUE(Driver.Accept());
  }
  EXPECT_EQ(Verify->FAssembly, "v.dll");
  EXPECT_FALSE(Verify->FForce);
  EXPECT_TRUE(Verify->FFailIfValid);

  auto Install = New<TSNInstallKeyPair>();
  {
    TKMPageDriver<TSNInstallKeyPairFrame> Driver(*Install);
    TFileDialogCatcher Dialog("/k/i.snk");
    ASSERT_TRUE(Driver.Page().txtKeyfile.UserClickButton());
    EXPECT_EQ(Dialog.Filter, "Key File (*.snk)|*.snk");
    Driver.Page().txtContainerFile.UserType("Store");
    ASSERT_TRUE(Driver.Accept());
  }
  EXPECT_EQ(Install->FKeyFile + "|" + Install->FContainerFile, "/k/i.snk|Store");

  auto Resign = New<TSNResignAssembly>();
  Resign->FKeyFile = "old.snk";
  {
    TKMPageDriver<TSNResignFrame> Driver(*Resign);
    auto& Page = Driver.Page();
    EXPECT_EQ(Page.PageName(), "Re-sign Assembly");
    EXPECT_TRUE(Page.rbKeyFile.Checked());
    Page.rbContainer.UserClick();
    Page.txtContainer.UserType("C");
    ASSERT_TRUE(Driver.Accept());
  }
  EXPECT_FALSE(Resign->FUseKeyFile);
  EXPECT_EQ(Resign->FKeyFile + "|" + Resign->FContainer, "old.snk|C");  // texts kept whatever the radio
}

TEST_F(SdkToolsPageTest, OptionLinePages) {
  CheckOptionLinePage<TSNGenericFrame, TSNGenericSN>(Context, "Run SN.EXE", "SN.EXE command line options");
  CheckOptionLinePage<TALGenericFrame, TALGenericAL>(Context, "Run AL.EXE", "AL.EXE command line options");
}

TEST_F(SdkToolsPageTest, RegasmUnregisterWithTypeLibraryRoundTrips) {
  auto Action = New<TKMRegasmAction>();
  Action->FGenRegFile = "r.reg";
  {
    TKMPageDriver<TKMRegasmActionFrame> Driver(*Action);
    auto& Page = Driver.Page();
    EXPECT_EQ(Page.PageName(), "Regasm Options");
    EXPECT_TRUE(Page.rbAssemblyReg.Checked());
    EXPECT_TRUE(Page.txtRegFile.Enabled());
    Page.rbUnreg.UserClick();
    // The .reg-file controls are disabled but keep their text.
    EXPECT_FALSE(Page.cbGenRegFile.Enabled());
    EXPECT_FALSE(Page.txtRegFile.Enabled());
    EXPECT_EQ(Page.cbTlb.Caption(), "Unregister type library (/tlb):");
    Page.cbTlb.UserClick();
    ASSERT_TRUE(Driver.Accept());
  }
  EXPECT_EQ(Action->FRegAsmMode, asmUnregister);
  EXPECT_TRUE(Action->FUnregisterTlb);
  EXPECT_EQ(Action->FGenRegFile, "r.reg");

  TKMPageDriver<TKMRegasmActionFrame> Again(*Action);
  auto& Page = Again.Page();
  EXPECT_TRUE(Page.rbUnreg.Checked());
  EXPECT_TRUE(Page.cbTlb.Checked());
  EXPECT_EQ(Page.cbTlb.Caption(), "Unregister type library (/tlb):");
  EXPECT_FALSE(Page.txtRegFile.Enabled());
  Page.rbAssemblyReg.UserClick();
  EXPECT_EQ(Page.cbTlb.Caption(), "Generate and register type library (/tlb):");
  EXPECT_TRUE(Page.txtRegFile.Enabled());
}

TEST_F(SdkToolsPageTest, RegasmModesFollowTheBoxesWhichExcludeEachOther) {
  auto Action = New<TKMRegasmAction>();
  Action->FRegAsmMode = asmGenerateRegFile;
  TKMPageDriver<TKMRegasmActionFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_TRUE(Page.cbGenRegFile.Checked());
  Page.cbTlb.UserClick();  // unchecks the reg-file box
  EXPECT_FALSE(Page.cbGenRegFile.Checked());
  Page.chkNoLogo.UserClick();
  Page.txtAssemblyPath.UserType("a.dll");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FRegAsmMode, asmGenAndRegTLB);
  EXPECT_TRUE(Action->FUnregisterTlb);  // the type-library box is checked
  EXPECT_TRUE(Action->FNoLogo);
  EXPECT_EQ(Action->FAssemblyPath, "a.dll");

  Page.cbGenRegFile.UserClick();  // unchecks the type-library box
  EXPECT_FALSE(Page.cbTlb.Checked());
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FRegAsmMode, asmGenerateRegFile);
  EXPECT_FALSE(Action->FUnregisterTlb);

  Page.cbGenRegFile.UserClick();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FRegAsmMode, asmRegister);

  TFileDialogCatcher Dialog("");
  EXPECT_TRUE(Page.txtTlbFile.UserClickButton());
  EXPECT_EQ(Dialog.Filter, "TypeLibrary File (*.tlb)|*.tlb");
}

} // namespace
