// Burner aliases: the stored table, the accessor and the burner strings.
#include "CDBurnerTestSupport.h"

#include <nlohmann/json.hpp>

#include "FileSelections.h"
#include "KMCDBurnerUtils.h"
#include "KMServices.h"
#include "VclStdCtrls.h"

namespace {

using ::testing::ElementsAre;

// Checks how the burner options pass through a store and how aliases and burner strings are used
// afterwards. Load puts literal values into a fresh TKMOptionsStore and runs LoadOptions on them.
// Stored goes the other way and parses the store's JSON text, so a test can see the keys
// themselves and not only what a reload makes of them. Tests of AliasToBurner and
// PopulateCmbWithBurnerAliases call SetAliases first, since neither function is handed the options
// it works from.
nlohmann::json Stored(const TKMOptionsStore& Store) { return nlohmann::json::parse(Store.ToJsonText())["CDBurning"]; }

// The JSON type picks the writer call. A boolean is not a number to nlohmann::json, so one branch
// at most runs, and a null, array or object is left out of the store.
void Load(TKMCDOptions& Options, const nlohmann::json& Values) {
  TKMOptionsStore Store;
  auto Writer = Store.Writer("CDBurning");
  for (auto& [Key, Value] : Values.items()) {
    if (Value.is_string()) Writer->WriteString(Key, Value.get<std::string>());
    if (Value.is_number()) Writer->WriteInteger(Key, Value.get<int>());
    if (Value.is_boolean()) Writer->WriteBool(Key, Value.get<bool>());
  }
  Options.LoadOptions(*Store.Reader("CDBurning"));
}

TEST(CDOptionsTest, LoadingStopsAtTheFirstIncompletePair) {
  struct TCase {
    const char* Name;
    nlohmann::json Values;
    std::vector<std::string> Aliases;
  };
  // Loading counts up from 0 and ends at the first index lacking either side. In the first case
  // index 2 has a burner string but no alias, so A and B load and the complete pair at 3 is not
  // reached.
  const TCase Cases[] = {
      {"empty alias",
       {{"BurnerAlias0", "A"}, {"Burner0", "E:\\ P"}, {"BurnerAlias1", "B"}, {"Burner1", "F:\\ Q"},
        {"Burner2", "G:\\ R"}, {"BurnerAlias3", "D"}, {"Burner3", "H:\\ S"}},
       {"A", "B"}},
      {"empty burner string",
       {{"BurnerAlias0", "A"}, {"Burner0", "E:\\ P"}, {"BurnerAlias1", "B"}, {"Burner1", ""},
        {"BurnerAlias2", "C"}, {"Burner2", "G:\\ R"}},
       {"A"}},
      {"nothing stored", nlohmann::json::object(), {}},
  };
  for (const TCase& Case : Cases) {
    TKMCDOptions Options;
    // Entries put in beforehand show that loading replaces both lists, even when nothing is
    // stored, rather than adding to them.
    Options.GetBurnerAliases().Add("stale");
    Options.GetBurnerList().Add("stale");
    Load(Options, Case.Values);
    EXPECT_EQ(Options.GetBurnerAliases().ToStringArray(), Case.Aliases) << Case.Name;
    EXPECT_EQ(Options.GetBurnerList().Count(), static_cast<int>(Case.Aliases.size())) << Case.Name;
    // No case stores these two keys, so 640 and false are what a load leaves when they are absent.
    EXPECT_EQ(Options.GetDefaultMaxImageSize(), 640) << Case.Name;
    EXPECT_FALSE(Options.GetCaptureAllDebugMsgs()) << Case.Name;
  }
}

TEST(CDOptionsTest, SavingWritesOnlyTheCurrentPairsAndReadsBack) {
  TKMOptionsStore Store;
  TKMCDOptions Options;
  Load(Options, {{"BurnerAlias0", "A"}, {"Burner0", "E:\\ P"}, {"BurnerAlias1", "B"}, {"Burner1", "F:\\ Q"},
                 {"BurnerAlias2", "C"}, {"Burner2", "G:\\ R"}});
  Options.SaveOptions(*Store.Writer("CDBurning"));
  // Without this the later check that the key is gone would also pass if it had never been
  // written.
  ASSERT_TRUE(Stored(Store).contains("BurnerAlias2"));

  // The table shrinks: the pairs of the longer table must not come back.
  Options.GetBurnerAliases().Delete(0);
  // Alias and burner string belong together by index, so the same index leaves both lists: B moves
  // from 1 to 0 and C from 2 to 1.
  Options.GetBurnerList().Delete(0);
  Options.SetDefaultMaxImageSize(700);
  Options.SetCaptureAllDebugMsgs(true);
  Options.SaveOptions(*Store.Writer("CDBurning"));
  const nlohmann::json Values = Stored(Store);
  EXPECT_FALSE(Values.contains("BurnerAlias2"));
  EXPECT_FALSE(Values.contains("Burner2"));
  EXPECT_EQ(Values["BurnerAlias0"], "B");
  EXPECT_EQ(Values["DefaultMaxImageSize"], 700);
  EXPECT_EQ(Values["CaptureAllDebugMsgs"], true);

  TKMCDOptions Again;
  Again.LoadOptions(*Store.Reader("CDBurning"));
  EXPECT_THAT(Again.GetBurnerAliases().ToStringArray(), ElementsAre("B", "C"));
  EXPECT_THAT(Again.GetBurnerList().ToStringArray(), ElementsAre("F:\\ Q", "G:\\ R"));
  EXPECT_EQ(Again.GetDefaultMaxImageSize(), 700);
  EXPECT_TRUE(Again.GetCaptureAllDebugMsgs());
}

// Indexes 1 and 2 each have one empty side, so only A and D are complete. Loading stops at a gap,
// so D comes back only if it is stored directly after A, under index 1 instead of its own 3.
TEST(CDOptionsTest, APairWithAnEmptySideIsNotStoredAndHidesNothing) {
  TKMOptionsStore Store;
  TKMCDOptions Options;
  Options.SetBurnerAliases(TStringList{"A", "B", "", "D"});
  Options.SetBurnerList(TStringList{"E:\\ P", "", "G:\\ R", "H:\\ S"});
  Options.SaveOptions(*Store.Writer("CDBurning"));
  const nlohmann::json Values = Stored(Store);
  for (auto& [Key, Value] : Values.items()) {
    if (Value.is_string()) {
      EXPECT_FALSE(Value.get<std::string>().empty()) << Key;
    }
  }
  TKMCDOptions Again;
  Again.LoadOptions(*Store.Reader("CDBurning"));
  EXPECT_THAT(Again.GetBurnerAliases().ToStringArray(), ElementsAre("A", "D"));
  EXPECT_THAT(Again.GetBurnerList().ToStringArray(), ElementsAre("E:\\ P", "H:\\ S"));
}

TEST(CDOptionsTest, SettersMarkTheObjectModifiedOnlyOnChange) {
  TKMCDOptions Options;
  // 640 is already the value of a new object, so setting it is no change.
  Options.SetDefaultMaxImageSize(640);
  EXPECT_FALSE(Options.Modified());
  Options.SetCaptureAllDebugMsgs(true);
  EXPECT_TRUE(Options.Modified());
  // Clears the mark left by the first change, so that the repeated value is judged alone.
  Options.SetModified(false);
  Options.SetCaptureAllDebugMsgs(true);
  EXPECT_FALSE(Options.Modified());
  Options.SetBurnerList(TStringList{"E:\\ P"});
  EXPECT_TRUE(Options.Modified());
  EXPECT_EQ(Options.GetName(), "CD/DVD Burning");
  EXPECT_EQ(Options.GetCategory(), "Other");
  EXPECT_EQ(Options.GetOptionKey(), "CDBurning");
}

TEST(CDOptionsTest, AccessorAnswersTheRegisteredObject) {
  IKMCDOptions& Options = TestOptions();
  // Addresses are compared, not values: the accessor must give the very object that is registered,
  // not an equal copy.
  EXPECT_EQ(&Options.GetImplementation(), OptionsService().GetOptions("Other", "CD/DVD Burning"));
  EXPECT_EQ(CDOptions(), &Options);
}

TEST(AliasToBurnerTest, FindsAliasesIgnoringCaseAndExplainsFailures) {
  SetAliases({{"Main Burner", "E:\\ PRODUCT"}, {"Second", "F:\\ OTHER"}});
  EXPECT_EQ(AliasToBurner("main BURNER"), "E:\\ PRODUCT");
  EXPECT_EQ(AliasToBurner("Second"), "F:\\ OTHER");
  // Gives an empty string when nothing is thrown. Both expected messages have text, so a missing
  // exception fails the comparison.
  auto MessageOf = [](const std::string& Alias) {
    try {
      AliasToBurner(Alias);
    } catch (const EBurnerAliasError& E) {
      return E.Message();
    }
    return std::string();
  };
  EXPECT_EQ(MessageOf(""), "ERROR! No CD Burner alias selected");
  EXPECT_EQ(MessageOf("Third"), "ERROR! CD Burner not found for alias: Third\r\n"
                                "Please make sure the alias is defined in the CD Burner Options");
}

TEST(BurnerStringTest, IsBuiltFromEveryVolumePathAndTheTrimmedProduct) {
  auto Device = std::make_shared<TScriptedRecorder>("scripted:1", "E:\\", "  DVD RW  ");
  MsftDiscRecorder2 Recorder;
  Recorder.InitializeDiscRecorder(Device);
  EXPECT_EQ(MakeBurnerString(Recorder), "E:\\ DVD RW");
  // The recorder is already initialised here, so the longer string shows that the paths are read
  // from the device at each call.
  Device->SetVolumePathNames({"E:\\", "F:\\"});
  EXPECT_EQ(MakeBurnerString(Recorder), "E:\\,F:\\ DVD RW");

  TBurnerString Parts;
  // The product has a space of its own, so the split falls at the space after the path list and
  // not at the last one.
  ASSERT_TRUE(ParseBurnerString("E:\\,F:\\ DVD RW", Parts));
  EXPECT_EQ(Parts.VolumePaths, "E:\\,F:\\");
  EXPECT_EQ(Parts.ProductId, "DVD RW");
  EXPECT_FALSE(ParseBurnerString("no drive here", Parts));
  EXPECT_FALSE(ParseBurnerString("E: missing backslash", Parts));
}

TEST(BurnerStringTest, MatchesTheWholePathListOrASingleFirstPath) {
  struct TCase {
    const char* Burner;
    std::vector<std::string> Paths;
    const char* Product;
    bool Matches;
  };
  const TCase Cases[] = {
      {"E:\\ PRODUCT", {"e:\\"}, "  product ", true},
      {"E:\\,F:\\ PRODUCT", {"E:\\", "F:\\"}, "PRODUCT", true},
      {"E:\\,F:\\ PRODUCT", {"E:\\"}, "PRODUCT", false},
      {"E:\\ PRODUCT", {"E:\\", "F:\\"}, "PRODUCT", true},  // named before its second mount
      {"F:\\ PRODUCT", {"E:\\", "F:\\"}, "PRODUCT", false},
      {"E:\\ PRODUCT", {"E:\\"}, "OTHER", false},
      {"E:\\ PRODUCT", {}, "PRODUCT", false},
  };
  for (const TCase& Case : Cases) {
    TBurnerString Parts;
    ASSERT_TRUE(ParseBurnerString(Case.Burner, Parts)) << Case.Burner;
    EXPECT_EQ(BurnerMatchesRecorder(Parts, Case.Paths, Case.Product), Case.Matches) << Case.Burner;
  }
}

TEST(DiscPageHelpersTest, ListBurnListAndAliases) {
  TFileSelectionList List;
  TFileSelection& Entry = List.AddSelection("");
  Entry.SetIsFolder(true);
  Entry.SetPath("C:\\Data");
  Entry.SetRegExprPattern("*.txt");
  Entry.SetDestination("\\Data");
  List.AddSelection(FileLine("/src/a.txt", "\\"));
  TListBox ListBox(nullptr);
  // The old entry must be gone afterwards, as filling replaces the contents; the combo box below
  // is tested the same way.
  ListBox.Items().Add("old");
  DisplayFileSelections(ListBox, List);
  EXPECT_THAT(ListBox.Items().ToStringArray(), ElementsAre("C:\\Data <*.txt> -> \\Data", "/src/a.txt -> \\"));

  SetAliases({{"One", "E:\\ P"}, {"Two", "F:\\ Q"}});
  TComboBox Combo(nullptr);
  Combo.Items().Add("old");
  PopulateCmbWithBurnerAliases(Combo);
  EXPECT_THAT(Combo.Items().ToStringArray(), ElementsAre("One", "Two"));
}

} // namespace
