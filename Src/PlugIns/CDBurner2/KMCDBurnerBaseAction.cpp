#include "KMCDBurnerBaseAction.h"

#include "KMCDBurnerUtils.h"
#include "KMFileSetScope.h"
#include "KMProjectObjects.h"
#include "Orlix.IMAPI2.Utils.h"
#include "Orlix.SafeArray.Utils.h"
#include "RtlPaths.h"

namespace {

// Releases the run's recorder however DoAction ends.
class TRecorderRelease {
public:
  explicit TRecorderRelease(std::shared_ptr<MsftDiscRecorder2>& Recorder) : FRecorder(Recorder) {}
  ~TRecorderRelease() { FRecorder.reset(); }
  TRecorderRelease(const TRecorderRelease&) = delete;
  TRecorderRelease& operator=(const TRecorderRelease&) = delete;

private:
  std::shared_ptr<MsftDiscRecorder2>& FRecorder;
};

} // namespace

TKMCDBurnerBaseAction::TKMCDBurnerBaseAction() { SetCanTerminate(true); }

void TKMCDBurnerBaseAction::SetFileListStr(const TStringList& Value) {
  FFileListStr.Clear();
  FFileListStr.AddStrings(Value.ToStringArray());
}

bool TKMCDBurnerBaseAction::Execute() {
  TRecorderRelease Release(FRecorder);
  if (!InitBurner()) return false;
  return DoAction();
}

bool TKMCDBurnerBaseAction::InitBurner() {
  FRecorder.reset();
  if (!UseDrive()) return true;
  std::string Burner;
  try {
    Burner = AliasToBurner(FCDBurner);
  } catch (const EBurnerAliasError& E) {
    SendMessage(E.Message(), stError);
    return false;
  }
  if (!FindRecorder(Burner)) return false;
  SendMessage("Using burner [" + Burner + "]", stInformation);
  return true;
}

bool TKMCDBurnerBaseAction::FindRecorder(const std::string& Burner) {
  TBurnerString Parts;
  if (!ParseBurnerString(Burner, Parts)) {
    SendMessage("Error : invalid Burner Alias format - please redefine your alias", stError);
    return false;
  }
  std::unique_ptr<MsftDiscMaster2> Master;
  try {
    Master = std::make_unique<MsftDiscMaster2>();
  } catch (const std::exception&) {
    SendMessage("Error creating IMAPI2 objects - check the help for info on IMAP2 support!", stError);
    return false;
  }
  for (std::int32_t I = 0; I < Master->Count(); ++I) {
    const std::string Id = Master->Item(I);
    // A recorder that cannot be asked who it is may not be the one named;
    // the others are still tried.
    try {
      auto Recorder = std::make_shared<MsftDiscRecorder2>();
      Recorder->InitializeDiscRecorder(Id);
      TStringList Paths;
      DecodeSafeArrayStrings(Recorder->VolumePathNames(), Paths);
      if (BurnerMatchesRecorder(Parts, Paths.ToStringArray(), Recorder->ProductId())) {
        FRecorder = std::move(Recorder);
        return true;
      }
    } catch (const std::exception& E) {
      SendMessage("Skipping recorder " + Id + " : " + E.what(), stWarning);
    }
  }
  SendMessage("Unabled to match Burner Alias : [" + FCDBurner +
                  "] to a burner on this machine! Check your configured burner aliases in the options.",
              stError);
  return false;
}

bool TKMCDBurnerBaseAction::CollectFileList(bool UseFileSet, const std::string& FileSetName, TStringList& List,
                                            std::string& BaseDir) {
  if (!UseFileSet) {
    List.AddStrings(FFileListStr.ToStringArray());
    return true;
  }
  if (FileSetName.empty()) {
    SendMessage("FileSet name not set", stError);
    return false;
  }
  std::unique_ptr<TKMFileSetScope> Scope;
  try {
    Scope = std::make_unique<TKMFileSetScope>(GetProjectObjectService(), FileSetName);
  } catch (const std::exception& E) {
    SendMessage(std::string("Error getting FileSet : ") + E.what(), stError);
    return false;
  }
  IFileSetObject* FileSet = Scope->FileSet();
  if (!FileSet) {
    SendMessage("File set object not found: " + FileSetName, stError);
    return false;
  }
  try {
    BaseDir = IncludeTrailingPathDelimiter(FileSet->GetBaseDirectory());
    List.AddStrings(FileSet->GetFiles());
  } catch (const std::exception& E) {
    SendMessage(std::string("Error adding files from FileSet : ") + E.what(), stError);
    return false;
  }
  return true;
}

TKMValue FileListValue(const TKMCDBurnerBaseAction& Action) {
  return TKMValue(Action.GetFileListStr().ToStringArray());
}

void SetFileListValue(TKMCDBurnerBaseAction& Action, const TKMValue& Value) {
  TStringList List;
  List.AddStrings(std::get<TKMStringVector>(Value));
  Action.SetFileListStr(List);
}

bool TKMCDBurnerBaseAction::ValidateFileSource(IKMActionValidationError& Errors, bool UseFileSet,
                                               const std::string& FileSetName) const {
  if (!UseFileSet && FFileListStr.Empty()) {
    Errors.AddError("Files list", "No files have been specified");
    return false;
  }
  if (UseFileSet && FileSetName.empty()) {
    Errors.AddError("FileSet", "No FileSet has been specified");
    return false;
  }
  return true;
}

bool TKMCDBurnerBaseAction::RunImageBuilder(const TCreateFileSystemParams& Params, const std::atomic<bool>& Aborting,
                                            TCreateFileSystemResult& Result) {
  try {
    TActionImageReport Report(*this, Aborting);
    if (TIMAPI2Utils::CreateMediaFileSystem(Params, Report, Result)) return true;
    SendMessage("Failed to create ISO.", stError);
  } catch (const std::exception& E) {
    SendMessage(std::string("Exception while creating ISO file system : ") + E.what(), stError);
  }
  return false;
}
