#pragma once
// The recording objects: the list of recorders, one recorder, the data
// format that writes a stream to its media, and the erase format. Failures
// raise EOleException with the IMAPI code; progress events arrive on the
// thread that called Write or EraseMedia, while the call blocks.

#include <atomic>
#include <exception>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Imapi2Device.h"
#include "Imapi2Types.h"

class IStream;
class TVerifyingStream;

// The recorders of the provider (Imapi2Config::RecorderProvider unless one is
// given), as a snapshot taken when the object is created.
class MsftDiscMaster2 {
public:
  MsftDiscMaster2();
  explicit MsftDiscMaster2(std::shared_ptr<IImapiRecorderProvider> Provider);

  std::int32_t Count() const;
  std::string Item(std::int32_t Index) const;  // the recorder's unique identifier
  bool IsSupportedEnvironment() const { return true; }

private:
  std::vector<std::string> FUniqueIds;
};
using IDiscMaster2 = MsftDiscMaster2;

class MsftDiscRecorder2 {
public:
  MsftDiscRecorder2() = default;
  ~MsftDiscRecorder2();
  MsftDiscRecorder2(const MsftDiscRecorder2&) = delete;
  MsftDiscRecorder2& operator=(const MsftDiscRecorder2&) = delete;

  // Binds the object to the recorder of that identifier (E_INVALIDARG when
  // the provider lists none).
  void InitializeDiscRecorder(const std::string& RecorderUniqueId);
  // The same, on a device given directly (tests, other providers).
  void InitializeDiscRecorder(std::shared_ptr<IImapiRecorderDevice> Device);

  std::string ActiveDiscRecorder() const;
  std::string VendorId() const;
  std::string ProductId() const;
  std::string ProductRevision() const;
  std::vector<std::string> VolumePathNames() const;
  bool DeviceCanLoadMedia() const;
  std::string ExclusiveAccessOwner() const;

  // Exclusive access held by this object is given back when it goes.
  void AcquireExclusiveAccess(bool Force, const std::string& ClientName);
  void ReleaseExclusiveAccess();
  void EjectMedia();
  void CloseTray();

  // The device behind the object (E_UNEXPECTED before initialisation).
  IImapiRecorderDevice& Device() const;
  std::shared_ptr<IImapiRecorderDevice> DevicePtr() const;

private:
  std::shared_ptr<IImapiRecorderDevice> FDevice;
  int FAccessCount = 0;
};
using IDiscRecorder2 = MsftDiscRecorder2;

// A previous session of the media, to import into a file-system image.
class IMultisession {
public:
  virtual ~IMultisession() = default;
  virtual bool IsSupportedOnCurrentMediaState() const = 0;
  virtual bool InUse() const = 0;
  virtual void SetInUse(bool Value) = 0;
  virtual std::shared_ptr<MsftDiscRecorder2> ImportRecorder() const = 0;
};

class IMultisessionSequential : public IMultisession {
public:
  IMultisessionSequential(std::shared_ptr<MsftDiscRecorder2> Recorder, const TMediaInfo& Media);

  bool IsSupportedOnCurrentMediaState() const override { return true; }
  bool InUse() const override { return FInUse; }
  void SetInUse(bool Value) override { FInUse = Value; }
  std::shared_ptr<MsftDiscRecorder2> ImportRecorder() const override { return FRecorder; }

  bool IsFirstDataSession() const { return FStartAddressOfPreviousSession < 0; }
  std::int32_t StartAddressOfPreviousSession() const { return FStartAddressOfPreviousSession; }
  std::int32_t LastWrittenAddressOfPreviousSession() const { return FLastWrittenAddressOfPreviousSession; }
  std::int32_t NextWritableAddress() const { return FNextWritableAddress; }
  std::int32_t FreeSectorsOnMedia() const { return FFreeSectorsOnMedia; }

private:
  std::shared_ptr<MsftDiscRecorder2> FRecorder;
  std::int32_t FStartAddressOfPreviousSession;
  std::int32_t FLastWrittenAddressOfPreviousSession;
  std::int32_t FNextWritableAddress;
  std::int32_t FFreeSectorsOnMedia;
  bool FInUse = true;
};

using TMultisessionInterfaces = std::vector<std::shared_ptr<IMultisession>>;

// The argument of the data format's Update event.
class IDiscFormat2DataEventArgs {
public:
  explicit IDiscFormat2DataEventArgs(const TWriteProgress& Progress) : FProgress(Progress) {}

  std::int32_t ElapsedTime() const { return FProgress.ElapsedTime; }
  std::int32_t RemainingTime() const { return FProgress.RemainingTime; }
  std::int32_t TotalTime() const { return FProgress.TotalTime; }
  IMAPI_FORMAT2_DATA_WRITE_ACTION CurrentAction() const { return FProgress.CurrentAction; }
  std::int32_t StartLba() const { return FProgress.StartLba; }
  std::int32_t SectorCount() const { return FProgress.SectorCount; }
  std::int32_t LastReadLba() const { return FProgress.LastReadLba; }
  std::int32_t LastWrittenLba() const { return FProgress.LastWrittenLba; }
  std::int32_t TotalSystemBuffer() const { return FProgress.TotalSystemBuffer; }
  std::int32_t UsedSystemBuffer() const { return FProgress.UsedSystemBuffer; }
  std::int32_t FreeSystemBuffer() const { return FProgress.FreeSystemBuffer; }

private:
  TWriteProgress FProgress;
};

class IBurnVerification {
public:
  virtual ~IBurnVerification() = default;
  virtual IMAPI_BURN_VERIFICATION_LEVEL BurnVerificationLevel() const = 0;
  virtual void SetBurnVerificationLevel(IMAPI_BURN_VERIFICATION_LEVEL Level) = 0;
};

class MsftDiscFormat2Data : public IBurnVerification {
public:
  using TUpdateEvent = std::function<void(MsftDiscFormat2Data& Object, const IDiscFormat2DataEventArgs& Progress)>;

  MsftDiscFormat2Data() = default;
  MsftDiscFormat2Data(const MsftDiscFormat2Data&) = delete;
  MsftDiscFormat2Data& operator=(const MsftDiscFormat2Data&) = delete;

  std::shared_ptr<MsftDiscRecorder2> Recorder() const { return FRecorder; }
  void SetRecorder(std::shared_ptr<MsftDiscRecorder2> Recorder);
  const std::string& ClientName() const { return FClientName; }
  void SetClientName(const std::string& ClientName);
  bool ForceMediaToBeClosed() const { return FForceMediaToBeClosed; }
  void SetForceMediaToBeClosed(bool Value) { FForceMediaToBeClosed = Value; }

  bool IsRecorderSupported(const std::shared_ptr<MsftDiscRecorder2>& Recorder) const;
  bool IsCurrentMediaSupported(const std::shared_ptr<MsftDiscRecorder2>& Recorder) const;
  static std::vector<IMAPI_MEDIA_PHYSICAL_TYPE> SupportedMediaTypes();

  // Media of Recorder(): E_IMAPI_RECORDER_REQUIRED without one,
  // E_IMAPI_RECORDER_MEDIA_NO_MEDIA when the drive is empty.
  IMAPI_MEDIA_PHYSICAL_TYPE CurrentPhysicalMediaType() const;
  std::int32_t CurrentMediaStatus() const;  // IMAPI_FORMAT2_DATA_MEDIA_STATE bits
  bool MediaHeuristicallyBlank() const;
  bool MediaPhysicallyBlank() const;
  std::int32_t TotalSectorsOnMedia() const;
  std::int32_t FreeSectorsOnMedia() const;
  std::int32_t NextWritableAddress() const;
  std::int32_t StartAddressOfPreviousSession() const;
  std::int32_t LastWrittenAddressOfPreviousSession() const;
  // One sequential session for appendable media; empty for blank or closed.
  TMultisessionInterfaces MultisessionInterfaces() const;

  // The recorder's burn verification, or nullptr when it offers none.
  IBurnVerification* QueryBurnVerification();
  IMAPI_BURN_VERIFICATION_LEVEL BurnVerificationLevel() const override { return FVerificationLevel; }
  void SetBurnVerificationLevel(IMAPI_BURN_VERIFICATION_LEVEL Level) override;

  void SetOnUpdate(TUpdateEvent Handler) { FOnUpdate = std::move(Handler); }
  // Writes the whole stream (from its start) as a session at the next
  // writable address, then verifies it when a level is set.
  void Write(const std::shared_ptr<IStream>& Data);
  // From the Update handler or any thread while Write runs; Write then
  // raises E_IMAPI_REQUEST_CANCELLED.
  void CancelWrite();

private:
  class TMonitor;
  TMediaInfo QueryRecorderMedia() const;
  TMediaInfo PresentMedia() const;
  void CheckWritable(const TMediaInfo& Media, std::int32_t Sectors) const;
  bool FireUpdate(const TWriteProgress& Progress);
  void Verify(const TVerifyingStream& Written, std::int32_t StartLba, std::int32_t Sectors);

  std::shared_ptr<MsftDiscRecorder2> FRecorder;
  std::string FClientName;
  bool FForceMediaToBeClosed = false;
  IMAPI_BURN_VERIFICATION_LEVEL FVerificationLevel = IMAPI_BURN_VERIFICATION_NONE;
  TUpdateEvent FOnUpdate;
  std::atomic<bool> FWriting{false};
  std::atomic<bool> FCancelRequested{false};
  std::exception_ptr FHandlerError;
};
using IDiscFormat2Data = MsftDiscFormat2Data;

class MsftDiscFormat2Erase {
public:
  using TUpdateEvent =
      std::function<void(MsftDiscFormat2Erase& Object, std::int32_t ElapsedSeconds, std::int32_t EstimatedTotalSeconds)>;

  MsftDiscFormat2Erase() = default;
  MsftDiscFormat2Erase(const MsftDiscFormat2Erase&) = delete;
  MsftDiscFormat2Erase& operator=(const MsftDiscFormat2Erase&) = delete;

  std::shared_ptr<MsftDiscRecorder2> Recorder() const { return FRecorder; }
  void SetRecorder(std::shared_ptr<MsftDiscRecorder2> Recorder) { FRecorder = std::move(Recorder); }
  const std::string& ClientName() const { return FClientName; }
  void SetClientName(const std::string& ClientName);
  bool FullErase() const { return FFullErase; }
  void SetFullErase(bool Value) { FFullErase = Value; }

  bool IsRecorderSupported(const std::shared_ptr<MsftDiscRecorder2>& Recorder) const;
  // Any recordable media is offered to the erase; EraseMedia refuses media
  // that cannot be erased with E_IMAPI_ERASE_MEDIA_IS_NOT_SUPPORTED.
  bool IsCurrentMediaSupported(const std::shared_ptr<MsftDiscRecorder2>& Recorder) const;
  IMAPI_MEDIA_PHYSICAL_TYPE CurrentPhysicalMediaType() const;
  static bool IsErasable(IMAPI_MEDIA_PHYSICAL_TYPE MediaType);

  void SetOnUpdate(TUpdateEvent Handler) { FOnUpdate = std::move(Handler); }
  // Blocks until erased; cannot be cancelled.
  void EraseMedia();

private:
  class TMonitor;
  std::shared_ptr<MsftDiscRecorder2> FRecorder;
  std::string FClientName;
  bool FFullErase = false;
  TUpdateEvent FOnUpdate;
};
using IDiscFormat2Erase = MsftDiscFormat2Erase;
