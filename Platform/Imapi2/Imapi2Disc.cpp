#include "Imapi2Disc.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "Imapi2Config.h"
#include "Imapi2LibBurn.h"
#include "Imapi2Stream.h"
#include "Imapi2Tuning.h"

namespace {

using TClock = std::chrono::steady_clock;

using ImageTuning::QuickVerifyBlocks;
using ImageTuning::VerifyReadBlocks;

// The provider a test set, else libburn's.
std::shared_ptr<IImapiRecorderProvider> RecorderProvider() {
  if (auto Custom = Imapi2Config::CustomRecorderProvider()) return Custom;
  return TLibBurnRecorderProvider::Instance();
}

std::int32_t SecondsSince(TClock::time_point Start) {
  return static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::seconds>(TClock::now() - Start).count());
}

std::uint64_t Fnv1a(std::uint64_t Hash, const std::uint8_t* Bytes, std::size_t Count) {
  for (std::size_t I = 0; I < Count; ++I) {
    Hash ^= Bytes[I];
    Hash *= 0x100000001b3ULL;
  }
  return Hash;
}
constexpr std::uint64_t FnvOffset = 0xcbf29ce484222325ULL;

bool IsRomType(IMAPI_MEDIA_PHYSICAL_TYPE Type) {
  return Type == IMAPI_MEDIA_TYPE_CDROM || Type == IMAPI_MEDIA_TYPE_DVDROM || Type == IMAPI_MEDIA_TYPE_HDDVDROM ||
         Type == IMAPI_MEDIA_TYPE_BDROM;
}

bool IsRandomlyWritable(IMAPI_MEDIA_PHYSICAL_TYPE Type) {
  return Type == IMAPI_MEDIA_TYPE_DISK || Type == IMAPI_MEDIA_TYPE_DVDRAM || Type == IMAPI_MEDIA_TYPE_DVDPLUSRW ||
         Type == IMAPI_MEDIA_TYPE_DVDPLUSRW_DUALLAYER || Type == IMAPI_MEDIA_TYPE_BDRE ||
         Type == IMAPI_MEDIA_TYPE_HDDVDRAM;
}

void RequireRecorder(const std::shared_ptr<MsftDiscRecorder2>& Recorder) {
  if (!Recorder) OleError(E_IMAPI_RECORDER_REQUIRED);
}

// Clears a flag when a call ends, however it ends.
class TFlagReset {
public:
  explicit TFlagReset(std::atomic<bool>& Flag) : FFlag(Flag) {}
  ~TFlagReset() { FFlag = false; }
  TFlagReset(const TFlagReset&) = delete;
  TFlagReset& operator=(const TFlagReset&) = delete;

private:
  std::atomic<bool>& FFlag;
};

// Gives exclusive access back when a write or erase ends.
class TAccessHold {
public:
  TAccessHold(IImapiRecorderDevice& Device, const std::string& ClientName) : FDevice(Device) {
    FDevice.AcquireExclusiveAccess(false, ClientName);
  }
  ~TAccessHold() { FDevice.ReleaseExclusiveAccess(); }
  TAccessHold(const TAccessHold&) = delete;
  TAccessHold& operator=(const TAccessHold&) = delete;

private:
  IImapiRecorderDevice& FDevice;
};

}  // namespace

// Passes the data to the device and keeps what verification compares: a
// running hash of every byte, the first and the last blocks.
class TVerifyingStream : public IStream {
public:
  explicit TVerifyingStream(IStream& Inner)
      : FInner(Inner), FTail(static_cast<std::size_t>(QuickVerifyBlocks) * ImapiSectorSize) {}

  std::size_t Read(void* Buffer, std::size_t Count) override {
    const std::size_t Got = FInner.Read(Buffer, Count);
    const auto* Bytes = static_cast<const std::uint8_t*>(Buffer);
    FHash = Fnv1a(FHash, Bytes, Got);
    for (std::size_t I = 0; I < Got; ++I, ++FOffset) {
      if (FOffset < FTail.size()) FHead.push_back(Bytes[I]);
      FTail[FOffset % FTail.size()] = Bytes[I];
    }
    return Got;
  }
  std::size_t Write(const void*, std::size_t) override { OleError(STG_E_ACCESSDENIED); }
  std::uint64_t Seek(std::int64_t Offset, TStreamSeekOrigin Origin) override {
    if (Origin == STREAM_SEEK_CUR && Offset == 0) return FOffset;
    OleError(STG_E_INVALIDFUNCTION);
  }
  TStatStg Stat() override { return FInner.Stat(); }
  void Commit() override {}

  std::uint64_t Hash() const { return FHash; }
  std::uint64_t BytesRead() const { return FOffset; }
  const std::vector<std::uint8_t>& Head() const { return FHead; }
  // The last bytes read, oldest first.
  std::vector<std::uint8_t> Tail() const {
    const std::size_t Size = std::min<std::uint64_t>(FOffset, FTail.size());
    std::vector<std::uint8_t> Out(Size);
    for (std::size_t I = 0; I < Size; ++I) Out[I] = FTail[(FOffset - Size + I) % FTail.size()];
    return Out;
  }

private:
  IStream& FInner;
  std::uint64_t FHash = FnvOffset;
  std::uint64_t FOffset = 0;
  std::vector<std::uint8_t> FHead;
  std::vector<std::uint8_t> FTail;
};

// ---- MsftDiscMaster2 ----

MsftDiscMaster2::MsftDiscMaster2() : MsftDiscMaster2(RecorderProvider()) {}

MsftDiscMaster2::MsftDiscMaster2(std::shared_ptr<IImapiRecorderProvider> Provider) {
  if (!Provider) OleError(E_POINTER, "No recorder provider is set.");
  for (const auto& Device : Provider->Recorders()) FUniqueIds.push_back(Device->Identity().UniqueId);
}

std::int32_t MsftDiscMaster2::Count() const { return static_cast<std::int32_t>(FUniqueIds.size()); }

std::string MsftDiscMaster2::Item(std::int32_t Index) const {
  if (Index < 0 || Index >= Count())
    OleError(E_INVALIDARG, "Recorder index " + std::to_string(Index) + " is out of range (" +
                               std::to_string(Count()) + " recorders).");
  return FUniqueIds[static_cast<std::size_t>(Index)];
}

// ---- MsftDiscRecorder2 ----

MsftDiscRecorder2::~MsftDiscRecorder2() {
  for (; FAccessCount > 0; --FAccessCount) FDevice->ReleaseExclusiveAccess();
}

void MsftDiscRecorder2::InitializeDiscRecorder(const std::string& RecorderUniqueId) {
  for (const auto& Device : RecorderProvider()->Recorders()) {
    if (Device->Identity().UniqueId == RecorderUniqueId) {
      InitializeDiscRecorder(Device);
      return;
    }
  }
  OleError(E_INVALIDARG, "No recorder has the identifier \"" + RecorderUniqueId + "\".");
}

void MsftDiscRecorder2::InitializeDiscRecorder(std::shared_ptr<IImapiRecorderDevice> Device) {
  if (!Device) OleError(E_POINTER);
  for (; FAccessCount > 0; --FAccessCount) FDevice->ReleaseExclusiveAccess();
  FDevice = std::move(Device);
}

IImapiRecorderDevice& MsftDiscRecorder2::Device() const {
  if (!FDevice) OleError(E_UNEXPECTED, "The recorder object has not been initialised.");
  return *FDevice;
}

std::shared_ptr<IImapiRecorderDevice> MsftDiscRecorder2::DevicePtr() const {
  Device();
  return FDevice;
}

std::string MsftDiscRecorder2::ActiveDiscRecorder() const { return Device().Identity().UniqueId; }
std::string MsftDiscRecorder2::VendorId() const { return Device().Identity().VendorId; }
std::string MsftDiscRecorder2::ProductId() const { return Device().Identity().ProductId; }
std::string MsftDiscRecorder2::ProductRevision() const { return Device().Identity().ProductRevision; }
std::vector<std::string> MsftDiscRecorder2::VolumePathNames() const { return Device().Identity().VolumePathNames; }
bool MsftDiscRecorder2::DeviceCanLoadMedia() const { return Device().Identity().DeviceCanLoadMedia; }
std::string MsftDiscRecorder2::ExclusiveAccessOwner() const { return Device().ExclusiveAccessOwner(); }

void MsftDiscRecorder2::AcquireExclusiveAccess(bool Force, const std::string& ClientName) {
  Device().AcquireExclusiveAccess(Force, ClientName);
  ++FAccessCount;
}

void MsftDiscRecorder2::ReleaseExclusiveAccess() {
  if (FAccessCount == 0) return;
  Device().ReleaseExclusiveAccess();
  --FAccessCount;
}

void MsftDiscRecorder2::EjectMedia() { Device().EjectMedia(); }
void MsftDiscRecorder2::CloseTray() { Device().CloseTray(); }

// ---- IMultisessionSequential ----

IMultisessionSequential::IMultisessionSequential(std::shared_ptr<MsftDiscRecorder2> Recorder, const TMediaInfo& Media)
    : FRecorder(std::move(Recorder)),
      FStartAddressOfPreviousSession(Media.StartAddressOfPreviousSession),
      FLastWrittenAddressOfPreviousSession(Media.LastWrittenAddressOfPreviousSession),
      FNextWritableAddress(Media.NextWritableAddress),
      FFreeSectorsOnMedia(Media.FreeSectors) {}

// ---- MsftDiscFormat2Data ----

class MsftDiscFormat2Data::TMonitor : public IImapiWriteMonitor {
public:
  explicit TMonitor(MsftDiscFormat2Data& Owner) : FOwner(Owner) {}
  bool Progress(const TWriteProgress& Progress) override { return FOwner.FireUpdate(Progress); }
  bool CancelRequested() const override { return FOwner.FCancelRequested; }

private:
  MsftDiscFormat2Data& FOwner;
};

void MsftDiscFormat2Data::SetRecorder(std::shared_ptr<MsftDiscRecorder2> Recorder) {
  if (FWriting) OleError(E_IMAPI_DF2DATA_WRITE_IN_PROGRESS);
  FRecorder = std::move(Recorder);
}

void MsftDiscFormat2Data::SetClientName(const std::string& ClientName) {
  if (!IsValidClientName(ClientName))
    OleError(E_IMAPI_DF2DATA_CLIENT_NAME_IS_NOT_VALID,
             "The client name \"" + ClientName + "\" is not valid: use 1 to 64 printable characters.");
  FClientName = ClientName;
}

std::vector<IMAPI_MEDIA_PHYSICAL_TYPE> MsftDiscFormat2Data::SupportedMediaTypes() {
  return {IMAPI_MEDIA_TYPE_CDR,       IMAPI_MEDIA_TYPE_CDRW,
          IMAPI_MEDIA_TYPE_DVDRAM,    IMAPI_MEDIA_TYPE_DVDPLUSR,
          IMAPI_MEDIA_TYPE_DVDPLUSRW, IMAPI_MEDIA_TYPE_DVDPLUSR_DUALLAYER,
          IMAPI_MEDIA_TYPE_DVDDASHR,  IMAPI_MEDIA_TYPE_DVDDASHRW,
          IMAPI_MEDIA_TYPE_DVDDASHR_DUALLAYER, IMAPI_MEDIA_TYPE_DISK,
          IMAPI_MEDIA_TYPE_DVDPLUSRW_DUALLAYER, IMAPI_MEDIA_TYPE_HDDVDR,
          IMAPI_MEDIA_TYPE_HDDVDRAM,  IMAPI_MEDIA_TYPE_BDR,
          IMAPI_MEDIA_TYPE_BDRE};
}

bool MsftDiscFormat2Data::IsRecorderSupported(const std::shared_ptr<MsftDiscRecorder2>& Recorder) const {
  if (!Recorder) OleError(E_POINTER);
  return Recorder->Device().CanWrite();
}

bool MsftDiscFormat2Data::IsCurrentMediaSupported(const std::shared_ptr<MsftDiscRecorder2>& Recorder) const {
  if (!Recorder) OleError(E_POINTER);
  const TMediaInfo Media = Recorder->Device().QueryMedia();
  const auto Types = SupportedMediaTypes();
  return Media.Present && Media.State != TMediaState::Closed &&
         std::find(Types.begin(), Types.end(), Media.PhysicalType) != Types.end();
}

TMediaInfo MsftDiscFormat2Data::QueryRecorderMedia() const {
  RequireRecorder(FRecorder);
  return FRecorder->Device().QueryMedia();
}

TMediaInfo MsftDiscFormat2Data::PresentMedia() const {
  const TMediaInfo Media = QueryRecorderMedia();
  if (!Media.Present) OleError(E_IMAPI_RECORDER_MEDIA_NO_MEDIA);
  return Media;
}

IMAPI_MEDIA_PHYSICAL_TYPE MsftDiscFormat2Data::CurrentPhysicalMediaType() const {
  return PresentMedia().PhysicalType;
}

std::int32_t MsftDiscFormat2Data::CurrentMediaStatus() const {
  const TMediaInfo Media = QueryRecorderMedia();
  if (!Media.Present) return IMAPI_FORMAT2_DATA_MEDIA_STATE_UNKNOWN;
  std::int32_t Status = 0;
  if (IsRandomlyWritable(Media.PhysicalType)) Status |= IMAPI_FORMAT2_DATA_MEDIA_STATE_RANDOMLY_WRITABLE;
  switch (Media.State) {
    case TMediaState::Blank:
      Status |= IMAPI_FORMAT2_DATA_MEDIA_STATE_BLANK;
      break;
    case TMediaState::Appendable:
      Status |= IMAPI_FORMAT2_DATA_MEDIA_STATE_APPENDABLE | IMAPI_FORMAT2_DATA_MEDIA_STATE_NON_EMPTY_SESSION;
      break;
    case TMediaState::Closed:
      Status |= IMAPI_FORMAT2_DATA_MEDIA_STATE_FINALIZED | IMAPI_FORMAT2_DATA_MEDIA_STATE_NON_EMPTY_SESSION;
      break;
  }
  if (Media.WriteProtected) Status |= IMAPI_FORMAT2_DATA_MEDIA_STATE_WRITE_PROTECTED;
  const auto Types = SupportedMediaTypes();
  if (std::find(Types.begin(), Types.end(), Media.PhysicalType) == Types.end())
    Status |= IMAPI_FORMAT2_DATA_MEDIA_STATE_UNSUPPORTED_MEDIA;
  return Status;
}

bool MsftDiscFormat2Data::MediaHeuristicallyBlank() const { return PresentMedia().State == TMediaState::Blank; }
bool MsftDiscFormat2Data::MediaPhysicallyBlank() const { return PresentMedia().State == TMediaState::Blank; }
std::int32_t MsftDiscFormat2Data::TotalSectorsOnMedia() const { return PresentMedia().TotalSectors; }
std::int32_t MsftDiscFormat2Data::FreeSectorsOnMedia() const { return PresentMedia().FreeSectors; }
std::int32_t MsftDiscFormat2Data::NextWritableAddress() const { return PresentMedia().NextWritableAddress; }
std::int32_t MsftDiscFormat2Data::StartAddressOfPreviousSession() const {
  return PresentMedia().StartAddressOfPreviousSession;
}
std::int32_t MsftDiscFormat2Data::LastWrittenAddressOfPreviousSession() const {
  return PresentMedia().LastWrittenAddressOfPreviousSession;
}

TMultisessionInterfaces MsftDiscFormat2Data::MultisessionInterfaces() const {
  const TMediaInfo Media = PresentMedia();
  TMultisessionInterfaces Sessions;
  if (Media.State == TMediaState::Appendable && Media.StartAddressOfPreviousSession >= 0)
    Sessions.push_back(std::make_shared<IMultisessionSequential>(FRecorder, Media));
  return Sessions;
}

IBurnVerification* MsftDiscFormat2Data::QueryBurnVerification() {
  if (FRecorder && !FRecorder->Device().OffersBurnVerification()) return nullptr;
  return this;
}

void MsftDiscFormat2Data::SetBurnVerificationLevel(IMAPI_BURN_VERIFICATION_LEVEL Level) {
  if (Level < IMAPI_BURN_VERIFICATION_NONE || Level > IMAPI_BURN_VERIFICATION_FULL)
    OleError(E_INVALIDARG, "Unknown burn verification level " + std::to_string(Level) + ".");
  FVerificationLevel = Level;
}

void MsftDiscFormat2Data::CancelWrite() {
  if (!FWriting) OleError(E_IMAPI_DF2DATA_WRITE_NOT_IN_PROGRESS);
  FCancelRequested = true;
}

bool MsftDiscFormat2Data::FireUpdate(const TWriteProgress& Progress) {
  if (FOnUpdate && !FHandlerError) {
    try {
      FOnUpdate(*this, IDiscFormat2DataEventArgs(Progress));
    } catch (...) {
      // The write stops; Write raises the handler's exception afterwards.
      FHandlerError = std::current_exception();
      FCancelRequested = true;
    }
  }
  return !FCancelRequested;
}

void MsftDiscFormat2Data::CheckWritable(const TMediaInfo& Media, std::int32_t Sectors) const {
  const auto Types = SupportedMediaTypes();
  if (std::find(Types.begin(), Types.end(), Media.PhysicalType) == Types.end())
    OleError(E_IMAPI_DF2DATA_MEDIA_IS_NOT_SUPPORTED);
  if (Media.WriteProtected) OleError(E_IMAPI_RECORDER_MEDIA_WRITE_PROTECTED);
  if (Media.State == TMediaState::Closed) OleError(E_IMAPI_DF2DATA_INVALID_MEDIA_STATE);
  if (Sectors > Media.FreeSectors)
    OleError(E_IMAPI_DF2DATA_STREAM_TOO_LARGE_FOR_CURRENT_MEDIA,
             "The data stream (" + std::to_string(Sectors) + " sectors) is too large for the media (" +
                 std::to_string(Media.FreeSectors) + " free sectors).");
}

void MsftDiscFormat2Data::Write(const std::shared_ptr<IStream>& Data) {
  if (FWriting.exchange(true)) OleError(E_IMAPI_DF2DATA_WRITE_IN_PROGRESS);
  TFlagReset WritingReset(FWriting);
  FCancelRequested = false;
  FHandlerError = nullptr;

  RequireRecorder(FRecorder);
  if (!Data) OleError(E_POINTER, "No data stream was given to write.");
  if (!IsValidClientName(FClientName)) OleError(E_IMAPI_DF2DATA_CLIENT_NAME_IS_NOT_VALID);
  IImapiRecorderDevice& Device = FRecorder->Device();
  if (!Device.CanWrite()) OleError(E_IMAPI_DF2DATA_RECORDER_NOT_SUPPORTED);
  const std::uint64_t Size = Data->Stat().Size;
  if (Size == 0 || Size % ImapiSectorSize != 0 || Size / ImapiSectorSize > INT32_MAX)
    OleError(E_IMAPI_DF2DATA_STREAM_NOT_SUPPORTED,
             HResultMessage(E_IMAPI_DF2DATA_STREAM_NOT_SUPPORTED) + " (" + std::to_string(Size) + " bytes)");
  const auto Sectors = static_cast<std::int32_t>(Size / ImapiSectorSize);
  const TMediaInfo Media = PresentMedia();
  CheckWritable(Media, Sectors);
  Data->Seek(0, STREAM_SEEK_SET);

  const TClock::time_point Start = TClock::now();
  TVerifyingStream Recorded(*Data);
  {
    TAccessHold Access(Device, FClientName);
    TMonitor Monitor(*this);
    TWriteJob Job{&Recorded, Media.NextWritableAddress, Sectors, FForceMediaToBeClosed, FClientName};
    try {
      Device.Write(Job, Monitor);
    } catch (...) {
      if (FHandlerError) std::rethrow_exception(FHandlerError);
      throw;
    }
    if (FHandlerError) std::rethrow_exception(FHandlerError);
    if (FCancelRequested) OleError(E_IMAPI_REQUEST_CANCELLED);
    if (FVerificationLevel != IMAPI_BURN_VERIFICATION_NONE && Device.OffersBurnVerification())
      Verify(Recorded, Media.NextWritableAddress, Sectors);
  }

  TWriteProgress Done;
  Done.CurrentAction = IMAPI_FORMAT2_DATA_WRITE_ACTION_COMPLETED;
  Done.ElapsedTime = SecondsSince(Start);
  Done.TotalTime = Done.ElapsedTime;
  Done.StartLba = Media.NextWritableAddress;
  Done.SectorCount = Sectors;
  Done.LastReadLba = Media.NextWritableAddress + Sectors - 1;
  Done.LastWrittenLba = Done.LastReadLba;
  FireUpdate(Done);
  if (FHandlerError) std::rethrow_exception(FHandlerError);
}

void MsftDiscFormat2Data::Verify(const TVerifyingStream& Written, std::int32_t StartLba, std::int32_t Sectors) {
  if (Written.BytesRead() != static_cast<std::uint64_t>(Sectors) * ImapiSectorSize)
    OleError(E_IMAPI_BURN_VERIFICATION_FAILED, "The recorder did not take all of the data to verify it.");
  TWriteProgress Progress;
  Progress.CurrentAction = IMAPI_FORMAT2_DATA_WRITE_ACTION_VERIFYING;
  Progress.StartLba = StartLba;
  Progress.SectorCount = Sectors;
  Progress.LastWrittenLba = StartLba + Sectors - 1;
  const auto CheckCancel = [&](std::int32_t Done) {
    Progress.LastReadLba = StartLba + Done - 1;
    if (!FireUpdate(Progress)) {
      if (FHandlerError) std::rethrow_exception(FHandlerError);
      OleError(E_IMAPI_REQUEST_CANCELLED);
    }
  };
  CheckCancel(0);

  const std::unique_ptr<IImapiBlockReader> Reader = FRecorder->Device().OpenReader();
  std::vector<std::uint8_t> Buffer(static_cast<std::size_t>(VerifyReadBlocks) * ImapiSectorSize);
  const auto Mismatch = [] {
    OleError(E_IMAPI_BURN_VERIFICATION_FAILED);
  };
  if (FVerificationLevel == IMAPI_BURN_VERIFICATION_QUICK) {
    const std::int32_t Blocks = std::min(QuickVerifyBlocks, Sectors);
    Reader->ReadBlocks(StartLba, Blocks, Buffer.data());
    if (std::memcmp(Buffer.data(), Written.Head().data(), Written.Head().size()) != 0) Mismatch();
    const std::vector<std::uint8_t> Tail = Written.Tail();
    Reader->ReadBlocks(StartLba + Sectors - Blocks, Blocks, Buffer.data());
    if (std::memcmp(Buffer.data(), Tail.data(), Tail.size()) != 0) Mismatch();
    return;
  }
  std::uint64_t Hash = FnvOffset;
  auto LastReport = TClock::now();
  for (std::int32_t Done = 0; Done < Sectors;) {
    const std::int32_t Blocks = std::min(VerifyReadBlocks, Sectors - Done);
    Reader->ReadBlocks(StartLba + Done, Blocks, Buffer.data());
    Hash = Fnv1a(Hash, Buffer.data(), static_cast<std::size_t>(Blocks) * ImapiSectorSize);
    Done += Blocks;
    if (TClock::now() - LastReport >= ImageTuning::VerifyReportInterval) {
      LastReport = TClock::now();
      CheckCancel(Done);
    }
  }
  if (Hash != Written.Hash()) Mismatch();
}

// ---- MsftDiscFormat2Erase ----

class MsftDiscFormat2Erase::TMonitor : public IImapiEraseMonitor {
public:
  explicit TMonitor(MsftDiscFormat2Erase& Owner) : FOwner(Owner) {}
  void Progress(std::int32_t ElapsedSeconds, std::int32_t EstimatedTotalSeconds) override {
    if (!FOwner.FOnUpdate || Error) return;
    try {
      FOwner.FOnUpdate(FOwner, ElapsedSeconds, EstimatedTotalSeconds);
    } catch (...) {
      Error = std::current_exception();  // raised once the erase is over
    }
  }
  std::exception_ptr Error;

private:
  MsftDiscFormat2Erase& FOwner;
};

void MsftDiscFormat2Erase::SetClientName(const std::string& ClientName) {
  if (!IsValidClientName(ClientName))
    OleError(E_IMAPI_RECORDER_CLIENT_NAME_IS_NOT_VALID,
             "The client name \"" + ClientName + "\" is not valid: use 1 to 64 printable characters.");
  FClientName = ClientName;
}

bool MsftDiscFormat2Erase::IsErasable(IMAPI_MEDIA_PHYSICAL_TYPE MediaType) {
  return MediaType == IMAPI_MEDIA_TYPE_CDRW || MediaType == IMAPI_MEDIA_TYPE_DVDDASHRW ||
         IsRandomlyWritable(MediaType);
}

bool MsftDiscFormat2Erase::IsRecorderSupported(const std::shared_ptr<MsftDiscRecorder2>& Recorder) const {
  if (!Recorder) OleError(E_POINTER);
  return Recorder->Device().CanWrite();
}

bool MsftDiscFormat2Erase::IsCurrentMediaSupported(const std::shared_ptr<MsftDiscRecorder2>& Recorder) const {
  if (!Recorder) OleError(E_POINTER);
  const TMediaInfo Media = Recorder->Device().QueryMedia();
  return Media.Present && Media.PhysicalType != IMAPI_MEDIA_TYPE_UNKNOWN && !IsRomType(Media.PhysicalType);
}

IMAPI_MEDIA_PHYSICAL_TYPE MsftDiscFormat2Erase::CurrentPhysicalMediaType() const {
  RequireRecorder(FRecorder);
  const TMediaInfo Media = FRecorder->Device().QueryMedia();
  if (!Media.Present) OleError(E_IMAPI_RECORDER_MEDIA_NO_MEDIA);
  return Media.PhysicalType;
}

void MsftDiscFormat2Erase::EraseMedia() {
  RequireRecorder(FRecorder);
  if (!IsValidClientName(FClientName)) OleError(E_IMAPI_RECORDER_CLIENT_NAME_IS_NOT_VALID);
  IImapiRecorderDevice& Device = FRecorder->Device();
  const TMediaInfo Media = Device.QueryMedia();
  if (!Media.Present) OleError(E_IMAPI_RECORDER_MEDIA_NO_MEDIA);
  if (!IsErasable(Media.PhysicalType)) OleError(E_IMAPI_ERASE_MEDIA_IS_NOT_SUPPORTED);
  if (Media.WriteProtected) OleError(E_IMAPI_RECORDER_MEDIA_WRITE_PROTECTED);
  TMonitor Monitor(*this);
  {
    TAccessHold Access(Device, FClientName);
    Device.Erase(FFullErase, Monitor);
  }
  if (Monitor.Error) std::rethrow_exception(Monitor.Error);
}
