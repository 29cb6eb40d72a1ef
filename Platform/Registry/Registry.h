#pragma once
// TRegistry over a .reg text file in the Windows export format
// ("Windows Registry Editor Version 5.00").
//
// Which file: the one named at construction, else the process-wide default
// (SetDefaultFile, set from kmhost's config). Without either, the registry
// is empty and read-only: nothing is found and nothing fails. A file that
// does not exist yet is an empty registry; the first write creates it.
//
// Reads never create keys. Every write rewrites the whole file through a
// temporary file and a rename; everything but the changed entry keeps its
// bytes (encoding, line ends, comments, order).
//
// Views: the host behaves as the 32-bit program the packages were built
// for. On a registry of a 64-bit machine (one that has
// HKEY_LOCAL_MACHINE\Software\WOW6432Node) the default view and
// KEY_WOW64_32KEY see HKEY_LOCAL_MACHINE\Software through WOW6432Node, and
// KEY_WOW64_64KEY sees the keys themselves; on a 32-bit machine's registry
// both views are the same.

#include <cstdint>
#include <string>
#include <vector>

#include "RtlException.h"
#include "RtlStringList.h"

using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;

// Access rights (the values the registry API uses).
inline constexpr unsigned KEY_QUERY_VALUE = 0x0001u;
inline constexpr unsigned KEY_SET_VALUE = 0x0002u;
inline constexpr unsigned KEY_CREATE_SUB_KEY = 0x0004u;
inline constexpr unsigned KEY_ENUMERATE_SUB_KEYS = 0x0008u;
inline constexpr unsigned KEY_WOW64_64KEY = 0x0100u;
inline constexpr unsigned KEY_WOW64_32KEY = 0x0200u;
inline constexpr unsigned KEY_READ = 0x20019u;
inline constexpr unsigned KEY_WRITE = 0x20006u;
inline constexpr unsigned KEY_ALL_ACCESS = 0xF003Fu;

class TRegFile;

// A malformed registry file, a value of the wrong type, a refused write.
class ERegistryException : public Exception {
public:
  using Exception::Exception;
};

class TRegistry {
public:
  // The default file; RootKey HKEY_CURRENT_USER.
  explicit TRegistry(unsigned AAccess = KEY_ALL_ACCESS);
  // A registry file of its own (tests); "" means none.
  explicit TRegistry(std::string FileName, unsigned AAccess = KEY_ALL_ACCESS);
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  // The file later TRegistry objects use; "" for none. An existing file is
  // read now, so a malformed one raises ERegistryException here.
  static void SetDefaultFile(const std::string& FileName);
  static std::string DefaultFile();

  const std::string& FileName() const { return FFileName; }
  HKEY RootKey() const { return FRootKey; }
  void SetRootKey(HKEY Value);  // closes the current key
  unsigned Access() const { return FAccess; }
  void SetAccess(unsigned Value);

  // Key: absolute from the root key when it starts with "\", else relative
  // to the current key (or the root key when none is open). On success the
  // key becomes the current key; on failure the current key stays.
  // CanCreate creates the key and its missing parents (needs write access).
  bool OpenKey(const std::string& Key, bool CanCreate);
  bool OpenKeyReadOnly(const std::string& Key);
  void CloseKey();
  bool KeyExists(const std::string& Key) const;
  // The current key's path as opened ("" when none is open).
  std::string CurrentPath() const;

  // Values of the current key; Name "" is the default value. Without a
  // current key nothing exists and ReadString answers "".
  bool ValueExists(const std::string& Name) const;
  // A string value (REG_SZ or REG_EXPAND_SZ, unexpanded); "" when missing;
  // another type raises ERegistryException.
  std::string ReadString(const std::string& Name) const;
  // Creates or replaces the value as REG_SZ; raises ERegistryException
  // without a current key opened for writing.
  void WriteString(const std::string& Name, const std::string& Value);

  // Names of the current key's subkeys, sorted as the registry lists them
  // (ignoring case); Strings is cleared first.
  void GetKeyNames(TStrings& Strings) const;
  std::vector<std::string> GetKeyNames() const;

private:
  struct TResolved;
  TResolved Resolve(const std::string& Key) const;

  std::string FFileName;
  HKEY FRootKey = HKEY_CURRENT_USER;
  unsigned FAccess;
  bool FKeyOpen = false;
  bool FKeyReadOnly = false;
  std::vector<std::string> FCurrentPath;  // below the root key, as opened
};
