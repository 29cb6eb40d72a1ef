#include "Orlix.IMAPI2.Utils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "FileSelections.h"
#include "Imapi2Tuning.h"
#include "KMAction.h"
#include "KMCDBurnerOpenAhead.h"
#include "RtlDateTime.h"
#include "RtlFiles.h"
#include "RtlMasks.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

// How the image builder opens its source files.
constexpr std::uint32_t SourceMode = STGM_READ | STGM_SHARE_DENY_WRITE;

constexpr const char* CRLF = "\r\n";
constexpr const char* ProductName = "Quendrel";
constexpr std::int64_t OneMB = 1024 * 1024;

TDateTime UtcFromTimespec(const timespec& Time) {
  return UnixDateDelta + (static_cast<double>(Time.tv_sec) + static_cast<double>(Time.tv_nsec) / 1e9) / SecsPerDay;
}

// An image folder path with "\" between its parts and no leading "\".
std::string ImageFolder(const std::string& Path) {
  std::string Folder = ReplaceStr(Path, "/", "\\");
  if (!Folder.empty() && Folder.front() == '\\') Folder.erase(0, 1);
  return Folder;
}

// A folder on disk, whatever path reaches it.
using TFolderId = std::pair<dev_t, ino_t>;

// A folder's entries with the rules of ListDirectory, or why the folder
// could not be read (where ListDirectory answers an empty list). An entry
// has its name and kind (folder, link, hidden), not its size. Entries are
// looked at relative to the open folder, so a name whose full path is too
// long for the system is still listed; opening it then fails.
struct TFolderListing {
  std::vector<TSearchRec> Entries;
  int Error = 0;  // errno
};

TFolderListing ReadFolder(const std::string& Folder, const std::string& Mask, int Attributes) {
  TFolderListing Listing;
  DIR* Handle = ::opendir(Folder.c_str());
  if (Handle == nullptr) {
    Listing.Error = errno;
    return Listing;
  }
  const int Fd = ::dirfd(Handle);
  const int Excluded = ~Attributes & (faHidden | faSysFile | faVolumeID | faDirectory);
  for (;;) {
    errno = 0;
    const dirent* Entry = ::readdir(Handle);
    if (Entry == nullptr) {
      Listing.Error = errno;
      break;
    }
    const std::string Name = Entry->d_name;
    if (Name == "." || Name == ".." || !MatchesMask(Name, Mask)) continue;
    // The kind the folder gives is enough for files and folders; links and
    // entries of file systems that give no kind are looked at.
    mode_t Kind = Entry->d_type == DT_REG ? S_IFREG : Entry->d_type == DT_DIR ? S_IFDIR : 0;
    int Attr = 0;
    if (Kind == 0) {
      struct stat Info {};
      if (::fstatat(Fd, Name.c_str(), &Info, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
      if (S_ISLNK(Info.st_mode)) {
        Attr |= faSymLink;
        if (::fstatat(Fd, Name.c_str(), &Info, 0) != 0) Info.st_mode = S_IFLNK;  // a broken link is listed as a file
      }
      Kind = Info.st_mode & S_IFMT;
    }
    // Pipes, sockets and devices are no files of an image.
    if (Kind != S_IFDIR && Kind != S_IFREG && Kind != S_IFLNK) continue;
    Attr |= Kind == S_IFDIR ? faDirectory : faArchive;
    if (Name[0] == '.') Attr |= faHidden;
    if ((Attr & Excluded) != 0) continue;
    TSearchRec Rec;
    Rec.Name = Name;
    Rec.Attr = Attr;
    Listing.Entries.push_back(std::move(Rec));
  }
  ::closedir(Handle);
  std::sort(Listing.Entries.begin(), Listing.Entries.end(), [](const TSearchRec& A, const TSearchRec& B) {
    const int Order = AnsiCompareText(A.Name, B.Name);
    return Order != 0 ? Order < 0 : A.Name < B.Name;
  });
  return Listing;
}

// The files of a folder's listing that Mask takes, as full paths, in the
// listing's order (the order the walk adds them and opens them ahead).
std::vector<std::string> FilesOf(const std::string& Folder, const TFolderListing& Listing, const std::string& Mask) {
  std::vector<std::string> Files;
  for (const TSearchRec& Entry : Listing.Entries)
    if ((Entry.Attr & faDirectory) == 0 && MatchesMask(Entry.Name, Mask)) Files.push_back(Folder + Entry.Name);
  return Files;
}

// Builds one image: the working state of CreateMediaFileSystem.
class TImageBuilder {
public:
  TImageBuilder(const TCreateFileSystemParams& Params, IImageBuildReport& Report, TCreateFileSystemResult& Result)
      : P(Params), R(Report), FResult(Result) {}
  bool Build();

private:
  bool Aborted() const;
  bool Missing(const std::string& ErrorPrefix, const std::string& Name) const;
  bool IsSourceFile(const std::string& ErrorPrefix, const std::string& Name, bool& Ok) const;
  bool AddFileSet();
  bool AddSelections();
  bool AddRegExprSelection(TFileSelection& Entry);
  bool AddMaskSelection(TFileSelection& Entry);
  bool AddFileSelection(TFileSelection& Entry);
  bool AllFilesAdded() const;
  bool SetBootImage(const std::string& FileName);
  bool ForceImageDirectories(const std::string& Path);
  bool AddImageDirectory(const std::string& Path, const std::string& Component, const std::string& Rest,
                         const std::string& Root);
  // Ahead: the file's place among those started in FOpenAhead, if it is one.
  bool AddFileToImage(const std::string& FileName, const std::string& Dest,
                      const std::string& FailedText = "Failed to Add: ",
                      std::optional<std::size_t> Ahead = std::nullopt);
  void PreserveTimes(const std::string& FileName, IFsiFileItem2& Item);
  // The folders of one selection's walk: the ones being walked, and every
  // folder walked with its image folder.
  struct TFolderWalk {
    std::vector<TFolderId> Chain;
    std::map<TFolderId, std::string> Walked;
  };
  bool AddFolderToImage(const std::string& Dest, const std::string& Source, const std::string& Mask, bool Recurse,
                        int Attributes, TFolderWalk& Walk);
  bool FirstVisit(const std::string& Dest, const std::string& Sub, TFolderWalk& Walk);
  void FolderNotRead(const std::string& Folder, int Error);
  void ReportUnreadableFolders(const std::string& Folder, bool Recurse, std::set<TFolderId>& Seen);
  bool CreateResult();
  void ForceDestination(const std::string& Destination, const std::string& FailedText);

  const TCreateFileSystemParams& P;
  IImageBuildReport& R;
  TCreateFileSystemResult& FResult;
  std::unique_ptr<MsftFileSystemImage> FImage;
  // The files of a folder walk; its waits for its helpers look at the abort.
  TKMStreamOpenAhead FOpenAhead{SourceMode, TKMStreamOpenAhead::DefaultHelpers(), [this] { return R.Aborting(); }};
  // Listings of folders read ahead of the walk, and where the files of each
  // start among those given to FOpenAhead.
  struct TListedAhead {
    TFolderListing Listing;
    std::optional<std::size_t> First;
  };
  std::map<std::string, TListedAhead> FListedAhead;
  void ListAhead(const std::string& Source, const std::vector<TSearchRec>& Entries, std::size_t From,
                 const std::string& Mask, int Attributes);
  std::set<std::string> FFolders;
  std::string FLastDir;
  int FNotAdded = 0;  // files and folders that could not be put into the image
  int FNotRead = 0;   // folders whose content could not be listed
  bool FFailed = false;  // the walk met what ends the build (reported)
};

bool TImageBuilder::Aborted() const {
  if (!R.Aborting()) return false;
  R.SendMessage("Aborting.", stError);
  return true;
}

// A file or folder that does not exist: the build ends with
// FailIfFilesMissing, else it is a warning.
bool TImageBuilder::Missing(const std::string& ErrorPrefix, const std::string& Name) const {
  if (P.FailIfFilesMissing) {
    R.SendMessage(ErrorPrefix + Name + " does not exist", stError);
    return false;
  }
  R.SendMessage("Warning: " + Name + " does not exist", stWarning);
  return true;
}

// Whether Name is a regular file (through links). One that is not there, or
// is a named pipe, a device or a folder, is reported as a missing file is,
// and Ok says whether the build goes on.
bool TImageBuilder::IsSourceFile(const std::string& ErrorPrefix, const std::string& Name, bool& Ok) const {
  Ok = true;
  if (FileExists(Name)) return true;
  if (!FileOrDirectoryExists(Name)) {
    Ok = Missing(ErrorPrefix, Name);
  } else if (P.FailIfFilesMissing) {
    R.SendMessage(ErrorPrefix + Name + " is not a regular file", stError);
    Ok = false;
  } else {
    R.SendMessage("Warning: " + Name + " is not a regular file", stWarning);
  }
  return false;
}

bool TImageBuilder::Build() {
  if (P.FileList.Empty()) {
    R.SendMessage("No files selected to burn!", stError);
    return false;
  }
  FImage = std::make_unique<MsftFileSystemImage>();
  if (P.recorder)
    FImage->SetMaxMediaBlocksFromDevice(P.recorder);
  else
    FImage->ChooseImageDefaultsForMediaType(IMAPI_MEDIA_TYPE_DISK);
  FImage->SetFreeMediaBlocks(0);
  FImage->SetVolumeName(P.VolumeName);
  FImage->SetFileSystemsToCreate(P.FileSystems);

  if (!P.BootImageFile.empty() && !SetBootImage(P.BootImageFile)) return false;
  if (!P.MultiSessionInterfaces.empty()) {
    R.SendMessage("Importing previous sessions...", stInformation);
    FImage->SetMultisessionInterfaces(P.MultiSessionInterfaces);
    FImage->ImportFileSystem();
    R.SendMessage("Importing previous sessions...done", stInformation);
  }
  if (!(P.UseFileSet ? AddFileSet() : AddSelections())) return false;
  if (!AllFilesAdded()) return false;
  if (Aborted()) return false;
  return CreateResult();
}

// Files that exist but could not be added, and folders that could not be
// read, were each reported; they fail the build as missing files do.
bool TImageBuilder::AllFilesAdded() const {
  bool Ok = true;
  const auto Summary = [&](int Count, const std::string& What) {
    if (Count == 0) return;
    if (P.FailIfFilesMissing) {
      R.SendMessage("Error : " + std::to_string(Count) + What, stError);
      Ok = false;
    } else {
      R.SendMessage("Warning: " + std::to_string(Count) + What, stWarning);
    }
  };
  Summary(FNotAdded, " file(s) could not be added to the image");
  Summary(FNotRead, " folder(s) could not be read");
  return Ok;
}

bool TImageBuilder::CreateResult() {
  std::shared_ptr<IFileSystemImageResult> Result;
  try {
    Result = FImage->CreateResultImage(R.AbortTest());
  } catch (const EOleException& E) {
    if (E.ErrorCode() != E_ABORT) throw;
    R.SendMessage("Aborting.", stError);
    return false;
  }
  for (const std::string& Warning : FImage->Warnings()) R.SendMessage(Warning, stWarning);
  const std::int64_t Size = static_cast<std::int64_t>(Result->BlockSize()) * Result->TotalBlocks();
  if (P.FailIfImageTooBig && P.MaxImageSize < 0) {
    R.SendMessage("Invalid Max Image Size : " + std::to_string(P.MaxImageSize) + "MB", stError);
    return false;
  }
  // A limit beyond what bytes can count is no limit.
  if (P.FailIfImageTooBig && P.MaxImageSize <= MaxImageSizeMB && P.MaxImageSize * OneMB < Size) {
    R.SendMessage("Image Size is too big : " + std::to_string(Size / OneMB) + "MB - Max set at " +
                      std::to_string(P.MaxImageSize) + "MB",
                  stError);
    return false;
  }
  if (Aborted()) return false;
  if (Size <= OneMB)
    R.SendMessage("Image Size is : " + std::to_string(Size / 1024) + "KB", stInformation);
  else
    R.SendMessage("Image Size is : " + std::to_string(Size / OneMB) + "MB", stInformation);
  FResult.BlockSize = Result->BlockSize();
  FResult.TotalBlocks = Result->TotalBlocks();
  FResult.DataStream = Result->ImageStream();
  return true;
}

// ---- the file-set road: full file names below FileSetBaseDir

bool TImageBuilder::AddFileSet() {
  for (int I = 0; I < P.FileList.Count(); ++I) {
    if (Aborted()) return false;
    const std::string Name = P.FileList[I];
    // The file's folder below the base, or its whole folder for a file
    // outside the base.
    std::string Dir = ExtractFilePath(Name);
    if (!P.FileSetBaseDir.empty() && StartsStr(P.FileSetBaseDir, Dir)) Dir.erase(0, P.FileSetBaseDir.size());
    Dir = ImageFolder(ExcludeTrailingPathDelimiter(Dir));
    if (bool Ok; !IsSourceFile("Error : ", Name, Ok)) {
      if (!Ok) return false;
      continue;
    }
    if (!Dir.empty() && Dir != FLastDir) {
      if (ForceImageDirectories(Dir))
        FLastDir = Dir;
      else if (P.ReportFilesAdded)
        R.SendMessage("Failed to create Directory : " + Dir, stInformation);
    }
    AddFileToImage(Name, Dir);
  }
  return true;
}

// ---- the selection road: file-selection lines

bool TImageBuilder::AddSelections() {
  TFileSelectionList List(P.FileList);
  for (int I = 0; I < List.GetSelectionCount(); ++I) {
    if (Aborted()) return false;
    TFileSelection& Entry = List.GetSelectionAtIndex(I);
    bool Ok;
    if (Entry.IsFolder() && Entry.IsRegExpr())
      Ok = AddRegExprSelection(Entry);
    else if (Entry.IsFolder())
      Ok = AddMaskSelection(Entry);
    else
      Ok = AddFileSelection(Entry);
    if (!Ok) return false;
  }
  return true;
}

void TImageBuilder::ForceDestination(const std::string& Destination, const std::string& FailedText) {
  if (ForceImageDirectories(Destination))
    FLastDir = Destination;
  else if (P.ReportFilesAdded)
    R.SendMessage(FailedText + Destination, stInformation);
}

bool TImageBuilder::AddRegExprSelection(TFileSelection& Entry) {
  std::string Path, Pattern;
  if (!R.TryExpandExpression("Path", Entry.Path(), Path)) return false;
  if (!R.TryExpandExpression("Regular Expression", Entry.RegExprPattern(), Pattern)) return false;
  TStringList Files;
  try {
    TFileSelection::ProcessFolder(Files, Path, Pattern, Entry.Recurse(), true, P.IncludeHiddenFiles);
  } catch (const std::exception& E) {
    R.SendMessage(std::string("Error processing folder: ") + E.what(), stError);
    return false;
  }
  std::set<TFolderId> Seen;
  ReportUnreadableFolders(IncludeTrailingPathDelimiter(Path), Entry.Recurse(), Seen);
  // Every matched file lands in the destination itself, also those of
  // subfolders. The names found are used as they are: only the entry's own
  // text is expanded.
  for (int I = 0; I < Files.Count(); ++I) {
    if (Aborted()) return false;
    std::string Destination, EntryPath;
    if (!R.TryExpandExpression("Destination", Entry.Destination(), Destination)) return false;
    if (!R.TryExpandExpression("path", Entry.Path(), EntryPath)) return false;
    const std::string& File = Files[I];
    if (bool Ok; !IsSourceFile("Error: ", File, Ok)) {
      if (!Ok) return false;
      continue;
    }
    if (Destination != "\\" && Destination != FLastDir) ForceDestination(Destination, "Failed to create Directory : ");
    AddFileToImage(File, Destination);
  }
  return true;
}

bool TImageBuilder::AddMaskSelection(TFileSelection& Entry) {
  std::string Destination, Mask, Folder;
  if (!R.TryExpandExpression("Destination", Entry.Destination(), Destination)) return false;
  if (!R.TryExpandExpression("RegExpr", Entry.RegExprPattern(), Mask)) return false;
  if (!R.TryExpandExpression("Path", Entry.Path(), Folder)) return false;
  if (Mask.empty()) Mask = "*.*";
  if (!DirectoryExists(Folder)) return Missing("Error: ", Folder);
  if (Destination != "\\" && Destination != FLastDir) ForceDestination(Destination, "Failed to create Directory : ");
  const int Attributes = P.IncludeHiddenFiles ? faAnyFile : (faAnyFile & ~faHidden);
  if (Destination == "\\") Destination.clear();
  TFolderWalk Walk;
  const std::string Source = IncludeTrailingPathDelimiter(Folder);
  FirstVisit(Destination, Source, Walk);  // a fresh walk: always true
  FListedAhead.clear();
  if (!AddFolderToImage(Destination, Source, Mask, Entry.Recurse(), Attributes, Walk)) return false;
  if (P.ReportFilesAdded) R.SendMessage("Added FileSpec : " + Source + Mask, stInformation);
  return true;
}

bool TImageBuilder::AddFileSelection(TFileSelection& Entry) {
  std::string Destination, File;
  if (!R.TryExpandExpression("Destination", Entry.Destination(), Destination)) return false;
  if (!R.TryExpandExpression("Path", Entry.Path(), File)) return false;
  if (bool Ok; !IsSourceFile("Error: ", File, Ok)) return Ok;
  if (Destination != "\\") ForceDestination(Destination, "Error : Failed to create Directory : ");
  if (AddFileToImage(File, Destination, "Failed to add File: ") && P.ReportFilesAdded)
    R.SendMessage("Added File: " + File + " to : " + Destination, stInformation);
  return true;
}

// ---- image folders and files

bool TImageBuilder::SetBootImage(const std::string& FileName) {
  auto Options = std::make_shared<BootOptions>();
  Options->SetManufacturer(ProductName);
  Options->SetEmulation(EmulationNone);
  Options->SetPlatformId(PlatformX86);
  R.SendMessage("Opening boot image", stInformation);
  std::shared_ptr<IStream> Stream;
  const HRESULT Code = SHCreateStreamOnFile(FileName, STGM_READ, Stream);
  if (Failed(Code)) {
    R.SendMessage(TIMAPI2Utils::GetSystemErrorString(Code), stError);
    return false;
  }
  R.SendMessage("Assigning boot image", stInformation);
  Options->AssignBootImage(Stream);
  FImage->SetBootImageOptions(Options);
  return true;
}

// Creates each folder of an image path once.
bool TImageBuilder::ForceImageDirectories(const std::string& Path) {
  const std::string Rest = ImageFolder(Path);
  if (Rest.empty() || FFolders.count(Rest)) return true;
  std::string Root;
  for (const std::string& Component : SplitString(Rest, "\\")) {
    if (Component.empty()) continue;
    const std::string Folder = Root.empty() ? Component : Root + "\\" + Component;
    if (!FFolders.count(Folder)) {
      FFolders.insert(Folder);
      if (!AddImageDirectory(Folder, Component, Rest, Root)) return false;
    }
    Root = Folder;
  }
  return true;
}

bool TImageBuilder::AddImageDirectory(const std::string& Path, const std::string& Component, const std::string& Rest,
                                      const std::string& Root) {
  try {
    FImage->Root()->AddDirectory(Path);
    return true;
  } catch (const EOleException& E) {
    if (E.ErrorCode() == IMAPI_E_DUP_NAME) return true;  // the folder is there already
    R.SendMessage("Error : " + E.Message(), stError);
  } catch (const std::exception& E) {
    R.SendMessage(std::string("Error in Force Directories  : ") + E.what() + CRLF + "sDir = [" + Component + "]" +
                      CRLF + "sFullPath = [" + Rest + "]" + CRLF + "sRoot = [" + Root + "]",
                  stError);
  }
  FFolders.erase(Path);
  return false;
}

// Every file that cannot be added is reported with the reason and counted;
// the build goes on with the other files. A file opened ahead that is not
// the one asked for ends the build (FFailed); an abort while it was opened
// is left to the walk to report.
bool TImageBuilder::AddFileToImage(const std::string& FileName, const std::string& Dest,
                                   const std::string& FailedText, std::optional<std::size_t> Ahead) {
  try {
    std::shared_ptr<IStream> Stream;
    const HRESULT Code =
        Ahead ? FOpenAhead.Take(*Ahead, FileName, Stream) : SHCreateStreamOnFile(FileName, SourceMode, Stream);
    if (Ahead && Code == E_ABORT) return false;
    if (Ahead && Code == E_UNEXPECTED) {
      R.SendMessage("Error : the file opened ahead for " + FileName + " is another file", stError);
      FFailed = true;
      return false;
    }
    if (Failed(Code)) {
      R.SendMessage(FailedText + FileName + " to : " + Dest + CRLF + TIMAPI2Utils::GetSystemErrorString(Code),
                    stWarning);
      ++FNotAdded;
      return false;
    }
    std::string ImagePath = Dest;
    if (ImagePath.empty() || ImagePath.back() != '\\') ImagePath += '\\';
    ImagePath += ExtractFileName(FileName);
    const std::shared_ptr<IFsiFileItem2> Item = FImage->Root()->AddFile(ImagePath, Stream);
    if (P.PreserveFileDateTime) PreserveTimes(FileName, *Item);
    Stream.reset();
    if (P.ReportFilesAdded) R.SendMessage("Added: " + FileName + " to : " + Dest, stInformation);
    return true;
  } catch (const std::exception& E) {
    R.SendMessage("Error adding file : " + FileName + " to : " + Dest + CRLF + E.what(), stWarning);
    ++FNotAdded;
    return false;
  }
}

void TImageBuilder::PreserveTimes(const std::string& FileName, IFsiFileItem2& Item) {
  struct stat Info {};
  if (::stat(FileName.c_str(), &Info) != 0) return;
  // No creation time here: the last write stands in for it.
  Item.SetLastAccessedTime(UtcFromTimespec(Info.st_atim));
  Item.SetLastModifiedTime(UtcFromTimespec(Info.st_mtim));
  Item.SetCreationTime(UtcFromTimespec(Info.st_mtim));
}

// Answers whether the folder Sub, bound for Dest, is walked: each folder
// once per selection, whatever path reaches it. A link back to a folder
// being walked is not followed; a folder reached again by another path is
// skipped and reported.
bool TImageBuilder::FirstVisit(const std::string& Dest, const std::string& Sub, TFolderWalk& Walk) {
  struct stat Info {};
  if (::stat(Sub.c_str(), &Info) != 0) return true;  // the walk reports what it cannot list
  const TFolderId Id{Info.st_dev, Info.st_ino};
  const auto [Found, Added] = Walk.Walked.emplace(Id, Dest.empty() ? "\\" : Dest);
  if (Added) return true;
  if (std::find(Walk.Chain.begin(), Walk.Chain.end(), Id) == Walk.Chain.end())
    R.SendMessage("Skipping " + ExcludeTrailingPathDelimiter(Sub) + ": the folder is already in the image as " +
                      Found->second,
                  stWarning);
  return false;
}

void TImageBuilder::FolderNotRead(const std::string& Folder, int Error) {
  R.SendMessage("Failed to read folder: " + ExcludeTrailingPathDelimiter(Folder) + CRLF + std::strerror(Error),
                stWarning);
  ++FNotRead;
}

// ProcessFolder passes over the folders it cannot read without a word: the
// same walk again finds them, so that they are reported.
void TImageBuilder::ReportUnreadableFolders(const std::string& Folder, bool Recurse, std::set<TFolderId>& Seen) {
  struct stat Info {};
  if (::stat(Folder.c_str(), &Info) == 0 && !Seen.emplace(Info.st_dev, Info.st_ino).second) return;
  const int Attributes = faDirectory | (P.IncludeHiddenFiles ? faHidden : 0);
  const TFolderListing Listing = ReadFolder(Folder, "*", Attributes);
  // A folder that is not there was reported, or gone since it was listed.
  if (Listing.Error != 0 && Listing.Error != ENOENT) FolderNotRead(Folder, Listing.Error);
  if (!Recurse) return;
  for (const TSearchRec& Entry : Listing.Entries)
    if ((Entry.Attr & faDirectory) != 0) ReportUnreadableFolders(Folder + Entry.Name + PathDelim, Recurse, Seen);
}

// The subfolders of Source from Entries[From] on are listed ahead of the
// walk, up to the first one that holds folders, and the files of those that
// hold none are opened ahead in the order the walk adds them: one list for
// many folders, so that the helpers opening them go from one folder to the
// next without a pause. Each subfolder is walked as before, from its listing.
void TImageBuilder::ListAhead(const std::string& Source, const std::vector<TSearchRec>& Entries, std::size_t From,
                              const std::string& Mask, int Attributes) {
  constexpr std::size_t MaxFiles = ImageTuning::ListAheadFiles;
  std::vector<std::string> Files;
  for (std::size_t I = From; I < Entries.size() && Files.size() < MaxFiles; ++I) {
    if ((Entries[I].Attr & faDirectory) == 0) continue;
    const std::string Sub = Source + Entries[I].Name + PathDelim;
    TFolderListing Listing = ReadFolder(Sub, "*", Attributes);
    const bool Leaf = std::none_of(Listing.Entries.begin(), Listing.Entries.end(),
                                   [](const TSearchRec& Entry) { return (Entry.Attr & faDirectory) != 0; });
    std::optional<std::size_t> First;
    if (Leaf) {
      First = Files.size();
      for (std::string& File : FilesOf(Sub, Listing, Mask)) Files.push_back(std::move(File));
    }
    FListedAhead[Sub] = TListedAhead{std::move(Listing), First};
    if (!Leaf) break;  // its files come after those of its subfolders
  }
  if (!Files.empty()) FOpenAhead.Start(std::move(Files));
}

// Adds the files of Source matching Mask into Dest and, with Recurse, each
// subfolder below Dest under its own name. A folder that cannot be read is
// reported and stays an empty folder of the image. False when aborted or
// when the walk failed (reported).
bool TImageBuilder::AddFolderToImage(const std::string& Dest, const std::string& Source, const std::string& Mask,
                                     bool Recurse, int Attributes, TFolderWalk& Walk) {
  // A walk below lists each folder once: its subfolders and the files the
  // mask takes come from the same listing.
  TFolderListing Listing;
  std::optional<std::size_t> First;  // of its files in FOpenAhead, when listed ahead
  if (const auto Ahead = FListedAhead.find(Source); Ahead != FListedAhead.end()) {
    Listing = std::move(Ahead->second.Listing);
    First = Ahead->second.First;
    FListedAhead.erase(Ahead);
  } else {
    Listing = ReadFolder(Source, Recurse ? "*" : Mask, Attributes);
  }
  if (Listing.Error != 0) FolderNotRead(Source, Listing.Error);
  const std::vector<TSearchRec>& Entries = Listing.Entries;
  if (!ForceImageDirectories(Dest)) {
    R.SendMessage("Failed to add folder: " + Source + " to : " + Dest, stWarning);
    ++FNotAdded;
    return true;
  }
  struct stat Info {};
  const bool Known = ::stat(Source.c_str(), &Info) == 0;
  if (Known) Walk.Chain.emplace_back(Info.st_dev, Info.st_ino);
  if (Recurse) {
    for (std::size_t I = 0; I < Entries.size(); ++I) {
      const TSearchRec& Entry = Entries[I];
      if ((Entry.Attr & faDirectory) != 0) {
        const std::string Sub = Source + Entry.Name + PathDelim;
        const std::string SubDest = Dest + "\\" + Entry.Name;
        if (!FListedAhead.count(Sub)) ListAhead(Source, Entries, I, Mask, Attributes);
        if (!FirstVisit(SubDest, Sub, Walk))
          FListedAhead.erase(Sub);
        else if (!AddFolderToImage(SubDest, Sub, Mask, Recurse, Attributes, Walk))
          return false;
      }
      if (Aborted()) return false;
    }
  }
  if (Aborted()) return false;
  const std::vector<std::string> Files = FilesOf(Source, Listing, Mask);
  if (!First) {
    FOpenAhead.Start(Files);
    First = 0;
  }
  for (std::size_t I = 0; I < Files.size(); ++I) {
    AddFileToImage(Files[I], Dest, "Failed to Add: ", *First + I);
    if (FFailed || Aborted()) return false;
  }
  if (Known) Walk.Chain.pop_back();
  return true;
}

} // namespace

// ---- TActionImageReport

void TActionImageReport::SendMessage(const std::string& Text, TStatusTag Status) { FAction.SendMessage(Text, Status); }

bool TActionImageReport::TryExpandExpression(const std::string& Caption, const std::string& Text,
                                             std::string& Result) {
  return FAction.TryExpandExpression(Caption, Text, Result, false);
}

// ---- TIMAPI2Utils

std::string TIMAPI2Utils::GetSystemErrorString(HRESULT Code) {
  const std::string Text = HResultMessage(Code);
  return Text.empty() ? "Error 0x" + IntToHex(Code, 8) : Text;
}

bool TIMAPI2Utils::CreateMediaFileSystem(const TCreateFileSystemParams& Params, IImageBuildReport& Report,
                                         TCreateFileSystemResult& Result) {
  TImageBuilder Builder(Params, Report, Result);
  return Builder.Build();
}
