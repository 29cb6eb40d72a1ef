#include <gmock/gmock.h>

#include "KMPageHost.h"
#include "KMSpellCheckAction.h"
#include "KMSpellCheckDictionaryFrame.h"
#include "KMSpellCheckOptionsFrame.h"
#include "KMSpellCheckSourceFrame.h"
#include "MiscTestSupport.h"

namespace {

using ::testing::ElementsAre;

class SpellCheckPageTest : public TMiscFixture {
protected:
  void AddFileSet(const std::string& Name) {
    auto Set = std::make_unique<TKMFileSet>();
    Set->Name = Name;
    Project.Objects().FileSets().push_back(std::move(Set));
  }
  // Answers every file dialog with the next of Chosen and records what it asked.
  TModalHandlerScope AnswerFileDialogs(std::vector<std::string> Chosen) {
    return SetModalHandler<TOpenDialog>([this, Chosen](TOpenDialog& D) {
      Asked.push_back(D.Title() + "|" + D.Filter() + "|" + D.FileName());
      D.SetFileName(Chosen.at(Asked.size() - 1));
      return true;
    });
  }
  std::vector<std::string> Asked;
};

// ----------------------------------------------------------- source page

TEST_F(SpellCheckPageTest, SourcePageReadsAndWritesEachSource) {
  AddFileSet("Docs");
  AddFileSet("Help");
  auto& A = Add<TKMSpellCheckAction>();
  A.FSource = scFileSet;
  A.FSourceFileSet = "Help";
  A.FSourceFile = "readme.txt";
  A.FSourceText = "line one\r\nline two";
  TKMPageDriver<TSpellCheckSourceFrame> Driver(A);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Source");
  EXPECT_EQ(Page.lblExpanded.Caption(), "Variables will be expanded");
  EXPECT_TRUE(Page.rbFileSet.Checked());
  EXPECT_THAT(Page.cboFileSet.Items().ToStringArray(), ElementsAre("Docs", "Help"));
  EXPECT_EQ(Page.cboFileSet.Text(), "Help");
  EXPECT_EQ(Page.edtSourceFile.Text(), "readme.txt");
  EXPECT_EQ(Page.memSourceText.Text(), "line one\r\nline two");

  const struct {
    TRadioButton TSpellCheckSourceFrame::*Button;
    TSpellCheckSource Source;
  } Cases[] = {{&TSpellCheckSourceFrame::rbText, scText},
               {&TSpellCheckSourceFrame::rbTextFile, scFile},
               {&TSpellCheckSourceFrame::rbFileSet, scFileSet}};
  for (const auto& C : Cases) {
    ASSERT_TRUE((Page.*C.Button).UserClick());
    ASSERT_TRUE(Driver.Accept());
    EXPECT_EQ(A.FSource, C.Source);
  }
  Page.cboFileSet.UserSelect("Docs");
  Page.edtSourceFile.UserType("other.txt");
  Page.memSourceText.UserType("new text");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.FSourceFileSet, "Docs");
  EXPECT_EQ(A.FSourceFile, "other.txt");
  EXPECT_EQ(A.FSourceText, "new text");

  Driver.Editor().ReadPages();  // a second read lists the file sets once
  EXPECT_THAT(Page.cboFileSet.Items().ToStringArray(), ElementsAre("Docs", "Help"));
}

// A file set the project no longer has stays selected and stored.
TEST_F(SpellCheckPageTest, AFileSetMissingFromTheProjectIsKept) {
  AddFileSet("Docs");
  auto& A = Add<TKMSpellCheckAction>();
  A.FSourceFileSet = "Removed";
  TKMPageDriver<TSpellCheckSourceFrame> Driver(A);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.cboFileSet.Text(), "Removed");
  EXPECT_EQ(Page.cboFileSet.Hint(), "Removed is not a file set of this project");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.FSourceFileSet, "Removed");

  A.FSourceFileSet = "";
  Driver.Editor().ReadPages();
  EXPECT_EQ(Page.cboFileSet.ItemIndex(), -1);
  EXPECT_THAT(Page.cboFileSet.Items().ToStringArray(), ElementsAre("Docs"));
}

TEST_F(SpellCheckPageTest, SourceFileBrowserStartsAtTheFile) {
  auto& A = Add<TKMSpellCheckAction>();
  A.FSourceFile = "/docs/a.txt";
  TKMPageDriver<TSpellCheckSourceFrame> Driver(A);
  auto Scope = AnswerFileDialogs({"/docs/b.txt"});
  ASSERT_TRUE(Driver.Page().edtSourceFile.UserClickButton());
  EXPECT_THAT(Asked, ElementsAre("Select File|Text Files (*.txt)|*.txt|All Files|*.*|/docs/a.txt"));
  EXPECT_EQ(Driver.Page().edtSourceFile.Text(), "/docs/b.txt");
}

// ---------------------------------------------------------- options page

TEST_F(SpellCheckPageTest, OptionsPageMapsEveryControlToItsProperty) {
  auto& A = Add<TKMSpellCheckAction>();
  A.FIgnoreWordsFile = "ignore.txt";
  A.FIgnoreWordsText = "foo\r\nbar";
  A.FUnknownWordFile = "unknown.txt";
  using F = TSpellCheckOptionsFrame;
  using T = TKMSpellCheckAction;
  const struct {
    TCheckBox F::*Box;
    bool T::*Property;
    const char* Caption;
  } Checks[] = {
      {&F::chkIgnoreTextFile, &T::FIgnoreWordsInFile, "Ignore words from text file"},
      {&F::chkIgnoreWords, &T::FIgnoreWordsInText, "Ignore specified words"},
      {&F::chkFailIfUnknown, &T::FFailIfUnknownWordsFound, "Fail action if unknown words found"},
      {&F::chkWriteUnknown, &T::FWriteUnknownWordsToFile, "Write unknown words to file"},
      {&F::chkLogUnknown, &T::FLogUnknownWords, "Log unknown words"},
      {&F::chkIgnoreHTML, &T::FIgnoreHTML, "Ignore HTML/XML tags"},
      {&F::chkIgnoreURL, &T::FIgnoreURL, "Ignore URLs and e-mail addresses"},
      {&F::chkIgnoreUppercase, &T::FIgnoreUppercase, "Ignore fully uppercase words"},
      {&F::chkIgnoreNum, &T::FIgnoreNumbers, "Ignore words containing numbers"},
  };
  TKMPageDriver<TSpellCheckOptionsFrame> Driver(A);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Options");
  EXPECT_EQ(Page.edtIgnoreFile.Text(), "ignore.txt");
  EXPECT_EQ(Page.memWords.Text(), "foo\r\nbar");
  EXPECT_EQ(Page.edtUnknownWords.Text(), "unknown.txt");
  for (const auto& C : Checks) {
    EXPECT_EQ((Page.*C.Box).Caption(), C.Caption);
    EXPECT_EQ((Page.*C.Box).Checked(), A.*C.Property) << C.Caption;
    (Page.*C.Box).UserClick();
  }
  Page.edtIgnoreFile.UserType("words.txt");
  Page.memWords.UserType("baz");
  Page.edtUnknownWords.UserType("out.txt");
  auto Before = NewAction<TKMSpellCheckAction>();
  ASSERT_TRUE(Driver.Accept());
  for (const auto& C : Checks) EXPECT_NE(A.*C.Property, (*Before).*C.Property) << C.Caption;
  EXPECT_EQ(A.FIgnoreWordsFile, "words.txt");
  EXPECT_EQ(A.FIgnoreWordsText, "baz");
  EXPECT_EQ(A.FUnknownWordFile, "out.txt");
}

TEST_F(SpellCheckPageTest, OptionsPageBrowsersReplaceTheirEdits) {
  auto& A = Add<TKMSpellCheckAction>();
  A.FIgnoreWordsFile = "/a/ignore.txt";
  A.FUnknownWordFile = "/a/unknown.txt";
  TKMPageDriver<TSpellCheckOptionsFrame> Driver(A);
  auto& Page = Driver.Page();
  auto Scope = AnswerFileDialogs({"/b/ignore.txt", "/b/unknown.txt"});
  ASSERT_TRUE(Page.edtIgnoreFile.UserClickButton());
  ASSERT_TRUE(Page.edtUnknownWords.UserClickButton());
  EXPECT_THAT(Asked, ElementsAre("Select File|Text Files (*.txt)|*.txt|All Files|*.*|/a/ignore.txt",
                                 "Select File|Text Files (*.txt)|*.txt|All Files|*.*|/a/unknown.txt"));
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.FIgnoreWordsFile, "/b/ignore.txt");
  EXPECT_EQ(A.FUnknownWordFile, "/b/unknown.txt");
}

// ------------------------------------------------------- dictionaries page

TEST_F(SpellCheckPageTest, DictionariesAreChosenAcceptedAndWrittenInOrder) {
  auto& A = Add<TKMSpellCheckAction>();
  A.SetDictionaries(std::vector<std::string>{"en_US.adm", "old.txt"});
  TKMPageDriver<TSpellCheckDictionaryFrame> Driver(A);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Dictionaries");
  EXPECT_EQ(Page.RzMemo1.Text(), "en_US.adm\r\nold.txt");
  EXPECT_TRUE(Page.edtCustomDic.AltBtnVisible());

  auto Scope = AnswerFileDialogs({"/dics/team.txt", "/dics/more.adm"});
  const std::string Filter =
      "Addict Dictionary Files (*.adm)|*.adm|Addict User Dictionary Files (*.adu)|*.adu|All Files|*.*";
  ASSERT_TRUE(Page.edtCustomDic.UserClickButton());
  EXPECT_EQ(Page.edtCustomDic.Text(), "/dics/team.txt");
  ASSERT_TRUE(Page.edtCustomDic.UserClickAltBtn());
  EXPECT_EQ(Page.edtCustomDic.Text(), "");
  ASSERT_TRUE(Page.edtCustomDic.UserClickButton());  // starts at the accepted file
  EXPECT_THAT(Asked, ElementsAre("Select File|" + Filter + "|" + GetAppDictionaryFolder(),
                                 "Select File|" + Filter + "|/dics/team.txt"));
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.Dictionaries().ToStringArray(), (std::vector<std::string>{"en_US.adm", "old.txt", "/dics/team.txt"}));

  Page.RzMemo1.UserType("b.adm\r\na.txt");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.Dictionaries().ToStringArray(), (std::vector<std::string>{"b.adm", "a.txt"}));
}

} // namespace
