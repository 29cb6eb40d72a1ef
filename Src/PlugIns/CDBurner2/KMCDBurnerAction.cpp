#include "KMCDBurnerAction.h"

#include "KMCDBurnerDataWriter.h"
#include "KMCDBurnerOptions.h"

const char* const JolietHelpText =
    "JolietFS=Joliet Filesystem enables long file names. Joliet filenames can be up to 64 characters long "
    "including the extension.  If Joliet is off then ISO9660 filenames and volume label will be used.";
const char* const FailIfFilesMissingHelpText =
    "FailIfFilesMissing=Fail the action if any files in the file list are missing";
const char* const ReportFilesAddedHelpText =
    "ReportFilesAdded=Reports each file or folder which is added to the image/cd";
const char* const FailIfBigImageHelpText =
    "FailIfBigImage=Fail the build if the image is greater than a certain size.  See Max Image Size";
const char* const MaxImageSizeHelpText = "MaxImageSize=Specifies the maximum size of the image in MegaBytes (MB)";

TKMCDBurnCDAction::TKMCDBurnCDAction() {
  if (IKMCDOptions* Options = CDOptions()) FMaxImageSize = Options->GetDefaultMaxImageSize();
  SetCanTerminate(true);
}

void TKMCDBurnCDAction::DefineProperties(TKMPropertyList& P) const {
  TKMCDBurnerImageAction::DefineProperties(P);
  using T = TKMCDBurnCDAction;
  P.Custom<T>("FileListStr", TKMPropertyKind::StringList, FileListValue, SetFileListValue);
  P.Str("CDBurner", &T::FCDBurner);
  P.Bool("CloseDisc", &T::FCloseDisc);
  P.Bool("TestWrite", &T::FTestWrite);
  P.Bool("JolietFS", &T::FJolietFS);
  P.Bool("UDFFS", &T::FUDFFS);
  P.Bool("EjectAfter", &T::FEjectAfter);
  P.Str("VolumeLabel", &T::FVolumeLabel);
  P.Bool("ImportSession", &T::FImportSession);
  P.Bool("FailIfFilesMissing", &T::FFailIfFilesMissing);
  P.Bool("ReportFilesAdded", &T::FReportFilesAdded);
  P.Bool("FailIfBigImage", &T::FFailIfBigImage);
  P.Custom<T>(
      "MaxImageSize", TKMPropertyKind::Integer, [](const T& A) { return TKMValue(A.FMaxImageSize); },
      [](T& A, const TKMValue& V) { A.FMaxImageSize = std::get<int64_t>(V); });
  P.Bool("UseFileSet", &T::FUseFileSet);
  P.Str("FileSetName", &T::FFileSetName);
  P.Bool("IncludeHiddenFiles", &T::FIncludeHiddenFiles);
  P.Str("BootImage", &T::FBootImage);
  P.Enum("BurnVerificationLevel", &T::FBurnVerificationLevel, {"None", "Quick", "Full"});
  P.Bool("PreserveFileDateTime", &T::FPreserveFileDateTime);
}

std::string TKMCDBurnCDAction::GetFormattedDescription() const {
  std::string Text = GetActionName() + " [ " + FCDBurner;
  if (FUseFileSet) Text += " - ( FileSet : " + FFileSetName + " )";
  return Text + " ]";
}

std::vector<std::string> TKMCDBurnCDAction::GetHiddenProperties() const {
  auto List = TKMCDBurnerImageAction::GetHiddenProperties();
  List.push_back("FileListStr");
  return List;
}

std::vector<std::string> TKMCDBurnCDAction::GetReadOnlyProperties() const {
  auto List = TKMCDBurnerImageAction::GetReadOnlyProperties();
  List.push_back("CDBurner");
  return List;
}

std::vector<std::string> TKMCDBurnCDAction::GetAliasProperties() const {
  auto List = TKMCDBurnerImageAction::GetAliasProperties();
  List.insert(List.end(), {"[Burn CD/DVD]", "VolumeLabel=Volume Label", "JolietFS=Joliet Filesystem",
                           "CloseDisc=Close Disc", "TestWrite=Test Write", "EjectAfter=Eject After Burn",
                           "CDBurner=CD/DVD Burner Alias", "ImportSession=Import Session",
                           "FailIfFilesMissing=Fail if files missing", "ReportFilesAdded=Report Files Added",
                           "FailIfBigImage=Fail if Image too Large", "MaxImageSize=Max Image Size"});
  return List;
}

std::vector<std::string> TKMCDBurnCDAction::GetHelpProperties() const {
  auto List = TKMCDBurnerImageAction::GetHelpProperties();
  List.insert(List.end(),
              {"VolumeLabel=Volume label of the disc.", JolietHelpText,
               "CloseDisc=Closes the disc after writing - this prevents further session being added",
               "TestWrite=Simulates the write process - the laser is not turned on to burn to the disc.  Useful for "
               "testing.",
               "EjectAfter=Ejects the CD after writing has finished",
               "CDBurner=The alias of the CD/DVD Burner, see the CD/DVD Burner options",
               "ImportSession=Import the previous session on the disc if it exists", FailIfFilesMissingHelpText,
               ReportFilesAddedHelpText, FailIfBigImageHelpText, MaxImageSizeHelpText});
  return List;
}

bool TKMCDBurnCDAction::Validate(IKMActionValidationError& Errors) {
  return ValidateImageAction(Errors, FCDBurner.empty(), "CD/DVD Burner", "A CD/DVD Burner has not been selected",
                             FMaxImageSize);
}

bool TKMCDBurnCDAction::DoAction() {
  const TImageRun Run(*this);
  SendProgress("", 0);
  std::string VolumeLabel, BootImage;
  if (!TryExpandExpression("VolumeLabel", FVolumeLabel, VolumeLabel, false)) return false;
  if (!TryExpandExpression("BootImage", FBootImage, BootImage, false)) return false;
  if (!CollectImageFiles()) return false;

  TKMCDDataWriter Writer(*this, FAborting, [this](int Ms) { return Pause(Ms); });
  if (!Writer.Open(FRecorder, FCloseDisc)) return false;
  Writer.SetVerification(FBurnVerificationLevel);
  if (!Writer.CheckMedia()) return false;
  FParams.recorder = FRecorder;
  if (FImportSession && !Writer.Format().MediaHeuristicallyBlank())
    FParams.MultiSessionInterfaces = Writer.Format().MultisessionInterfaces();
  const std::int32_t FileSystems =
      FsiFileSystemISO9660 | (FJolietFS ? FsiFileSystemJoliet : 0) | (FUDFFS ? FsiFileSystemUDF : 0);
  if (!BuildImage(VolumeLabel, BootImage, FileSystems, FMaxImageSize)) return false;

  std::shared_ptr<IStream> Image = std::move(FResult.DataStream);
  if (!Writer.Write(Image, FTestWrite)) return false;
  Image.reset();
  Writer.Finish(FEjectAfter);
  return true;
}
