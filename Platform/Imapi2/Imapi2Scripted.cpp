/*
 * Simulates an optical recorder in memory, with setters that script its medium, failures, progress
 * events and timing. The disc is one byte string of whole sectors that Write() extends, Erase()
 * empties, LoadSession() replaces and readers copy from, while the session start and media state
 * kept beside it feed the media report. Device operations log themselves before they test for a
 * scripted failure, so Calls() also shows attempts that failed. State is guarded by one lock,
 * which is not held while the data source or a monitor runs. The provider at the end hands out a
 * list of such devices or a scripted enumeration error.
 */
#include "Imapi2Scripted.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <utility>

#include "Imapi2Stream.h"

namespace {

// A medium of no fixed size is scripted as large as a sector count goes.
std::int32_t ScriptedSectorsOf(IMAPI_MEDIA_PHYSICAL_TYPE Type) {
  const std::int32_t Sectors = DefaultSectorsOfMediaType(Type);
  return Sectors > 0 ? Sectors : std::numeric_limits<std::int32_t>::max();
}

}  // namespace

// Forwards reads to the recorder and stands for one count in FOpenReaders: OpenReader() adds it,
// the destructor takes it back. It holds a plain reference, so the recorder must outlive it, and
// it must not be destroyed by code that already holds FLock.
class TScriptedRecorder::TReader : public IImapiBlockReader {
public:
  explicit TReader(TScriptedRecorder& Owner) : FOwner(Owner) {}
  ~TReader() override {
    std::lock_guard Guard(FOwner.FLock);
    --FOwner.FOpenReaders;
  }
  // A copy would lower the open count a second time for a single OpenReader().
  TReader(const TReader&) = delete;
  TReader& operator=(const TReader&) = delete;
  void ReadBlocks(std::int32_t Lba, std::int32_t Count, std::uint8_t* Buffer) override {
    FOwner.ReadBlocks(Lba, Count, Buffer);
  }

private:
  TScriptedRecorder& FOwner;
};

TScriptedRecorder::TScriptedRecorder(std::string UniqueId, std::string VolumePath, std::string ProductId) {
  FIdentity.UniqueId = std::move(UniqueId);
  FIdentity.VendorId = "SCRIPTED";
  FIdentity.ProductId = std::move(ProductId);
  FIdentity.ProductRevision = "1.0";
  // Without a path the list stays empty instead of holding one empty name.
  if (!VolumePath.empty()) FIdentity.VolumePathNames.push_back(std::move(VolumePath));
}

void TScriptedRecorder::SetVolumePathNames(std::vector<std::string> Paths) {
  std::lock_guard Guard(FLock);
  FIdentity.VolumePathNames = std::move(Paths);
}

void TScriptedRecorder::SetVendorId(std::string VendorId) {
  std::lock_guard Guard(FLock);
  FIdentity.VendorId = std::move(VendorId);
}

void TScriptedRecorder::SetProductId(std::string ProductId) {
  std::lock_guard Guard(FLock);
  FIdentity.ProductId = std::move(ProductId);
}

void TScriptedRecorder::SetCanWrite(bool Value) {
  std::lock_guard Guard(FLock);
  FCanWrite = Value;
}

void TScriptedRecorder::SetDeviceCanLoadMedia(bool Value) {
  std::lock_guard Guard(FLock);
  FIdentity.DeviceCanLoadMedia = Value;
}

void TScriptedRecorder::SetOffersBurnVerification(bool Value) {
  std::lock_guard Guard(FLock);
  FOffersVerification = Value;
}

// A TotalSectors of zero or less selects the default size of the type. The new medium starts
// without data or a previous session, whatever State says; tray, write protection and the ready
// countdown keep their settings.
void TScriptedRecorder::InsertMedia(IMAPI_MEDIA_PHYSICAL_TYPE Type, TMediaState State, std::int32_t TotalSectors) {
  std::lock_guard Guard(FLock);
  FInserted = true;
  FType = Type;
  FState = State;
  FTotalSectors = TotalSectors > 0 ? TotalSectors : ScriptedSectorsOf(Type);
  FDisc.clear();
  FLastSession.clear();
  FLastSessionStart = -1;
}

void TScriptedRecorder::RemoveMedia() {
  std::lock_guard Guard(FLock);
  FInserted = false;
  FDisc.clear();
  FLastSessionStart = -1;
}

void TScriptedRecorder::SetWriteProtected(bool Value) {
  std::lock_guard Guard(FLock);
  FWriteProtected = Value;
}

// Makes the image the sole session on the disc, starting at sector 0. The file is read before the
// lock is taken and before any member changes, so an unreadable image leaves the recorder as it
// was.
void TScriptedRecorder::LoadSession(const std::string& ImageFile, bool Closed) {
  std::ifstream In(ImageFile, std::ios::binary);
  if (!In) OleError(HRESULT_FILE_NOT_FOUND, "The session image " + ImageFile + " cannot be read.");
  std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  // Rounds up to whole sectors, since sector counts are derived from the size by division. With
  // sectors of 2048 bytes, 5000 bytes become 6144, the tail filled with zeros; an exact multiple
  // stays unchanged.
  Bytes.resize((Bytes.size() + ImapiSectorSize - 1) / ImapiSectorSize * ImapiSectorSize, '\0');
  std::lock_guard Guard(FLock);
  // A medium already inserted keeps its type and capacity; only an empty drive gets a CD-R.
  if (!FInserted) {
    FInserted = true;
    FType = IMAPI_MEDIA_TYPE_CDR;
    FTotalSectors = ScriptedSectorsOf(FType);
  }
  FDisc = std::move(Bytes);
  FLastSession = FDisc;
  FLastSessionStart = 0;
  FState = Closed ? TMediaState::Closed : TMediaState::Appendable;
}

// With 2, the next two QueryMedia() calls report no medium and the third reports the real one.
// Calls made with the tray open or ending in a scripted failure do not count down.
void TScriptedRecorder::SetMediaReadyAfter(int Queries) {
  std::lock_guard Guard(FLock);
  FQueriesUntilReady = Queries;
}

bool TScriptedRecorder::TrayOpen() const {
  std::lock_guard Guard(FLock);
  return FTrayOpen;
}

void TScriptedRecorder::SetTrayOpen(bool Value) {
  std::lock_guard Guard(FLock);
  FTrayOpen = Value;
}

// Keeps one failure per point, a later one replacing the earlier. It is not used up when it
// strikes, but repeats until ClearFailures(). AtSector matters only for WriteSector, where it
// counts from the start of the job and not from the start of the disc.
void TScriptedRecorder::FailAt(TScriptedFailPoint Point, HRESULT Code, std::string Message, std::int32_t AtSector) {
  std::lock_guard Guard(FLock);
  FFailures[Point] = TFailure{Code, std::move(Message), AtSector};
}

void TScriptedRecorder::ClearFailures() {
  std::lock_guard Guard(FLock);
  FFailures.clear();
}

void TScriptedRecorder::SetWriteEvents(std::vector<TScriptedWriteEvent> Events) {
  std::lock_guard Guard(FLock);
  FWriteEvents = std::move(Events);
}

void TScriptedRecorder::SetEraseEvents(std::vector<TScriptedEraseEvent> Events) {
  std::lock_guard Guard(FLock);
  FEraseEvents = std::move(Events);
}

void TScriptedRecorder::SetCancelLatency(int Events) {
  std::lock_guard Guard(FLock);
  FCancelLatency = Events;
}

void TScriptedRecorder::SetCorruptWrittenData(bool Value) {
  std::lock_guard Guard(FLock);
  FCorrupt = Value;
}

std::vector<std::string> TScriptedRecorder::Calls() const {
  std::lock_guard Guard(FLock);
  return FCalls;
}

std::string TScriptedRecorder::DiscBytes() const {
  std::lock_guard Guard(FLock);
  return FDisc;
}

std::string TScriptedRecorder::LastSession() const {
  std::lock_guard Guard(FLock);
  return FLastSession;
}

void TScriptedRecorder::SaveDisc(const std::string& FileName) const {
  // DiscBytes() takes FLock itself, so the lock must not be held here; the file is then written
  // from a copy.
  const std::string Bytes = DiscBytes();
  std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
  Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  // Catches a failed open as well, because a stream that did not open stays in the failed state
  // through the write.
  if (!Out) OleError(STG_E_WRITEFAULT, "The disc could not be saved to " + FileName + ".");
}

int TScriptedRecorder::OpenReaders() const {
  std::lock_guard Guard(FLock);
  return FOpenReaders;
}

// Expects the caller to hold FLock, as do CheckFailure(), MediaLocked() and WriteScript().
void TScriptedRecorder::Record(std::string Call) { FCalls.push_back(std::move(Call)); }

void TScriptedRecorder::CheckFailure(TScriptedFailPoint Point) {
  const auto Found = FFailures.find(Point);
  if (Found == FFailures.end()) return;
  // OleError() does not return, so a failure without a text ends here and one with a text on the
  // next line.
  if (Found->second.Message.empty()) OleError(Found->second.Code);
  OleError(Found->second.Code, Found->second.Message);
}

// Derives the report from the disc bytes. With 1000 sectors in total and 300 used on an appendable
// disc, the next writable address is 300, 700 sectors are free and the previous session ends at
// 299. A closed disc reports no free sectors, and an image larger than the medium gives 0 instead
// of a negative number.
TMediaInfo TScriptedRecorder::MediaLocked() const {
  TMediaInfo Media;
  if (!FInserted) return Media;
  Media.Present = true;
  Media.PhysicalType = FType;
  Media.State = FState;
  Media.WriteProtected = FWriteProtected;
  Media.TotalSectors = FTotalSectors;
  const auto Used = static_cast<std::int32_t>(FDisc.size() / ImapiSectorSize);
  Media.NextWritableAddress = FState == TMediaState::Blank ? 0 : Used;
  Media.FreeSectors = FState == TMediaState::Closed ? 0 : std::max(0, FTotalSectors - Media.NextWritableAddress);
  if (FState != TMediaState::Blank && FLastSessionStart >= 0) {
    Media.StartAddressOfPreviousSession = FLastSessionStart;
    Media.LastWrittenAddressOfPreviousSession = Used - 1;
  }
  return Media;
}

// Shows the medium as it is: unlike QueryMedia(), it ignores the tray and the ready countdown, is
// not logged and cannot be made to fail.
TMediaInfo TScriptedRecorder::MediaState() const {
  std::lock_guard Guard(FLock);
  return MediaLocked();
}

TRecorderIdentity TScriptedRecorder::Identity() const {
  std::lock_guard Guard(FLock);
  return FIdentity;
}

bool TScriptedRecorder::CanWrite() const {
  std::lock_guard Guard(FLock);
  return FCanWrite;
}

bool TScriptedRecorder::OffersBurnVerification() const {
  std::lock_guard Guard(FLock);
  return FOffersVerification;
}

TMediaInfo TScriptedRecorder::QueryMedia() {
  std::lock_guard Guard(FLock);
  Record("QueryMedia");
  CheckFailure(TScriptedFailPoint::QueryMedia);
  if (FTrayOpen) return TMediaInfo{};
  if (FQueriesUntilReady > 0) {
    --FQueriesUntilReady;
    return TMediaInfo{};
  }
  return MediaLocked();
}

void TScriptedRecorder::EjectMedia() {
  std::lock_guard Guard(FLock);
  Record("EjectMedia");
  CheckFailure(TScriptedFailPoint::EjectMedia);
  FTrayOpen = true;
}

void TScriptedRecorder::CloseTray() {
  std::lock_guard Guard(FLock);
  Record("CloseTray");
  CheckFailure(TScriptedFailPoint::CloseTray);
  FTrayOpen = false;
}

void TScriptedRecorder::AcquireExclusiveAccess(bool Force, const std::string& ClientName) {
  {
    // The inner scope ends the lock before FAccess is called, so FAccess is not entered with FLock
    // held. A scripted failure leaves the ownership untouched.
    std::lock_guard Guard(FLock);
    Record("AcquireExclusiveAccess " + ClientName);
    CheckFailure(TScriptedFailPoint::AcquireExclusiveAccess);
  }
  FAccess.Acquire(Force, ClientName);
}

void TScriptedRecorder::ReleaseExclusiveAccess() {
  {
    std::lock_guard Guard(FLock);
    Record("ReleaseExclusiveAccess");
  }
  FAccess.Release();
}

std::string TScriptedRecorder::ExclusiveAccessOwner() const { return FAccess.Owner(); }

std::vector<TScriptedWriteEvent> TScriptedRecorder::WriteScript(std::int32_t Sectors) const {
  // An empty script means the default one, so setting an empty list restores it.
  if (!FWriteEvents.empty()) return FWriteEvents;
  // Validation without an estimate, then a clock of one second per event.
  const std::int32_t Writing = std::clamp(Sectors / 16, 1, 10);
  const std::int32_t Total = Writing + 2;
  std::vector<TScriptedWriteEvent> Events;
  Events.push_back({IMAPI_FORMAT2_DATA_WRITE_ACTION_VALIDATING_MEDIA, 0, 0, 0});
  Events.push_back({IMAPI_FORMAT2_DATA_WRITE_ACTION_INITIALIZING_HARDWARE, 1, Total - 1, Total});
  for (std::int32_t I = 0; I < Writing; ++I)
    Events.push_back({IMAPI_FORMAT2_DATA_WRITE_ACTION_WRITING_DATA, 2 + I, Total - 2 - I, Total});
  Events.push_back({IMAPI_FORMAT2_DATA_WRITE_ACTION_FINALIZATION, Total, 0, Total});
  return Events;
}

// Plays the event script and moves the data along with it. The settings are copied under the lock
// first, so changing the script, failure or latency during a burn affects only the next one. An
// error or cancellation part way leaves the sectors written so far on the disc, in the appendable
// state.
void TScriptedRecorder::Write(const TWriteJob& Job, IImapiWriteMonitor& Monitor) {
  std::vector<TScriptedWriteEvent> Events;
  TFailure SectorFailure{S_OK, {}, 0};
  int CancelLatency = 0;
  {
    std::lock_guard Guard(FLock);
    CancelLatency = FCancelLatency;
    Record("Write " + std::to_string(Job.StartLba) + "+" + std::to_string(Job.SectorCount) +
           (Job.CloseMedia ? " close" : ""));
    CheckFailure(TScriptedFailPoint::Write);
    const auto Found = FFailures.find(TScriptedFailPoint::WriteSector);
    if (Found != FFailures.end()) SectorFailure = Found->second;
    Events = WriteScript(Job.SectorCount);
    // A job at sector 0 starts the disc over, forgetting the earlier session.
    if (Job.StartLba == 0) {
      FDisc.clear();
      FLastSessionStart = -1;
    }
    // Makes the disc end exactly at the start address, so that appended sectors land there: a gap
    // is filled with zeros, and data beyond the address is dropped.
    FDisc.resize(static_cast<std::size_t>(Job.StartLba) * ImapiSectorSize, '\0');
    FState = TMediaState::Appendable;  // partly written from here on
  }
  const auto WritingEvents = static_cast<std::int32_t>(
      std::count_if(Events.begin(), Events.end(), [](const TScriptedWriteEvent& E) {
        return E.Action == IMAPI_FORMAT2_DATA_WRITE_ACTION_WRITING_DATA;
      }));
  std::int32_t Written = 0;
  std::int32_t WritingSeen = 0;
  std::vector<char> Block(ImapiSectorSize);
  // Brings the job up to Target sectors, counted from its start. A failure at sector 5 lets
  // sectors 0 to 4 through and strikes before the sixth is read from the source.
  const auto WriteUpTo = [&](std::int32_t Target) {
    for (; Written < Target; ++Written) {
      if (SectorFailure.Code != S_OK && Written >= SectorFailure.AtSector) {
        if (SectorFailure.Message.empty()) OleError(SectorFailure.Code);
        OleError(SectorFailure.Code, SectorFailure.Message);
      }
      std::fill(Block.begin(), Block.end(), '\0');
      std::size_t Got = 0;
      // The source may deliver less than asked, so reading goes on until the sector is full or
      // nothing more comes. What is missing at the end stays zero.
      while (Got < Block.size()) {
        const std::size_t Chunk = Job.Data->Read(Block.data() + Got, Block.size() - Got);
        if (Chunk == 0) break;
        Got += Chunk;
      }
      // Locked for each sector alone, so that other threads can query the recorder during the burn
      // and the source is read without the lock.
      std::lock_guard Guard(FLock);
      FDisc.append(Block.data(), Block.size());
    }
  };

  for (const TScriptedWriteEvent& Event : Events) {
    if (Event.Action == IMAPI_FORMAT2_DATA_WRITE_ACTION_WRITING_DATA) {
      ++WritingSeen;
      // Spreads the sectors evenly over the writing events: 100 sectors in 6 events reach 16, 33,
      // 50, 66, 83 and 100. The 64-bit product cannot overflow, and the divisor is at least 1
      // because this event was itself counted.
      WriteUpTo(static_cast<std::int32_t>(static_cast<std::int64_t>(Job.SectorCount) * WritingSeen / WritingEvents));
    }
    TWriteProgress Progress;
    Progress.CurrentAction = Event.Action;
    Progress.ElapsedTime = Event.ElapsedTime;
    Progress.RemainingTime = Event.RemainingTime;
    Progress.TotalTime = Event.TotalTime;
    Progress.StartLba = Job.StartLba;
    Progress.SectorCount = Job.SectorCount;
    // Before the first sector is written this is one less than the start address, so -1 for a job
    // at 0.
    Progress.LastReadLba = Job.StartLba + Written - 1;
    Progress.LastWrittenLba = Job.StartLba + Written - 1;
    Progress.TotalSystemBuffer = 4 * 1024 * 1024;
    Progress.FreeSystemBuffer = Progress.TotalSystemBuffer;
    const bool Cancelled = !Monitor.Progress(Progress) || Monitor.CancelRequested();
    // The latency is used up only by events that find the job cancelled. With 0 the first such
    // event ends the burn; with 2 two more pass and the third ends it. If the script runs out
    // first, the burn completes.
    if (Cancelled && CancelLatency-- <= 0) OleError(E_IMAPI_REQUEST_CANCELLED);
  }
  // Writes everything here when the script has no writing events; otherwise the last of them has
  // already reached the full count.
  WriteUpTo(Job.SectorCount);

  std::lock_guard Guard(FLock);
  const std::size_t Start = static_cast<std::size_t>(Job.StartLba) * ImapiSectorSize;
  // Changes the first byte of the session before LastSession() takes its copy, so both views show
  // the altered data. The size test covers a job without sectors.
  if (FCorrupt && FDisc.size() > Start) FDisc[Start] = static_cast<char>(FDisc[Start] ^ 0x5A);
  FLastSession = FDisc.substr(Start);
  FLastSessionStart = Job.StartLba;
  FState = Job.CloseMedia ? TMediaState::Closed : TMediaState::Appendable;
}

void TScriptedRecorder::Erase(bool Full, IImapiEraseMonitor& Monitor) {
  std::vector<TScriptedEraseEvent> Events;
  {
    std::lock_guard Guard(FLock);
    Record(Full ? "Erase full" : "Erase quick");
    CheckFailure(TScriptedFailPoint::Erase);
    Events = FEraseEvents.empty() ? std::vector<TScriptedEraseEvent>{{0, 0}, {1, 2}, {2, 2}} : FEraseEvents;
  }
  // The monitor runs without the lock, and the disc keeps its content until every event has been
  // delivered. Full changes only the logged text.
  for (const TScriptedEraseEvent& Event : Events) Monitor.Progress(Event.ElapsedSeconds, Event.EstimatedTotalSeconds);
  std::lock_guard Guard(FLock);
  FDisc.clear();
  FLastSession.clear();
  FLastSessionStart = -1;
  FState = TMediaState::Blank;
}

std::unique_ptr<IImapiBlockReader> TScriptedRecorder::OpenReader() {
  std::lock_guard Guard(FLock);
  Record("OpenReader");
  if (!FInserted || FTrayOpen) OleError(E_IMAPI_RECORDER_MEDIA_NO_MEDIA);
  ++FOpenReaders;
  return std::make_unique<TReader>(*this);
}

void TScriptedRecorder::ReadBlocks(std::int32_t Lba, std::int32_t Count, std::uint8_t* Buffer) {
  std::lock_guard Guard(FLock);
  CheckFailure(TScriptedFailPoint::Read);
  const std::size_t Start = static_cast<std::size_t>(Lba) * ImapiSectorSize;
  const std::size_t Size = static_cast<std::size_t>(Count) * ImapiSectorSize;
  // The sign tests come first, so the converted sizes are compared only for values that were not
  // negative. Removing or erasing the medium empties the disc, after which a reader still open
  // fails here for any block.
  if (Lba < 0 || Count < 0 || Start + Size > FDisc.size())
    OleError(E_IMAPI_UNEXPECTED_RESPONSE_FROM_DEVICE,
             "Blocks " + std::to_string(Lba) + " to " + std::to_string(Lba + Count - 1) + " hold no data.");
  std::memcpy(Buffer, FDisc.data() + Start, Size);
}

void TScriptedRecorderProvider::Add(std::shared_ptr<IImapiRecorderDevice> Recorder) {
  std::lock_guard Guard(FLock);
  FRecorders.push_back(std::move(Recorder));
}

void TScriptedRecorderProvider::Clear() {
  std::lock_guard Guard(FLock);
  FRecorders.clear();
  FFailure = S_OK;
}

// Makes each Recorders() call fail until Clear(), which also drops the devices, or until S_OK is
// passed here.
void TScriptedRecorderProvider::FailEnumeration(HRESULT Code, std::string Message) {
  std::lock_guard Guard(FLock);
  FFailure = Code;
  FFailureMessage = std::move(Message);
}

std::vector<std::shared_ptr<IImapiRecorderDevice>> TScriptedRecorderProvider::Recorders() {
  std::lock_guard Guard(FLock);
  if (FFailure != S_OK) {
    if (FFailureMessage.empty()) OleError(FFailure);
    OleError(FFailure, FFailureMessage);
  }
  // The caller gets its own list, but the devices in it are shared with the provider.
  return FRecorders;
}
