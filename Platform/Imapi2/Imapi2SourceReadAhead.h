#pragma once
// Internal: the reading of an image's small source files ahead of libisofs'
// writer, and the gate that holds the reading of its files back until the
// image itself is read.

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Imapi2Stream.h"
#include "Imapi2Tuning.h"

// Small source files read ahead by helper threads in the order the image
// writer asks for them (the order their sort weights give), so that the
// writer, one thread for all files, only copies them. A file not read ahead
// when the writer comes to it, or whose reading gave anything but its
// selected size, the writer reads itself as before: its problems are
// reported from there.
class TSourceReadAhead {
public:
  TSourceReadAhead() = default;
  ~TSourceReadAhead() { Stop(); }
  TSourceReadAhead(const TSourceReadAhead&) = delete;
  TSourceReadAhead& operator=(const TSourceReadAhead&) = delete;

  // Room for this many files.
  void Reserve(std::size_t Files) {
    FFiles.reserve(Files);
    FPlaces.reserve(Files);
  }

  // While the image is built, in the order of the image: the file's place
  // (one place for one file however often it is selected).
  int Add(const std::string& Path, const TFileSnapshot& Selected);

  // A pass over the files begins (the image is being read).
  void Start();

  // The pass ends; the helpers are gone when this returns.
  void Stop() noexcept;

  // The bytes of the file at Place (its size and one byte more reserved)
  // when it was read ahead as selected; false: the writer reads it itself.
  bool Take(int Place, std::vector<char>& Bytes);

private:
  enum TState { Waiting, Reading, Ready, Done };
  struct TFile {
    std::string Path;
    off_t Size = 0;
    TFileSnapshot Selected;
    TState State = Waiting;
    std::vector<char> Bytes;
  };

  // Bytes read ahead and not yet taken, at most (one file may pass it).
  static constexpr off_t Window = ImageTuning::ReadAheadWindow;

  void Run();
  // A file being read is dropped by its helper when it is done.
  void Drop(TFile& File);
  // True when the file held exactly its selected bytes and still looks as
  // selected once they are read.
  static bool ReadWhole(const std::string& Path, const TFileSnapshot& Selected, std::vector<char>& Bytes);

  std::vector<TFile> FFiles;
  struct TIdHash {
    std::size_t operator()(const std::pair<dev_t, ino_t>& Id) const noexcept {
      return std::hash<ino_t>()(Id.second) ^ (std::hash<dev_t>()(Id.first) * 0x9E3779B97F4A7C15ULL);
    }
  };
  std::unordered_map<std::pair<dev_t, ino_t>, int, TIdHash> FPlaces;
  static constexpr std::size_t NoFile = ~std::size_t{0};
  std::mutex FLock;
  std::condition_variable FRoom;   // for helpers: the window has room
  std::condition_variable FReady;  // for the writer: its file is read
  std::size_t FWaitingFor = NoFile;  // the file the writer waits for
  int FHelpersWaiting = 0;
  std::size_t FNext = 0;    // the next file a helper takes up
  std::size_t FPassed = 0;  // files before this one the writer has passed
  off_t FAhead = 0;         // bytes being read or read and not taken
  bool FStop = true;
  std::vector<std::thread> FThreads;
};

// Holds the reading of an image's files back until the image itself is
// read: its generation starts at once, and stops at the first file.
class TImageReadGate {
public:
  enum TState { Held, Open, Cancelled };

  void Set(TState State);

  TSourceReadAhead& ReadAhead() { return FReadAhead; }

  // Waits while held; false when the generation is cancelled before the
  // image was read: its files are then not opened at all.
  bool Pass();
  // Whether the writer waits in Pass.
  bool WriterWaits();

private:
  std::mutex FLock;
  std::condition_variable FChanged;
  TState FState = Held;
  bool FWriterNamed = false;
  int FWaiting = 0;  // writers in Pass
  TSourceReadAhead FReadAhead;  // last: its helpers end first
};
