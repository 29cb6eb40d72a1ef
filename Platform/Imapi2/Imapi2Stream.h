#pragma once
// Byte streams as the imaging and recording calls take and give them: a
// seekable stream read in blocks, over a file, over memory, or over an image
// being generated.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "Imapi2Types.h"

struct stat;

enum TStreamSeekOrigin : std::int32_t { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };

struct TStatStg {
  std::string Name;       // file name, or empty
  std::uint64_t Size = 0;  // bytes
};

class IStream {
public:
  virtual ~IStream() = default;
  // Bytes read into Buffer; fewer than Count only at the end, 0 past it.
  virtual std::size_t Read(void* Buffer, std::size_t Count) = 0;
  virtual std::size_t Write(const void* Buffer, std::size_t Count) = 0;
  // The new position from the start.
  virtual std::uint64_t Seek(std::int64_t Offset, TStreamSeekOrigin Origin) = 0;
  virtual TStatStg Stat() = 0;
  virtual void Commit() = 0;
};

// A file of this machine as it was looked at. A source file is checked as
// tar checks it: one that still has the same identity, size and times is
// taken as unchanged.
struct TFileSnapshot {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::uint64_t Size = 0;
  std::timespec Modified{};
  std::timespec Changed{};  // of its status (a write, a rename, a chmod)

  static TFileSnapshot Of(const struct stat& Info);
  bool SameFile(const TFileSnapshot& Other) const { return Device == Other.Device && Inode == Other.Inode; }
  // Whether Other has the same identity, size and times.
  bool operator==(const TFileSnapshot& Other) const;
};

// How the file looked at again (Now) differs from the one selected: empty
// when it does not, else the words that follow "The file NAME " in a
// message ("is no longer a regular file", "changed size after it was
// selected (A bytes, now B)", ...).
std::string SourceChange(const TFileSnapshot& Selected, const struct stat& Now);
// The same for a regular file looked at before (no word on its kind).
std::string SourceChange(const TFileSnapshot& Selected, const TFileSnapshot& Now);
// The words for a file that still looks as selected but whose reading gave
// another number of bytes than its size (as sysfs files do).
std::string SourceGave(const TFileSnapshot& Selected, std::uint64_t Bytes);

// Open modes of SHCreateStreamOnFile (the values of the STGM flags).
inline constexpr std::uint32_t STGM_READ = 0x0;
inline constexpr std::uint32_t STGM_WRITE = 0x1;
inline constexpr std::uint32_t STGM_READWRITE = 0x2;
inline constexpr std::uint32_t STGM_SHARE_EXCLUSIVE = 0x10;
inline constexpr std::uint32_t STGM_SHARE_DENY_WRITE = 0x20;
inline constexpr std::uint32_t STGM_SHARE_DENY_NONE = 0x40;
inline constexpr std::uint32_t STGM_CREATE = 0x1000;

// A stream on a file of this machine.
// - Reading (STGM_READ, optionally STGM_SHARE_DENY_WRITE): with deny-write
//   the file carries a shared lock; a writer of this layer holding it gives
//   a sharing violation, and vice versa.
// - Creating (STGM_CREATE with STGM_WRITE or STGM_READWRITE): the bytes go
//   to a temporary file beside the target, which replaces the target at
//   Commit; one that replaces an older file is synced to disk first. A
//   stream released without Commit removes its temporary file and leaves
//   the target as it was. Writes are gathered into large ones (a
//   failed write may surface at a later call or at Commit). The file gets
//   the mode of the target it replaces, or the one the umask leaves.
// - Writing an existing file in place (STGM_WRITE or STGM_READWRITE alone).
// An existing file is opened without waiting (a named pipe would wait for a
// writer) and must be a regular file: anything else gives
// HRESULT_CANT_ACCESS_FILE, a folder HRESULT_ACCESS_DENIED.
class TImapiFileStream : public IStream {
public:
  ~TImapiFileStream() override;
  TImapiFileStream(const TImapiFileStream&) = delete;
  TImapiFileStream& operator=(const TImapiFileStream&) = delete;

  // Raises EOleException with the system's code on failure.
  static std::shared_ptr<TImapiFileStream> Open(const std::string& FileName, std::uint32_t Mode);

  const std::string& FileName() const noexcept { return FFileName; }
  bool Readable() const noexcept { return FReadable; }
  bool Writable() const noexcept { return FWritable; }
  // The size of an opened (not created) file when it was opened, after its
  // lock was taken; Stat gives the size now.
  std::uint64_t OpenedSize() const noexcept { return FOpened.Size; }
  // The opened file as it was then.
  const TFileSnapshot& Opened() const noexcept { return FOpened; }
  // The opened file as it is now.
  TFileSnapshot Snapshot();

  std::size_t Read(void* Buffer, std::size_t Count) override;
  std::size_t Write(const void* Buffer, std::size_t Count) override;
  std::uint64_t Seek(std::int64_t Offset, TStreamSeekOrigin Origin) override;
  TStatStg Stat() override;
  void Commit() override;

private:
  TImapiFileStream() = default;
  void Close() noexcept;
  void WriteOut(const char* Bytes, std::size_t Count);
  void Flush();
  void Written(std::size_t Count);

  class TWriteback;

  std::string FFileName;
  std::string FTempName;  // set while a created file is not committed
  int FHandle = -1;
  int FLockHandle = -1;   // lock on the target of a created file
  bool FReadable = false;
  bool FWritable = false;
  std::string FPending;   // gathered writes of a created file
  std::uint64_t FWrittenBytes = 0;
  TFileSnapshot FOpened;
  std::unique_ptr<TWriteback> FWriteback;  // starts the disk on a created file's bytes
};

// A stream over bytes held in memory (readable and writable).
class TImapiMemoryStream : public IStream {
public:
  explicit TImapiMemoryStream(std::string Bytes = {});
  const std::string& Bytes() const noexcept { return FBytes; }

  std::size_t Read(void* Buffer, std::size_t Count) override;
  std::size_t Write(const void* Buffer, std::size_t Count) override;
  std::uint64_t Seek(std::int64_t Offset, TStreamSeekOrigin Origin) override;
  TStatStg Stat() override;
  void Commit() override {}

private:
  std::string FBytes;
  std::uint64_t FPosition = 0;
};

// SHCreateStreamOnFile: S_OK and the stream, or the system's code (for
// example 0x80070002 file not found, 0x80070003 folder not found,
// 0x80070020 sharing violation) and no stream.
HRESULT SHCreateStreamOnFile(const std::string& FileName, std::uint32_t Mode, std::shared_ptr<IStream>& Stream);

// Computes the new position of a seek, or raises STG_E_INVALIDFUNCTION.
std::uint64_t StreamSeekTarget(std::uint64_t Position, std::uint64_t Size, std::int64_t Offset,
                               TStreamSeekOrigin Origin);
