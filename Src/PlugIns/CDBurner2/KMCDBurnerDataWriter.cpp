#include "KMCDBurnerDataWriter.h"

#include <cmath>

#include "KMAction.h"

namespace {
constexpr const char* ClientName = "Quendrel";
constexpr int EjectDelayMs = 2000;
} // namespace

int PercentOf(double Part, double Whole) {
  if (Part <= 0 || Whole <= 0) return 0;
  return static_cast<int>(std::nearbyint(Part / Whole * 100));
}

TKMCDDataWriter::TKMCDDataWriter(TKMAction& Action, const std::atomic<bool>& Aborting,
                                 std::function<bool(int)> Pause)
    : FAction(Action), FAborting(Aborting), FPause(std::move(Pause)) {}

bool TKMCDDataWriter::Open(const std::shared_ptr<MsftDiscRecorder2>& Recorder, bool CloseDisc) {
  FRecorder = Recorder;
  FFormat = std::make_unique<MsftDiscFormat2Data>();
  FFormat->SetClientName(ClientName);
  FFormat->SetRecorder(Recorder);
  FFormat->SetForceMediaToBeClosed(CloseDisc);
  if (!FFormat->IsRecorderSupported(Recorder)) {
    FAction.SendMessage("Selected recorder is not supported by IMAPI2!", stError);
    return false;
  }
  return true;
}

void TKMCDDataWriter::SetVerification(TIMAPI2BurnVerificationLevel Level) {
  if (IBurnVerification* Verification = FFormat->QueryBurnVerification())
    Verification->SetBurnVerificationLevel(TIMAPI2Utils::GetBurnVerificationLevel(Level));
  else
    FAction.SendMessage("BurnVerification Level could not be set - Is \"Windows Feature Pack for Storage 1.0\" "
                        "installed?",
                        stWarning);
}

bool TKMCDDataWriter::CheckMedia() {
  if (!FFormat->IsCurrentMediaSupported(FRecorder)) {
    FAction.SendMessage("No supported media loaded in drive!", stError);
    return false;
  }
  FAction.SendMessage("Media in drive is : [" + TIMAPI2Utils::GetMediaTypeString(FFormat->CurrentPhysicalMediaType()) +
                          "]",
                      stInformation);
  return true;
}

bool TKMCDDataWriter::Write(const std::shared_ptr<IStream>& Data, bool TestWrite) {
  FLastWriteAction = IMAPI_FORMAT2_DATA_WRITE_ACTION_VERIFYING;
  FFormat->SetOnUpdate(
      [this](MsftDiscFormat2Data& Object, const IDiscFormat2DataEventArgs& Progress) { Update(Object, Progress); });
  FAction.SendProgress("Starting Burn...", 0);
  FAction.SendMessage("Starting Burn....", stInformation);
  if (TestWrite) {
    FAction.SendMessage("Test Write mode active.. not actually burning.", stInformation);
  } else {
    try {
      FFormat->Write(Data);
    } catch (const std::exception& E) {
      FAction.SendMessage(std::string("Error burning : ") + E.what(), stError);
      return false;
    }
  }
  if (FAborting) {
    FAction.SendMessage("Aborted.", stError);
    return false;
  }
  return true;
}

void TKMCDDataWriter::Update(MsftDiscFormat2Data& Object, const IDiscFormat2DataEventArgs& Progress) {
  if (FAborting) {
    FAction.SendMessage("Aborting burn", stWarning);
    Object.CancelWrite();
    return;
  }
  const int Percent = PercentOf(Progress.ElapsedTime(), Progress.TotalTime());
  const std::string Text = TIMAPI2Utils::FormatDataWriteActionToString(Progress.CurrentAction());
  FAction.SendProgress(Text, Percent);
  if (Progress.CurrentAction() != FLastWriteAction) {
    FAction.SendMessage("STATUS : " + Text, stInformation);
    FLastWriteAction = Progress.CurrentAction();
  }
}

void TKMCDDataWriter::Finish(bool EjectAfter) {
  FAction.SendProgress("Burn successful.", 100);
  FAction.SendMessage("Burn successful.", stSuccess);
  if (!EjectAfter) return;
  FPause(EjectDelayMs);
  FAction.SendMessage("Ejecting media...", stInformation);
  try {
    FRecorder->EjectMedia();
    FAction.SendMessage("Media Ejected.", stSuccess);
  } catch (const EOleException& E) {
    FAction.SendMessage("Error ejecting media : " + TIMAPI2Utils::GetIMAPIErrorString(E.ErrorCode()), stError);
  }
}
