#pragma once
// Writing a stream to a recorder's media with the data format: the steps the
// burn and the burn-ISO actions share (checks, verification, progress
// events, cancelling, eject).

#include <atomic>
#include <functional>
#include <memory>

#include "Imapi2.h"
#include "Orlix.IMAPI2.Utils.h"

class TKMAction;

class TKMCDDataWriter {
public:
  // Aborting is the action's abort flag; Pause the action's host Sleep.
  TKMCDDataWriter(TKMAction& Action, const std::atomic<bool>& Aborting, std::function<bool(int)> Pause);

  // Creates the data format for the recorder; false (logged) when the
  // recorder cannot write data media.
  bool Open(const std::shared_ptr<MsftDiscRecorder2>& Recorder, bool CloseDisc);
  void SetVerification(TIMAPI2BurnVerificationLevel Level);
  // Whether the media is supported; logs its type when it is.
  bool CheckMedia();
  MsftDiscFormat2Data& Format() { return *FFormat; }

  // Writes the stream (or, with TestWrite, only says it would); false when
  // the write failed or the run was aborted.
  bool Write(const std::shared_ptr<IStream>& Data, bool TestWrite);
  // The success lines, then the eject when asked; an eject error is logged
  // and does not fail the run.
  void Finish(bool EjectAfter);

private:
  void Update(MsftDiscFormat2Data& Object, const IDiscFormat2DataEventArgs& Progress);

  TKMAction& FAction;
  const std::atomic<bool>& FAborting;
  std::function<bool(int)> FPause;
  std::unique_ptr<MsftDiscFormat2Data> FFormat;
  std::shared_ptr<MsftDiscRecorder2> FRecorder;
  IMAPI_FORMAT2_DATA_WRITE_ACTION FLastWriteAction = IMAPI_FORMAT2_DATA_WRITE_ACTION_VERIFYING;
};

// Round(Part / Whole * 100) when both are above 0, else 0.
int PercentOf(double Part, double Whole);
