/*
 * Provides Delphi-style file operations on top of POSIX calls: searching folders, testing, copying
 * and deleting files, and reading or setting their times and contents. A search reads the whole
 * folder at once through Collect, and FindNext then walks that stored list. Most operations report
 * failure through their result, while ReadFileBytes and WriteFileAtomic throw exceptions that
 * carry the error code. Write permission is judged from the mode bits, where a file with no write
 * bit at all counts as read-only. The process start time and a notice handler guarded by a mutex
 * are shared state, used when temporary files left behind are cleared before a write.
 */
#include "RtlFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "RtlException.h"
#include "RtlMasks.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

// The result of one search, sorted, with Next as the index of the entry that FindNext hands out
// next. It is reached through FindHandle, so copies of a TSearchRec share one position.
struct TSearchRecState {
  std::vector<TSearchRec> Entries;
  std::size_t Next = 0;
};

namespace {

namespace fs = std::filesystem;

// Gives local time, as TimePointToDateTime does; FileGetUtcDateTime therefore works from the raw
// stat fields instead.
TDateTime StatTime(const struct stat& St) {
  const auto Tp = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(St.st_mtim.tv_sec) + std::chrono::nanoseconds(St.st_mtim.tv_nsec)));
  return TimePointToDateTime(Tp);
}

bool IsDotName(const std::string& Name) { return Name == "." || Name == ".."; }

// The attributes of Path (named Name in its folder); false when it is gone,
// or with OnlyFilesAndFolders when it is a pipe, socket or device (opening
// a named pipe waits for a writer for ever).
bool EntryInfo(const std::string& Path, const std::string& Name, TSearchRec& Rec, bool OnlyFilesAndFolders = false) {
  struct stat L;
  // lstat comes first because stat would follow a link and hide that it is one. Size, time and
  // mode are then taken from the target.
  if (::lstat(Path.c_str(), &L) != 0) return false;
  struct stat St = L;
  int Attr = 0;
  if (S_ISLNK(L.st_mode)) {
    Attr |= faSymLink;
    if (::stat(Path.c_str(), &St) != 0) St = L;  // a broken link is listed as a file
  }
  // St can still be a link here only when its target could not be read, so broken links pass this
  // test.
  if (OnlyFilesAndFolders && !S_ISDIR(St.st_mode) && !S_ISREG(St.st_mode) && !S_ISLNK(St.st_mode)) return false;
  if (S_ISDIR(St.st_mode)) {
    Attr |= faDirectory;
  } else {
    Attr |= faArchive;
  }
  if ((St.st_mode & 0222) == 0) Attr |= faReadOnly;
  if (!Name.empty() && Name[0] == '.' && !IsDotName(Name)) Attr |= faHidden;
  Rec.Name = Name;
  Rec.Attr = Attr;
  Rec.Size = S_ISDIR(St.st_mode) ? 0 : static_cast<std::int64_t>(St.st_size);
  Rec.Time = StatTime(St);
  return true;
}

// Puts "." and ".." first, then sorts by AnsiCompareText. The final byte comparison gives names
// that it calls equal a fixed order.
bool NameLess(const TSearchRec& A, const TSearchRec& B) {
  const bool DA = IsDotName(A.Name);
  const bool DB = IsDotName(B.Name);
  if (DA != DB) return DA;
  const int C = AnsiCompareText(A.Name, B.Name);
  if (C != 0) return C < 0;
  return A.Name < B.Name;
}

// Lists Dir's entries matching Mask that Attr admits; ERROR_* result.
int Collect(const std::string& Dir, std::string_view Mask, int Attr, bool WithDots, std::vector<TSearchRec>& Out) {
  const std::string Folder = Dir.empty() ? std::string(".") : Dir;
  DIR* D = ::opendir(Folder.c_str());
  if (D == nullptr) return ERROR_PATH_NOT_FOUND;
  // Holds the special attributes the caller did not ask for. With Attr = faDirectory, folders and
  // plain files are listed but hidden entries are not. Read-only, archive and link bits are not in
  // this set, so they never exclude an entry.
  const int ExcludeAttr = ~Attr & (faHidden | faSysFile | faVolumeID | faDirectory);
  const std::string Prefix = IncludeTrailingPathDelimiter(Folder);
  while (struct dirent* E = ::readdir(D)) {
    const std::string Name = E->d_name;
    if (IsDotName(Name) && !WithDots) continue;
    if (!MatchesMask(Name, Mask)) continue;
    TSearchRec Rec;
    // An entry can vanish between readdir and lstat; it is then skipped and the search goes on.
    if (!EntryInfo(Prefix + Name, Name, Rec, true)) continue;
    Rec.ExcludeAttr = ExcludeAttr;
    if ((Rec.Attr & ExcludeAttr) != 0) continue;
    Out.push_back(std::move(Rec));
  }
  ::closedir(D);
  std::sort(Out.begin(), Out.end(), NameLess);
  return Out.empty() ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
}

// Copies the fields one by one and leaves out FindHandle. Assigning the whole record would replace
// F's handle with the unset one of the stored entry and end the search.
void Assign(TSearchRec& F, const TSearchRec& From) {
  F.Name = From.Name;
  F.Size = From.Size;
  F.Attr = From.Attr;
  F.Time = From.Time;
  F.ExcludeAttr = From.ExcludeAttr;
}

std::string ErrorText(int Err) { return std::strerror(Err); }

bool StatOf(const std::string& Name, struct stat& St, bool FollowLink = true) {
  if (Name.empty()) return false;
  return (FollowLink ? ::stat(Name.c_str(), &St) : ::lstat(Name.c_str(), &St)) == 0;
}

mode_t DefaultFileMode() {
  // The process umask, read without changing it.
  std::ifstream In("/proc/self/status");
  std::string Line;
  while (std::getline(In, Line)) {
    if (Line.rfind("Umask:", 0) == 0) {
      try {
        // Base 8 is needed because the value is octal: 0022 gives 0666 & ~0022 = 0644.
        const auto Mask = static_cast<mode_t>(std::stoul(Line.substr(6), nullptr, 8));
        return static_cast<mode_t>(0666 & ~Mask);
      } catch (...) {
        break;
      }
    }
  }
  // Reached when the status file cannot be read, has no such line, or its value does not parse.
  return 0644;
}

}  // namespace

// ------------------------------------------------------------ FindFirst ----
int FindFirst(const std::string& PathWithMask, int Attr, TSearchRec& F) {
  // Drops an earlier search first, so that F holds no old list if this one fails.
  FindClose(F);
  const std::string Dir = ExtractFilePath(PathWithMask);
  const std::string Mask = ExtractFileName(PathWithMask);
  if (Mask.empty()) return ERROR_FILE_NOT_FOUND;
  auto State = std::make_shared<TSearchRecState>();
  const int R = Collect(Dir, Mask, Attr, true, State->Entries);
  if (R != ERROR_SUCCESS) return R;
  // Entry 0 exists, because Collect reports success only for a list that is not empty. Next then
  // starts at 1.
  Assign(F, State->Entries[0]);
  State->Next = 1;
  F.FindHandle = std::move(State);
  return ERROR_SUCCESS;
}

int FindNext(TSearchRec& F) {
  // A missing handle, as after FindClose or a failed FindFirst, is answered like the end of the
  // list.
  if (!F.FindHandle || F.FindHandle->Next >= F.FindHandle->Entries.size()) return ERROR_NO_MORE_FILES;
  Assign(F, F.FindHandle->Entries[F.FindHandle->Next++]);
  return ERROR_SUCCESS;
}

void FindClose(TSearchRec& F) { F.FindHandle.reset(); }

// The result code of Collect is dropped, so a folder that cannot be opened and one without matches
// both give an empty list.
std::vector<TSearchRec> ListDirectory(const std::string& Dir, std::string_view Mask, int Attr) {
  std::vector<TSearchRec> R;
  Collect(Dir, Mask, Attr, false, R);
  return R;
}

int FileGetAttr(const std::string& FileName) {
  TSearchRec Rec;
  // The trailing delimiter is removed for the name, so that ".git/" still yields ".git" and is
  // seen as hidden.
  if (FileName.empty() || !EntryInfo(FileName, ExtractFileName(ExcludeTrailingPathDelimiter(FileName)), Rec))
    return -1;
  return Rec.Attr;
}

// ------------------------------------------------------------- existence ----
bool FileExists(const std::string& FileName, bool FollowLink) {
  struct stat St;
  if (FollowLink) return StatOf(FileName, St) && S_ISREG(St.st_mode);
  if (!StatOf(FileName, St, false)) return false;
  if (S_ISREG(St.st_mode)) return true;
  if (S_ISLNK(St.st_mode)) {
    struct stat T;
    // A link counts as a file unless it leads to a folder, so a broken link exists when links are
    // not followed.
    return !(StatOf(FileName, T) && S_ISDIR(T.st_mode));
  }
  return false;
}

bool DirectoryExists(const std::string& Directory, bool FollowLink) {
  struct stat St;
  return StatOf(Directory, St, FollowLink) && S_ISDIR(St.st_mode);
}

bool FileOrDirectoryExists(const std::string& Name) {
  struct stat St;
  return StatOf(Name, St);
}

bool ForceDirectories(const std::string& Dir) {
  if (Dir.empty()) return false;
  std::error_code Ec;
  fs::create_directories(ExcludeTrailingPathDelimiter(Dir), Ec);
  // create_directories returns false for a folder that is already there, so success is judged by
  // whether the folder exists afterwards.
  return DirectoryExists(Dir);
}

bool CreateDir(const std::string& Dir) { return !Dir.empty() && ::mkdir(Dir.c_str(), 0777) == 0; }

bool RemoveDir(const std::string& Dir) { return !Dir.empty() && ::rmdir(Dir.c_str()) == 0; }

bool DeleteFile(const std::string& FileName) {
  struct stat St;
  // Looks at the link and not its target: deleting a link removes the link alone, whatever the
  // mode of the target.
  if (!StatOf(FileName, St, false)) return false;
  if (S_ISDIR(St.st_mode)) return false;
  if (!S_ISLNK(St.st_mode) && (St.st_mode & 0222) == 0) return false;  // read-only, as on Windows
  return ::unlink(FileName.c_str()) == 0;
}

bool RenameFile(const std::string& OldName, const std::string& NewName) {
  struct stat St;
  if (OldName.empty() || NewName.empty() || !StatOf(OldName, St, false)) return false;
  // rename would silently replace an existing target. The link itself is examined, so a broken
  // link also counts as a name in use.
  if (StatOf(NewName, St, false)) return false;
  return ::rename(OldName.c_str(), NewName.c_str()) == 0;
}

bool CopyFile(const std::string& Src, const std::string& Dst, bool FailIfExists) {
  struct stat S, D;
  if (!StatOf(Src, S) || !S_ISREG(S.st_mode) || Dst.empty()) return false;
  if (StatOf(Dst, D)) {
    if (FailIfExists || !S_ISREG(D.st_mode) || (D.st_mode & 0222) == 0) return false;
    // The same device and inode mean that both names lead to one file, for example through a hard
    // link; copying it onto itself is refused.
    if (D.st_dev == S.st_dev && D.st_ino == S.st_ino) return false;
  }
  std::error_code Ec;
  fs::copy_file(Src, Dst, fs::copy_options::overwrite_existing, Ec);
  if (Ec) return false;
  ::chmod(Dst.c_str(), S.st_mode & 07777);
  // Carries over the source's modification time and leaves the access time alone. The results of
  // setting mode and time are not checked: true means that the contents were copied.
  const struct timespec Times[2] = {{0, UTIME_OMIT}, S.st_mtim};
  ::utimensat(AT_FDCWD, Dst.c_str(), Times, 0);
  return true;
}

std::int64_t FileSize(const std::string& FileName) {
  struct stat St;
  if (!StatOf(FileName, St) || S_ISDIR(St.st_mode)) return -1;
  return static_cast<std::int64_t>(St.st_size);
}

// ------------------------------------------------------------- dates ----
bool FileAge(const std::string& FileName, TDateTime& FileDateTime) { return FileGetDateTime(FileName, FileDateTime); }

bool FileGetDateTime(const std::string& FileName, TDateTime& FileDateTime) {
  struct stat St;
  if (!StatOf(FileName, St)) return false;
  FileDateTime = StatTime(St);
  return true;
}

bool FileGetUtcDateTime(const std::string& FileName, TDateTime& FileDateTime) {
  struct stat St;
  if (!StatOf(FileName, St)) return false;
  // tv_nsec counts forward even before 1970, so tv_sec -1 with 500000000 ns gives -1000 + 500 =
  // -500 ms.
  const std::int64_t Ms = static_cast<std::int64_t>(St.st_mtim.tv_sec) * 1000 + St.st_mtim.tv_nsec / 1000000;
  FileDateTime = IncMilliSecond(UnixDateDelta, Ms);
  return true;
}

namespace {
bool SetMTime(const std::string& FileName, std::chrono::system_clock::time_point Tp) {
  if (FileName.empty()) return false;
  const auto Ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Tp.time_since_epoch()).count();
  struct timespec Times[2];
  Times[0].tv_sec = 0;
  Times[0].tv_nsec = UTIME_OMIT;
  Times[1].tv_sec = static_cast<time_t>(Ns / 1000000000);
  Times[1].tv_nsec = static_cast<long>(Ns % 1000000000);
  // Division truncates toward zero, but tv_nsec must lie in 0..999999999. For -1500000000 ns the
  // parts are -1 and -500000000, which become -2 s and 500000000 ns.
  if (Times[1].tv_nsec < 0) {
    Times[1].tv_nsec += 1000000000;
    --Times[1].tv_sec;
  }
  return ::utimensat(AT_FDCWD, FileName.c_str(), Times, 0) == 0;
}
}  // namespace

bool FileSetDateTime(const std::string& FileName, TDateTime LocalDateTime) {
  return SetMTime(FileName, DateTimeToTimePoint(LocalDateTime));
}

bool FileSetUtcDateTime(const std::string& FileName, TDateTime UtcDateTime) {
  // MilliSecondsBetween is never negative, so the sign for times before 1970 is put back here:
  // 25568.5 gives -43200000.
  const std::int64_t Ms = MilliSecondsBetween(UtcDateTime, UnixDateDelta) * (UtcDateTime < UnixDateDelta ? -1 : 1);
  return SetMTime(FileName, std::chrono::system_clock::time_point(std::chrono::milliseconds(Ms)));
}

// ------------------------------------------------------------- read-only ----
bool FileIsReadOnly(const std::string& FileName) {
  struct stat St;
  return StatOf(FileName, St) && (St.st_mode & 0222) == 0;
}

bool FileSetReadOnly(const std::string& FileName, bool ReadOnly) {
  struct stat St;
  if (!StatOf(FileName, St)) return false;
  // Setting read-only clears the three write bits; clearing it gives write permission back to the
  // owner alone. Thus 0664 becomes 0444 and then 0644.
  const mode_t Mode = ReadOnly ? (St.st_mode & 07555) : ((St.st_mode & 07777) | 0200);
  return ::chmod(FileName.c_str(), Mode) == 0;
}

// ------------------------------------------------------------- contents ----
std::string ReadFileBytes(const std::string& FileName) {
  // Non-blocking, so that a named pipe cannot hold the open; only regular
  // files are read.
  const int Fd = FileName.empty() ? -1 : ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (Fd < 0) {
    // With an empty name open was not called, so errno says nothing about it and ENOENT is used.
    const int Err = FileName.empty() ? ENOENT : errno;
    throw EFOpenError("Cannot open file \"" + FileName + "\". " + ErrorText(Err), Err);
  }
  // Zeroed so that the folder test below reads a defined mode when fstat itself fails; the error
  // is then EINVAL.
  struct stat St {};
  if (::fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode)) {
    const int Err = S_ISDIR(St.st_mode) ? EISDIR : EINVAL;
    ::close(Fd);
    throw EFOpenError("Cannot open file \"" + FileName + "\". " +
                          (Err == EISDIR ? ErrorText(Err) : std::string("Not a regular file")),
                      Err);
  }
  ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
  std::string R;
  char Buf[65536];
  // Reads until read returns 0 and does not rely on the size from fstat, so a file that grows
  // meanwhile is still read to its end.
  for (;;) {
    const ssize_t N = ::read(Fd, Buf, sizeof Buf);
    if (N < 0) {
      if (errno == EINTR) continue;
      // Saved before close, which may change errno.
      const int Err = errno;
      ::close(Fd);
      throw EFOpenError("Cannot read file \"" + FileName + "\". " + ErrorText(Err), Err);
    }
    if (N == 0) break;
    R.append(Buf, static_cast<std::size_t>(N));
  }
  ::close(Fd);
  return R;
}

namespace {
// When this process started: temporary files older than that are no write
// of this run.
const struct timespec GRunStart = [] {
  struct timespec Now {};
  ::clock_gettime(CLOCK_REALTIME, &Now);
  return Now;
}();

// Guards GNoticeHandler, both when it is replaced and while it runs.
std::mutex GNoticeLock;
std::function<void(const std::string&)> GNoticeHandler;

// Accepts the prefix followed by exactly six letters or digits, the pattern WriteFileAtomic asks
// mkostemp for. For "a.txt" the prefix is ".a.txt.", so ".a.txt.Ab12Cd" matches and ".a.txt.bak"
// does not.
bool IsTemporaryName(const std::string& Name, const std::string& Prefix) {
  if (Name.size() != Prefix.size() + 6 || Name.compare(0, Prefix.size(), Prefix) != 0) return false;
  for (std::size_t I = Prefix.size(); I < Name.size(); ++I)
    if (!std::isalnum(static_cast<unsigned char>(Name[I]))) return false;
  return true;
}
}  // namespace

void SetFileNoticeHandler(std::function<void(const std::string&)> Handler) {
  const std::lock_guard Lock(GNoticeLock);
  GNoticeHandler = std::move(Handler);
}

void RemoveStaleTemporaries(const std::string& Path) {
  const std::string Dir = ExtractFilePath(Path);
  const std::string Prefix = "." + ExtractFileName(Path) + ".";
  // Without a file name the prefix is just "..", which names no particular target.
  if (Prefix.size() <= 2) return;
  DIR* D = ::opendir(Dir.empty() ? "." : Dir.c_str());
  if (!D) return;
  // Paths are gathered first and deleted after closedir, so the folder is not changed while it is
  // being read.
  std::vector<std::string> Stale;
  while (struct dirent* E = ::readdir(D)) {
    const std::string Name = E->d_name;
    if (!IsTemporaryName(Name, Prefix)) continue;
    struct stat St;
    const std::string Full = Dir + Name;
    // Leaves links, folders and files of other users alone; lstat keeps a link from being judged
    // by its target.
    if (::lstat(Full.c_str(), &St) != 0 || !S_ISREG(St.st_mode) || St.st_uid != ::geteuid()) continue;
    // Seconds decide first and nanoseconds break a tie. With a start at 100.5 s, a file from 100.4
    // s is stale and one from 100.6 s is kept.
    const bool Older = St.st_mtim.tv_sec < GRunStart.tv_sec ||
                       (St.st_mtim.tv_sec == GRunStart.tv_sec && St.st_mtim.tv_nsec < GRunStart.tv_nsec);
    if (Older) Stale.push_back(Full);
  }
  ::closedir(D);
  for (const std::string& Full : Stale) {
    if (::unlink(Full.c_str()) != 0) continue;
    // The lock is held during the call and is not recursive, so a handler must not call
    // SetFileNoticeHandler.
    const std::lock_guard Lock(GNoticeLock);
    if (GNoticeHandler) GNoticeHandler("Removed \"" + Full + "\", a temporary file left by an earlier run");
  }
}

// Writes a temporary file beside the target and renames it over Path, so a reader sees either the
// old contents or the new. Any failure before the rename removes the temporary file and leaves the
// target as it was.
void WriteFileAtomic(const std::string& Path, std::string_view Bytes) {
  // Always throws, so the code after a call to Fail or Abandon is not reached. The error is passed
  // by value, which keeps it intact while close and unlink run.
  auto Fail = [&](int Err) {
    throw EFCreateError("Cannot create file \"" + Path + "\". " + ErrorText(Err), Err);
  };
  if (Path.empty()) Fail(ENOENT);
  struct stat Old;
  const bool Exists = StatOf(Path, Old);
  if (Exists && S_ISDIR(Old.st_mode)) Fail(EISDIR);
  if (Exists && (Old.st_mode & 0222) == 0) Fail(EACCES);  // read-only, as on Windows
  RemoveStaleTemporaries(Path);
  const std::string Dir = ExtractFilePath(Path);
  // The temporary file is in the target's folder because rename cannot cross file systems.
  std::string Tmp = (Dir.empty() ? std::string("./") : Dir) + "." + ExtractFileName(Path) + ".XXXXXX";
  // mkostemp replaces the X characters in place, so it needs a writable buffer ending in a null;
  // the chosen name is copied back to Tmp.
  std::vector<char> Buf(Tmp.begin(), Tmp.end());
  Buf.push_back('\0');
  const int Fd = ::mkostemp(Buf.data(), O_CLOEXEC);
  if (Fd < 0) Fail(errno);
  Tmp = Buf.data();
  auto Abandon = [&](int Err) {
    ::close(Fd);
    ::unlink(Tmp.c_str());
    Fail(Err);
  };
  std::size_t Done = 0;
  // write may accept fewer bytes than asked, so the loop continues from Done.
  while (Done < Bytes.size()) {
    const ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0) {
      if (errno == EINTR) continue;
      Abandon(errno);
    }
    Done += static_cast<std::size_t>(N);
  }
  // mkostemp creates the file for its owner alone, so the mode is set here: that of the file being
  // replaced, or the default for a new one.
  if (::fchmod(Fd, Exists ? (Old.st_mode & 07777) : DefaultFileMode()) != 0) Abandon(errno);
  // The data must reach the disk before the rename; otherwise a crash could leave the final name
  // on incomplete contents.
  if (::fsync(Fd) != 0) Abandon(errno);
  // Abandon is not used from here on, because it would close the descriptor a second time.
  if (::close(Fd) != 0) {
    const int Err = errno;
    ::unlink(Tmp.c_str());
    Fail(Err);
  }
  if (::rename(Tmp.c_str(), Path.c_str()) != 0) {
    const int Err = errno;
    ::unlink(Tmp.c_str());
    Fail(Err);
  }
  // Syncing the folder makes the rename itself durable. A failure here is ignored, since the new
  // file is already in place.
  const int DirFd = ::open(Dir.empty() ? "." : Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DirFd >= 0) {
    ::fsync(DirFd);
    ::close(DirFd);
  }
}
