#include "KMCDBurnerCheckDiscAction.h"

#include "Orlix.IMAPI2.Utils.h"

namespace {
constexpr int ReadyTimeoutMs = 10000;
constexpr int PollIntervalMs = 1000;

const std::vector<std::string> StepNames = {"cdatNothing",   "cdatEject",     "cdatLoad",
                                            "cdatWait5sec",  "cdatWait10sec", "cdatWait30sec",
                                            "cdatWait60sec", "cdatCheckDiscReady_Fail",
                                            "cdatCheckDiscReady_NoFail"};
} // namespace

void TKMCDCheckReadyAction::DefineProperties(TKMPropertyList& P) const {
  TKMCDBurnerBaseAction::DefineProperties(P);
  using T = TKMCDCheckReadyAction;
  P.Str("CDBurner", &T::FCDBurner);
  for (int I = 0; I < StepCount; ++I)
    P.Custom<T>(
        "Action" + std::to_string(I + 1), TKMPropertyKind::Enumeration,
        [I](const T& A) { return TKMValue(int64_t(A.FActions[I])); },
        [I](T& A, const TKMValue& V) { A.FActions[I] = static_cast<TCheckDiscActionType>(std::get<int64_t>(V)); },
        StepNames);
}

std::vector<std::string> TKMCDCheckReadyAction::GetReadOnlyProperties() const {
  auto List = TKMCDBurnerBaseAction::GetReadOnlyProperties();
  List.push_back("CDBurner");
  return List;
}

std::vector<std::string> TKMCDCheckReadyAction::GetAliasProperties() const {
  auto List = TKMCDBurnerBaseAction::GetAliasProperties();
  List.insert(List.end(), {"[Check Ready]", "CDBurner=CD/DVD Burner Alias"});
  for (int I = 1; I <= StepCount; ++I) List.push_back("Action" + std::to_string(I) + "=Action " + std::to_string(I));
  return List;
}

std::vector<std::string> TKMCDCheckReadyAction::GetHelpProperties() const {
  auto List = TKMCDBurnerBaseAction::GetHelpProperties();
  List.push_back("CDBurner=The alias of the CD/DVD Burner, see the CD/DVD Burner options");
  return List;
}

bool TKMCDCheckReadyAction::Validate(IKMActionValidationError& Errors) {
  bool Ok = TKMCDBurnerBaseAction::Validate(Errors);
  if (FCDBurner.empty()) {
    Errors.AddError("CD/DVD Burner", "A CD/DVD Burner has not been selected");
    Ok = false;
  }
  return Ok;
}

bool TKMCDCheckReadyAction::DoAction() {
  for (const TCheckDiscActionType Step : FActions) {
    TWotToDoNext Next = RunStep(Step);
    // A run the host aborted does not go on with its later steps.
    if (Terminated() && Next != wtStopWithError) {
      SendMessage("Aborted.", stError);
      Next = wtStopWithError;
    }
    if (Next == wtStopWithError) return false;
    if (Next == wtSkipRestWithSuccess) return true;
  }
  return true;
}

TWotToDoNext TKMCDCheckReadyAction::RunStep(TCheckDiscActionType Step) {
  switch (Step) {
  case cdatEject:
    try {
      FRecorder->EjectMedia();
      SendMessage("Disc ejected", stSuccess);
      return wtDoNextSubAct;
    } catch (const std::exception& E) {
      SendMessage(std::string("Disc eject failed : ") + E.what(), stError);
      return wtStopWithError;
    }
  case cdatLoad:
    try {
      FRecorder->CloseTray();
      SendMessage("Disc loaded", stSuccess);
      return wtDoNextSubAct;
    } catch (const std::exception& E) {
      SendMessage(std::string("Disc load failed : ") + E.what(), stError);
      return wtStopWithError;
    }
  case cdatWait5sec: return Wait(5);
  case cdatWait10sec: return Wait(10);
  case cdatWait30sec: return Wait(30);
  case cdatWait60sec: return Wait(60);
  case cdatCheckDiscReady_Fail: return CheckIfReady(ReadyTimeoutMs) ? wtSkipRestWithSuccess : wtStopWithError;
  case cdatCheckDiscReady_NoFail: return CheckIfReady(ReadyTimeoutMs) ? wtSkipRestWithSuccess : wtDoNextSubAct;
  default: return wtDoNextSubAct;
  }
}

TWotToDoNext TKMCDCheckReadyAction::Wait(int Seconds) {
  SendMessage("Waiting " + std::to_string(Seconds) + " seconds...", stInformation);
  Pause(Seconds * 1000);
  return wtDoNextSubAct;
}

// Polls once a second until a supported disc is in the drive or Timeout
// milliseconds have passed; the pause follows every check.
bool TKMCDCheckReadyAction::CheckIfReady(int Timeout) {
  bool Ready = false;
  try {
    MsftDiscFormat2Data Format;
    Format.SetRecorder(FRecorder);
    SendMessage("Waiting for media..", stInformation);
    for (int Remaining = Timeout; !Ready && Remaining > 0 && !Terminated(); Remaining -= PollIntervalMs) {
      Ready = Format.IsCurrentMediaSupported(FRecorder);
      Pause(PollIntervalMs);
    }
    if (Ready)
      SendMessage("Media in drive is : [" + TIMAPI2Utils::GetMediaTypeString(Format.CurrentPhysicalMediaType()) + "]",
                  stSuccess);
    else
      SendMessage("Disc not ready", stError);
  } catch (const EOleException& E) {
    SendMessage("Error checking disc status : " + E.Message() + "\r\n" +
                    TIMAPI2Utils::GetIMAPIErrorString(E.ErrorCode()),
                stError);
  }
  return Ready;
}
