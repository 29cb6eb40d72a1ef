#pragma once
// The base of the two actions that build an image of a burn list or a file
// set (burn, create ISO): the settings they share, the image builder's
// settings and result, the abort flag, and the steps up to the built image.

#include <atomic>
#include <cstdint>
#include <string>

#include "KMCDBurnerBaseAction.h"
#include "Orlix.IMAPI2.Utils.h"

class TKMCDBurnerImageAction : public TKMCDBurnerBaseAction {
public:
  // Sets the abort flag, and says so the first time.
  void TerminateAction() override;

  std::string FVolumeLabel;
  bool FFailIfFilesMissing = true;
  bool FReportFilesAdded = false;
  bool FFailIfBigImage = false;
  bool FUseFileSet = false;
  std::string FFileSetName;
  bool FIncludeHiddenFiles = true;
  std::string FBootImage;
  bool FPreserveFileDateTime = false;

protected:
  // One run's hold on the builder's settings and result: clears the abort
  // flag; when the run ends, drops the recorder, image, files and sessions.
  class TImageRun {
  public:
    explicit TImageRun(TKMCDBurnerImageAction& Action);
    ~TImageRun();
    TImageRun(const TImageRun&) = delete;
    TImageRun& operator=(const TImageRun&) = delete;

  private:
    TKMCDBurnerImageAction& FAction;
  };

  // The burn list or the file set's files into the settings; false (logged)
  // when they cannot be had or there are none.
  bool CollectImageFiles();
  // The host's checks, then (Caption, Message) when the action's target is
  // missing, then the checks of the image's source, then the size limit
  // when it is enforced: a negative one, or one beyond what a byte count
  // holds, is an error.
  bool ValidateImageAction(IKMActionValidationError& Errors, bool TargetMissing, const char* Caption,
                           const char* Message, std::int64_t MaxImageSize);
  // Fills the builder's settings and builds the image with the given
  // file systems (a sum of FsiFileSystems); a failure is logged. The caller
  // sets the recorder and the sessions to import, when there are any.
  bool BuildImage(const std::string& VolumeLabel, const std::string& BootImage, std::int32_t FileSystems,
                  std::int64_t MaxImageSize);

  TCreateFileSystemParams FParams;
  TCreateFileSystemResult FResult;
  std::atomic<bool> FAborting{false};
};
