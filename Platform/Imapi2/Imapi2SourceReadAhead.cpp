/*
 * Helper threads claim files by rising place, read them outside the lock and park the bytes until
 * the writer's Take moves them out. The sizes of files being read or parked are summed in FAhead,
 * which decides whether a helper goes on. The gate drives the passes: opening it starts the
 * helpers before the writer gets through, and cancelling joins them before the waiting writer is
 * told to give up.
 */
#include "Imapi2SourceReadAhead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

int TSourceReadAhead::Add(const std::string& Path, const TFileSnapshot& Selected) {
  // Keyed by device and inode, so two hard links share a place and the first path added is the one
  // read. Adding belongs before Start, since helpers keep references into FFiles that a growing
  // vector would break.
  const auto [Known, New] = FPlaces.try_emplace({Selected.Device, Selected.Inode}, static_cast<int>(FFiles.size()));
  if (New) {
    FFiles.emplace_back();
    FFiles.back().Path = Path;
    FFiles.back().Size = static_cast<off_t>(Selected.Size);
    FFiles.back().Selected = Selected;
  }
  return Known->second;
}

void TSourceReadAhead::Start() {
  // Helpers of an earlier pass must be gone before the states and bytes they use are reset.
  Stop();
  {
    std::lock_guard Guard(FLock);
    for (TFile& File : FFiles) {
      File.State = Waiting;
      std::vector<char>().swap(File.Bytes);
    }
    FNext = FPassed = 0;
    FAhead = 0;
    FStop = false;
  }
  const std::size_t Helpers = ImageTuning::ReadAheadHelpers(FFiles.size(), std::thread::hardware_concurrency());
  try {
    for (std::size_t I = 0; I < Helpers; ++I)
      FThreads.emplace_back([this] {
        SetThreadName("km-read-ahead");
        Run();
      });
  } catch (const std::system_error&) {
    // Fewer helpers or none: the writer reads what they do not.
  }
}

void TSourceReadAhead::Stop() noexcept {
  {
    // Set under the lock, so that a thread between testing its condition and falling asleep cannot
    // miss the wake-up.
    std::lock_guard Guard(FLock);
    FStop = true;
  }
  FRoom.notify_all();
  FReady.notify_all();
  for (std::thread& Thread : FThreads) Thread.join();
  FThreads.clear();
}

bool TSourceReadAhead::Take(int Place, std::vector<char>& Bytes) {
  std::unique_lock Guard(FLock);
  const auto Index = static_cast<std::size_t>(Place);
  // A place already passed gives false as well, because its bytes were moved out or dropped the
  // first time.
  if (FStop || Place < 0 || Index >= FFiles.size() || Index < FPassed) return false;
  for (; FPassed < Index; ++FPassed) Drop(FFiles[FPassed]);  // passed by the writer: never asked for
  TFile& File = FFiles[Index];
  if (File.State == Waiting) {  // the helpers are behind: they go on after this file
    File.State = Done;
    // If the helpers stand at 5 and the writer asks for 8, the loop above has dropped 5 to 7 and
    // the helpers go on at 9.
    FNext = std::max(FNext, Index + 1);
    return false;
  }
  if (File.State == Reading) {
    FWaitingFor = Index;
    // If Stop ends this wait, the state is still Reading: Drop then does nothing here, and the
    // helper drops the file itself once it sees FPassed beyond it.
    FReady.wait(Guard, [&] { return FStop || File.State != Reading; });
    FWaitingFor = NoFile;
  }
  const bool Read = File.State == Ready;
  if (Read) Bytes = std::move(File.Bytes);
  Drop(File);
  FPassed = Index + 1;
  // Helpers waiting for room go on once half the window is free.
  if (FHelpersWaiting > 0 && FAhead <= Window / 2) FRoom.notify_all();
  return Read;
}

void TSourceReadAhead::Run() {
  std::unique_lock Guard(FLock);
  for (;;) {
    if (FStop || FNext >= FFiles.size()) return;
    if (FAhead != 0 && FAhead + FFiles[FNext].Size > Window) {
      ++FHelpersWaiting;
      FRoom.wait(Guard, [&] { return FStop || FAhead <= Window / 2; });
      --FHelpersWaiting;
      continue;
    }
    const std::size_t Index = FNext++;
    TFile& File = FFiles[Index];
    // The writer may already have passed this file or taken it for itself, which left it Done.
    if (File.State != Waiting) continue;
    File.State = Reading;
    // Counted before the lock is released, so that other helpers see this room as used during the
    // read.
    FAhead += File.Size;
    Guard.unlock();
    std::vector<char> Bytes;
    const bool Whole = ReadWhole(File.Path, File.Selected, Bytes);
    Guard.lock();
    // Marked Ready even after a failed read, because Drop ignores a file in Reading and would
    // neither give its size back to FAhead nor free its bytes.
    File.State = Ready;
    File.Bytes = std::move(Bytes);
    if (!Whole || Index < FPassed) Drop(File);
    if (FWaitingFor == Index) FReady.notify_one();
  }
}

void TSourceReadAhead::Drop(TFile& File) {
  if (File.State == Reading) return;
  if (File.State == Ready) FAhead -= File.Size;
  File.State = Done;
  std::vector<char>().swap(File.Bytes);
}

// The reads ask for a byte more (a file that grew gives it); the look after
// them, not another read, finds its end.
bool TSourceReadAhead::ReadWhole(const std::string& Path, const TFileSnapshot& Selected,
                                 std::vector<char>& Bytes) {
  int Handle;
  do {
    Handle = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (Handle < 0 && errno == EINTR);
  if (Handle < 0) return false;
  // For a selected size of 4096 the buffer holds 4097 bytes: a file that grew can fill it, and the
  // final comparison then fails.
  Bytes.resize(static_cast<std::size_t>(Selected.Size) + 1);
  std::size_t Got = 0;
  while (Got < Selected.Size) {
    const ssize_t Read = ::read(Handle, Bytes.data() + Got, Bytes.size() - Got);
    if (Read < 0 && errno == EINTR) continue;
    if (Read <= 0) break;
    Got += static_cast<std::size_t>(Read);
  }
  struct stat Info {};
  const bool Unchanged = ::fstat(Handle, &Info) == 0 && SourceChange(Selected, Info).empty();
  ::close(Handle);
  return Unchanged && Got == Selected.Size;
}

void TImageReadGate::Set(TState State) {
  if (State == Open) FReadAhead.Start();  // before the writer passes
  // Stop also wakes a writer waiting inside Take, which a change of the gate's state would not
  // reach. It runs outside FLock because it joins threads.
  if (State == Cancelled) FReadAhead.Stop();
  {
    std::lock_guard Guard(FLock);
    FState = State;
    if (State == Cancelled) FWriterNamed = false;  // the next generation has a writer of its own
  }
  FChanged.notify_all();
}

bool TImageReadGate::Pass() {
  std::unique_lock Guard(FLock);
  // libisofs' writer carries the name of the layout's thread, which started it.
  if (!FWriterNamed) {
    SetThreadName("km-iso-writer");
    FWriterNamed = true;
  }
  ++FWaiting;
  FChanged.wait(Guard, [&] { return FState != Held; });
  --FWaiting;
  return FState == Open;
}

bool TImageReadGate::WriterWaits() {
  std::lock_guard Guard(FLock);
  return FWaiting > 0;
}
