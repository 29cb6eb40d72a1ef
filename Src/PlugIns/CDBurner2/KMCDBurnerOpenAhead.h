#pragma once
// The files of a folder opened as SHCreateStreamOnFile opens them, ahead of
// the image builder, by helper threads: the builder, which adds one file
// after another, takes each result in turn and spends no time opening.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Imapi2Stream.h"

class TKMStreamOpenAhead {
public:
  // Streams are opened with Mode by Helpers threads (none: Take opens each).
  explicit TKMStreamOpenAhead(std::uint32_t Mode, std::size_t Helpers = DefaultHelpers());
  ~TKMStreamOpenAhead();
  TKMStreamOpenAhead(const TKMStreamOpenAhead&) = delete;
  TKMStreamOpenAhead& operator=(const TKMStreamOpenAhead&) = delete;

  // The files to open next, in the order they are taken; the streams of
  // the previous files are closed (by the helpers, soon after, when there
  // are helpers; all are closed once this object is gone).
  void Start(std::vector<std::string> Files);
  // What SHCreateStreamOnFile gives for the file at Index of those started:
  // taken once each, in order (E_INVALIDARG for one before the last
  // taken); a file not yet taken up is opened here. The caller is done with
  // the streams of the files before Index.
  HRESULT Take(std::size_t Index, std::shared_ptr<IStream>& Stream);

  // Files open ahead of the builder, at most.
  static constexpr std::size_t Window = 64;
  // One for each processor but one, at least one and at most four.
  static std::size_t DefaultHelpers();

private:
  enum TState : int { Waiting, Opening, Opened };
  struct TSlot {
    std::atomic<int> State{Waiting};
    HRESULT Code = S_OK;
    std::shared_ptr<IStream> Stream;
  };

  void Run();
  void Open(TSlot& Slot, const std::string& FileName) const;
  void StopHelpers() noexcept;

  const std::uint32_t FMode;
  const std::size_t FHelperCount;
  std::vector<std::string> FFiles;
  std::unique_ptr<TSlot[]> FSlots;
  std::size_t FCount = 0;              // files to open (0 while the list changes)
  std::size_t FNext = 0;               // the next file a helper takes up
  std::size_t FClosed = 0;             // files before this one are closed
  std::size_t FBusy = 0;               // helpers opening or closing a file
  std::atomic<std::size_t> FTaken{0};  // files the builder is done with
  std::vector<std::shared_ptr<IStream>> FLeft;  // of earlier lists, to close
  std::atomic<std::size_t> FWakeAt;    // helpers wait until this many are taken
  std::mutex FLock;
  std::condition_variable FChanged;  // for the helpers
  std::condition_variable FQuiet;    // for Start: no helper is busy
  bool FStop = false;
  std::vector<std::thread> FThreads;
};
