#include "KMCDBurnerOpenAhead.h"

#include <algorithm>
#include <limits>
#include <system_error>

namespace {

using ImageTuning::AbortPoll;
constexpr std::size_t Lead = ImageTuning::OpenAheadLead;
constexpr std::size_t NoWake = std::numeric_limits<std::size_t>::max();
constexpr std::size_t NoSlot = std::numeric_limits<std::size_t>::max();

}  // namespace

std::size_t TKMStreamOpenAhead::DefaultHelpers() {
  return ImageTuning::OpenAheadHelpers(std::thread::hardware_concurrency());
}

TKMStreamOpenAhead::TKMStreamOpenAhead(std::uint32_t Mode, std::size_t Helpers, std::function<bool()> Aborting)
    : TKMStreamOpenAhead(
          [Mode](const std::string& FileName, std::shared_ptr<IStream>& Stream) {
            return SHCreateStreamOnFile(FileName, Mode, Stream);
          },
          Helpers, std::move(Aborting)) {}

TKMStreamOpenAhead::TKMStreamOpenAhead(TOpener Opener, std::size_t Helpers, std::function<bool()> Aborting)
    : FOpener(std::move(Opener)),
      FHelperCount(Helpers),
      FAborting(std::move(Aborting)),
      FWakeAt(NoWake),
      FWaitingFor(NoSlot) {}

TKMStreamOpenAhead::~TKMStreamOpenAhead() { StopHelpers(); }

void TKMStreamOpenAhead::StopHelpers() noexcept {
  {
    std::lock_guard Guard(FLock);
    FStop = true;
  }
  FChanged.notify_all();
  for (std::thread& Thread : FThreads) Thread.join();
  FThreads.clear();
}

void TKMStreamOpenAhead::Start(std::vector<std::string> Files) {
  {
    std::unique_lock Guard(FLock);
    // No helper takes up another file, and none is opening one, while the
    // list changes.
    FCount = 0;
    FQuiet.wait(Guard, [&] { return FBusy == 0; });
    // What is still open the helpers close (without them, this does).
    if (!FThreads.empty())
      for (std::size_t I = FClosed; I < FFiles.size(); ++I)
        if (FSlots[I].Stream) FLeft.push_back(std::move(FSlots[I].Stream));
    FSlots.reset();
    FFiles = std::move(Files);
    FSlots = std::make_unique<TSlot[]>(FFiles.size());
    // The first files are opened by Take while the helpers wake up.
    FNext = std::min(Lead, FFiles.size());
    FClosed = 0;
    FTaken.store(0);
    FWakeAt.store(NoWake);
    FCount = FFiles.size();
  }
  FChanged.notify_all();
  if (FThreads.empty() && FCount > 1) {
    try {
      for (std::size_t I = 0; I < FHelperCount; ++I)
        FThreads.emplace_back([this] {
          SetThreadName("km-open-ahead");
          Run();
        });
    } catch (const std::system_error&) {
      // Fewer helpers or none: Take opens what they do not.
    }
  }
}

void TKMStreamOpenAhead::Open(TSlot& Slot, const std::string& FileName) const {
  try {
    Slot.Code = FOpener(FileName, Slot.Stream);
  } catch (const std::bad_alloc&) {
    Slot.Code = E_OUTOFMEMORY;
  } catch (...) {
    Slot.Code = E_FAIL;
  }
}

// A helper opens the files ahead of the builder, and closes those the
// builder is done with (it keeps a stream only while it adds the file).
void TKMStreamOpenAhead::Run() {
  std::unique_lock Guard(FLock);
  for (;;) {
    if (FStop) return;
    const std::size_t Taken = std::min(FTaken.load(), FCount);
    std::size_t OpenedSlot = NoSlot;
    if (!FLeft.empty()) {
      std::shared_ptr<IStream> Left = std::move(FLeft.back());
      FLeft.pop_back();
      ++FBusy;
      Guard.unlock();
      Left.reset();
    } else if (FClosed < Taken) {
      const std::size_t Index = FClosed++;
      ++FBusy;
      Guard.unlock();
      FSlots[Index].Stream.reset();
    } else if (FNext < FCount && FNext < Taken + Window) {
      FNext = std::max(FNext, Taken);  // the builder is past the ones before
      const std::size_t Index = FNext++;
      TSlot& Slot = FSlots[Index];
      int Expected = Waiting;
      if (!Slot.State.compare_exchange_strong(Expected, Opening)) continue;  // Take opened it
      ++FBusy;
      Guard.unlock();
      Open(Slot, FFiles[Index]);
      Slot.State.store(Opened);
      OpenedSlot = Index;
    } else {
      // Woken when a quarter window more is taken (see Take), or for a new
      // list.
      FWakeAt.store(std::min(FWakeAt.load(), Taken + Window / 4));
      if (FTaken.load() == Taken || FCount == 0) FChanged.wait(Guard);
      continue;
    }
    Guard.lock();
    // Take waits for the slot under the lock from its last look at it: told
    // here, it misses no wake-up.
    if (OpenedSlot != NoSlot && FWaitingFor == OpenedSlot) FOpened.notify_one();
    if (--FBusy == 0 && FCount == 0) FQuiet.notify_one();
  }
}

HRESULT TKMStreamOpenAhead::Take(std::size_t Index, const std::string& FileName, std::shared_ptr<IStream>& Stream) {
  Stream.reset();
  if (Index >= FCount || Index < FTaken.load()) return E_INVALIDARG;  // taken in order only
  if (FFiles[Index] != FileName) return E_UNEXPECTED;
  TSlot& Slot = FSlots[Index];
  int State = Waiting;
  if (Slot.State.compare_exchange_strong(State, Opening)) {
    Open(Slot, FFiles[Index]);  // the helpers are behind: they go on after it
    State = Opened;
  }
  // A helper is opening it: most opens end within a few yields; a longer
  // one is waited for with an eye on the abort.
  for (std::size_t Spin = 0; State != Opened && Spin < ImageTuning::OpenAheadSpins; ++Spin) {
    std::this_thread::yield();
    State = Slot.State.load();
  }
  if (State != Opened) {
    std::unique_lock Guard(FLock);
    FWaitingFor = Index;
    while (Slot.State.load() != Opened) {
      if (FAborting && FAborting()) {
        FWaitingFor = NoSlot;
        return E_ABORT;
      }
      FOpened.wait_for(Guard, AbortPoll);
    }
    FWaitingFor = NoSlot;
  }
  // A helper closes it once the builder let it go; without helpers the
  // builder does.
  if (FThreads.empty())
    Stream = std::move(Slot.Stream);
  else
    Stream = Slot.Stream;
  const HRESULT Code = Slot.Code;
  // The builder is done with the files before this one: the helpers close
  // them, a quarter window at a time.
  const std::size_t Taken = std::max(FTaken.load(), Index);
  FTaken.store(Taken);
  if (Taken >= FWakeAt.load()) {
    {
      std::lock_guard Guard(FLock);
      FWakeAt.store(NoWake);
    }
    FChanged.notify_all();
  }
  return Code;
}
