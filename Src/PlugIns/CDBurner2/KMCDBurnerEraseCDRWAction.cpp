#include "KMCDBurnerEraseCDRWAction.h"

#include "KMCDBurnerDataWriter.h"
#include "Orlix.IMAPI2.Utils.h"

namespace {
constexpr const char* ClientName = "Quendrel";
} // namespace

TKMCDEraseCDRWAction::TKMCDEraseCDRWAction() { SetCanTerminate(false); }

void TKMCDEraseCDRWAction::DefineProperties(TKMPropertyList& P) const {
  TKMCDBurnerBaseAction::DefineProperties(P);
  using T = TKMCDEraseCDRWAction;
  P.Bool("EjectAfter", &T::FEjectAfter);
  P.Str("CDBurner", &T::FCDBurner);
  P.Bool("QuickErase", &T::FQuickErase);
}

std::vector<std::string> TKMCDEraseCDRWAction::GetReadOnlyProperties() const {
  auto List = TKMCDBurnerBaseAction::GetReadOnlyProperties();
  List.push_back("CDBurner");
  return List;
}

std::vector<std::string> TKMCDEraseCDRWAction::GetAliasProperties() const {
  auto List = TKMCDBurnerBaseAction::GetAliasProperties();
  List.insert(List.end(), {"[Erase CDRW]", "CDBurner=CD/DVD Burner Alias", "QuickErase=Quick Erase"});
  return List;
}

std::vector<std::string> TKMCDEraseCDRWAction::GetHelpProperties() const {
  auto List = TKMCDBurnerBaseAction::GetHelpProperties();
  List.insert(List.end(), {"CDBurner=The alias of the CD/DVD Burner, see the CD/DVD Burner options",
                           "QuickErase=Quick erase will erase the media quickly i.e., data is still on the media, just "
                           "the File and Directory descriptor information is deleted."});
  return List;
}

bool TKMCDEraseCDRWAction::Validate(IKMActionValidationError& Errors) {
  bool Ok = TKMCDBurnerBaseAction::Validate(Errors);
  if (FCDBurner.empty()) {
    Errors.AddError("CD/DVD Burner", "A CD/DVD Burner has not been selected");
    Ok = false;
  }
  return Ok;
}

void TKMCDEraseCDRWAction::TerminateAction() {
  TKMCDBurnerBaseAction::TerminateAction();
  SendMessage("Waiting to abort...", stInformation);
}

bool TKMCDEraseCDRWAction::DoAction() {
  MsftDiscFormat2Erase Format;
  Format.SetRecorder(FRecorder);
  Format.SetClientName(ClientName);
  Format.SetOnUpdate([this](MsftDiscFormat2Erase&, std::int32_t Elapsed, std::int32_t Estimated) {
    SendProgress("Erasing..", PercentOf(Elapsed, Estimated));
  });
  Format.SetFullErase(!FQuickErase);
  if (!Format.IsRecorderSupported(FRecorder)) {
    SendMessage("Selected recorder is not supported by IMAPI2!", stError);
    return false;
  }
  if (!Format.IsCurrentMediaSupported(FRecorder)) {
    SendMessage("No supported media loaded in drive!", stError);
    return false;
  }
  SendMessage("Media in drive is : [" + TIMAPI2Utils::GetMediaTypeString(Format.CurrentPhysicalMediaType()) + "]",
              stInformation);
  return Erase(Format);
}

bool TKMCDEraseCDRWAction::Erase(MsftDiscFormat2Erase& Format) {
  bool Acquired = false;
  bool Ok = false;
  try {
    FRecorder->AcquireExclusiveAccess(true, ClientName);
    Acquired = true;
    SendMessage("Erasing...", stInformation);
    Format.EraseMedia();
    SendMessage("Erasing done.", stSuccess);
    Ok = true;
  } catch (const EOleException& E) {
    SendMessage("Error erasing : " + TIMAPI2Utils::GetIMAPIErrorString(E.ErrorCode()), stError);
  } catch (const std::exception& E) {
    SendMessage(std::string("Error erasing : ") + E.what(), stError);
  }
  if (Acquired) FRecorder->ReleaseExclusiveAccess();
  return Ok;
}
