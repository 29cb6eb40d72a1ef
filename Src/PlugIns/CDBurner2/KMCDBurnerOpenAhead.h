#pragma once
// The files of a folder opened as SHCreateStreamOnFile opens them, ahead of
// the image builder, by helper threads: the builder, which adds one file
// after another, takes each result in turn and spends no time opening.
// THREADS.md (beside this file) tells what every thread of an image does.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Imapi2Stream.h"
#include "Imapi2Tuning.h"

class TKMStreamOpenAhead {
public:
  // How a file is opened: SHCreateStreamOnFile's answer and stream.
  using TOpener = std::function<HRESULT(const std::string& FileName, std::shared_ptr<IStream>& Stream)>;

  // Streams are opened with Mode by Helpers threads (none: Take opens each).
  // Aborting, when given, is asked while Take waits for a helper.
  explicit TKMStreamOpenAhead(std::uint32_t Mode, std::size_t Helpers = DefaultHelpers(),
                              std::function<bool()> Aborting = {});
  TKMStreamOpenAhead(TOpener Opener, std::size_t Helpers, std::function<bool()> Aborting = {});
  ~TKMStreamOpenAhead();
  TKMStreamOpenAhead(const TKMStreamOpenAhead&) = delete;
  TKMStreamOpenAhead& operator=(const TKMStreamOpenAhead&) = delete;

  // The files to open next, in the order they are taken; the streams of
  // the previous files are closed (by the helpers, soon after, when there
  // are helpers; all are closed once this object is gone).
  void Start(std::vector<std::string> Files);
  // What SHCreateStreamOnFile gives for the file at Index of those started,
  // which is to be FileName (else E_UNEXPECTED: the caller's list and this
  // one went apart): taken once each, in order (E_INVALIDARG for one before
  // the last taken); a file not yet taken up is opened here. E_ABORT when
  // Aborting answered true while a helper was still opening it. The caller
  // is done with the streams of the files before Index.
  HRESULT Take(std::size_t Index, const std::string& FileName, std::shared_ptr<IStream>& Stream);

  // Files open ahead of the builder, at most.
  static constexpr std::size_t Window = ImageTuning::OpenAheadWindow;
  // ImageTuning::OpenAheadHelpers of this machine.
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

  const TOpener FOpener;
  const std::size_t FHelperCount;
  const std::function<bool()> FAborting;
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
  std::condition_variable FOpened;   // for Take: the slot it waits for is opened
  std::size_t FWaitingFor;           // that slot
  bool FStop = false;
  std::vector<std::thread> FThreads;
};
