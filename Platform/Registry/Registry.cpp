/*
 * Answers registry calls from a process-wide cache of parsed files, each kept with a stamp of the
 * file it came from. Lookups go through Resolve, which joins the open path with the asked key,
 * loads the file, maps the path to the wanted view and finds the key, so an open key is a path and
 * not a pointer. Creating a key and writing a value repeat the lookup under the mutex before
 * SaveLocked writes the file and renews the cache. Cached trees are const and shared, so a caller
 * keeps its tree while another thread replaces the entry.
 */
#include "Registry.h"

#include <sys/stat.h>

#include <map>
#include <memory>
#include <mutex>

#include "RegFile.h"
#include "RtlFiles.h"
#include "RtlStrings.h"

namespace {

// What identifies a version of a file: a rewrite (rename) or an edit
// changes one of these.
struct TFileStamp {
  // With Exists false the other fields stay zero, so two stamps of a missing file are equal and
  // the empty registry stays cached until the file appears.
  bool Exists = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  long long ModifiedNs = 0;
  bool operator==(const TFileStamp&) const = default;
};

TFileStamp StampOf(const std::string& Path) {
  struct stat St {};
  TFileStamp S;
  if (::stat(Path.c_str(), &St) != 0) return S;
  S.Exists = true;
  S.Device = St.st_dev;
  S.Inode = St.st_ino;
  S.Size = St.st_size;
  S.ModifiedNs = static_cast<long long>(St.st_mtim.tv_sec) * 1000000000LL + St.st_mtim.tv_nsec;
  return S;
}

struct TCachedFile {
  TFileStamp Stamp;
  std::shared_ptr<const TRegFile> File;
};

// The process's view of registry files: parsed once, parsed again when the
// file changes on disk.
std::mutex GMutex;
// GMutex guards both this map and GDefaultFile.
std::map<std::string, TCachedFile> GFiles;
std::string GDefaultFile;

std::shared_ptr<const TRegFile> EmptyRegistry() {
  static const auto Empty = std::make_shared<const TRegFile>();
  return Empty;
}

// The caller holds GMutex. Load takes it too and std::mutex is not recursive, so code already
// under the lock must call this one.
std::shared_ptr<const TRegFile> LoadLocked(const std::string& FileName) {
  if (FileName.empty()) return EmptyRegistry();
  // Taken before the file is read: if the file changes in between, the stored stamp is the older
  // one and the next call parses again.
  const TFileStamp Stamp = StampOf(FileName);
  const auto It = GFiles.find(FileName);
  if (It != GFiles.end() && It->second.Stamp == Stamp) return It->second.File;
  std::shared_ptr<const TRegFile> File =
      Stamp.Exists ? std::shared_ptr<const TRegFile>(TRegFile::Parse(ReadFileBytes(FileName), FileName))
                   : EmptyRegistry();
  // Reached only when the parse succeeded; after an exception the next call tries the file again.
  GFiles[FileName] = {Stamp, File};
  return File;
}

std::shared_ptr<const TRegFile> Load(const std::string& FileName) {
  const std::lock_guard Lock(GMutex);
  return LoadLocked(FileName);
}

// Replaces the file with NewText in the encoding of File; the text is
// parsed first, so a broken edit never reaches the disk.
void SaveLocked(const std::string& FileName, const TRegFile& File, const std::string& NewText) {
  const std::string Bytes = File.Encode(NewText, FileName);
  std::shared_ptr<const TRegFile> NewFile(TRegFile::Parse(Bytes, FileName));
  WriteFileAtomic(FileName, Bytes);
  // Stamped after the write, as the rename gives the file a new inode. The assignment drops the
  // cache's hold on the old tree, so callers keep their own shared_ptr to File.
  GFiles[FileName] = {StampOf(FileName), std::move(NewFile)};
}

bool SameName(const std::string& A, std::string_view B) { return AnsiSameText(A, B); }

// The 32-bit view of HKEY_LOCAL_MACHINE\Software on a 64-bit machine's
// registry is HKEY_LOCAL_MACHINE\Software\WOW6432Node.
TRegPath MapView(const TRegFile& File, HKEY Root, const TRegPath& Path, unsigned Access) {
  // The 32-bit view is the default and also wins when both flags are set. KEY_ALL_ACCESS (0xF003F)
  // holds neither flag, so it selects the 32-bit view.
  const bool View32 = (Access & KEY_WOW64_32KEY) != 0 || (Access & KEY_WOW64_64KEY) == 0;
  if (!View32 || Root != HKEY_LOCAL_MACHINE || Path.empty() || !SameName(Path[0], "Software")) return Path;
  // The path already names the node; inserting it again would look for WOW6432Node below itself.
  if (Path.size() > 1 && SameName(Path[1], "WOW6432Node")) return Path;
  if (!File.FindKey(HKEY_LOCAL_MACHINE, {"Software", "WOW6432Node"})) return Path;
  TRegPath Mapped = Path;
  // {"Software", "Foo"} becomes {"Software", "WOW6432Node", "Foo"}.
  Mapped.insert(Mapped.begin() + 1, "WOW6432Node");
  return Mapped;
}

// Joins little-endian byte pairs up to the first zero unit: 41 00 42 00 00 00 gives "AB". An odd
// last byte is ignored.
std::string ReadUtf16Z(std::string_view Bytes) {
  std::u16string S;
  for (std::size_t I = 0; I + 1 < Bytes.size(); I += 2) {
    const auto U = static_cast<char16_t>(static_cast<unsigned char>(Bytes[I]) |
                                         (static_cast<unsigned char>(Bytes[I + 1]) << 8));
    if (U == 0) break;
    S += U;
  }
  return Utf16ToUtf8(S);
}

[[noreturn]] void SetDataFailed(const std::string& Name, const std::string& Why) {
  throw ERegistryException(Format("Failed to set data for '%s': %s", Name, Why));
}

}  // namespace

struct TRegistry::TResolved {
  // Keeps the tree alive that Key points into.
  std::shared_ptr<const TRegFile> File;
  std::vector<std::string> Path;  // as asked, below the root key
  TRegPath Mapped;                // in the file, after the view
  const TRegKey* Key = nullptr;   // nullptr when missing
};

TRegistry::TRegistry(unsigned AAccess) : TRegistry(DefaultFile(), AAccess) {}

TRegistry::TRegistry(std::string FileName, unsigned AAccess) : FFileName(std::move(FileName)), FAccess(AAccess) {}

TRegistry::~TRegistry() = default;

void TRegistry::SetDefaultFile(const std::string& FileName) {
  const std::lock_guard Lock(GMutex);
  // Loaded before the name is stored, so a file that fails to parse leaves the earlier default in
  // place.
  LoadLocked(FileName);
  GDefaultFile = FileName;
}

std::string TRegistry::DefaultFile() {
  const std::lock_guard Lock(GMutex);
  return GDefaultFile;
}

void TRegistry::SetRootKey(HKEY Value) {
  // The current path is relative to the old root and would name another key under the new one.
  CloseKey();
  FRootKey = Value;
}

// Also affects a key that is already open, because view and rights are tested at each call.
void TRegistry::SetAccess(unsigned Value) { FAccess = Value; }

TRegistry::TResolved TRegistry::Resolve(const std::string& Key) const {
  TResolved R;
  const bool Absolute = !Key.empty() && Key.front() == '\\';
  // With A\B open, "C" resolves to A\B\C, "\C" to C and "" to A\B itself.
  if (!Absolute && FKeyOpen) R.Path = FCurrentPath;
  for (std::string& Name : SplitString(Key, "\\"))
    if (!Name.empty()) R.Path.push_back(std::move(Name));
  R.File = Load(FFileName);
  R.Mapped = MapView(*R.File, FRootKey, R.Path, FAccess);
  R.Key = R.File->FindKey(FRootKey, R.Mapped);
  return R;
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) {
  TResolved R = Resolve(Key);
  if (!R.Key) {
    if (!CanCreate || FFileName.empty() || (FAccess & KEY_CREATE_SUB_KEY) == 0 || RootKeyName(FRootKey).empty())
      return false;
    const std::lock_guard Lock(GMutex);
    try {
      // Loaded and mapped again under the lock: since Resolve the file may have changed, or
      // another thread may have created the key.
      const std::shared_ptr<const TRegFile> File = LoadLocked(FFileName);
      const TRegPath Mapped = MapView(*File, FRootKey, R.Path, FAccess);
      if (!File->FindKey(FRootKey, Mapped)) SaveLocked(FFileName, *File, File->WithKey(FRootKey, Mapped));
    } catch (const EInOutError&) {
      return false;  // as a key the user may not create: not opened
    }
  }
  // The state changes only after everything that can fail, so a failed open keeps the current key.
  FCurrentPath = std::move(R.Path);
  FKeyOpen = true;
  FKeyReadOnly = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& Key) {
  TResolved R = Resolve(Key);
  if (!R.Key) return false;
  FCurrentPath = std::move(R.Path);
  FKeyOpen = true;
  FKeyReadOnly = true;
  return true;
}

void TRegistry::CloseKey() {
  FKeyOpen = false;
  FKeyReadOnly = false;
  FCurrentPath.clear();
}

bool TRegistry::KeyExists(const std::string& Key) const { return Resolve(Key).Key != nullptr; }

std::string TRegistry::CurrentPath() const {
  std::string R;
  for (const std::string& Name : FCurrentPath) R += (R.empty() ? "" : "\\") + Name;
  return R;
}

bool TRegistry::ValueExists(const std::string& Name) const {
  if (!FKeyOpen) return false;
  const TResolved R = Resolve("");
  // The key may have vanished from the file since it was opened; its values then count as missing.
  return R.Key && R.Key->FindValue(Name);
}

std::string TRegistry::ReadString(const std::string& Name) const {
  if (!FKeyOpen) return {};
  const TResolved R = Resolve("");
  const TRegValue* Value = R.Key ? R.Key->FindValue(Name) : nullptr;
  if (!Value) return {};
  if (Value->DataType != REG_SZ && Value->DataType != REG_EXPAND_SZ)
    throw ERegistryException(Format("Invalid data type for '%s'", Name));
  return Value->Quoted ? Value->Data : ReadUtf16Z(Value->Data);
}

void TRegistry::WriteString(const std::string& Name, const std::string& Value) {
  if (!FKeyOpen) SetDataFailed(Name, "no key is open");
  if (FKeyReadOnly || (FAccess & KEY_SET_VALUE) == 0) SetDataFailed(Name, "the key is open for reading only");
  if (FFileName.empty()) SetDataFailed(Name, "no registry file is set");
  const std::lock_guard Lock(GMutex);
  try {
    const std::shared_ptr<const TRegFile> File = LoadLocked(FFileName);
    const TRegPath Mapped = MapView(*File, FRootKey, FCurrentPath, FAccess);
    const TRegKey* Key = File->FindKey(FRootKey, Mapped);
    if (!Key) SetDataFailed(Name, "the key has been deleted");
    const TRegValue* Old = Key->FindValue(Name);
    // An equal value causes no rewrite. One stored as hex or with another type is rewritten, even
    // when its text is the same.
    if (Old && Old->DataType == REG_SZ && Old->Quoted && Old->Data == Value) return;
    const std::string Entry = FormatStringEntry(Name, Value, File->LineEnd());
    SaveLocked(FFileName, *File, File->WithValue(FRootKey, Mapped, Name, Entry));
  } catch (const EInOutError& E) {
    // Callers see file errors as ERegistryException, like the other refusals here.
    SetDataFailed(Name, E.Message());
  }
}

void TRegistry::GetKeyNames(TStrings& Strings) const {
  Strings.Clear();
  for (const std::string& Name : GetKeyNames()) Strings.Add(Name);
}

std::vector<std::string> TRegistry::GetKeyNames() const {
  std::vector<std::string> Names;
  if (!FKeyOpen) return Names;
  const TResolved R = Resolve("");
  if (R.Key)
    for (const auto& [Upper, Key] : R.Key->Keys) Names.push_back(Key->Name);
  return Names;
}
