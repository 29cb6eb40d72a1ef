#pragma once
// A recorder whose media, tray, sessions, progress and failures a test
// scripts, and a provider that lists such recorders. Registered with
// Imapi2Config::SetRecorderProvider it stands where libburn's drives stand.
// Everything written lands in memory ("the disc") and can be read back,
// imported from or saved as a file.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Imapi2Device.h"

enum class TScriptedFailPoint {
  QueryMedia,
  EjectMedia,
  CloseTray,
  AcquireExclusiveAccess,
  Write,        // before any data
  WriteSector,  // once AtSector sectors of the session are written
  Erase,
  Read          // reading back (verification, session import)
};

struct TScriptedWriteEvent {
  IMAPI_FORMAT2_DATA_WRITE_ACTION Action = IMAPI_FORMAT2_DATA_WRITE_ACTION_WRITING_DATA;
  std::int32_t ElapsedTime = 0;
  std::int32_t RemainingTime = 0;
  std::int32_t TotalTime = 0;
};

struct TScriptedEraseEvent {
  std::int32_t ElapsedSeconds = 0;
  std::int32_t EstimatedTotalSeconds = 0;
};

class TScriptedRecorder : public IImapiRecorderDevice {
public:
  explicit TScriptedRecorder(std::string UniqueId = "scripted:0", std::string VolumePath = "E:\\",
                             std::string ProductId = "Scripted Recorder");

  // Identity and abilities.
  void SetVolumePathNames(std::vector<std::string> Paths);
  void SetVendorId(std::string VendorId);
  void SetProductId(std::string ProductId);
  void SetCanWrite(bool Value);
  void SetDeviceCanLoadMedia(bool Value);
  void SetOffersBurnVerification(bool Value);

  // Media. TotalSectors 0 takes the usual capacity of the type.
  void InsertMedia(IMAPI_MEDIA_PHYSICAL_TYPE Type, TMediaState State = TMediaState::Blank,
                   std::int32_t TotalSectors = 0);
  void RemoveMedia();
  void SetWriteProtected(bool Value);
  // The media holds this image as its one session (from block 0).
  void LoadSession(const std::string& ImageFile, bool Closed = false);
  // The drive reports no media for this many queries before the media shows.
  void SetMediaReadyAfter(int Queries);
  bool TrayOpen() const;
  void SetTrayOpen(bool Value);

  // Failures: the call raises EOleException(Code, Message or the code's text).
  void FailAt(TScriptedFailPoint Point, HRESULT Code, std::string Message = {}, std::int32_t AtSector = 0);
  void ClearFailures();

  // Progress of the next writes and erases (replaces the default script).
  // Data is taken in equal shares at the writing events.
  void SetWriteEvents(std::vector<TScriptedWriteEvent> Events);
  void SetEraseEvents(std::vector<TScriptedEraseEvent> Events);
  // A cancelled write goes on for this many more progress events before it
  // stops, as a drive finishes the step under way.
  void SetCancelLatency(int Events);
  // Flips a byte of every session written, so that verification fails.
  void SetCorruptWrittenData(bool Value);

  // What happened.
  std::vector<std::string> Calls() const;  // "QueryMedia", "EjectMedia", "Write 0+16", "Erase full", ...
  std::string DiscBytes() const;
  std::string LastSession() const;  // the bytes of the last write
  void SaveDisc(const std::string& FileName) const;
  TMediaInfo MediaState() const;  // as QueryMedia would answer with the tray closed
  int OpenReaders() const;

  // IImapiRecorderDevice
  TRecorderIdentity Identity() const override;
  bool CanWrite() const override;
  bool OffersBurnVerification() const override;
  TMediaInfo QueryMedia() override;
  void EjectMedia() override;
  void CloseTray() override;
  void AcquireExclusiveAccess(bool Force, const std::string& ClientName) override;
  void ReleaseExclusiveAccess() override;
  std::string ExclusiveAccessOwner() const override;
  void Write(const TWriteJob& Job, IImapiWriteMonitor& Monitor) override;
  void Erase(bool Full, IImapiEraseMonitor& Monitor) override;
  std::unique_ptr<IImapiBlockReader> OpenReader() override;

private:
  class TReader;
  struct TFailure {
    HRESULT Code;
    std::string Message;
    std::int32_t AtSector;
  };
  void Record(std::string Call);
  void CheckFailure(TScriptedFailPoint Point);
  TMediaInfo MediaLocked() const;
  std::vector<TScriptedWriteEvent> WriteScript(std::int32_t Sectors) const;
  void ReadBlocks(std::int32_t Lba, std::int32_t Count, std::uint8_t* Buffer);

  mutable std::mutex FLock;
  TRecorderIdentity FIdentity;
  bool FCanWrite = true;
  bool FOffersVerification = true;
  bool FInserted = false;
  IMAPI_MEDIA_PHYSICAL_TYPE FType = IMAPI_MEDIA_TYPE_UNKNOWN;
  TMediaState FState = TMediaState::Blank;
  std::int32_t FTotalSectors = 0;
  bool FWriteProtected = false;
  bool FTrayOpen = false;
  int FQueriesUntilReady = 0;
  std::string FDisc;
  std::string FLastSession;
  std::int32_t FLastSessionStart = -1;
  std::map<TScriptedFailPoint, TFailure> FFailures;
  std::vector<TScriptedWriteEvent> FWriteEvents;
  std::vector<TScriptedEraseEvent> FEraseEvents;
  bool FCorrupt = false;
  int FCancelLatency = 0;
  std::vector<std::string> FCalls;
  int FOpenReaders = 0;
  TExclusiveAccess FAccess;
};

class TScriptedRecorderProvider : public IImapiRecorderProvider {
public:
  void Add(std::shared_ptr<IImapiRecorderDevice> Recorder);
  void Clear();
  // Listing the recorders raises this code (the API missing or failing).
  void FailEnumeration(HRESULT Code, std::string Message = {});
  std::vector<std::shared_ptr<IImapiRecorderDevice>> Recorders() override;

private:
  std::mutex FLock;
  std::vector<std::shared_ptr<IImapiRecorderDevice>> FRecorders;
  HRESULT FFailure = S_OK;
  std::string FFailureMessage;
};

