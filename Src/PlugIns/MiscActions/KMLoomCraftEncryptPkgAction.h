#pragma once
// Exports a custom-action package (*.pkg) encrypted with a password
// (*.pkgx), through the host's package definition and export.

#include <string>
#include <vector>

#include "KMAction.h"

// The key that enciphers the stored password (PWDCookie): the options
// store's value "PasswordCookieKey" under the option key "MiscActions",
// else DefaultPasswordCookieKey, the key that projects were always saved with.
inline constexpr const char* PasswordCookieOptionKey = "MiscActions";
inline constexpr const char* PasswordCookieValueKey = "PasswordCookieKey";
inline constexpr const char* DefaultPasswordCookieKey = "qpmwrtx8kd2vzbn";
std::string GetPasswordCookieKey();

class TKMLoomCraftEncryptPkgAction : public TKMAction {
  KM_DECLARE_ACTION(TKMLoomCraftEncryptPkgAction, "action.loomcraft.package.encrypt")
  TKMLoomCraftEncryptPkgAction();
  void DefineProperties(TKMPropertyList& P) const override;

  std::string GetActionName() const override { return "Encrypt ActionPackage"; }
  int GetHelpTopicID() const override { return 7750; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\EncryptPkgAction.html"; }
  std::vector<std::string> GetHiddenProperties() const override;
  bool Validate(IKMActionValidationError& Errors) override;
  bool Execute() override;

  // The password in clear; raises EKMCipherError when PWDCookie does not
  // decipher with the current key.
  std::string GetPassword() const;
  void SetPassword(const std::string& Value);
  int GetPackageVersion() const { return FPackageVersion; }
  // 0 stores the current format version, 80.
  void SetPackageVersion(int Value);

  std::string FActionPackageFile;
  std::string FOutputEncryptedFile;
  std::string FPWDCookie;
  bool FEncryptForQuendrel = false;

private:
  int FPackageVersion;
};
