#include "KMCDBurnerCreateISOAction.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Imapi2Tuning.h"
#include "KMCDBurnerAction.h"
#include "KMCDBurnerOptions.h"

TKMCDCreateISOAction::TKMCDCreateISOAction() {
  if (IKMCDOptions* Options = CDOptions()) FMaxImageSize = Options->GetDefaultMaxImageSize();
  SetCanTerminate(true);
}

void TKMCDCreateISOAction::DefineProperties(TKMPropertyList& P) const {
  TKMCDBurnerImageAction::DefineProperties(P);
  using T = TKMCDCreateISOAction;
  P.Custom<T>("FileListStr", TKMPropertyKind::StringList, FileListValue, SetFileListValue);
  P.Bool("JolietFS", &T::FJolietFS);
  P.Bool("UDFFS", &T::FUDFFS);
  P.Str("VolumeLabel", &T::FVolumeLabel);
  P.Str("ISOFile", &T::FISOFile);
  P.Bool("FailIfFilesMissing", &T::FFailIfFilesMissing);
  P.Bool("ReportFilesAdded", &T::FReportFilesAdded);
  P.Bool("FailIfBigImage", &T::FFailIfBigImage);
  P.Int("MaxImageSize", &T::FMaxImageSize);
  P.Bool("UseFileSet", &T::FUseFileSet);
  P.Str("FileSetName", &T::FFileSetName);
  P.Bool("IncludeHiddenFiles", &T::FIncludeHiddenFiles);
  P.Str("BootImage", &T::FBootImage);
  P.Bool("PreserveFileDateTime", &T::FPreserveFileDateTime);
}

std::vector<std::string> TKMCDCreateISOAction::GetHiddenProperties() const {
  auto List = TKMCDBurnerImageAction::GetHiddenProperties();
  List.push_back("FileListStr");
  return List;
}

std::vector<std::string> TKMCDCreateISOAction::GetAliasProperties() const {
  auto List = TKMCDBurnerImageAction::GetAliasProperties();
  List.insert(List.end(), {"[Create ISO]", "ISOFile=ISO Filename", "VolumeLabel=Volume Label",
                           "JolietFS=Joliet Filesystem", "FailIfFilesMissing=Fail if files missing",
                           "ReportFilesAdded=Report Files Added", "FailIfBigImage=Fail if Image too Large",
                           "MaxImageSize=Max Image Size"});
  return List;
}

std::vector<std::string> TKMCDCreateISOAction::GetHelpProperties() const {
  auto List = TKMCDBurnerImageAction::GetHelpProperties();
  List.insert(List.end(), {"ISOFile=The filename of the ISO image to burn", "VolumeLabel=Volume label of the disc.",
                           JolietHelpText, FailIfFilesMissingHelpText, ReportFilesAddedHelpText,
                           FailIfBigImageHelpText, MaxImageSizeHelpText});
  return List;
}

bool TKMCDCreateISOAction::Validate(IKMActionValidationError& Errors) {
  return ValidateImageAction(Errors, FISOFile.empty(), "ISO File", "A ISO file has not been selected",
                             FMaxImageSize);
}

bool TKMCDCreateISOAction::DoAction() {
  const TImageRun Run(*this);
  std::string VolumeLabel, ISOFile, BootImage;
  if (!TryExpandExpression("VolumeLabel", FVolumeLabel, VolumeLabel, false)) return false;
  if (!TryExpandExpression("ISOFile", FISOFile, ISOFile, false)) return false;
  if (!TryExpandExpression("BootImage", FBootImage, BootImage, false)) return false;
  if (!CollectImageFiles()) return false;
  SendMessage("Creating ISO File System", stInformation);
  const std::int32_t FileSystems =
      (FUDFFS ? FsiFileSystemUDF : FsiFileSystemISO9660) | (FJolietFS ? FsiFileSystemJoliet : 0);
  if (!BuildImage(VolumeLabel, BootImage, FileSystems, FMaxImageSize)) return false;
  SendMessage("ISO File System OK.", stInformation);
  if (FAborting) return false;  // "Waiting to abort..." has said it
  if (!FResult.DataStream) {
    SendMessage("Failed to create ISO.", stError);
    return false;
  }
  return WriteImage(ISOFile);
}

// The image goes to a temporary file beside the target, which replaces the
// target only once every block is written: a failed or aborted run leaves
// an older image of the same name as it was.
bool TKMCDCreateISOAction::WriteImage(const std::string& ISOFile) {
  IStream& Image = *FResult.DataStream;
  const std::uint64_t Expected = static_cast<std::uint64_t>(FResult.BlockSize) * FResult.TotalBlocks;
  if (Image.Stat().Size != Expected) {
    SendMessage("Block size * totalblocks <> totalsize!", stError);
    return false;
  }
  std::shared_ptr<IStream> Output;
  const HRESULT Code = SHCreateStreamOnFile(ISOFile, STGM_CREATE | STGM_WRITE, Output);
  if (Failed(Code)) {
    SendMessage("Unabled to create output ISO file : " + TIMAPI2Utils::GetSystemErrorString(Code), stError);
    return false;
  }
  SendMessage("Writing to file...", stInformation);
  try {
    if (!CopyBlocks(Image, *Output)) return false;
    if (FAborting) {
      SendMessage("Aborted", stError);
      return false;
    }
    Output->Commit();
  } catch (const std::exception& E) {
    // The image's reading stops at the abort too.
    if (FAborting)
      SendMessage("Aborted", stError);
    else
      SendMessage("Error writing ISO file : " + ISOFile + "\r\n" + E.what(), stError);
    return false;
  }
  SendMessage("ISO file writtten.", stSuccess);
  return true;
}

// Blocks are read one at a time (each one a progress step) into a run of
// blocks that goes to the file in one write once it is full.
bool TKMCDCreateISOAction::CopyBlocks(IStream& Image, IStream& Output) {
  Image.Commit();
  const std::uint64_t Size = Image.Stat().Size;
  const std::size_t BlockSize = static_cast<std::size_t>(FResult.BlockSize);
  constexpr std::size_t RunBytes = ImageTuning::CopyRunBytes;
  std::vector<char> Run(std::max(BlockSize, RunBytes / BlockSize * BlockSize));
  std::size_t Filled = 0;
  const auto WriteRun = [&] {
    if (Filled == 0) return true;
    if (Output.Write(Run.data(), Filled) != Filled) {
      SendMessage("Error writing ISO file : the disk did not take every byte", stError);
      return false;
    }
    Filled = 0;
    return true;
  };
  Image.Seek(0, STREAM_SEEK_SET);
  std::uint64_t Copied = 0;
  int LastPercent = -1;
  for (std::int32_t Block = 0; Block < FResult.TotalBlocks; ++Block) {
    char* const Buffer = Run.data() + Filled;
    const std::size_t Read = Image.Read(Buffer, BlockSize);
    if (Read == 0) break;
    Filled += Read;
    Copied += Read;
    if (Run.size() - Filled < BlockSize && !WriteRun()) return false;
    const int Percent = FResult.TotalBlocks > 1
                            ? static_cast<int>(std::nearbyint(100.0 * Block / (FResult.TotalBlocks - 1)))
                            : 100;
    if (Percent != LastPercent) {
      SendProgress("Writing...", Percent);
      LastPercent = Percent;
    }
    if (FAborting) {
      SendMessage("Aborted", stError);
      return false;
    }
  }
  if (!WriteRun()) return false;
  if (Copied != Size) {
    SendMessage("Error writing ISO file : the image ended after " + std::to_string(Copied) + " of " +
                    std::to_string(Size) + " bytes",
                stError);
    return false;
  }
  return true;
}
