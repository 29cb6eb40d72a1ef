// The project loader: any bytes either load or raise Exception; what loads
// saves to a text that loads back to the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KMAction.h"
#include "KMProject.h"
#include "KMServices.h"

namespace {

// Declares a string, a Boolean, an integer and an enumerated property, so project text can
// exercise each of these kinds.
class TFuzzAction : public TKMAction {
  KM_DECLARE_ACTION(TFuzzAction, "action.fuzz.item")
  std::string FText;
  bool FFlag = false;
  int FCount = 0;
  int FMode = 0;
  void DefineProperties(TKMPropertyList& P) const override {
    P.Str("Text", &TFuzzAction::FText);
    P.Bool("Flag", &TFuzzAction::FFlag);
    P.Int("Count", &TFuzzAction::FCount);
    P.Enum("Mode", &TFuzzAction::FMode, {"mdOne", "mdTwo"});
  }
};

class TFuzzGroup : public TFuzzAction {
  KM_DECLARE_ACTION(TFuzzGroup, "action.fuzz.group")
  bool IsContainer() const override { return true; }
};

// The initializer runs the lambda during static initialization, so both classes are registered
// before the first input arrives.
bool Registered = [] {
  ActionService().RegisterAction("Fuzz", ActionClassOf<TFuzzAction>(), "");
  ActionService().RegisterAction("Fuzz", ActionClassOf<TFuzzGroup>(), "");
  return true;
}();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  TKMProject Project;
  try {
    Project.LoadFromText(Text, "fuzz.json");
  } catch (const Exception&) {
    return 0;
  }
  const std::string Saved = Project.SaveToText();
  TKMProject Again;
  // Outside any try: an Exception while loading text the project itself saved escapes and counts
  // as a failure.
  Again.LoadFromText(Saved, "saved.json");
  // Compares two saved texts, not the input, which may differ from what SaveToText writes.
  if (Again.SaveToText() != Saved) __builtin_trap();
  return 0;
}
