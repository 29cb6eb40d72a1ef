#include "KMCDBurnerImageAction.h"

TKMCDBurnerImageAction::TImageRun::TImageRun(TKMCDBurnerImageAction& Action) : FAction(Action) {
  FAction.FAborting = false;
}

TKMCDBurnerImageAction::TImageRun::~TImageRun() {
  FAction.FParams.recorder.reset();
  FAction.FParams.FileList.Clear();
  FAction.FParams.MultiSessionInterfaces.clear();
  FAction.FResult = TCreateFileSystemResult();
}

void TKMCDBurnerImageAction::TerminateAction() {
  TKMCDBurnerBaseAction::TerminateAction();
  if (!FAborting.exchange(true)) SendMessage("Waiting to abort...", stInformation);
}

bool TKMCDBurnerImageAction::CollectImageFiles() {
  FParams.FileList.Clear();
  FParams.FileSetBaseDir.clear();
  if (!CollectFileList(FUseFileSet, FFileSetName, FParams.FileList, FParams.FileSetBaseDir)) return false;
  if (FParams.FileList.Empty()) {
    SendMessage("No files found.", stError);
    return false;
  }
  return true;
}

bool TKMCDBurnerImageAction::ValidateImageAction(IKMActionValidationError& Errors, bool TargetMissing,
                                                 const char* Caption, const char* Message,
                                                 std::int64_t MaxImageSize) {
  bool Ok = TKMCDBurnerBaseAction::Validate(Errors);
  if (TargetMissing) {
    Errors.AddError(Caption, Message);
    Ok = false;
  }
  Ok = ValidateFileSource(Errors, FUseFileSet, FFileSetName) && Ok;
  if (FFailIfBigImage && (MaxImageSize < 0 || MaxImageSize > MaxImageSizeMB)) {
    Errors.AddError("Max Image Size", "Max Image Size must be between 0 and " + std::to_string(MaxImageSizeMB) +
                                          " MB, not " + std::to_string(MaxImageSize));
    Ok = false;
  }
  return Ok;
}

bool TKMCDBurnerImageAction::BuildImage(const std::string& VolumeLabel, const std::string& BootImage,
                                        std::int32_t FileSystems, std::int64_t MaxImageSize) {
  FParams.ReportFilesAdded = FReportFilesAdded;
  FParams.VolumeName = VolumeLabel;
  FParams.FileSystems = FileSystems;
  FParams.PreserveFileDateTime = FPreserveFileDateTime;
  FParams.FailIfFilesMissing = FFailIfFilesMissing;
  FParams.FailIfImageTooBig = FFailIfBigImage;
  FParams.MaxImageSize = MaxImageSize;
  FParams.UseFileSet = FUseFileSet;
  FParams.BootImageFile = BootImage;
  FParams.IncludeHiddenFiles = FIncludeHiddenFiles;
  FResult = TCreateFileSystemResult();
  return RunImageBuilder(FParams, FAborting, FResult);
}
