// The COM reference fix page, driven as a user would.

#include "KMDotNetComRefFrame.h"
#include "Support/DotNetActionFixture.h"
#include "Support/PageFixture.h"
#include "VclModal.h"

namespace {

using ComRefPageTest = TDotNetPageFixture;

TEST_F(ComRefPageTest, ReadsAndWritesTheThreeEdits) {
  auto Action = NewAction<TKMDotNetComReferenceFixAction>();
  Action->FProjectFile = "%SRC%/App.csproj";
  Action->FReferenceName = "Word";
  Action->FProgID = "Word.Document";
  TKMPageDriver<TDotNetComRefFrame> Driver(*Action);
  auto& Page = Driver.Page();
  EXPECT_EQ(Page.PageName(), "Options");
  EXPECT_EQ(Page.lblReferenceNote.Caption(), "should be as it appears in the references section in Visual Studio");
  EXPECT_EQ(Page.lblProgIDNote.Caption(), "should be in the format Typlib.ClassName - e.g. Word.Document");
  EXPECT_EQ(Page.txtProjectFile.Text(), "%SRC%/App.csproj");  // unexpanded
  EXPECT_EQ(Page.txtReferenceName.Text(), "Word");
  EXPECT_EQ(Page.txtProgID.Text(), "Word.Document");
  Page.txtProjectFile.UserType("/p/App.vbproj");
  Page.txtReferenceName.UserType("O'Reilly");
  Page.txtProgID.UserType("Reilly.App");
  ASSERT_TRUE(Driver.Accept());
  EXPECT_EQ(Action->FProjectFile, "/p/App.vbproj");
  EXPECT_EQ(Action->FReferenceName, "O'Reilly");
  EXPECT_EQ(Action->FProgID, "Reilly.App");
}

// The dialog opens at the expanded file with the filter of its extension;
// another extension keeps the filter last used; cancelling changes nothing.
TEST_F(ComRefPageTest, BrowseStartsAtTheExpandedFileWithItsFilter) {
  Context.Variables.Set("SRC", "/src");
  auto Action = NewAction<TKMDotNetComReferenceFixAction>();
  Action->SetContext(&Context);
  TKMPageDriver<TDotNetComRefFrame> Driver(*Action);
  auto& Page = Driver.Page();

  struct TCase {
    std::string Typed, Chosen;
    std::string Start;
    int FilterIndex;
    std::string After;
  };
  const TCase Cases[] = {
      {"%SRC%/App.VBPROJ", "/src/Other.vbproj", "/src/App.VBPROJ", 2, "/src/Other.vbproj"},
      {"%SRC%/App.vjsproj", "", "/src/App.vjsproj", 3, "%SRC%/App.vjsproj"},
      {"%SRC%/App.sln", "", "/src/App.sln", 3, "%SRC%/App.sln"},
      {"%SRC%/App.csproj", "/src/App.csproj", "/src/App.csproj", 1, "/src/App.csproj"},
  };
  for (const TCase& C : Cases) {
    std::string Start, Filter, Title;
    int FilterIndex = 0;
    TModalHandlerScope Scope = SetModalHandler<TOpenDialog>([&](TOpenDialog& D) {
      Start = D.FileName();
      Filter = D.Filter();
      Title = D.Title();
      FilterIndex = D.FilterIndex();
      if (C.Chosen.empty()) return false;
      D.SetFileName(C.Chosen);
      return true;
    });
    Page.txtProjectFile.UserType(C.Typed);
    Page.txtProjectFile.UserClickButton();
    EXPECT_EQ(Start, C.Start) << C.Typed;
    EXPECT_EQ(FilterIndex, C.FilterIndex) << C.Typed;
    EXPECT_EQ(Page.txtProjectFile.Text(), C.After) << C.Typed;
    EXPECT_EQ(Title, "Select Project File");
    EXPECT_EQ(Filter, "C# Project Files (*.csproj)|*.csproj|VB.NET Project Files (*.vbproj)|*.vbproj|"
                      "J# Project Files (*.vjsproj)|*.vjsproj");
  }
}

} // namespace
