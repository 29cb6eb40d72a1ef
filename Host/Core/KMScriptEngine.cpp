#include "KMScripts.h"

namespace {
class TNoEngine : public IKMScriptEngine {
public:
  void Execute(TKMScriptEvent& Event) override {
    throw EKMScriptError("Script " + Event.Name() + ": no script engine is available");
  }
};

IKMScriptEngine* CurrentEngine = nullptr;
} // namespace

IKMScriptEngine& ScriptEngine() {
  static TNoEngine Default;
  return CurrentEngine ? *CurrentEngine : Default;
}

void SetScriptEngine(IKMScriptEngine* Engine) { CurrentEngine = Engine; }

namespace {
class TWrapped : public IKMScriptObject {
public:
  explicit TWrapped(TKMPersistent& Object) : FObject(Object) {}
  TKMPersistent& Object() override { return FObject; }

private:
  TKMPersistent& FObject;
};
} // namespace

TKMScriptObjectRef WrapObject(TKMPersistent& Object) { return std::make_shared<TWrapped>(Object); }
