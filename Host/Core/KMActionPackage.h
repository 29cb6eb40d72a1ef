#pragma once
// Custom-action packages: the definition a package file (.pkg, JSON) holds,
// and its encrypted export (.pkgx). Both formats are described in the
// README.

#include <memory>
#include <string>
#include <vector>

#include "RtlException.h"

// The newest package format version this host reads and writes.
inline constexpr int KMActionPackageVersion = 80;

class EKMActionPackageError : public Exception {
public:
  using Exception::Exception;
};

struct TKMPackageProperty {
  std::string Name;
  std::string Type;     // "string", "integer", "boolean" or "float"
  std::string Default;  // as text: "", "42", "true", "1.5"
};

struct TKMPackageScript {
  std::string Event;
  std::string Text;
};

struct TKMPackageAction {
  std::string Name;
  std::string Category;
  std::string Description;
  std::vector<TKMPackageProperty> Properties;
  std::vector<TKMPackageScript> Scripts;  // by event name
};

class TKMActionPackageDef {
public:
  explicit TKMActionPackageDef(std::string Name = {}) : FName(std::move(Name)) {}

  const std::string& Name() const { return FName; }
  const std::string& Description() const { return FDescription; }
  const std::vector<TKMPackageAction>& Actions() const { return FActions; }
  bool Loaded() const { return FLoaded; }

  // The format version the definition reads up to and writes.
  int Version() const { return FVersion; }
  // Raises EKMActionPackageError outside 1 to KMActionPackageVersion.
  void SetVersion(int Value);

  // Reads a package file. False with ErrorText when the file cannot be
  // read or is not a valid package; the definition is unchanged then.
  bool LoadFromFile(const std::string& FileName, std::string& ErrorText);
  bool LoadFromText(const std::string& Text, std::string& ErrorText);
  // The package file's text, in the definition's format version.
  std::string AsText() const;

private:
  std::string FName;
  std::string FDescription;
  std::vector<TKMPackageAction> FActions;
  int FVersion = KMActionPackageVersion;
  bool FLoaded = false;
};

// A new, empty definition.
std::unique_ptr<TKMActionPackageDef> NewActionPackageDef(const std::string& Name);

// Writes the definition encrypted with the password (Argon2id key,
// XChaCha20-Poly1305) through a temporary file renamed into place; the
// flag marks a package meant for the host product itself. Raises
// EKMActionPackageError (empty password, nothing loaded) or EInOutError
// (the file cannot be written); no output file is left then.
void ExportActionPackage(const TKMActionPackageDef& Def, const std::string& Password, const std::string& OutputFile,
                         bool EncryptForQuendrel);

// Reads an encrypted export back. Raises EKMActionPackageError for a wrong
// password, an altered or damaged file, or a file that is no export.
std::unique_ptr<TKMActionPackageDef> ImportActionPackage(const std::string& FileName, const std::string& Password,
                                                         bool* EncryptForQuendrel = nullptr);
