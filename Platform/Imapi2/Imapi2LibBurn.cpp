// libburn's declarations live in namespace burn in C++; this is the only
// unit that includes them.
#include <stdint.h>
#include <libburn/libburn.h>

#include "Imapi2LibBurn.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <thread>
#include <utility>

#include "Imapi2Config.h"
#include "Imapi2Stream.h"
#include "Imapi2Tuning.h"

using namespace burn;

namespace {

using TClock = std::chrono::steady_clock;

// libburn keeps global state: one initialisation per process, and drive
// scanning, grabbing and releasing one at a time.
std::mutex& LibBurnLock() {
  static std::mutex Lock;
  return Lock;
}

void EnsureLibBurn() {
  static std::once_flag Once;
  static bool Ready = false;
  // A failed initialisation is not tried again: call_once has run its course, and each later call
  // finds Ready false and raises.
  std::call_once(Once, [] {
    Ready = burn_initialize() != 0;
    if (Ready) {
      char Queue[] = "SORRY";
      char Print[] = "NEVER";
      char Id[] = "libburn : ";
      // Only messages from SORRY up are queued and none is printed, so the ALL in TakeMessages
      // yields just these.
      burn_msgs_set_severities(Queue, Print, Id);
    }
  });
  if (!Ready) OleError(E_FAIL, "The recording library (libburn) could not be initialised.");
}

// The queued messages of libburn, joined; empties the queue.
std::string TakeMessages() {
  std::string Text;
  char Minimum[] = "ALL";
  char Message[BURN_MSGS_MESSAGE_LEN];
  char Severity[80];
  int ErrorCode = 0;
  int Priority = 0;
  while (burn_msgs_obtain(Minimum, &ErrorCode, Message, &Priority, Severity) > 0) {
    if (!Text.empty()) Text += "; ";
    Text += Message;
  }
  return Text;
}

// Appends what libburn has queued, in brackets, and thereby empties the queue. Operations clear
// the queue before they start, so that the text tells of their own failure and not of an earlier
// one.
std::string WithMessages(std::string Text) {
  const std::string Messages = TakeMessages();
  if (!Messages.empty()) Text += " (" + Messages + ")";
  return Text;
}

// Some profiles share a type, as 0x41 and 0x42 both give BDR; a number without a case gives
// UNKNOWN rather than an error.
IMAPI_MEDIA_PHYSICAL_TYPE ProfileToMediaType(int Profile) {
  switch (Profile) {
    case 0x08: return IMAPI_MEDIA_TYPE_CDROM;
    case 0x09: return IMAPI_MEDIA_TYPE_CDR;
    case 0x0a: return IMAPI_MEDIA_TYPE_CDRW;
    case 0x10: return IMAPI_MEDIA_TYPE_DVDROM;
    case 0x11: return IMAPI_MEDIA_TYPE_DVDDASHR;
    case 0x12: return IMAPI_MEDIA_TYPE_DVDRAM;
    case 0x13:
    case 0x14: return IMAPI_MEDIA_TYPE_DVDDASHRW;
    case 0x15:
    case 0x16: return IMAPI_MEDIA_TYPE_DVDDASHR_DUALLAYER;
    case 0x1a: return IMAPI_MEDIA_TYPE_DVDPLUSRW;
    case 0x1b: return IMAPI_MEDIA_TYPE_DVDPLUSR;
    case 0x2a: return IMAPI_MEDIA_TYPE_DVDPLUSRW_DUALLAYER;
    case 0x2b: return IMAPI_MEDIA_TYPE_DVDPLUSR_DUALLAYER;
    case 0x40: return IMAPI_MEDIA_TYPE_BDROM;
    case 0x41:
    case 0x42: return IMAPI_MEDIA_TYPE_BDR;
    case 0x43: return IMAPI_MEDIA_TYPE_BDRE;
    case 0x50: return IMAPI_MEDIA_TYPE_HDDVDROM;
    case 0x51: return IMAPI_MEDIA_TYPE_HDDVDR;
    case 0x52: return IMAPI_MEDIA_TYPE_HDDVDRAM;
    case 0xffff: return IMAPI_MEDIA_TYPE_DISK;  // stdio file
    default: return IMAPI_MEDIA_TYPE_UNKNOWN;
  }
}

// Brings libburn's 64-bit counts into the 32-bit fields of TMediaInfo: a negative count becomes 0,
// and 3000000000 becomes 2147483647 instead of wrapping round.
std::int32_t ClampSectors(long long Sectors) {
  return static_cast<std::int32_t>(std::clamp<long long>(Sectors, 0, INT32_MAX));
}

// A drive grabbed for one operation and released (optionally ejecting) when
// the object goes.
class TGrabbedDrive {
public:
  // The lock covers the grab itself, not the life of the object, so a long write on one drive does
  // not keep others from being grabbed. With Load true libburn also pulls in the tray. When the
  // grab fails the constructor raises, and the destructor has nothing to release.
  TGrabbedDrive(const std::string& Address, const std::string& Display, bool Load) {
    EnsureLibBurn();
    std::lock_guard Guard(LibBurnLock());
    TakeMessages();
    std::string Adr = Address;
    burn_drive_info* Infos = nullptr;
    if (burn_drive_scan_and_grab(&Infos, Adr.data(), Load ? 1 : 0) <= 0 || Infos == nullptr)
      OleError(E_IMAPI_RECORDER_MEDIA_BUSY, WithMessages("The recorder " + Display + " (" + Address +
                                                          ") cannot be opened; it may be in use"));
    FInfos = Infos;
    FDrive = Infos[0].drive;
  }
  // The drive pointer came out of FInfos, so the drive is released before that array is freed.
  // This is also where an eject asked for by EjectOnRelease happens.
  ~TGrabbedDrive() {
    std::lock_guard Guard(LibBurnLock());
    burn_drive_release(FDrive, FEject ? 1 : 0);
    burn_drive_info_free(FInfos);
  }
  TGrabbedDrive(const TGrabbedDrive&) = delete;
  TGrabbedDrive& operator=(const TGrabbedDrive&) = delete;

  burn_drive* Drive() const { return FDrive; }
  void EjectOnRelease() { FEject = true; }

private:
  burn_drive_info* FInfos = nullptr;
  burn_drive* FDrive = nullptr;
  bool FEject = false;
};

// The last written block of the last session, from the table of contents.
std::int32_t LastWrittenAddress(burn_drive* Drive) {
  burn_disc* Disc = burn_drive_get_disc(Drive);
  if (Disc == nullptr) return -1;
  std::int32_t Last = -1;
  int SessionCount = 0;
  burn_session** Sessions = burn_disc_get_sessions(Disc, &SessionCount);
  if (SessionCount > 0) {
    int TrackCount = 0;
    burn_track** Tracks = burn_session_get_tracks(Sessions[SessionCount - 1], &TrackCount);
    if (TrackCount > 0) {
      burn_toc_entry Entry{};
      burn_track_get_entry(Tracks[TrackCount - 1], &Entry);
      // The block fields are used only when bit 0 marks them as filled in. A last track that
      // starts at 1000 and has 500 blocks gives 1499.
      if (Entry.extensions_valid & 1) Last = Entry.start_lba + Entry.track_blocks - 1;
    }
  }
  burn_disc_free(Disc);
  return Last;
}

// Needs a grabbed drive. Each later probe fills its fields only where the disc's status lets them
// have a meaning; the others keep the defaults of TMediaInfo.
TMediaInfo ReadMediaInfo(burn_drive* Drive) {
  TMediaInfo Media;
  const burn_disc_status Status = burn_disc_get_status(Drive);
  if (Status == BURN_DISC_EMPTY || Status == BURN_DISC_UNREADY || Status == BURN_DISC_UNGRABBED) return Media;
  Media.Present = true;
  int Profile = 0;
  char ProfileName[80] = {};
  burn_disc_get_profile(Drive, &Profile, ProfileName);
  Media.PhysicalType = ProfileToMediaType(Profile);
  // Any status other than blank or appendable counts as closed, so media of an unexpected status
  // is not offered for writing.
  Media.State = Status == BURN_DISC_BLANK        ? TMediaState::Blank
                : Status == BURN_DISC_APPENDABLE ? TMediaState::Appendable
                                                 : TMediaState::Closed;
  burn_write_opts* Options = burn_write_opts_new(Drive);
  // libburn answers in bytes; the division drops a started sector.
  Media.FreeSectors = ClampSectors(burn_disc_available_space(Drive, Options) / ImapiSectorSize);
  int Lba = 0;
  int Nwa = 0;
  if (Media.State != TMediaState::Closed && burn_disc_track_lba_nwa(Drive, Options, 0, &Lba, &Nwa) > 0)
    Media.NextWritableAddress = Nwa;
  burn_write_opts_free(Options);
  // The total is what is free plus what lies before the next writable address: 300000 free sectors
  // from address 50000 on make 350000. The sum is formed in 64 bits and clamped afterwards, so it
  // cannot overflow.
  Media.TotalSectors = ClampSectors(static_cast<long long>(Media.FreeSectors) + Media.NextWritableAddress);
  int Msc1 = 0;
  if (Media.State != TMediaState::Blank && burn_disc_get_msc1(Drive, &Msc1) > 0) {
    Media.StartAddressOfPreviousSession = Msc1;
    Media.LastWrittenAddressOfPreviousSession = LastWrittenAddress(Drive);
  }
  // Probing may leave messages behind; they are dropped here so that they do not turn up in the
  // error of a later operation.
  TakeMessages();
  return Media;
}

// libburn reads the data to write through this source, on its own thread.
struct TSourceState {
  // Borrowed from the write job, so the stream has to live until the drive is idle again.
  IStream* Stream = nullptr;
  off_t Size = 0;
  std::atomic<long long> BytesRead{0};
  std::atomic<bool> Cancelled{false};
  std::mutex ErrorLock;
  // Holds what the stream threw on libburn's thread, until RunWrite can raise it on the caller's;
  // guarded by ErrorLock.
  std::exception_ptr Error;

  // Whether the stream's read failed with E_ABORT.
  bool StoppedAtAbort() {
    std::lock_guard Guard(ErrorLock);
    if (!Error) return false;
    try {
      // The kind of a stored exception shows only when it is thrown again. Anything other than an
      // EOleException with E_ABORT counts as a real failure.
      std::rethrow_exception(Error);
    } catch (const EOleException& E) {
      return E.ErrorCode() == E_ABORT;
    } catch (...) {
      return false;
    }
  }
};

// The data field points to a shared_ptr on the heap, hence two dereferences: the first reaches the
// shared_ptr, the second the state.
TSourceState& StateOf(burn_source* Source) {
  return **static_cast<std::shared_ptr<TSourceState>*>(Source->data);
}

// Answers the bytes delivered, 0 at the end and -1 on a cancel or an error, as libburn expects of
// a source.
int SourceRead(burn_source* Source, unsigned char* Buffer, int Size) {
  TSourceState& State = StateOf(Source);
  if (State.Cancelled) return -1;
  const long long Left = State.Size - State.BytesRead;
  // Never asks the stream for more than the job's size. With 4096 bytes left and a request for
  // 65536, Want is 4096; the next call finds nothing left and answers 0, which is the end.
  const std::size_t Want = static_cast<std::size_t>(std::clamp<long long>(Left, 0, Size));
  std::size_t Got = 0;
  try {
    // A stream may deliver less than it was asked for, so short reads are gathered until the
    // request is met or the stream answers 0.
    while (Got < Want) {
      const std::size_t Chunk = State.Stream->Read(Buffer + Got, Want - Got);
      if (Chunk == 0) break;
      Got += Chunk;
    }
  } catch (...) {
    // An exception must not pass through libburn's C code. It is kept for RunWrite, and libburn
    // learns of the failure from the -1.
    std::lock_guard Guard(State.ErrorLock);
    State.Error = std::current_exception();
    return -1;
  }
  State.BytesRead += static_cast<long long>(Got);
  return static_cast<int>(Got);
}

off_t SourceGetSize(burn_source* Source) { return StateOf(Source).Size; }
// Accepts the length offered but keeps its own: the size is fixed by the job's sector count.
int SourceSetSize(burn_source*, off_t) { return 1; }
// Only raises the flag, which the next SourceRead looks at; a read already under way in the stream
// is not interrupted.
int SourceCancel(burn_source* Source) {
  StateOf(Source).Cancelled = true;
  return 1;
}
// Deletes libburn's reference, not necessarily the state: RunWrite holds another one and can still
// look at the error and the count after the source is gone.
void SourceFreeData(burn_source* Source) {
  delete static_cast<std::shared_ptr<TSourceState>*>(Source->data);
  Source->data = nullptr;
}

// Answers a source with one reference, which belongs to the caller; TWriteLayout takes it over and
// gives it up once the track has its own.
burn_source* NewStreamSource(const std::shared_ptr<TSourceState>& State) {
  // libburn frees the struct itself with free().
  auto* Source = static_cast<burn_source*>(std::calloc(1, sizeof(burn_source)));
  if (Source == nullptr) OleError(E_OUTOFMEMORY);
  Source->refcount = 1;
  // With version 1 and no plain read function, libburn calls read_xt instead.
  Source->read = nullptr;
  Source->version = 1;
  Source->read_xt = SourceRead;
  Source->get_size = SourceGetSize;
  Source->set_size = SourceSetSize;
  Source->free_data = SourceFreeData;
  Source->cancel = SourceCancel;
  Source->data = new std::shared_ptr<TSourceState>(State);
  return Source;
}

// The disc, session and track that carry one write.
class TWriteLayout {
public:
  explicit TWriteLayout(burn_source* Source) {
    FDisc = burn_disc_create();
    FSession = burn_session_create();
    FTrack = burn_track_create();
    // No offset and no tail; the 1 has libburn fill up the last sector with zeros should the data
    // end inside it.
    burn_track_define_data(FTrack, 0, 0, 1, BURN_MODE1);
    const burn_source_status Status = burn_track_set_source(FTrack, Source);
    burn_source_free(Source);  // the track holds its own reference
    if (Status != BURN_SOURCE_OK) OleError(E_FAIL, WithMessages("The data could not be handed to the recorder"));
    burn_session_add_track(FSession, FTrack, BURN_POS_END);
    burn_disc_add_session(FDisc, FSession, BURN_POS_END);
  }
  // Drops this object's own references. The session holds one to the track and the disc one to the
  // session, so the track may go first.
  ~TWriteLayout() {
    burn_track_free(FTrack);
    burn_session_free(FSession);
    burn_disc_free(FDisc);
  }
  TWriteLayout(const TWriteLayout&) = delete;
  TWriteLayout& operator=(const TWriteLayout&) = delete;
  burn_disc* Disc() const { return FDisc; }

private:
  burn_disc* FDisc = nullptr;
  burn_session* FSession = nullptr;
  burn_track* FTrack = nullptr;
};

// Frees libburn's write options on each way out of RunWrite, exceptions included.
class TWriteOptions {
public:
  explicit TWriteOptions(burn_drive* Drive) : FOptions(burn_write_opts_new(Drive)) {}
  ~TWriteOptions() { burn_write_opts_free(FOptions); }
  TWriteOptions(const TWriteOptions&) = delete;
  TWriteOptions& operator=(const TWriteOptions&) = delete;
  burn_write_opts* Get() const { return FOptions; }

private:
  burn_write_opts* FOptions;
};

// Waits while libburn starts the thread of a write or an erase, calling
// Meanwhile each time it looks. A thread libburn could not start leaves the
// drive starting for good: after LibBurnSpawnLimit the wait ends with an
// error naming What.
void WaitWhileSpawning(burn_drive* Drive, const std::string& What, const std::function<void()>& Meanwhile = {}) {
  const TClock::time_point Deadline = TClock::now() + ImageTuning::LibBurnSpawnLimit;
  // The status is looked at first, so Meanwhile is not called at all when the thread is already
  // running; callers cannot count on it for work that has to be done.
  while (burn_drive_get_status(Drive, nullptr) == BURN_DRIVE_SPAWNING) {
    if (Meanwhile) Meanwhile();
    if (TClock::now() > Deadline)
      OleError(E_FAIL, WithMessages(What + " did not start within " +
                                    std::to_string(ImageTuning::LibBurnSpawnLimit.count()) + " s"));
    std::this_thread::sleep_for(ImageTuning::LibBurnSpawnPoll);
  }
}

std::int32_t SecondsSince(TClock::time_point Start) {
  return static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::seconds>(TClock::now() - Start).count());
}

// A status without a case, such as spawning, is reported as initialising the hardware.
IMAPI_FORMAT2_DATA_WRITE_ACTION ActionOf(burn_drive_status Status) {
  switch (Status) {
    case BURN_DRIVE_WRITING:
    case BURN_DRIVE_WRITING_PREGAP:
    case BURN_DRIVE_WRITING_LEADIN:
    case BURN_DRIVE_WRITING_LEADOUT:
      return IMAPI_FORMAT2_DATA_WRITE_ACTION_WRITING_DATA;
    case BURN_DRIVE_CLOSING_TRACK:
    case BURN_DRIVE_CLOSING_SESSION:
      return IMAPI_FORMAT2_DATA_WRITE_ACTION_FINALIZATION;
    case BURN_DRIVE_FORMATTING:
      return IMAPI_FORMAT2_DATA_WRITE_ACTION_FORMATTING_MEDIA;
    default:
      return IMAPI_FORMAT2_DATA_WRITE_ACTION_INITIALIZING_HARDWARE;
  }
}

// Keeps the drive grabbed for as long as it lives, so a series of reads pays for one grab;
// destroying the reader gives the drive back without an eject.
class TLibBurnReader : public IImapiBlockReader {
public:
  TLibBurnReader(const std::string& Address, const std::string& Display) : FDrive(Address, Display, false) {}
  void ReadBlocks(std::int32_t Lba, std::int32_t Count, std::uint8_t* Buffer) override {
    // Count is widened before it is multiplied, as byte counts and offsets on large media do not
    // fit 32 bits.
    const off_t Size = static_cast<off_t>(Count) * ImapiSectorSize;
    off_t Got = 0;
    const int Result = burn_read_data(FDrive.Drive(), static_cast<off_t>(Lba) * ImapiSectorSize,
                                      reinterpret_cast<char*>(Buffer), Size, &Got, 2);
    // A read that ends short is an error too: the caller gets the whole range or an exception, and
    // after an exception the buffer may be partly filled.
    if (Result <= 0 || Got != Size)
      OleError(E_IMAPI_UNEXPECTED_RESPONSE_FROM_DEVICE,
               WithMessages("Reading " + std::to_string(Count) + " blocks at " + std::to_string(Lba) + " failed"));
  }

private:
  TGrabbedDrive FDrive;
};

// One recorder, either a real drive or a pseudo drive that writes to a file. The drive is not held
// between calls: each operation grabs it and gives it back when it ends, and only a reader keeps
// it longer.
class TLibBurnDevice : public IImapiRecorderDevice {
public:
  TLibBurnDevice(TRecorderIdentity Identity, std::string Address, bool CanWrite)
      : FIdentity(std::move(Identity)), FAddress(std::move(Address)), FCanWrite(CanWrite) {
    // The 6 is the length of the prefix: "stdio:/tmp/a.iso" leaves "/tmp/a.iso". For a real drive
    // the path stays empty, which is what IsStdio goes by.
    if (FAddress.rfind("stdio:", 0) == 0) FStdioPath = FAddress.substr(6);
  }

  TRecorderIdentity Identity() const override { return FIdentity; }
  bool CanWrite() const override { return FCanWrite; }
  bool OffersBurnVerification() const override { return true; }

  TMediaInfo QueryMedia() override {
    CheckStdioFolder();
    TGrabbedDrive Drive(FAddress, Display(), false);
    return ReadMediaInfo(Drive.Drive());
  }

  void EjectMedia() override {
    if (IsStdio()) return;  // a file has no tray
    TGrabbedDrive Drive(FAddress, Display(), false);
    // Nothing moves yet; the tray opens when Drive goes out of scope and is released.
    Drive.EjectOnRelease();
  }

  void CloseTray() override {
    if (IsStdio()) return;
    // Grabbing with Load true is the whole work: libburn loads the tray, and the drive is released
    // again at once without an eject.
    TGrabbedDrive Drive(FAddress, Display(), true);
  }

  void AcquireExclusiveAccess(bool Force, const std::string& ClientName) override {
    FAccess.Acquire(Force, ClientName);
  }
  void ReleaseExclusiveAccess() override { FAccess.Release(); }
  std::string ExclusiveAccessOwner() const override { return FAccess.Owner(); }

  void Write(const TWriteJob& Job, IImapiWriteMonitor& Monitor) override;
  void Erase(bool Full, IImapiEraseMonitor& Monitor) override;

  std::unique_ptr<IImapiBlockReader> OpenReader() override {
    CheckStdioFolder();
    return std::make_unique<TLibBurnReader>(FAddress, Display());
  }

private:
  bool IsStdio() const { return !FStdioPath.empty(); }
  std::string Display() const {
    return FIdentity.VolumePathNames.empty() ? FAddress : FIdentity.VolumePathNames.front();
  }

  // libburn cannot open a stdio: path whose folder is missing; say so plainly.
  void CheckStdioFolder() const {
    if (!IsStdio()) return;
    const std::filesystem::path Folder = std::filesystem::path(FStdioPath).parent_path();
    // With an error code the test does not throw: a folder that cannot be looked at is reported
    // like a missing one.
    std::error_code Ec;
    if (!std::filesystem::is_directory(Folder, Ec))
      OleError(HRESULT_PATH_NOT_FOUND, "The folder of pseudo drive " + Display() + " does not exist: " +
                                           Folder.string() + " (target " + FAddress + ")");
  }

  void EraseStdioFile(IImapiEraseMonitor& Monitor);
  void RunWrite(burn_drive* Drive, const TWriteJob& Job, IImapiWriteMonitor& Monitor);

  TRecorderIdentity FIdentity;
  std::string FAddress;
  std::string FStdioPath;
  bool FCanWrite;
  TExclusiveAccess FAccess;
};

void TLibBurnDevice::Write(const TWriteJob& Job, IImapiWriteMonitor& Monitor) {
  CheckStdioFolder();
  TGrabbedDrive Drive(FAddress, Display(), false);
  RunWrite(Drive.Drive(), Job, Monitor);
  // A pseudo drive's file holds exactly what was written last.
  if (IsStdio()) {
    // For a start at 16 and 100 sectors the file may hold 116 sectors. A longer rest from an
    // earlier write is cut off, a shorter file is not extended, and a target that is no regular
    // file is left alone.
    const off_t End = static_cast<off_t>(Job.StartLba + Job.SectorCount) * ImapiSectorSize;
    struct stat Info {};
    if (::stat(FStdioPath.c_str(), &Info) == 0 && S_ISREG(Info.st_mode) && Info.st_size > End &&
        ::truncate(FStdioPath.c_str(), End) != 0)
      OleError(STG_E_WRITEFAULT, "The file of pseudo drive " + Display() + " could not be cut to the written size");
  }
}

// Starts libburn's write, which runs on a thread of its own, and polls it until the drive is idle.
// Meanwhile it reports to the monitor and passes a cancel on. Failures met on the way are kept and
// raised only after the drive has stopped, because the caller releases the drive as soon as this
// returns or throws.
void TLibBurnDevice::RunWrite(burn_drive* Drive, const TWriteJob& Job, IImapiWriteMonitor& Monitor) {
  auto State = std::make_shared<TSourceState>();
  State->Stream = Job.Data;
  State->Size = static_cast<off_t>(Job.SectorCount) * ImapiSectorSize;
  TWriteLayout Layout(NewStreamSource(State));
  TWriteOptions Options(Drive);
  burn_write_opts_set_perform_opc(Options.Get(), 0);
  // With multi 0 the disc is finished and takes no further session; a pseudo drive is written that
  // way whatever the job asks for.
  burn_write_opts_set_multi(Options.Get(), (Job.CloseMedia || IsStdio()) ? 0 : 1);
  burn_write_opts_set_underrun_proof(Options.Get(), 1);
  char Reasons[BURN_REASONS_LEN] = {};
  // Lets libburn pick a write type that suits the drive, the media and this layout; when none
  // does, Reasons says why, and nothing has been written.
  if (burn_write_opts_auto_write_type(Options.Get(), Layout.Disc(), Reasons, 0) == BURN_WRITE_NONE)
    OleError(E_IMAPI_DF2DATA_MEDIA_IS_NOT_SUPPORTED,
             WithMessages("The recorder " + Display() + " cannot write this media: " + std::string(Reasons)));

  const TClock::time_point Start = TClock::now();
  TWriteProgress Progress;
  Progress.StartLba = Job.StartLba;
  Progress.SectorCount = Job.SectorCount;
  // One before the start means that nothing has been read or written yet, in line with the sums in
  // the loop below, where zero sectors also give StartLba - 1.
  Progress.LastReadLba = Job.StartLba - 1;
  Progress.LastWrittenLba = Job.StartLba - 1;
  // The first report comes before the write starts, so a monitor that refuses here leaves the
  // media untouched.
  bool Cancelled = !Monitor.Progress(Progress) || Monitor.CancelRequested();
  if (Cancelled) OleError(E_IMAPI_REQUEST_CANCELLED);

  TakeMessages();
  // Returns while the write goes on in the background. Layout, Options and the job's stream have
  // to stay alive until the drive is idle.
  burn_disc_write(Options.Get(), Layout.Disc());
  // A cancel while the write starts: it gets no data, and is cancelled once
  // it runs.
  bool DriveCancelled = false;
  WaitWhileSpawning(Drive, "The write to " + Display(), [&] {
    if (!Cancelled && Monitor.CancelRequested()) Cancelled = true;
    if (Cancelled) State->Cancelled = true;
  });

  // What the monitor throws waits here: leaving the loop at once would release a drive that is
  // still writing.
  std::exception_ptr MonitorError;
  auto LastReport = TClock::time_point();
  IMAPI_FORMAT2_DATA_WRITE_ACTION LastAction = Progress.CurrentAction;
  for (;;) {
    burn_progress P{};
    const burn_drive_status Status = burn_drive_get_status(Drive, &P);
    // The only regular way out of the loop: a cancel too is waited for until the drive has come to
    // rest.
    if (Status == BURN_DRIVE_IDLE) break;
    const IMAPI_FORMAT2_DATA_WRITE_ACTION Action = ActionOf(Status);
    const TClock::time_point Now = TClock::now();
    // Reports at once when the action changes and otherwise once per interval; after a cancel the
    // monitor gets no more reports from this loop.
    if (!Cancelled && (Action != LastAction ||
                       Now - LastReport >= ImageTuning::LibBurnProgressInterval)) {
      LastAction = Action;
      LastReport = Now;
      Progress.CurrentAction = Action;
      Progress.ElapsedTime = SecondsSince(Start);
      const double Seconds = std::chrono::duration<double>(Now - Start).count();
      // Projects the time so far onto the whole: 20 s for 1000 of 5000 sectors gives 100 s, of
      // which 80 remain. It is 0 while libburn has no counts, and the max below then keeps the
      // remaining time from going negative.
      Progress.TotalTime =
          P.sector > 0 && P.sectors > 0 ? static_cast<std::int32_t>(std::lround(Seconds * P.sectors / P.sector)) : 0;
      Progress.RemainingTime = std::max(0, Progress.TotalTime - Progress.ElapsedTime);
      // The last sector done, not the next: 50 sectors written from 100 on give 149.
      Progress.LastWrittenLba = Job.StartLba + std::max(0, P.sector) - 1;
      // Counts what the stream has handed over, which may run ahead of the sectors written by what
      // is still buffered.
      Progress.LastReadLba = Job.StartLba + static_cast<std::int32_t>(State->BytesRead / ImapiSectorSize) - 1;
      Progress.TotalSystemBuffer = static_cast<std::int32_t>(P.buffer_capacity);
      Progress.FreeSystemBuffer = static_cast<std::int32_t>(P.buffer_available);
      Progress.UsedSystemBuffer = static_cast<std::int32_t>(P.buffer_capacity - P.buffer_available);
      bool Continue = false;
      try {
        Continue = Monitor.Progress(Progress);
      } catch (...) {
        MonitorError = std::current_exception();
      }
      // An exception leaves Continue false, so it stops the write just as a refusal does.
      Cancelled = !Continue;
    }
    if (!Cancelled && Monitor.CancelRequested()) Cancelled = true;
    // Cancelled may already be set from the time of spawning, so a flag of its own sees to it that
    // the drive is told, and told once.
    if (Cancelled && !DriveCancelled) {
      State->Cancelled = true;
      burn_drive_cancel(Drive);
      DriveCancelled = true;
    }
    std::this_thread::sleep_for(ImageTuning::LibBurnWritePoll);
  }
  // Asked for once the drive is idle and while it is still grabbed, but judged last, below.
  const bool WroteWell = burn_drive_wrote_well(Drive) != 0;
  // A stream that stopped at an abort (an image's stream looks at it too)
  // ends the write as the monitor's cancel does: the monitor has a last
  // look, in which it learns of the abort.
  if (!Cancelled && !MonitorError && State->StoppedAtAbort()) {
    try {
      Monitor.Progress(Progress);
    } catch (...) {
      MonitorError = std::current_exception();
    }
    Cancelled = true;
  }
  // The order matters, as a cancel or a failed stream also makes the write go badly. The monitor's
  // exception comes first, then the cancel, then the stream's own error, and only then libburn's
  // general verdict, which would otherwise hide the cause.
  if (MonitorError) std::rethrow_exception(MonitorError);
  if (Cancelled) {
    TakeMessages();
    OleError(E_IMAPI_REQUEST_CANCELLED);
  }
  {
    std::lock_guard Guard(State->ErrorLock);
    if (State->Error) std::rethrow_exception(State->Error);
  }
  if (!WroteWell)
    OleError(E_IMAPI_UNEXPECTED_RESPONSE_FROM_DEVICE, WithMessages("Writing to " + Display() + " failed"));
  TakeMessages();
}

void TLibBurnDevice::EraseStdioFile(IImapiEraseMonitor& Monitor) {
  Monitor.Progress(0, 0);
  struct stat Info {};
  // The file is emptied, not deleted. One that does not exist yet, or a target that is no regular
  // file, counts as erased without being touched.
  if (::stat(FStdioPath.c_str(), &Info) == 0 && S_ISREG(Info.st_mode) && ::truncate(FStdioPath.c_str(), 0) != 0)
    OleError(STG_E_WRITEFAULT, "The file of pseudo drive " + Display() + " could not be emptied: " +
                                   std::strerror(errno));
  Monitor.Progress(1, 1);
}

void TLibBurnDevice::Erase(bool Full, IImapiEraseMonitor& Monitor) {
  CheckStdioFolder();
  if (IsStdio()) {
    EraseStdioFile(Monitor);
    return;
  }
  TGrabbedDrive Drive(FAddress, Display(), false);
  if (!burn_disc_erasable(Drive.Drive()))
    OleError(E_IMAPI_ERASE_MEDIA_IS_NOT_SUPPORTED, WithMessages("The media in " + Display() + " cannot be erased"));
  const TClock::time_point Start = TClock::now();
  TakeMessages();
  // libburn's flag asks for a fast erase, so it is the reverse of Full.
  burn_disc_erase(Drive.Drive(), Full ? 0 : 1);
  WaitWhileSpawning(Drive.Drive(), "Erasing the media in " + Display());
  // libburn cannot stop an erase (the drive does it): it is waited for,
  // however long the media takes, and only its progress is reported.
  auto LastReport = TClock::time_point();
  for (;;) {
    burn_progress P{};
    if (burn_drive_get_status(Drive.Drive(), &P) == BURN_DRIVE_IDLE) break;
    const TClock::time_point Now = TClock::now();
    if (Now - LastReport >= ImageTuning::LibBurnProgressInterval) {
      LastReport = Now;
      const std::int32_t Elapsed = SecondsSince(Start);
      const double Seconds = std::chrono::duration<double>(Now - Start).count();
      // The same projection as for a write: 30 s for 250 of 1000 sectors gives 120 s, and 0 says
      // that the total is not known yet.
      const std::int32_t Total =
          P.sector > 0 && P.sectors > 0 ? static_cast<std::int32_t>(std::lround(Seconds * P.sectors / P.sector)) : 0;
      Monitor.Progress(Elapsed, Total);  // the erase cannot be stopped: let errors wait
    }
    std::this_thread::sleep_for(ImageTuning::LibBurnErasePoll);
  }
  if (!burn_drive_wrote_well(Drive.Drive()))
    OleError(E_IMAPI_UNEXPECTED_RESPONSE_FROM_DEVICE, WithMessages("Erasing the media in " + Display() + " failed"));
  TakeMessages();
}

// With D and E taken this answers "F". When D to Z are all taken it answers an empty string, and
// the recorder goes without a volume path.
std::string FirstFreeLetter(const std::vector<char>& Taken) {
  for (char Letter = 'D'; Letter <= 'Z'; ++Letter) {
    if (std::find(Taken.begin(), Taken.end(), Letter) == Taken.end()) return std::string(1, Letter);
  }
  return {};
}

}  // namespace

// Holds copies of the strings in libburn's drive list, so that they stay valid after that list is
// freed.
struct TLibBurnRecorderProvider::TScannedDrive {
  std::string Address;
  std::string VendorId;
  std::string ProductId;
  std::string ProductRevision;
  bool CanWrite = false;
};

std::shared_ptr<TLibBurnRecorderProvider> TLibBurnRecorderProvider::Instance() {
  // One provider for the process: its callers meet the same device objects and so see the same
  // exclusive access.
  static const auto Provider = std::make_shared<TLibBurnRecorderProvider>();
  return Provider;
}

std::vector<TLibBurnRecorderProvider::TScannedDrive> TLibBurnRecorderProvider::ScanRealDrives() {
  EnsureLibBurn();
  // Held for the whole scan, so no drive can be grabbed or released until the scan ends or its
  // limit is reached.
  std::lock_guard Guard(LibBurnLock());
  burn_drive_info* Infos = nullptr;
  unsigned int Count = 0;
  int Result;
  // The scan runs in the background until it answers non-zero; a scan
  // given up goes on, and the next scan takes its answer.
  const TClock::time_point Deadline = TClock::now() + ImageTuning::DriveScanLimit;
  while ((Result = burn_drive_scan(&Infos, &Count)) == 0) {
    if (TClock::now() > Deadline)
      OleError(E_FAIL, WithMessages("The scan for recorders did not end within " +
                                    std::to_string(ImageTuning::DriveScanLimit.count()) + " s"));
    std::this_thread::sleep_for(ImageTuning::DriveScanPoll);
  }
  std::vector<TScannedDrive> Drives;
  // A failed scan answers no drives instead of raising, so the pseudo drives remain usable.
  if (Result < 0) {
    TakeMessages();
    return Drives;
  }
  for (unsigned int I = 0; I < Count; ++I) {
    char Address[BURN_DRIVE_ADR_LEN] = {};
    // A drive without an address is left out, since the address is what later grabs and identifies
    // it.
    if (burn_drive_d_get_adr(Infos[I].drive, Address) <= 0) continue;
    const burn_drive_info& Info = Infos[I];
    Drives.push_back(TScannedDrive{Address, Info.vendor, Info.product, Info.revision,
                                   Info.write_cdr || Info.write_cdrw || Info.write_dvdr || Info.write_dvdram});
  }
  burn_drive_info_free(Infos);
  TakeMessages();
  return Drives;
}

// Only forgets the real drives; the next call of Recorders does the scan. It then makes new device
// objects, which do not take over exclusive access held on the old ones. Pseudo drives are not
// affected.
void TLibBurnRecorderProvider::Rescan() {
  std::lock_guard Guard(FLock);
  FScanned = false;
  FRealDrives.clear();
}

// Real drives are scanned once and kept until Rescan, while the pseudo drives are read from the
// configuration on each call. The result lists the real drives first.
std::vector<std::shared_ptr<IImapiRecorderDevice>> TLibBurnRecorderProvider::Recorders() {
  std::lock_guard Guard(FLock);
  const std::vector<TPseudoDrive> Pseudo = Imapi2Config::PseudoDrives();
  if (!FScanned) {
    const std::vector<TDriveMapping> Mappings = Imapi2Config::DriveMappings();
    // The letters of pseudo drives and mappings are set aside before any is handed out, even for a
    // mapped drive that is not connected, so an unmapped drive cannot take one of them.
    std::vector<char> Taken;
    for (const TPseudoDrive& D : Pseudo) Taken.push_back(D.DriveLetter);
    for (const TDriveMapping& M : Mappings) Taken.push_back(M.DriveLetter);
    for (const TScannedDrive& Drive : ScanRealDrives()) {
      std::string Letter;
      for (const TDriveMapping& M : Mappings) {
        // The loop does not stop at a match: of several mappings for one address the last one
        // counts.
        if (M.DeviceAddress == Drive.Address) Letter = std::string(1, M.DriveLetter);
      }
      if (Letter.empty()) {
        Letter = FirstFreeLetter(Taken);
        if (!Letter.empty()) Taken.push_back(Letter[0]);
      }
      TRecorderIdentity Identity;
      Identity.UniqueId = Drive.Address;
      Identity.VendorId = Drive.VendorId;
      Identity.ProductId = Drive.ProductId;
      Identity.ProductRevision = Drive.ProductRevision;
      if (!Letter.empty()) Identity.VolumePathNames.push_back(Imapi2Config::VolumePath(Letter[0]));
      FRealDrives.push_back(std::make_shared<TLibBurnDevice>(std::move(Identity), Drive.Address, Drive.CanWrite));
    }
    // Set only after the scan went through; when it raised, the next call scans again.
    FScanned = true;
  }

  std::vector<std::shared_ptr<IImapiRecorderDevice>> Result = FRealDrives;
  std::map<std::string, std::shared_ptr<IImapiRecorderDevice>> Kept;
  for (const TPseudoDrive& Drive : Pseudo) {
    // As long as letter, target and product id stay the same, the device object is used again and
    // keeps its exclusive access; a change in any of them makes a new one.
    const std::string Key = std::string(1, Drive.DriveLetter) + "|" + Drive.Target + "|" + Drive.ProductId;
    auto Found = FPseudoDrives.find(Key);
    std::shared_ptr<IImapiRecorderDevice> Device;
    if (Found != FPseudoDrives.end()) {
      Device = Found->second;
    } else {
      TRecorderIdentity Identity;
      Identity.UniqueId = Drive.Target;
      Identity.VendorId = "KMHOST";
      Identity.ProductId = Drive.ProductId;
      Identity.ProductRevision = "1.0";
      Identity.VolumePathNames.push_back(Imapi2Config::VolumePath(Drive.DriveLetter));
      Identity.DeviceCanLoadMedia = false;
      Device = std::make_shared<TLibBurnDevice>(std::move(Identity), Drive.Target, true);
    }
    Kept[Key] = Device;
    Result.push_back(Device);
  }
  // Pseudo drives no longer configured drop out here; a caller still holding such a device keeps
  // it alive through its shared_ptr.
  FPseudoDrives = std::move(Kept);
  return Result;
}
