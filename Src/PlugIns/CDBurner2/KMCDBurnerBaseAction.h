#pragma once
// The base of the disc actions: resolves the action's burner alias to one
// recorder of this machine, runs the descendant's DoAction with it, and
// shares one object lock so that two disc actions never run at once.

#include <atomic>
#include <memory>
#include <string>

#include "Imapi2.h"
#include "KMAction.h"
#include "RtlStringList.h"

struct TCreateFileSystemParams;
struct TCreateFileSystemResult;

class TKMCDBurnerBaseAction : public TKMAction {
public:
  TKMCDBurnerBaseAction();

  bool Execute() override;
  // The one lock every disc action shares (the host runs no two actions with
  // the same lock at once); the text is the established identifier, kept as it is.
  std::string GetObjectLockIdentifier() const override { return "ZuzozERIdadav"; }

  // The burn list (file-selection lines) of the image-building actions.
  const TStringList& GetFileListStr() const { return FFileListStr; }
  void SetFileListStr(const TStringList& Value);

  const std::string& CDBurner() const { return FCDBurner; }
  void SetCDBurner(const std::string& Value) { FCDBurner = Value; }

protected:
  virtual bool InitBurner();
  virtual bool UseDrive() { return true; }
  // The action's work with FRecorder ready; true is success.
  virtual bool DoAction() = 0;
  // The host's Sleep; tests shorten it.
  virtual bool Pause(int Milliseconds) { return Sleep(Milliseconds); }

  // Gathers the files of a file set (with its base folder) or the burn
  // list into List; failures are logged and answer false.
  bool CollectFileList(bool UseFileSet, const std::string& FileSetName, TStringList& List, std::string& BaseDir);
  // The checks of the image's source: the burn list, or a named file set.
  bool ValidateFileSource(IKMActionValidationError& Errors, bool UseFileSet, const std::string& FileSetName) const;
  // Builds the image of Params into Result, stopping when Aborting is set;
  // a failure is logged and answers false.
  bool RunImageBuilder(const TCreateFileSystemParams& Params, const std::atomic<bool>& Aborting,
                       TCreateFileSystemResult& Result);

public:
  // Pages read and write the fields directly.
  TStringList FFileListStr;
  bool FCloseDisc = false;
  bool FTestWrite = false;
  bool FJolietFS = true;
  bool FUDFFS = false;
  bool FEjectAfter = false;
  std::shared_ptr<MsftDiscRecorder2> FRecorder;
  std::string FCDBurner;

private:
  bool FindRecorder(const std::string& Burner);
};

// Published forms of the base's list, for DefineProperties.
TKMValue FileListValue(const TKMCDBurnerBaseAction& Action);
void SetFileListValue(TKMCDBurnerBaseAction& Action, const TKMValue& Value);
