// A package that registers an action with its pages, an option object with
// its pages, and page lists for the test package's tool action and option
// object (when it is loaded), and then fails as KM_TEST_PACKAGE_FAULT says:
//   throw          KMRegister throws a std::runtime_error ("no licence file")
//   throw-other    KMRegister throws an int
//   fail           the registration fails the usual way ("no licence file")
//   clash-class    it also registers a class named TTestToolAction
//   clash-id       it also registers a class with the identifier "action.test.tool"
//   clash-options  it also registers an option class named TTestOptions
// Unset or empty, it registers and succeeds.
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "KMAction.h"
#include "KMServices.h"

namespace {

class TMisbehavingAction : public TKMAction {
  KM_DECLARE_ACTION(TMisbehavingAction, "action.test.misbehaving")
  std::string GetActionName() const override { return "Misbehaving"; }
  bool Execute() override { return true; }
};

class TMisbehavingOptions : public TKMOptionsObject {
  KM_DECLARE_CLASS(TMisbehavingOptions)
  std::string GetName() const override { return "Misbehaving Options"; }
  std::string GetCategory() const override { return "Test"; }
  std::string GetOptionKey() const override { return "Misbehaving"; }
  void LoadOptions(IKMOptionsReader&) override {}
  void SaveOptions(IKMOptionsWriter&) override {}
};

namespace clash {
// Same class name as the test package's tool action.
class TTestToolAction : public TKMAction {
  KM_DECLARE_ACTION(TTestToolAction, "action.test.misbehaving.tool")
  std::string GetActionName() const override { return "Another Tool"; }
  bool Execute() override { return true; }
};

// The test package's tool identifier under another class name.
class TSameIdentifierAction : public TKMAction {
  KM_DECLARE_ACTION(TSameIdentifierAction, "action.test.tool")
  std::string GetActionName() const override { return "Same Identifier"; }
  bool Execute() override { return true; }
};

class TTestOptions : public TKMOptionsObject {
  KM_DECLARE_CLASS(TTestOptions)
  std::string GetName() const override { return "Other Test Options"; }
  std::string GetCategory() const override { return "Test"; }
  std::string GetOptionKey() const override { return "OtherTest"; }
  void LoadOptions(IKMOptionsReader&) override {}
  void SaveOptions(IKMOptionsWriter&) override {}
};
} // namespace clash

std::string Fault() {
  const char* Value = std::getenv("KM_TEST_PACKAGE_FAULT");
  return Value ? Value : "";
}

void RegisterAll(const std::string& Fault) {
  ActionService().RegisterAction("Test Tools", ActionClassOf<TMisbehavingAction>(), "");
  ActionService().RegisterPropertyPages(ActionClassOf<TMisbehavingAction>(), {{"TMisbehavingFrame", nullptr}});
  ActionService().RegisterPropertyPages({"TTestToolAction", {}, {}}, {{"TMisbehavingToolFrame", nullptr}});
  OptionsService().RegisterOptionsClass(OptionsClassOf<TMisbehavingOptions>(), "");
  OptionsService().RegisterOptionPages(OptionsClassOf<TMisbehavingOptions>(), {{"TMisbehavingOptionsFrame", nullptr}});
  if (OptionsService().GetOptions("Test", "Test Options"))
    OptionsService().RegisterOptionPages({"TTestOptions", {}}, {{"TMisbehavingTestOptionsFrame", nullptr}});
  if (Fault == "clash-class") ActionService().RegisterAction("Test Tools", ActionClassOf<clash::TTestToolAction>(), "");
  if (Fault == "clash-id")
    ActionService().RegisterAction("Test Tools", ActionClassOf<clash::TSameIdentifierAction>(), "");
  if (Fault == "clash-options") OptionsService().RegisterOptionsClass(OptionsClassOf<clash::TTestOptions>(), "");
}

} // namespace

KM_EXPORT int KMRegister(IPackageLoadContext* Context) {
  const std::string Mode = Fault();
  if (Mode == "throw" || Mode == "throw-other") {
    RegisterAll(Mode);
    if (Mode == "throw") throw std::runtime_error("no licence file");
    throw 42;
  }
  return KMRunRegistration(Context, [&](IPackageLoadContext&) {
    RegisterAll(Mode);
    if (Mode == "fail") throw std::runtime_error("no licence file");
  });
}
