/*
 * Files and memory behind one stream interface, with errno values turned into HRESULTs. A file
 * opened with STGM_CREATE is written to a temporary beside its target: small writes gather in
 * FPending, a background thread may start the disk's work early, and Commit renames the result
 * into place. Closing without Commit discards the temporary and leaves the target as it was. Other
 * files are written in place without gathering. Calls that depend on the file's position or size
 * flush the gathered bytes first.
 */
#include "Imapi2Stream.h"
#include "Imapi2Tuning.h"
#include "RtlFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <utility>

namespace {

HRESULT HResultFromErrno(int Error, const std::string& FileName) {
  switch (Error) {
    case ENOENT: {
      std::error_code Ec;
      const std::filesystem::path Parent = std::filesystem::path(FileName).parent_path();
      // ENOENT covers two cases: for "a/b.iso" a missing "a" gives path not found, an existing "a"
      // gives file not found. A name without a parent gives file not found.
      if (!Parent.empty() && !std::filesystem::is_directory(Parent, Ec)) return HRESULT_PATH_NOT_FOUND;
      return HRESULT_FILE_NOT_FOUND;
    }
    case ENOTDIR:
      return HRESULT_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
      return HRESULT_ACCESS_DENIED;
    case EROFS:
      return HRESULT_WRITE_PROTECT;
    case EWOULDBLOCK:
    case ETXTBSY:
    case EBUSY:
      return HRESULT_SHARING_VIOLATION;
    case ENOSPC:
      return HRESULT_DISK_FULL;
    case ENOMEM:
      return E_OUTOFMEMORY;
    case ENXIO:  // a named pipe without a reader, a device without its unit
      return HRESULT_CANT_ACCESS_FILE;
    default:
      return E_FAIL;
  }
}

// The error is passed in as a value because the calls made here may change errno before the text
// is built.
[[noreturn]] void RaiseFileError(int Error, const std::string& FileName) {
  const HRESULT Code = HResultFromErrno(Error, FileName);
  OleError(Code, HResultMessage(Code) + " (" + FileName + ": " + std::strerror(Error) + ")");
}

int OpenFile(const std::string& FileName, int Flags, mode_t Mode = 0) {
  int Handle;
  do {
    // O_CLOEXEC keeps the handle, and with it any flock taken on it, from passing to a program
    // this process executes.
    Handle = ::open(FileName.c_str(), Flags | O_CLOEXEC, Mode);
  } while (Handle < 0 && errno == EINTR);
  return Handle;
}

using ImageTuning::WriteGather;
using ImageTuning::WritebackStep;

// The mode a new file gets from the process umask, read without changing it.
mode_t NewFileMode() {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line)) {
    if (Line.rfind("Umask:", 0) != 0) continue;
    try {
      // The field is octal: a umask of 0022 gives 0666 & ~0022 = 0644. A value that cannot be
      // parsed leads to the fallback below.
      return static_cast<mode_t>(0666 & ~std::stoul(Line.substr(6), nullptr, 8));
    } catch (const std::exception&) {
      break;
    }
  }
  return 0644;
}

// A shared (deny-write) or exclusive (writer) advisory lock.
bool TryLock(int Handle, bool Exclusive) {
  // LOCK_NB makes a conflict fail at once instead of waiting. The lock belongs to the open file,
  // so closing the handle releases it.
  return ::flock(Handle, (Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
}

}  // namespace

// Starts the disk's writing of a file's bytes on a thread of its own: the
// start may wait for the disk, the writer does not. Errors are the sync's.
class TImapiFileStream::TWriteback {
public:
  // The handle is borrowed: this object must be destroyed before the stream closes it, or the
  // thread could act on a closed or reused descriptor.
  explicit TWriteback(int Handle) : FHandle(Handle), FThread([this] {
    SetThreadName("km-writeback");
    Run();
  }) {}
  ~TWriteback() {
    {
      std::lock_guard Guard(FLock);
      FStop = true;
    }
    FChanged.notify_one();
    FThread.join();
  }
  TWriteback(const TWriteback&) = delete;
  TWriteback& operator=(const TWriteback&) = delete;

  // Takes the running total, not an increment, so calls made while the thread is busy merge into
  // one later start.
  void Written(std::uint64_t Total) {
    {
      std::lock_guard Guard(FLock);
      FWritten = Total;
    }
    FChanged.notify_one();
  }

private:
  void Run() {
    std::unique_lock Guard(FLock);
    std::uint64_t Started = 0;
    for (;;) {
      // Counted from the total at the last start, not from fixed multiples: if that total was 2.5
      // steps, the next start comes at 3.5 steps.
      FChanged.wait(Guard, [&] { return FStop || FWritten >= Started + WritebackStep; });
      if (FStop) return;
      Started = FWritten;
      // The lock is released for the call below, since it can block and Written would then hold up
      // the writer.
      Guard.unlock();
      ::sync_file_range(FHandle, 0, 0, SYNC_FILE_RANGE_WRITE);
      Guard.lock();
    }
  }

  int FHandle;
  std::mutex FLock;
  std::condition_variable FChanged;
  std::uint64_t FWritten = 0;
  bool FStop = false;
  std::thread FThread;  // last: starts once the rest is set
};

// Computes the new position without moving anything. With a size of 100, an offset of -30 from the
// end gives 70 and -101 raises; a target beyond the end is accepted.
std::uint64_t StreamSeekTarget(std::uint64_t Position, std::uint64_t Size, std::int64_t Offset,
                               TStreamSeekOrigin Origin) {
  std::int64_t Base;
  switch (Origin) {
    case STREAM_SEEK_SET:
      Base = 0;
      break;
    case STREAM_SEEK_CUR:
      Base = static_cast<std::int64_t>(Position);
      break;
    case STREAM_SEEK_END:
      Base = static_cast<std::int64_t>(Size);
      break;
    default:
      OleError(STG_E_INVALIDFUNCTION);
  }
  const std::int64_t Target = Base + Offset;
  if (Target < 0) OleError(STG_E_INVALIDFUNCTION, "Seek before the start of the stream.");
  return static_cast<std::uint64_t>(Target);
}

// ---- TFileSnapshot ----

TFileSnapshot TFileSnapshot::Of(const struct stat& Info) {
  TFileSnapshot Snapshot;
  Snapshot.Device = static_cast<std::uint64_t>(Info.st_dev);
  Snapshot.Inode = static_cast<std::uint64_t>(Info.st_ino);
  Snapshot.Size = static_cast<std::uint64_t>(Info.st_size);
  Snapshot.Modified = Info.st_mtim;
  Snapshot.Changed = Info.st_ctim;
  return Snapshot;
}

// The change time is compared too, because a program can set the modification time back after an
// edit but the change time moves when it does.
bool TFileSnapshot::operator==(const TFileSnapshot& Other) const {
  const auto Same = [](const std::timespec& A, const std::timespec& B) {
    return A.tv_sec == B.tv_sec && A.tv_nsec == B.tv_nsec;
  };
  return SameFile(Other) && Size == Other.Size && Same(Modified, Other.Modified) && Same(Changed, Other.Changed);
}

// An empty result means unchanged. Replacement is tested before size, so a different file of
// another length is reported as replaced, not as resized.
std::string SourceChange(const TFileSnapshot& Selected, const TFileSnapshot& Now) {
  if (Now == Selected) return {};
  if (!Selected.SameFile(Now)) return "was replaced after it was selected";
  if (Now.Size != Selected.Size)
    return "changed size after it was selected (" + std::to_string(Selected.Size) + " bytes, now " +
           std::to_string(Now.Size) + ")";
  return "changed after it was selected (its modification or change time moved)";
}

std::string SourceChange(const TFileSnapshot& Selected, const struct stat& Now) {
  // The file type has to be tested here, because a snapshot does not carry the mode.
  if (!S_ISREG(Now.st_mode)) return "is no longer a regular file";
  return SourceChange(Selected, TFileSnapshot::Of(Now));
}

std::string SourceGave(const TFileSnapshot& Selected, std::uint64_t Bytes) {
  return "gave " + std::to_string(Bytes) + " bytes where its size is " + std::to_string(Selected.Size);
}

// ---- TImapiFileStream ----

TImapiFileStream::~TImapiFileStream() { Close(); }

// The order matters: the writeback thread is joined before its handle is closed, and the lock on
// the old target goes last, after the temporary is removed. Gathered bytes are dropped, not
// written. Each member is reset, so a second call does nothing.
void TImapiFileStream::Close() noexcept {
  FWriteback.reset();
  if (FHandle >= 0) ::close(FHandle);
  FHandle = -1;
  FPending.clear();
  if (!FTempName.empty()) ::unlink(FTempName.c_str());
  FTempName.clear();
  if (FLockHandle >= 0) ::close(FLockHandle);
  FLockHandle = -1;
}

std::shared_ptr<TImapiFileStream> TImapiFileStream::Open(const std::string& FileName, std::uint32_t Mode) {
  const std::uint32_t Access = Mode & 0x3;
  const bool Create = (Mode & STGM_CREATE) != 0;
  // The low two bits hold read, write or read-write, and 3 is none of them. Creating needs write
  // access.
  if (Access == 0x3 || (Create && Access == STGM_READ)) OleError(E_INVALIDARG, "Unsupported stream mode.");
  if (FileName.empty()) OleError(HRESULT_FILE_NOT_FOUND);

  std::shared_ptr<TImapiFileStream> Stream(new TImapiFileStream());
  Stream->FFileName = FileName;
  Stream->FReadable = Access != STGM_WRITE;
  Stream->FWritable = Access != STGM_READ;
  const bool DenyWrite = (Mode & (STGM_SHARE_DENY_WRITE | STGM_SHARE_EXCLUSIVE)) != 0;

  if (!Create) {
    // Without waiting: a named pipe in a file's place would wait for its
    // other side. Regular files read and write as they would without it.
    const int Flags = Access == STGM_READ ? O_RDONLY : (Access == STGM_WRITE ? O_WRONLY : O_RDWR);
    Stream->FHandle = OpenFile(FileName, Flags | O_NONBLOCK);
    if (Stream->FHandle < 0) RaiseFileError(errno, FileName);
    // A writer locks exclusively even without a sharing flag, and a reader that denies writing
    // takes a shared lock. A plain reader takes no lock, so a writer does not stop it.
    const bool Exclusive = Stream->FWritable || (Mode & STGM_SHARE_EXCLUSIVE) != 0;
    if ((DenyWrite || Stream->FWritable) && !TryLock(Stream->FHandle, Exclusive))
      RaiseFileError(EWOULDBLOCK, FileName);
    // Looked at once the lock is held: the size a deny-write reader takes.
    struct stat Info {};
    if (::fstat(Stream->FHandle, &Info) != 0) RaiseFileError(errno, FileName);
    if (S_ISDIR(Info.st_mode)) RaiseFileError(EISDIR, FileName);
    if (!S_ISREG(Info.st_mode))
      OleError(HRESULT_CANT_ACCESS_FILE, HResultMessage(HRESULT_CANT_ACCESS_FILE) + " (" + FileName + ")");
    Stream->FOpened = TFileSnapshot::Of(Info);
    return Stream;
  }

  // Creating: keep readers that deny writing from being overrun, then write
  // beside the target (whatever it is: a pipe there is not waited on).
  const int Existing = OpenFile(FileName, O_RDONLY | O_NONBLOCK);
  if (Existing >= 0) {
    // Stored before the lock is tried, so that the destructor closes it if the lock is refused.
    // Once taken, the lock is held until Close and keeps out deny-write readers of the old file.
    Stream->FLockHandle = Existing;
    if (!TryLock(Existing, true)) RaiseFileError(EWOULDBLOCK, FileName);
  }
  const std::filesystem::path Target(FileName);
  RemoveStaleTemporaries(FileName);  // leftovers of a killed run, named as below
  // The same directory keeps the rename in Commit within one file system, where it replaces the
  // target in one step. For "out/disc.iso" the pattern is "out/.disc.iso.XXXXXX", whose last six
  // characters mkostemp fills in.
  std::string Template = (Target.parent_path() / ("." + Target.filename().string() + ".XXXXXX")).string();
  Stream->FHandle = ::mkostemp(Template.data(), O_CLOEXEC);
  if (Stream->FHandle < 0) RaiseFileError(errno, FileName);
  // Recorded at once, so that a failure in the steps below still removes the file through Close.
  Stream->FTempName = Template;
  // An image that replaces another keeps its mode; a new one follows the umask.
  struct stat Old {};
  // mkostemp creates files readable and writable by the owner alone, so the mode has to be set
  // explicitly. The mask keeps the permission bits and strips the file type.
  const mode_t FileMode = ::stat(FileName.c_str(), &Old) == 0 ? (Old.st_mode & 07777) : NewFileMode();
  if (::fchmod(Stream->FHandle, FileMode) != 0) RaiseFileError(errno, FileName);
  return Stream;
}

std::size_t TImapiFileStream::Read(void* Buffer, std::size_t Count) {
  if (!FReadable || FHandle < 0) OleError(STG_E_ACCESSDENIED);
  // Gathered bytes belong before the current position; reading without writing them out would
  // start too early in the file.
  Flush();
  auto* Bytes = static_cast<char*>(Buffer);
  std::size_t Done = 0;
  while (Done < Count) {
    const ssize_t Got = ::read(FHandle, Bytes + Done, Count - Done);
    if (Got < 0) {
      if (errno == EINTR) continue;
      OleError(STG_E_READFAULT, HResultMessage(STG_E_READFAULT) + " (" + FFileName + ": " + std::strerror(errno) + ")");
    }
    // End of file is the one case in which fewer bytes than asked for are returned without an
    // error.
    if (Got == 0) break;
    Done += static_cast<std::size_t>(Got);
  }
  return Done;
}

// Count is returned for gathered bytes too, although they are not yet in the file; a failure to
// write them surfaces at a later call that flushes.
std::size_t TImapiFileStream::Write(const void* Buffer, std::size_t Count) {
  if (!FWritable || FHandle < 0) OleError(STG_E_ACCESSDENIED);
  const auto* Bytes = static_cast<const char*>(Buffer);
  if (FTempName.empty()) {  // a file written in place, or one already committed
    WriteOut(Bytes, Count);
    return Count;
  }
  // Flushing first keeps the bytes in order. With WriteGather - 10 bytes pending, a write of 10
  // fills the buffer exactly and stays there, while a write of 11 flushes the old bytes first.
  if (FPending.size() + Count > WriteGather) Flush();
  if (Count >= WriteGather) {
    WriteOut(Bytes, Count);
    Written(Count);
  } else {
    // Reserved on first use, so streams that never gather do not pay for the buffer.
    if (FPending.capacity() < WriteGather) FPending.reserve(WriteGather);
    FPending.append(Bytes, Count);
  }
  return Count;
}

// The kernel may take only part of a request, so the loop continues from what was accepted. A full
// disk gets its own code, so that callers can tell it from other write faults.
void TImapiFileStream::WriteOut(const char* Bytes, std::size_t Count) {
  std::size_t Done = 0;
  while (Done < Count) {
    const ssize_t Put = ::write(FHandle, Bytes + Done, Count - Done);
    if (Put < 0) {
      if (errno == EINTR) continue;
      const int Error = errno;
      const HRESULT Code = Error == ENOSPC ? HRESULT_DISK_FULL : STG_E_WRITEFAULT;
      OleError(Code, HResultMessage(Code) + " (" + FFileName + ": " + std::strerror(Error) + ")");
    }
    Done += static_cast<std::size_t>(Put);
  }
}

void TImapiFileStream::Flush() {
  if (FPending.empty()) return;
  try {
    WriteOut(FPending.data(), FPending.size());
  } catch (...) {
    FPending.clear();  // the bytes are lost: no later call writes them after others
    throw;
  }
  // Counted only after the write succeeded, and before the clear that would make the size zero.
  Written(FPending.size());
  FPending.clear();
}

void TImapiFileStream::Written(std::size_t Count) {
  FWrittenBytes += Count;
  // Only a file that replaces another is synced at Commit.
  if (FLockHandle < 0 || FWrittenBytes < WritebackStep) return;
  // The thread is created when the total first reaches a step, so small files never start one.
  if (!FWriteback) FWriteback = std::make_unique<TWriteback>(FHandle);
  FWriteback->Written(FWrittenBytes);
}

std::uint64_t TImapiFileStream::Seek(std::int64_t Offset, TStreamSeekOrigin Origin) {
  if (FHandle < 0) OleError(STG_E_ACCESSDENIED);
  // Before this, the kernel's position lacks the gathered bytes, and an offset from the current
  // position would be taken from the wrong place.
  Flush();
  const off_t Current = ::lseek(FHandle, 0, SEEK_CUR);
  const std::uint64_t Target =
      StreamSeekTarget(static_cast<std::uint64_t>(Current), Stat().Size, Offset, Origin);
  if (::lseek(FHandle, static_cast<off_t>(Target), SEEK_SET) < 0) OleError(STG_E_INVALIDFUNCTION);
  return Target;
}

TFileSnapshot TImapiFileStream::Snapshot() {
  if (FHandle < 0) OleError(STG_E_ACCESSDENIED);
  // Writing the gathered bytes moves the size and times, so a snapshot taken before it would soon
  // differ from the file.
  Flush();
  struct stat Info {};
  if (::fstat(FHandle, &Info) != 0) OleError(STG_E_READFAULT);
  return TFileSnapshot::Of(Info);
}

TStatStg TImapiFileStream::Stat() {
  if (FHandle < 0) OleError(STG_E_ACCESSDENIED);
  Flush();
  struct stat Info {};
  if (::fstat(FHandle, &Info) != 0) OleError(STG_E_READFAULT);
  return TStatStg{FFileName, static_cast<std::uint64_t>(Info.st_size)};
}

// Does nothing for a file written in place or already committed, so repeating it is harmless. If
// any step raises, FTempName is still set and Close removes the temporary, leaving the target
// untouched.
void TImapiFileStream::Commit() {
  if (FHandle < 0 || FTempName.empty()) return;
  Flush();
  // Joins the thread first; the sync below covers whatever it had not started.
  FWriteback.reset();
  // The file is on disk before it replaces an older one; a new file does
  // not wait for the disk (a crash cannot cost an older file then).
  const bool Replaces = FLockHandle >= 0 || ::access(FFileName.c_str(), F_OK) == 0;
  if (Replaces && ::fsync(FHandle) != 0)
    OleError(STG_E_WRITEFAULT, HResultMessage(STG_E_WRITEFAULT) + " (" + FFileName + ")");
  if (::rename(FTempName.c_str(), FFileName.c_str()) != 0) RaiseFileError(errno, FFileName);
  // An empty name tells Close to leave the file alone and makes later writes go straight to it.
  FTempName.clear();
}

// ---- TImapiMemoryStream ----

TImapiMemoryStream::TImapiMemoryStream(std::string Bytes) : FBytes(std::move(Bytes)) {}

std::size_t TImapiMemoryStream::Read(void* Buffer, std::size_t Count) {
  // Seek may have put the position beyond the end; without this test the subtraction below would
  // wrap to a huge count.
  if (FPosition >= FBytes.size()) return 0;
  const std::size_t Got = std::min<std::size_t>(Count, FBytes.size() - FPosition);
  std::memcpy(Buffer, FBytes.data() + FPosition, Got);
  FPosition += Got;
  return Got;
}

std::size_t TImapiMemoryStream::Write(const void* Buffer, std::size_t Count) {
  // A gap left by a seek is filled with zeros: with 4 bytes held and the position at 6, writing 2
  // bytes gives 8, of which bytes 4 and 5 are zero.
  if (FPosition + Count > FBytes.size()) FBytes.resize(FPosition + Count);
  std::memcpy(FBytes.data() + FPosition, Buffer, Count);
  FPosition += Count;
  return Count;
}

std::uint64_t TImapiMemoryStream::Seek(std::int64_t Offset, TStreamSeekOrigin Origin) {
  // A refused seek raises before the assignment, so the position stays as it was.
  FPosition = StreamSeekTarget(FPosition, FBytes.size(), Offset, Origin);
  return FPosition;
}

TStatStg TImapiMemoryStream::Stat() { return TStatStg{{}, FBytes.size()}; }

// ---- SHCreateStreamOnFile ----

HRESULT SHCreateStreamOnFile(const std::string& FileName, std::uint32_t Mode, std::shared_ptr<IStream>& Stream) {
  // Cleared first, so the caller holds null after a failure, not an earlier stream. Only
  // EOleException becomes a return code; another exception, such as std::bad_alloc, passes
  // through.
  Stream.reset();
  try {
    Stream = TImapiFileStream::Open(FileName, Mode);
    return S_OK;
  } catch (const EOleException& E) {
    return E.ErrorCode();
  }
}
