#pragma once
// Files and folders with the Windows rules the packages expect, on Linux:
// hidden = the name starts with '.'; no file is a system file; read-only =
// no write permission bit set. As on Windows, a read-only file cannot be
// deleted (DeleteFile), overwritten (CopyFile, WriteFileAtomic) or
// replaced, whoever the user is.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "RtlDateTime.h"

// File attributes (Delphi's values).
inline constexpr int faReadOnly = 0x00000001;
inline constexpr int faHidden = 0x00000002;   // name starts with '.' (not "." and "..")
inline constexpr int faSysFile = 0x00000004;  // never set
inline constexpr int faVolumeID = 0x00000008;
inline constexpr int faDirectory = 0x00000010;
inline constexpr int faArchive = 0x00000020;  // set on every regular file
inline constexpr int faNormal = 0x00000080;
inline constexpr int faSymLink = 0x00000400;  // the entry is a symbolic link (its target decides the rest)
inline constexpr int faAnyFile = 0x000001FF;

// FindFirst / FindNext results (Windows error codes, as Delphi returns them).
inline constexpr int ERROR_SUCCESS = 0;
inline constexpr int ERROR_FILE_NOT_FOUND = 2;
inline constexpr int ERROR_PATH_NOT_FOUND = 3;
inline constexpr int ERROR_NO_MORE_FILES = 18;

struct TSearchRecState;  // the listing being walked

struct TSearchRec {
  std::string Name;      // the entry's name, without folder
  std::int64_t Size = 0; // 0 for folders
  int Attr = 0;
  TDateTime Time = 0;    // last modification, local
  int ExcludeAttr = 0;
  std::shared_ptr<TSearchRecState> FindHandle;
};

// PathWithMask is "folder/mask" (or only a mask, in the current folder).
// Entries whose name matches the mask (MatchesMask) are listed, sorted by
// name ignoring case, "." and ".." first; as Delphi, normal files are always
// listed, while folders, hidden and system entries only when Attr asks for
// faDirectory, faHidden, faSysFile. "." and ".." are listed (as folders) when
// the mask matches them, so "folder/*" with faDirectory lists them.
// Returns 0, ERROR_FILE_NOT_FOUND (nothing matches) or ERROR_PATH_NOT_FOUND.
int FindFirst(const std::string& PathWithMask, int Attr, TSearchRec& F);
int FindNext(TSearchRec& F);  // 0 or ERROR_NO_MORE_FILES
void FindClose(TSearchRec& F);

// All entries of Dir matching Mask that Attr admits (rules of FindFirst),
// without "." and "..", sorted by name ignoring case. Empty when Dir is
// missing.
std::vector<TSearchRec> ListDirectory(const std::string& Dir, std::string_view Mask = "*",
                                      int Attr = faAnyFile);

// The attributes of an existing entry (-1 when missing).
int FileGetAttr(const std::string& FileName);

bool FileExists(const std::string& FileName, bool FollowLink = true);  // regular files only
bool DirectoryExists(const std::string& Directory, bool FollowLink = true);
bool FileOrDirectoryExists(const std::string& Name);
// Creates Dir and its missing parents; true when it exists afterwards.
bool ForceDirectories(const std::string& Dir);
bool CreateDir(const std::string& Dir);   // the parent must exist
bool RemoveDir(const std::string& Dir);   // empty folders only
// A file (or a link), not a folder; false when missing or read-only.
bool DeleteFile(const std::string& FileName);
// Fails when NewName exists (as Windows' MoveFile); works for folders too.
bool RenameFile(const std::string& OldName, const std::string& NewName);
// Copies contents, permission bits and modification time. With
// FailIfExists an existing Dst fails; a read-only Dst always fails.
bool CopyFile(const std::string& Src, const std::string& Dst, bool FailIfExists);
// -1 when the file is missing.
std::int64_t FileSize(const std::string& FileName);

// Modification time of a file or folder, local time; false when missing.
bool FileAge(const std::string& FileName, TDateTime& FileDateTime);
bool FileGetDateTime(const std::string& FileName, TDateTime& FileDateTime);
bool FileGetUtcDateTime(const std::string& FileName, TDateTime& FileDateTime);
bool FileSetDateTime(const std::string& FileName, TDateTime LocalDateTime);
bool FileSetUtcDateTime(const std::string& FileName, TDateTime UtcDateTime);

bool FileIsReadOnly(const std::string& FileName);
// Read-only clears every write bit; writable sets the owner's write bit.
bool FileSetReadOnly(const std::string& FileName, bool ReadOnly);

// The whole file as bytes; raises EFOpenError (an EInOutError) naming the file.
std::string ReadFileBytes(const std::string& FileName);
// Writes through a temporary file in the same folder, fsync, rename; keeps
// the permission bits of a file it replaces. Raises EFCreateError (an
// EInOutError) naming the file, also when Path is a read-only file.
void WriteFileAtomic(const std::string& Path, std::string_view Bytes);

// Removes the temporary files that a killed run left while writing Path:
// regular files of this user named "." + name + "." and six letters or
// digits (mkstemp's pattern) beside it, modified before this process
// started. WriteFileAtomic calls it; each removal is told to the handler.
void RemoveStaleTemporaries(const std::string& Path);
// The handler of those notices (a line for the log); nullptr for none.
void SetFileNoticeHandler(std::function<void(const std::string&)> Handler);
