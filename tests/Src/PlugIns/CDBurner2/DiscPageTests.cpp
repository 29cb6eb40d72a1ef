// The disc action pages driven as a user would, over the scripted recorder.

#include "CDBurnerTestSupport.h"
#include "FileSelectionsForm.h"
#include "KMCDBurnerAction.h"
#include "KMCDBurnerBurnISOActionFrame.h"
#include "KMCDBurnerCreateISOAction.h"
#include "KMCDBurnerCreateISOActionFrame.h"
#include "KMCDBurnerEjectDiscActionFrame.h"
#include "KMCDBurnerEraseCDRWActionFrame.h"
#include "KMCDBurnerMainActionFrame.h"
#include "KMCDFilesFrame.h"
#include "KMPageHost.h"
#include "Registry.h"

namespace {

using ::testing::ElementsAre;

// Fixture for the page tests. Actions are added to Project and set up by field, then a
// TKMPageDriver opened on one of them shows the page, takes the user's input and writes it back
// through Accept. The tests compare controls and fields on both sides of that step.
class DiscPageTest : public TScriptedDiscTest {
protected:
  // The base comes first and the registry is pointed at a file in the test's own directory before
  // the aliases are set. The two aliases here are the starting state that the burner tests count
  // on.
  void SetUp() override {
    TScriptedDiscTest::SetUp();
    TRegistry::SetDefaultFile(Dir / "user.reg");
    SetAliases({{"Work", "E:\\ Scripted Recorder"}, {"Home", "F:\\ Other"}});
  }
  // Runs in the reverse order of SetUp: the registry default is reset first, the base fixture goes
  // last.
  void TearDown() override {
    TRegistry::SetDefaultFile("");
    TScriptedDiscTest::TearDown();
  }

  // The cast is unchecked; it holds because the object handed to the project was made as T in the
  // same expression.
  template <class T> T& Add() { return static_cast<T&>(Project.AddAction(NewAction<T>())); }
  // Only the name is filled in, since the pages list file sets by name. Ownership moves into the
  // project, so a test refers to the set by name from here on.
  void AddFileSet(const std::string& Name) {
    auto Set = std::make_unique<TKMFileSet>();
    Set->Name = Name;
    Project.Objects().FileSets().push_back(std::move(Set));
  }
  // Answers every file dialog with the next of Chosen and records what it asked.
  template <class TDialog = TOpenDialog> TModalHandlerScope AnswerFileDialogs(std::vector<std::string> Chosen) {
    // Chosen is captured by value because the handler runs long after this call has returned. The
    // caller has to keep the returned scope in a variable for as long as dialogs are expected.
    return SetModalHandler<TDialog>([this, Chosen](TDialog& D) {
      Asked.push_back(D.Title() + "|" + D.Filter() + "|" + D.DefaultExt() + "|" + D.FileName());
      // The question was pushed just before, so the first dialog takes Chosen[0] and the second
      // Chosen[1]. One dialog more than there are answers makes at() throw. Asked is not cleared
      // here, so a second call in the same test would go on counting from the first.
      D.SetFileName(Chosen.at(Asked.size() - 1));
      return true;
    });
  }

  TKMProject Project;
  // One entry for each dialog shown, in the form title|filter|default extension|file name. A
  // filter has bars of its own, so the entries are compared whole and not split.
  std::vector<std::string> Asked;
};

// ------------------------------------------------------------ burner combo

// Each page with a burner combo: an alias in other letter case is found; an
// undefined one shows nothing and is stored empty, except on the check page,
// which takes the first alias.
template <class TFrame, class TAction> void CheckBurnerCombo(TAction& A, bool FirstWhenMissing) {
  // The field is set before the driver is made, because the driver fills the page from the action
  // as it is constructed.
  A.FCDBurner = "HOME";
  TKMPageDriver<TFrame> Driver(A);
  TComboBox& Combo = Driver.Page().cbBurner;
  EXPECT_EQ(Combo.Style(), csDropDownList);
  EXPECT_THAT(Combo.Items().ToStringArray(), ElementsAre("Work", "Home"));
  EXPECT_EQ(Combo.Text(), "Home");
  ASSERT_TRUE(Driver.Accept());
  // Accepting without touching the combo still changes the field: "HOME" comes back in the alias's
  // own spelling, "Home".
  EXPECT_EQ(A.FCDBurner, "Home");

  // The alias list shrinks under a page that is already open. Both the list and the selection have
  // to follow on the next read, or the combo would go on offering "Home".
  A.FCDBurner = "Gone";
  SetAliases({{"Work", "E:\\ Scripted Recorder"}});
  Driver.Editor().ReadPages();  // the list is refilled on every read
  EXPECT_THAT(Combo.Items().ToStringArray(), ElementsAre("Work"));
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.FCDBurner, FirstWhenMissing ? "Work" : "");

  // With no alias at all there is no first one to fall back on, so the check page stores an empty
  // name here like the others.
  SetAliases({});
  A.FCDBurner = "Gone";
  Driver.Editor().ReadPages();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.FCDBurner, "");
}

TEST_F(DiscPageTest, BurnerCombosSelectTheAliasIgnoringCase) {
  CheckBurnerCombo<TBurnCDFrame>(Add<TKMCDBurnCDAction>(), false);
  // CheckBurnerCombo leaves the alias list empty, so both aliases are put back before each further
  // page.
  SetAliases({{"Work", "E:\\ Scripted Recorder"}, {"Home", "F:\\ Other"}});
  CheckBurnerCombo<TBurnISOFrame>(Add<TKMCDBurnISOAction>(), false);
  SetAliases({{"Work", "E:\\ Scripted Recorder"}, {"Home", "F:\\ Other"}});
  CheckBurnerCombo<TEraseCDRWFrame>(Add<TKMCDEraseCDRWAction>(), false);
  SetAliases({{"Work", "E:\\ Scripted Recorder"}, {"Home", "F:\\ Other"}});
  CheckBurnerCombo<TCheckDiscFrame>(Add<TKMCDCheckReadyAction>(), true);
}

// An alias the machine lacks leaves the burn page empty; the action then refuses to run.
TEST_F(DiscPageTest, AnUndefinedAliasIsStoredEmptyAndFailsValidation) {
  auto& A = Add<TKMCDBurnISOAction>();
  A.FCDBurner = "Office";
  // The image file really exists, so that the absent burner is what the first validation error is
  // about.
  A.FISOFile = Dir.Write("a.iso", "x");
  TKMPageDriver<TBurnISOFrame> Driver(A);
  EXPECT_EQ(Driver.Page().cbBurner.ItemIndex(), -1);
  // The page accepts an empty burner. The refusal comes from the action's own Validate, which is
  // called separately below.
  ASSERT_TRUE(Driver.Accept());
  TKMValidationErrors Errors;
  EXPECT_FALSE(A.Validate(Errors));
  ASSERT_FALSE(Errors.Empty());
  EXPECT_EQ(Errors.Items().at(0).Message, "A CD/DVD Burner has not been selected");
}

// ------------------------------------------------------------- Files page

template <class TAction> void CheckFilesPage(TAction& A) {
  // Needs a project that holds exactly the file sets "Docs" and "Media", in that order. Each
  // setting starts at a known value and is then changed on the page, so a control bound to the
  // wrong field, or written back inverted, shows up in one of the two halves.
  A.FFileListStr.Clear();
  A.FFileListStr.Add(FolderLine("C:\\Data", "*.txt", true, "\\Data"));
  A.FFileListStr.Add(FileLine("/src/a.txt", "\\"));
  // Kept for comparison, since the action's own list is emptied further down.
  const std::vector<std::string> Lines = A.FFileListStr.ToStringArray();
  A.FUseFileSet = true;
  A.FFileSetName = "Media";
  A.FFailIfFilesMissing = false;
  A.FReportFilesAdded = true;
  A.FIncludeHiddenFiles = false;
  TKMPageDriver<TCDFileSelectionFrame> Driver(A);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Files");
  // The list box shows a readable form and not the stored line: a folder carries its mask in angle
  // brackets, a file has none, and the destination follows the arrow.
  EXPECT_THAT(Page.lbFiles.Items().ToStringArray(), ElementsAre("C:\\Data <*.txt> -> \\Data", "/src/a.txt -> \\"));
  EXPECT_TRUE(Page.rbFileset.Checked());
  EXPECT_FALSE(Page.rbSpecify.Checked());
  EXPECT_THAT(Page.cboFileSet.Items().ToStringArray(), ElementsAre("Docs", "Media"));
  EXPECT_EQ(Page.cboFileSet.Text(), "Media");
  EXPECT_FALSE(Page.chkFailIfMissing.Checked());
  EXPECT_TRUE(Page.chkReportAllFiles.Checked());
  EXPECT_FALSE(Page.CheckBoxIncludeHidden.Checked());

  // The file set combo can still be changed after the switch to specified files, and its choice is
  // stored although FUseFileSet ends up false.
  ASSERT_TRUE(Page.rbSpecify.UserClick());
  ASSERT_TRUE(Page.cboFileSet.UserSelect("Docs"));
  Page.chkFailIfMissing.UserClick();
  Page.chkReportAllFiles.UserClick();
  Page.CheckBoxIncludeHidden.UserClick();
  // Emptying the action's list behind the page proves that the page holds a copy: the lines found
  // after Accept can only have come from there.
  A.FFileListStr.Clear();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.FFileListStr.ToStringArray(), Lines);  // the working list is written back
  EXPECT_FALSE(A.FUseFileSet);
  EXPECT_EQ(A.FFileSetName, "Docs");
  EXPECT_TRUE(A.FFailIfFilesMissing);
  EXPECT_FALSE(A.FReportFilesAdded);
  EXPECT_TRUE(A.FIncludeHiddenFiles);

  Driver.Editor().ReadPages();  // a second read lists the file sets once
  EXPECT_THAT(Page.cboFileSet.Items().ToStringArray(), ElementsAre("Docs", "Media"));
}

TEST_F(DiscPageTest, FilesPageReadsAndWritesTheBurnAndIsoActions) {
  // The sets have to be in the project before a page is opened, because the combo is filled while
  // the page is read.
  AddFileSet("Docs");
  AddFileSet("Media");
  CheckFilesPage(Add<TKMCDBurnCDAction>());
  CheckFilesPage(Add<TKMCDCreateISOAction>());
}

TEST_F(DiscPageTest, FilesPageEditorReplacesTheWorkingListOnlyOnOk) {
  auto& A = Add<TKMCDCreateISOAction>();
  A.FFileListStr.Add(FileLine("/src/a.txt", "\\"));
  A.FFileListStr.Add(FileLine("/src/b.txt", "\\b"));
  A.FIncludeHiddenFiles = false;
  TKMPageDriver<TCDFileSelectionFrame> Driver(A);
  auto& Page = Driver.Page();
  int Shown = 0;
  // The user removes the first entry and ticks "show hidden", then presses Button.
  auto Edit = [&](bool Ok) {
    // Ok is captured by value because it is a parameter of Edit and the handler outlives that
    // call. The other captures are locals of the test and may be taken by reference.
    return SetModalHandler<TFrmFileSelections>([&, Ok](TFrmFileSelections& Form) {
      ++Shown;
      // Idle runs before the selection and again after it, as an application would between two
      // user inputs, so the form has caught up by the time its Remove button is clicked.
      Application().Idle();
      Form.lvSelections.UserClick(0);
      Application().Idle();
      EXPECT_TRUE(Form.btnRemoveFiles.UserClick());
      // A click toggles the box, so it is made only when the box is clear. The form then leaves
      // with the box ticked whatever state it opened in.
      if (!Form.RzCheckBoxShowHidden.Checked()) Form.RzCheckBoxShowHidden.UserClick();
      (Ok ? Form.Button1 : Form.Button2).UserClick();
    });
  };
  {
    // The handler lasts until the end of this block, so the cancelling one is gone before the
    // accepting one is installed.
    auto Scope = Edit(false);
    ASSERT_TRUE(Page.btnEditFileList.UserClick());
  }
  // Cancelling drops both edits made in the form: the removed entry is still listed and the tick
  // has not reached the page.
  EXPECT_EQ(Page.lbFiles.Count(), 2);
  EXPECT_FALSE(Page.CheckBoxIncludeHidden.Checked());
  {
    auto Scope = Edit(true);
    // A double click opens the same editor as the button. It lands on row 1, yet the handler
    // removes row 0 of the form, so "/src/b.txt" is the entry that stays.
    ASSERT_TRUE(Page.lbFiles.UserDblClick(1));
  }
  // Two showings confirm that the button and the double click each opened the form; otherwise the
  // cancelled round would pass without having tested anything.
  EXPECT_EQ(Shown, 2);
  EXPECT_THAT(Page.lbFiles.Items().ToStringArray(), ElementsAre("/src/b.txt -> \\b"));
  EXPECT_TRUE(Page.CheckBoxIncludeHidden.Checked());
  ASSERT_TRUE(Driver.Accept());
  EXPECT_THAT(A.FFileListStr.ToStringArray(), ElementsAre(FileLine("/src/b.txt", "\\b")));
  EXPECT_TRUE(A.FIncludeHiddenFiles);
}

// Another action class: the page lists the file sets and touches nothing else.
// A file set the project lacks is kept; a malformed burn line is reported.
TEST_F(DiscPageTest, FilesPageOnOtherActionsAndOddStoredValues) {
  AddFileSet("Docs");
  // An ISO burn has no list of files for this page to show, so the list box stays empty and Accept
  // still succeeds.
  auto& Other = Add<TKMCDBurnISOAction>();
  TKMPageDriver<TCDFileSelectionFrame> OtherDriver(Other);
  EXPECT_THAT(OtherDriver.Page().cboFileSet.Items().ToStringArray(), ElementsAre("Docs"));
  EXPECT_EQ(OtherDriver.Page().lbFiles.Count(), 0);
  EXPECT_TRUE(OtherDriver.Accept());

  auto& A = Add<TKMCDBurnCDAction>();
  // No set of this name was added to the project. The combo shows it all the same, so that opening
  // and accepting the page does not silently lose the stored name.
  A.FFileSetName = "Removed";
  TKMPageDriver<TCDFileSelectionFrame> Driver(A);
  EXPECT_EQ(Driver.Page().cboFileSet.Text(), "Removed");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.FFileSetName, "Removed");

  // The second quote is not closed and the line stops after two fields. Reading the page throws
  // instead of skipping the entry, which would drop it from the list on the next Accept.
  A.FFileListStr.Add("\"FILE\",\"broken");
  EXPECT_THROW(Driver.Editor().ReadPages(), Exception);
}

// ----------------------------------------------------------- ISO creation

TEST_F(DiscPageTest, CreateIsoPageMapsItsControlsAndBrowsesWithTheSaveDialog) {
  auto& A = Add<TKMCDCreateISOAction>();
  A.FISOFile = "/out/a.iso";
  A.FVolumeLabel = "DATA";
  A.FJolietFS = false;
  A.FUDFFS = true;
  A.FFailIfBigImage = true;
  A.FMaxImageSize = 700;
  A.FBootImage = "/boot/b.img";
  A.FPreserveFileDateTime = true;
  TKMPageDriver<TCreateISOFrame> Driver(A);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Create ISO Image");
  EXPECT_EQ(Page.edtFilename.Text(), "/out/a.iso");
  EXPECT_EQ(Page.edtVolumeLabel.Text(), "DATA");
  EXPECT_FALSE(Page.chkJoliet.Checked());
  EXPECT_TRUE(Page.chkUDF.Checked());
  EXPECT_TRUE(Page.chkFailIfTooBig.Checked());
  EXPECT_EQ(Page.spinMaxImageSize.Value(), 700);
  EXPECT_EQ(Page.txtBootImage.Text(), "/boot/b.img");
  EXPECT_TRUE(Page.chkPreserveDateTime.Checked());
  // The doubled ampersand is how a caption spells a literal one; a single one would mark a
  // shortcut key.
  EXPECT_EQ(Page.chkPreserveDateTime.Caption(), "Preserve file creation && modification DateTimes");

  // The answers are used up in the order of the two clicks below: the image name first, the boot
  // image second.
  auto Scope = AnswerFileDialogs<TSaveDialog>({"/out/b.iso", "/boot/c.img"});
  ASSERT_TRUE(Page.edtFilename.UserClickButton());
  ASSERT_TRUE(Page.txtBootImage.UserClickButton());
  const std::string Filter = "ISO Image Files (*.iso)|*.ISO|All Files (*.*)|*.*";
  // The leading bar stands after an empty title. Each dialog opens on the name its own edit held,
  // which shows that the two buttons are not wired to the same field.
  EXPECT_THAT(Asked, ElementsAre("|" + Filter + "|.iso|/out/a.iso", "|" + Filter + "|.iso|/boot/b.img"));
  Page.edtVolumeLabel.UserType("NEW");
  Page.chkJoliet.UserClick();
  Page.chkUDF.UserClick();
  Page.chkFailIfTooBig.UserClick();
  Page.chkPreserveDateTime.UserClick();
  ASSERT_TRUE(Page.spinMaxImageSize.UserType("20000"));  // the spin edit keeps to 1..10000
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.FISOFile, "/out/b.iso");
  EXPECT_EQ(A.FBootImage, "/boot/c.img");
  EXPECT_EQ(A.FVolumeLabel, "NEW");
  EXPECT_TRUE(A.FJolietFS);
  EXPECT_FALSE(A.FUDFFS);
  EXPECT_FALSE(A.FFailIfBigImage);
  EXPECT_FALSE(A.FPreserveFileDateTime);
  // The typed 20000 is cut to the upper bound of 10000; below, a typed 0 is raised to 1. The
  // action therefore stores a limit within the range even when the text typed was outside it.
  EXPECT_EQ(A.FMaxImageSize, 10000);
  ASSERT_TRUE(Page.spinMaxImageSize.UserType("0"));
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.FMaxImageSize, 1);
}

// --------------------------------------------------------------- burning

TEST_F(DiscPageTest, BurnPageMapsItsControls) {
  auto& A = Add<TKMCDBurnCDAction>();
  A.FCDBurner = "Work";
  A.FVolumeLabel = "DISC";
  A.FImportSession = true;
  A.FBootImage = "/boot/a.img";
  A.FMaxImageSize = 4400;
  A.FBurnVerificationLevel = TIMAPI2BurnVerificationLevel::Full;
  TKMPageDriver<TBurnCDFrame> Driver(A);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Burn CD/DVD");
  EXPECT_EQ(Page.lblBurnerNote.Caption(), "Set up burner aliases in Tools | Options menu");
  EXPECT_EQ(Page.txtBootImage.ButtonHint(), "Browse for file");
  EXPECT_EQ(Page.txtVolumeLabel.Text(), "DISC");
  EXPECT_TRUE(Page.rbImport.Checked());
  EXPECT_FALSE(Page.rbNoImport.Checked());
  EXPECT_EQ(Page.spinMaxImageSize.Value(), 4400);
  EXPECT_THAT(Page.cboBurnVerification.Items().ToStringArray(), ElementsAre("None", "Quick", "Full"));
  EXPECT_EQ(Page.cboBurnVerification.ItemIndex(), 2);

  using F = TBurnCDFrame;
  using T = TKMCDBurnCDAction;
  // Ties each check box to the action field it edits and to its caption through member pointers. A
  // new check box on the page needs only one more row to go through all the checks below.
  const struct {
    TCheckBox F::*Box;
    bool T::*Property;
    const char* Caption;
  } Checks[] = {
      {&F::chkJoliet, &T::FJolietFS, "Joliet file system"},
      {&F::chkUDF, &T::FUDFFS, "UDF file system"},
      {&F::chkCloseDisc, &T::FCloseDisc, "Close disc (finalize)"},
      {&F::chkTestWrite, &T::FTestWrite, "Test write"},
      {&F::chkEjectAfterWrite, &T::FEjectAfter, "Eject after write"},
      {&F::chkFailIfTooBig, &T::FFailIfBigImage, "Fail if image size greater than:"},
      {&F::chkPreserveDateTime, &T::FPreserveFileDateTime, "Preserve file creation && modification DateTimes"},
  };
  // Remembers each value before the click, so the final loop only has to see it flipped and the
  // test does not depend on the action's defaults.
  std::vector<bool> Before;
  for (const auto& C : Checks) {
    EXPECT_EQ((Page.*C.Box).Caption(), C.Caption);
    EXPECT_EQ((Page.*C.Box).Checked(), A.*C.Property) << C.Caption;
    Before.push_back(A.*C.Property);
    (Page.*C.Box).UserClick();
  }
  Page.txtVolumeLabel.UserType("OTHER");
  // Choosing the other radio button has to clear FImportSession, which was set to true above.
  ASSERT_TRUE(Page.rbNoImport.UserClick());
  ASSERT_TRUE(Page.cboBurnVerification.UserSelect("Quick"));
  ASSERT_TRUE(Page.spinMaxImageSize.UserType("700"));
  ASSERT_TRUE(Page.cbBurner.UserSelect("Home"));

  auto Scope = AnswerFileDialogs({"/boot/b.img"});
  ASSERT_TRUE(Page.txtBootImage.UserClickButton());
  // Two bars stand together before the file name because this dialog is given no default
  // extension.
  EXPECT_THAT(Asked, ElementsAre("Bootable Image File|All Files(*.*)|*.*||/boot/a.img"));
  ASSERT_TRUE(Driver.Accept());
  for (size_t I = 0; I < std::size(Checks); ++I) EXPECT_NE(A.*Checks[I].Property, Before[I]) << Checks[I].Caption;
  EXPECT_EQ(A.FVolumeLabel, "OTHER");
  EXPECT_FALSE(A.FImportSession);
  EXPECT_EQ(A.FBurnVerificationLevel, TIMAPI2BurnVerificationLevel::Quick);
  EXPECT_EQ(A.FMaxImageSize, 700);
  EXPECT_EQ(A.FCDBurner, "Home");
  EXPECT_EQ(A.FBootImage, "/boot/b.img");
}

TEST_F(DiscPageTest, BurnIsoPageMapsItsControlsAndBrowsesThroughTheHost) {
  auto& A = Add<TKMCDBurnISOAction>();
  // The alias is given in lower case and left alone on the page, so the "Work" stored at the end
  // comes from the lookup in the alias list.
  A.FCDBurner = "work";
  A.FISOFile = "/img/a.iso";
  A.FCloseDisc = true;
  A.FBurnVerificationLevel = TIMAPI2BurnVerificationLevel::Quick;
  TKMPageDriver<TBurnISOFrame> Driver(A);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Burn ISO Image");
  EXPECT_EQ(Page.cbBurner.Hint(), "CD Burner Alias");
  EXPECT_EQ(Page.edtFilename.Hint(), "Select an ISO file to be burnt to CDR/RW");
  EXPECT_EQ(Page.lblBurnerNote.Caption(), "Set up burner aliases in Tools->Options menu");
  EXPECT_EQ(Page.cbBurner.Text(), "Work");
  EXPECT_TRUE(Page.chkCloseDisc.Checked());
  EXPECT_FALSE(Page.chkTestWrite.Checked());
  EXPECT_FALSE(Page.chkEjectAfterWrite.Checked());
  EXPECT_EQ(Page.cboBurnVerification.Text(), "Quick");

  auto Scope = AnswerFileDialogs({"/img/b.iso"});
  ASSERT_TRUE(Page.edtFilename.UserClickButton());
  // The title is set here and the dialog is the open dialog, unlike on the page that creates an
  // image; the current file name is passed along as the starting point.
  EXPECT_THAT(Asked, ElementsAre("Select File|ISO Image Files (*.iso)|*.ISO|All Files (*.*)|*.*|.iso|/img/a.iso"));
  Page.chkCloseDisc.UserClick();
  Page.chkTestWrite.UserClick();
  Page.chkEjectAfterWrite.UserClick();
  // Index 0 is "None", so this moves the level away from the "Quick" set above.
  ASSERT_TRUE(Page.cboBurnVerification.UserSelect(0));
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(A.FISOFile, "/img/b.iso");
  EXPECT_EQ(A.FCDBurner, "Work");
  EXPECT_FALSE(A.FCloseDisc);
  EXPECT_TRUE(A.FTestWrite);
  EXPECT_TRUE(A.FEjectAfter);
  EXPECT_EQ(A.FBurnVerificationLevel, TIMAPI2BurnVerificationLevel::None);
}

// ------------------------------------------------------- check and erase

TEST_F(DiscPageTest, CheckPageEditsEachStep) {
  auto& A = Add<TKMCDCheckReadyAction>();
  A.FCDBurner = "Home";
  A.FActions[0] = cdatEject;
  A.FActions[1] = cdatCheckDiscReady_NoFail;
  A.FActions[7] = static_cast<TCheckDiscActionType>(12);  // selects nothing, stored as nothing
  TKMPageDriver<TCheckDiscFrame> Driver(A);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Check Disc");
  const auto Combos = Page.StepCombos();
  // The position of an item is the number of its action type, which lets the page convert between
  // the two by a cast. Reordering these texts would change what stored steps mean.
  EXPECT_THAT(Combos[3]->Items().ToStringArray(),
              ElementsAre("Nothing", "Eject disc", "Load disc", "Pause 5 seconds", "Pause 10 seconds",
                          "Pause 30 seconds", "Pause 60 seconds",
                          "Check disc ready (10 sec timeout) - fail if not ready",
                          "Check disc ready (10 sec timeout) - continue if not ready"));
  EXPECT_EQ(Combos[0]->Text(), "Eject disc");
  EXPECT_EQ(Combos[1]->ItemIndex(), static_cast<int>(cdatCheckDiscReady_NoFail));
  EXPECT_EQ(Combos[2]->ItemIndex(), 0);
  // The list has nine items, 0 to 8, so the stored 12 leaves the combo without a selection.
  EXPECT_EQ(Combos[7]->ItemIndex(), -1);
  EXPECT_EQ(Page.lblAction8.Caption(), "Action 8");

  // Steps 1 to 7 get seven different values, so two combos swapped on the page would be noticed.
  // The eighth is left untouched to see what becomes of its odd value.
  for (int I = 0; I < 7; ++I) ASSERT_TRUE(Combos[I]->UserSelect(I + 1));
  ASSERT_TRUE(Driver.Accept());
  for (int I = 0; I < 7; ++I) EXPECT_EQ(A.FActions[I], static_cast<TCheckDiscActionType>(I + 1));
  EXPECT_EQ(A.FActions[7], cdatNothing);

  Driver.Editor().ReadPages();  // refilled, not appended to
  EXPECT_EQ(Combos[0]->Items().Count(), 9);
}

TEST_F(DiscPageTest, ErasePageEditsQuickErase) {
  auto& A = Add<TKMCDEraseCDRWAction>();
  A.FCDBurner = "Work";
  TKMPageDriver<TEraseCDRWFrame> Driver(A);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Erase CD-RW");
  EXPECT_EQ(Page.chkQuickErase.Caption(), "Quick erase");
  // The field was not set here, so this also pins down that quick erase is on in a new action.
  EXPECT_TRUE(Page.chkQuickErase.Checked());
  Page.chkQuickErase.UserClick();
  ASSERT_TRUE(Driver.Accept());
  EXPECT_FALSE(A.FQuickErase);
  EXPECT_EQ(A.FCDBurner, "Work");
}

} // namespace
