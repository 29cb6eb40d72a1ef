#include "KMNUnitOptions.h"

#include "Registry.h"
#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

const char* const LocationKey = "NUnitLocation";
const char* const Location30Key = "NUnit30Location";

// The GUI's program from the command line of its "open" verb:
// "C:\NUnit\bin\nunit.exe" "%1".
std::string ProgramOfCommand(std::string Command) {
  Command = StringReplace(Command, " \"%1\"", "");
  Command = StringReplace(Command, "\\\\", "\\");
  return StripQuotes(Trim(Command));
}

} // namespace

void TKMNUnitOptions::DefineProperties(TKMPropertyList& P) const {
  TKMOptionsObject::DefineProperties(P);
  P.StrRW("NUnitLocation", &TKMNUnitOptions::GetNUnitLocation, &TKMNUnitOptions::SetNUnitLocation);
  P.StrRW("NUnit30Location", &TKMNUnitOptions::GetNUnit30Location, &TKMNUnitOptions::SetNUnit30Location);
}

void TKMNUnitOptions::SaveOptions(IKMOptionsWriter& Writer) {
  TKMOptionsObject::SaveOptions(Writer);
  Writer.WriteString(LocationKey, FNUnitLocation);
  Writer.WriteString(Location30Key, FNUnit30Location);
}

void TKMNUnitOptions::LoadOptions(IKMOptionsReader& Reader) {
  TKMOptionsObject::LoadOptions(Reader);
  FNUnitLocation = Reader.ReadString(LocationKey, "");
  FNUnit30Location = Reader.ReadString(Location30Key, "");
}

std::string TKMNUnitOptions::GetNUnitLocation() const {
  if (FNUnitLocation.empty()) FNUnitLocation = AutodetectNUnitPath();
  return FNUnitLocation;
}

void TKMNUnitOptions::SetNUnitLocation(const std::string& Value) {
  if (Value == FNUnitLocation) return;
  FNUnitLocation = Value;
  SetModified(true);
}

void TKMNUnitOptions::SetNUnit30Location(const std::string& Value) {
  if (Value == FNUnit30Location) return;
  FNUnit30Location = Value;
  SetModified(true);
}

std::string TKMNUnitOptions::AutodetectNUnitPath() {
  TRegistry Registry(KEY_READ);
  Registry.SetRootKey(HKEY_CLASSES_ROOT);
  if (!Registry.OpenKeyReadOnly("Applications\\nunit.exe\\shell\\Open\\command") &&
      !Registry.OpenKeyReadOnly("NUnitTestProject\\shell\\Open\\command"))
    return {};
  std::string Command;
  try {
    Command = Registry.ReadString("");
  } catch (const ERegistryException&) {
    return {}; // not a string value: nothing to detect from
  }
  const std::string Gui = ProgramOfCommand(Command);
  if (Gui.empty() || !FileExists(Gui)) return {};
  const std::string Console = ExtractFilePath(Gui) + "nunit-console.exe";
  return FileExists(Console) ? Console : std::string();
}

IKMNUnitOptions* NUnitOptions() {
  return dynamic_cast<IKMNUnitOptions*>(OptionsService().GetOptions("Unit Testing", "NUnit"));
}

void TKMNUnitOptions::RegisterOptions(bool /*WithPages*/) {
  OptionsService().RegisterOptionsClass(OptionsClassOf<TKMNUnitOptions>(), "NUnit");
}
