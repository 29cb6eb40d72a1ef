/*
 * The calling thread and its helpers claim batches of lookups from one shared index, so no entry
 * is looked at twice and each thread writes only to entries it claimed. Take then walks the
 * results with a cursor that moves forward only, so the order of calls is Add, Run, then Take in
 * the order of the adds.
 */
#include "Imapi2SourceLookups.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>

#include "Imapi2Tuning.h"

void TSourceLookups::TLookup::Look() {
  struct stat Info {};
  if (::stat(Path->c_str(), &Info) != 0) {
    Error = errno;
    return;
  }
  Regular = S_ISREG(Info.st_mode);
  Now = TFileSnapshot::Of(Info);
}

void TSourceLookups::Run(const TAbortTest& Aborting) {
  constexpr std::size_t Batch = ImageTuning::LookupBatch;
  std::atomic<std::size_t> Next{0};
  std::atomic<bool> Stopped{false};
  auto Work = [&](bool Asks) {
    for (;;) {
      if (Asks && Aborting && Aborting()) Stopped = true;
      if (Stopped) return;
      const std::size_t First = Next.fetch_add(Batch);
      if (First >= FLookups.size()) return;
      for (std::size_t I = First; I < std::min(First + Batch, FLookups.size()); ++I) FLookups[I].Look();
    }
  };
  const std::size_t Helpers = ImageTuning::LookupHelpers(FLookups.size(), std::thread::hardware_concurrency());
  std::vector<std::thread> Threads;
  try {
    for (std::size_t I = 0; I < Helpers; ++I)
      Threads.emplace_back([&] {
        SetThreadName("km-lookup");
        Work(false);
      });
  } catch (const std::system_error&) {
    // Fewer helpers: this thread looks at the rest.
  }
  Work(true);
  for (std::thread& Thread : Threads) Thread.join();
  // Raised only after the joins, because the helpers use Next, Stopped and Work by reference.
  if (Stopped) OleError(E_ABORT);
}

const TSourceLookups::TLookup* TSourceLookups::Take(const IFsiFileItem& Item) {
  for (std::size_t I = FTaken; I < FLookups.size(); ++I)
    if (FLookups[I].Item == &Item) {
      // With the cursor at 2 and a match at 4, entries 2 and 3 can no longer be found; a miss
      // leaves the cursor where it was.
      FTaken = I + 1;
      return &FLookups[I];
    }
  return nullptr;
}
