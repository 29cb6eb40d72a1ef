#pragma once
// The narrow interface between the recording objects and the outside world:
// a provider lists recorder devices, a device reports its media and writes,
// erases, reads, ejects and loads. libburn stands behind the real provider;
// tests substitute a scripted one.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Imapi2Types.h"

class IStream;

struct TRecorderIdentity {
  std::string UniqueId;  // what MsftDiscMaster2 lists
  std::string VendorId;
  std::string ProductId;
  std::string ProductRevision;
  std::vector<std::string> VolumePathNames;  // drive letters, "X:\"
  bool DeviceCanLoadMedia = true;
};

enum class TMediaState { Blank, Appendable, Closed };

struct TMediaInfo {
  bool Present = false;  // false also while the tray is open
  IMAPI_MEDIA_PHYSICAL_TYPE PhysicalType = IMAPI_MEDIA_TYPE_UNKNOWN;
  TMediaState State = TMediaState::Blank;
  bool WriteProtected = false;
  std::int32_t TotalSectors = 0;
  std::int32_t FreeSectors = 0;
  std::int32_t NextWritableAddress = 0;
  std::int32_t StartAddressOfPreviousSession = -1;  // -1: no session yet
  std::int32_t LastWrittenAddressOfPreviousSession = -1;
};

// What a device reports while it writes.
struct TWriteProgress {
  IMAPI_FORMAT2_DATA_WRITE_ACTION CurrentAction = IMAPI_FORMAT2_DATA_WRITE_ACTION_VALIDATING_MEDIA;
  std::int32_t ElapsedTime = 0;    // seconds
  std::int32_t RemainingTime = 0;  // seconds, estimated
  std::int32_t TotalTime = 0;      // seconds, estimated; 0 while unknown
  std::int32_t StartLba = 0;
  std::int32_t SectorCount = 0;
  std::int32_t LastReadLba = 0;
  std::int32_t LastWrittenLba = 0;
  std::int32_t TotalSystemBuffer = 0;
  std::int32_t UsedSystemBuffer = 0;
  std::int32_t FreeSystemBuffer = 0;
};

class IImapiWriteMonitor {
public:
  virtual ~IImapiWriteMonitor() = default;
  // Called on the writing thread; false asks the device to cancel.
  virtual bool Progress(const TWriteProgress& Progress) = 0;
  // Polled by devices between progress reports (any thread).
  virtual bool CancelRequested() const = 0;
};

class IImapiEraseMonitor {
public:
  virtual ~IImapiEraseMonitor() = default;
  virtual void Progress(std::int32_t ElapsedSeconds, std::int32_t EstimatedTotalSeconds) = 0;
};

struct TWriteJob {
  IStream* Data = nullptr;  // positioned at its start; SectorCount blocks
  std::int32_t StartLba = 0;
  std::int32_t SectorCount = 0;
  bool CloseMedia = false;
  std::string ClientName;
};

class IImapiBlockReader {
public:
  virtual ~IImapiBlockReader() = default;
  // Reads Count blocks of 2048 bytes from Lba on.
  virtual void ReadBlocks(std::int32_t Lba, std::int32_t Count, std::uint8_t* Buffer) = 0;
};

// One recorder. Failures raise EOleException.
class IImapiRecorderDevice {
public:
  virtual ~IImapiRecorderDevice() = default;
  virtual TRecorderIdentity Identity() const = 0;
  virtual bool CanWrite() const = 0;
  virtual bool OffersBurnVerification() const = 0;
  virtual TMediaInfo QueryMedia() = 0;
  virtual void EjectMedia() = 0;
  virtual void CloseTray() = 0;
  virtual void AcquireExclusiveAccess(bool Force, const std::string& ClientName) = 0;
  virtual void ReleaseExclusiveAccess() = 0;
  virtual std::string ExclusiveAccessOwner() const = 0;
  // Blocks until written; cancelling raises E_IMAPI_REQUEST_CANCELLED.
  virtual void Write(const TWriteJob& Job, IImapiWriteMonitor& Monitor) = 0;
  virtual void Erase(bool Full, IImapiEraseMonitor& Monitor) = 0;
  // Holds the device for reading until the reader is released.
  virtual std::unique_ptr<IImapiBlockReader> OpenReader() = 0;
};

class IImapiRecorderProvider {
public:
  virtual ~IImapiRecorderProvider() = default;
  virtual std::vector<std::shared_ptr<IImapiRecorderDevice>> Recorders() = 0;
};

// Exclusive access as devices share it: one client name at a time, counted.
class TExclusiveAccess {
public:
  void Acquire(bool Force, const std::string& ClientName);
  void Release();
  std::string Owner() const;

private:
  mutable std::mutex FLock;
  std::string FOwner;
  int FCount = 0;
};

// A client name IMAPI accepts: 1 to 64 printable ASCII characters.
bool IsValidClientName(const std::string& ClientName);
