#include <functional>

#include "KMDotNetGACAction.h"
#include "Support/DotNetActionFixture.h"
#include "Support/HostileValues.h"

namespace {

using GACTest = TDotNetFixture;

struct TGACCase {
  const char* Name;
  std::function<std::unique_ptr<TKMGACAction>()> Create;
  std::function<void(TKMGACAction&)> Setup;
  const char* CommandLine;
  const char* Description; // nullptr: the host's
};

template <class T> std::function<std::unique_ptr<TKMGACAction>()> Make() {
  return [] { return std::unique_ptr<TKMGACAction>(NewOpen<T>()); };
}

TEST_F(GACTest, CommandLinesAndDescriptions) {
  Install({{"v2.0"}}, "v2.0");
  Touch(Folder("v2.0", "sdk32"), "gacutil.exe");
  Context.Variables.Set("Dir", "/opt/my libs");
  const std::vector<TGACCase> Cases = {
      {"install", Make<TGACInstallAction>(), [](auto& A) { A.FAssemblyPath = "%Dir%/a.dll"; },
       "/i \"/opt/my libs/a.dll\"", "GAC Install [ Assembly Path: %Dir%/a.dll ]"},
      {"install forced with reference", Make<TGACInstallAction>(),
       [](auto& A) {
         A.FAssemblyPath = "a.dll";
         A.FForce = true;
         A.FReferenceCount = true;
         A.FRefScheme = "FILEPATH";
         A.FRefID = "c:\\app\\app.exe";
         A.FRefDescription = "My App";
       },
       "/f /r \"FILEPATH\" \"c:\\app\\app.exe\" \"My App\" /i a.dll", "GAC Install [ Assembly Path: a.dll ]"},
      {"install list", Make<TGACInstallAction>(),
       [](auto& A) {
         A.FUseListFile = true;
         A.FAssemblyListFile = "list.txt";
       },
       "/il list.txt", "GAC Install [ Assembly List: list.txt ]"},
      {"reference with empty description", Make<TGACInstallAction>(),
       [](auto& A) {
         A.FAssemblyPath = "a.dll";
         A.FReferenceCount = true;
         A.FRefScheme = "OPAQUE";
         A.FRefID = "id";
       },
       "/r \"OPAQUE\" \"id\" \"\" /i a.dll", "GAC Install [ Assembly Path: a.dll ]"},
      {"uninstall by name", Make<TGACUninstallAction>(), [](auto& A) { A.FAssemblyName = "Foo, Version=1.0.0.0"; },
       "/u \"Foo, Version=1.0.0.0\"", "GAC Uninstall [ Assembly Name: Foo, Version=1.0.0.0 ]"},
      {"uninstall by path", Make<TGACUninstallAction>(),
       [](auto& A) {
         static_cast<TGACUninstallAction&>(A).FUseAssemblyPath = true;
         A.FAssemblyPath = "b.dll";
       },
       "/u b.dll", "GAC Uninstall [ Assembly Path: b.dll ]"},
      {"uninstall: list wins over path", Make<TGACUninstallAction>(),
       [](auto& A) {
         static_cast<TGACUninstallAction&>(A).FUseAssemblyPath = true;
         A.FUseListFile = true;
         A.FAssemblyListFile = "l.txt";
         A.FAssemblyPath = "b.dll";
       },
       "/ul l.txt", "GAC Uninstall [ Assembly List: l.txt ]"},
      {"download cache list, force ignored", Make<TGACListAction>(), [](auto& A) { A.FForce = true; }, "/ldl",
       nullptr},
      {"download cache delete", Make<TGACListAction>(),
       [](auto& A) { static_cast<TGACListAction&>(A).FDeleteDownloadCache = true; }, "/cdl", nullptr},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Action = C.Create();
    C.Setup(*Action);
    EXPECT_EQ(DryRunLine(*Action, Context), C.CommandLine);
    EXPECT_EQ(Action->GetDescription(), C.Description ? C.Description : Action->GetActionName());
  }
}

class GACReferenceTest : public TDotNetFixture {
protected:
  // An install of a.dll that adds a reference, with gacutil in the SDK folder.
  std::unique_ptr<TGACInstallAction> NewReferencedInstall() {
    Install({{"v2.0"}}, "v2.0");
    Touch(Folder("v2.0", "sdk32"), "gacutil.exe");
    auto Action = NewAction<TGACInstallAction>();
    Action->FAssemblyPath = "a.dll";
    Action->FReferenceCount = true;
    return Action;
  }
};

// Each reference value reaches gacutil as one argument, whatever it holds;
// one pair of quotes around a whole value is the user's own quoting.
TEST_F(GACReferenceTest, ValuesAreOneArgumentEach) {
  auto Action = NewReferencedInstall();
  Action->FRefScheme = "x\" /u \"Victim";
  Action->FRefID = "C:\\keys\\";
  Action->FRefDescription = "\"My App\"";
  EXPECT_EQ(SplitCommandLine(DryRunLine(*Action, Context)),
            (std::vector<std::string>{"/r", "x\" /u \"Victim", "C:\\keys\\", "My App", "/i", "a.dll"}));
}

TEST_F(GACTest, EveryValueReachesGacutilAsOneArgument) {
  Install({{"v2.0"}}, "v2.0");
  Touch(Folder("v2.0", "sdk32"), "gacutil.exe");
  using I = TGACInstallAction;
  using U = TGACUninstallAction;
  const auto Referenced = [](I& a) {
    a.FAssemblyPath = "a.dll";
    a.FReferenceCount = true;
    a.FRefScheme = "OPAQUE";
    a.FRefID = "id";
    a.FRefDescription = "d";
  };
  ExpectValuesArriveWhole(
      {
          DryRunCase<I>("install path", Context, [](I& a, const std::string& V) { a.FAssemblyPath = V; }),
          DryRunCase<I>("install list", Context,
                        [](I& a, const std::string& V) {
                          a.FUseListFile = true;
                          a.FAssemblyListFile = V;
                        }),
          DryRunCase<U>("uninstall name", Context, [](U& a, const std::string& V) { a.FAssemblyName = V; }),
          DryRunCase<U>("uninstall path", Context,
                        [](U& a, const std::string& V) {
                          a.FUseAssemblyPath = true;
                          a.FAssemblyPath = V;
                        }),
          DryRunCase<U>("uninstall list", Context,
                        [](U& a, const std::string& V) {
                          a.FUseListFile = true;
                          a.FAssemblyListFile = V;
                        }),
          DryRunCase<I>("scheme", Context,
                        [&](I& a, const std::string& V) {
                          Referenced(a);
                          a.FRefScheme = V;
                        }),
          DryRunCase<I>("id", Context,
                        [&](I& a, const std::string& V) {
                          Referenced(a);
                          a.FRefID = V;
                        }),
          DryRunCase<I>("description", Context,
                        [&](I& a, const std::string& V) {
                          Referenced(a);
                          a.FRefDescription = V;
                        }),
      },
      &Log);
}

TEST_F(GACReferenceTest, FailedExpansionStopsTheRun) {
  auto Action = NewReferencedInstall();
  Action->FRefID = "%Missing%";
  EXPECT_EQ(DryRunLine(*Action, Context), "<false>");
  EXPECT_EQ(Log.Messages(stError), std::vector<std::string>{"Error expanding ID : Undefined variable \"Missing\""});
}

TEST_F(GACTest, Validation) {
  Install({{"v2.0"}}, "v2.0");
  struct TCase {
    std::function<std::unique_ptr<TKMGACAction>()> Create;
    std::function<void(TKMGACAction&)> Setup;
    std::vector<std::string> Errors;
  };
  auto Uninstall = [](TKMGACAction& A) -> TGACUninstallAction& { return static_cast<TGACUninstallAction&>(A); };
  const std::vector<TCase> Cases = {
      {Make<TGACInstallAction>(), [](auto&) {}, {"Assembly Path: Assembly path has not been set"}},
      {Make<TGACInstallAction>(), [](auto& A) { A.FUseListFile = true; },
       {"List File: Assembly list file has not been set"}},
      {Make<TGACInstallAction>(), [](auto& A) { A.FAssemblyPath = "%X%"; }, {}},
      {Make<TGACUninstallAction>(), [](auto&) {}, {"Assembly Name: Assembly name has not been set"}},
      {Make<TGACUninstallAction>(), [&](auto& A) { Uninstall(A).FUseAssemblyPath = true; },
       {"Assembly Path: Assembly path has not been set"}},
      {Make<TGACUninstallAction>(),
       [&](auto& A) {
         Uninstall(A).FUseAssemblyPath = true;
         A.FUseListFile = true;
       },
       {"List File: Assembly list file has not been set"}},
      {Make<TGACListAction>(), [](auto&) {}, {}},
  };
  for (size_t I = 0; I < Cases.size(); ++I) {
    SCOPED_TRACE(I);
    auto Action = Cases[I].Create();
    Cases[I].Setup(*Action);
    TKMValidationErrors Errors;
    EXPECT_EQ(Action->Validate(Errors), Cases[I].Errors.empty());
    std::vector<std::string> Seen;
    for (const auto& E : Errors.Items()) Seen.push_back(E.Caption + ": " + E.Message);
    EXPECT_EQ(Seen, Cases[I].Errors);
  }
}

TEST_F(GACTest, StartsOnTheDefaultVersionBelowTheMinimum) {
  Install({{"v0.9"}}, "v0.9");
  auto Install_ = NewAction<TGACInstallAction>();
  // Starts on the default version even when it is below the minimum.
  EXPECT_FALSE(Install_->GetOverrideSDKDefault());
  EXPECT_EQ(Install_->GetSDKVersion(), "v0.9");
  // Below the minimum at run time.
  Install_->FAssemblyPath = "a.dll";
  EXPECT_EQ(DryRunLine(*Install_, Context), "<false>");
  EXPECT_EQ(Log.Messages(stError),
            std::vector<std::string>{
                "The current SDK version (v0.9) is less than the minimum version required (v1.0)"});
}

} // namespace
