#include "KMCDBurnerBurnISOAction.h"

#include "KMCDBurnerDataWriter.h"
#include "RtlFiles.h"

void TKMCDBurnISOAction::DefineProperties(TKMPropertyList& P) const {
  TKMCDBurnerBaseAction::DefineProperties(P);
  using T = TKMCDBurnISOAction;
  P.Str("CDBurner", &T::FCDBurner);
  P.Bool("CloseDisc", &T::FCloseDisc);
  P.Bool("TestWrite", &T::FTestWrite);
  P.Bool("EjectAfter", &T::FEjectAfter);
  P.Str("ISOFile", &T::FISOFile);
  P.Enum("BurnVerificationLevel", &T::FBurnVerificationLevel, {"None", "Quick", "Full"});
}

std::string TKMCDBurnISOAction::GetFormattedDescription() const {
  return GetActionName() + " [ " + FCDBurner + " - " + FISOFile + " ]";
}

std::vector<std::string> TKMCDBurnISOAction::GetReadOnlyProperties() const {
  auto List = TKMCDBurnerBaseAction::GetReadOnlyProperties();
  List.push_back("CDBurner");
  return List;
}

std::vector<std::string> TKMCDBurnISOAction::GetAliasProperties() const {
  auto List = TKMCDBurnerBaseAction::GetAliasProperties();
  List.insert(List.end(), {"[Burn ISO]", "CloseDisc=Close Disc", "TestWrite=Test Write", "EjectAfter=Eject After Burn",
                           "CDBurner=CD/DVD Burner Alias", "ISOFile=ISO Filename"});
  return List;
}

std::vector<std::string> TKMCDBurnISOAction::GetHelpProperties() const {
  auto List = TKMCDBurnerBaseAction::GetHelpProperties();
  List.insert(List.end(),
              {"CloseDisc=Closes the disc after writing - this prevents further session being added",
               "TestWrite=Simulates the write process - the laser is not turned on to burn to the disc.  Useful for "
               "testing.",
               "EjectAfter=Ejects the CD after writing has finished",
               "CDBurner=The alias of the CD/DVD Burner, see the CD Burner options",
               "ISOFile=The filename of the ISO image to burn"});
  return List;
}

bool TKMCDBurnISOAction::Validate(IKMActionValidationError& Errors) {
  bool Ok = TKMCDBurnerBaseAction::Validate(Errors);
  if (FCDBurner.empty()) {
    Errors.AddError("CD/DVD Burner", "A CD/DVD Burner has not been selected");
    Ok = false;
  }
  if (FISOFile.empty()) {
    Errors.AddError("ISO File", "A ISO file has not been selected");
    Ok = false;
  }
  return Ok;
}

void TKMCDBurnISOAction::TerminateAction() {
  TKMCDBurnerBaseAction::TerminateAction();
  if (!FAborting.exchange(true)) SendMessage("Waiting to abort...", stInformation);
}

bool TKMCDBurnISOAction::DoAction() {
  FAborting = false;
  SendProgress("", 0);
  std::string ISOFile;
  if (!TryExpandExpression("ISOFile", FISOFile, ISOFile, false)) return false;
  if (!FileExists(ISOFile)) {
    SendMessage("ISO file not found: " + ISOFile, stError);
    return false;
  }
  std::shared_ptr<IStream> Image;
  const HRESULT Code = SHCreateStreamOnFile(ISOFile, STGM_READ | STGM_SHARE_DENY_WRITE, Image);
  if (Failed(Code)) {
    SendMessage("Unable to open iso file : " + ISOFile + "\r\n" + TIMAPI2Utils::GetSystemErrorString(Code), stError);
    return false;
  }
  TKMCDDataWriter Writer(*this, FAborting, [this](int Ms) { return Pause(Ms); });
  if (!Writer.Open(FRecorder, FCloseDisc)) return false;
  if (!Writer.CheckMedia()) return false;
  Writer.SetVerification(FBurnVerificationLevel);
  if (!Writer.Write(Image, FTestWrite)) return false;
  Image.reset();
  Writer.Finish(FEjectAfter);
  return true;
}
