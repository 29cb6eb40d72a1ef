#include "KMLoomCraftEncryptPkgAction.h"

#include "KMActionPackage.h"
#include "KMCipher.h"
#include "KMServices.h"

namespace {
constexpr int DefaultPackageVersion = 80;
} // namespace

std::string GetPasswordCookieKey() {
  if (TKMOptionsStore* Store = OptionsService().Store()) {
    std::string Key = Store->Reader(PasswordCookieOptionKey)->ReadString(PasswordCookieValueKey, "");
    if (!Key.empty()) return Key;
  }
  return DefaultPasswordCookieKey;
}

TKMLoomCraftEncryptPkgAction::TKMLoomCraftEncryptPkgAction() : FPackageVersion(DefaultPackageVersion) {}

void TKMLoomCraftEncryptPkgAction::DefineProperties(TKMPropertyList& P) const {
  TKMAction::DefineProperties(P);
  using T = TKMLoomCraftEncryptPkgAction;
  P.Str("ActionPackageFile", &T::FActionPackageFile);
  P.Str("OutputEncryptedFile", &T::FOutputEncryptedFile);
  P.Str("PWDCookie", &T::FPWDCookie);
  P.Bool("EncryptForQuendrel", &T::FEncryptForQuendrel);
  P.Custom<T>(
      "PackageVersion", TKMPropertyKind::Integer, [](const T& A) { return TKMValue(int64_t(A.GetPackageVersion())); },
      [](T& A, const TKMValue& V) { A.SetPackageVersion(static_cast<int>(std::get<int64_t>(V))); });
}

std::vector<std::string> TKMLoomCraftEncryptPkgAction::GetHiddenProperties() const {
  std::vector<std::string> List = TKMAction::GetHiddenProperties();
  List.push_back("PWDCookie");
  List.push_back("PackageVersion");
  return List;
}

std::string TKMLoomCraftEncryptPkgAction::GetPassword() const {
  return DecryptStringWithKey(FPWDCookie, GetPasswordCookieKey());
}

void TKMLoomCraftEncryptPkgAction::SetPassword(const std::string& Value) {
  FPWDCookie = EncryptStringWithKey(Value, GetPasswordCookieKey());
}

void TKMLoomCraftEncryptPkgAction::SetPackageVersion(int Value) {
  FPackageVersion = Value == 0 ? DefaultPackageVersion : Value;
}

bool TKMLoomCraftEncryptPkgAction::Validate(IKMActionValidationError& Errors) {
  bool Result = true;
  auto Add = [&](const std::string& Caption, const std::string& Message) {
    Errors.AddError(Caption, Message, nullptr);
    Result = false;
  };
  if (FActionPackageFile.empty()) Add("ActionPackageFile", "ActionPackageFile has not been set");
  try {
    if (GetPassword().empty()) Add("Password", "Password has not been set");
  } catch (const EKMCipherError& E) {
    Add("Password", E.Message());
  }
  if (FOutputEncryptedFile.empty()) Add("OutputEncryptedFile", "OutputEncryptedFile has not been set");
  return Result;
}

// The host's export writes a temporary file and renames it into place, so a
// failed run leaves an earlier output file as it was.
bool TKMLoomCraftEncryptPkgAction::Execute() {
  std::string Package, Output;
  if (!TryExpandExpression("ActionPackageFile", FActionPackageFile, Package, true) ||
      !TryExpandExpression("OutputFile", FOutputEncryptedFile, Output, true))
    return false;
  try {
    std::unique_ptr<TKMActionPackageDef> Def = NewActionPackageDef("");
    Def->SetVersion(FPackageVersion);
    std::string ErrorText;
    if (!Def->LoadFromFile(Package, ErrorText)) {
      SendMessage("Error loading action package: " + Package + "\r\n" + ErrorText, stError);
      return false;
    }
    ExportActionPackage(*Def, GetPassword(), Output, FEncryptForQuendrel);
  } catch (const std::exception& E) {
    SendMessage(std::string("Error: ") + E.what(), stError);
    return false;
  }
  SendMessage("ActionPackage encrypted to: " + Output, stSuccess);
  return true;
}
