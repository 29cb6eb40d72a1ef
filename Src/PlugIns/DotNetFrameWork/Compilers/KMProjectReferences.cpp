// The reference and resource steps of the project reader.
#include "KMProjectReferences.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "KMCommandLineBuilder.h"
#include "KMDotNetInfo.h"
#include "KMDotNetManagedCompilerAction.h"
#include "KMDotNetUtils.h"
#include "KMProcess.h"
#include "KMProjectFileReader.h"
#include "KMProjectPaths.h"
#include "KMToolArguments.h"
#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlStringList.h"
#include "RtlStrings.h"

namespace {

using namespace ProjectPaths;

const char* const ResolveReferenceEvent = "OnResolveProjectReference";

// A name gets ".dll" unless it holds ".DLL" anywhere (any case).
std::string WithDll(const std::string& Name) {
  return UpperCase(Name).find(".DLL") == std::string::npos ? Name + ".dll" : Name;
}

bool IsPrivate(const TXMLNode& Reference) { return Reference.GetAttribute("Private") == "True"; }


// An ActiveX control's type-library name: "Name" without its leading "Ax".
std::string AxName(const std::string& Name) { return Name.size() > 2 && StartsStr("Ax", Name) ? Name.substr(2) : Name; }

int HexAttribute(const TXMLNode& Reference, const std::string& Name) {
  return StrToInt("$" + Reference.GetAttribute(Name));
}
int DecimalAttribute(const TXMLNode& Reference, const std::string& Name) {
  return StrToInt(Reference.GetAttribute(Name));
}

// A registered type library may end in a resource index ("\2"); the file is
// the path without it.
std::string TypeLibraryFile(const std::string& Tlb) {
  if (Tlb.size() >= 2 && Tlb[Tlb.size() - 2] == '\\') return Tlb.substr(0, Tlb.size() - 2);
  return Tlb;
}

// Values from a project file go to a tool as one argument each: quoted, so a
// blank cannot split them; a double quote inside could end the quoting, so
// such a value is refused.
bool CheckToolValue(TKMAction& Action, const std::string& Caption, const std::string& Value,
                    const std::string& Tool) {
  if (Value.find('"') == std::string::npos) return true;
  Action.SendMessage(Caption + " holds a double quote, which cannot be passed to " + Tool + " : " + Value, stError);
  return false;
}

// A name that becomes part of a file name must not lead out of its folder.
bool CheckFileNamePart(TKMAction& Action, const std::string& Caption, const std::string& Value,
                       const std::string& Tool) {
  if (!CheckToolValue(Action, Caption, Value, Tool)) return false;
  if (Value.find_first_of("\\/") == std::string::npos) return true;
  Action.SendMessage(Caption + " holds a path delimiter, which cannot be part of the file name for " + Tool + " : " +
                         Value,
                     stError);
  return false;
}

// The resource compiler's switches that take a value: "/define:x/a.resx"
// is that switch to it, where "/usesourcepath:x/a.resx" is a file.
const std::initializer_list<std::string_view> ResGenSwitches{"define"};

// A path the resource compiler takes as its first argument must not read as
// one of its switches. Its second argument is always read as a file.
bool CheckResxPath(TKMAction& Action, const std::string& Path) {
  const std::string Tool = "the resource compiler";
  if (!CheckToolValue(Action, "Resource file", Path, Tool)) return false;
  if (!IsReadAsSwitch(Path, ResGenSwitches)) return true;
  Action.SendMessage(ReadAsSwitchMessage("Resource file", Tool, Path), stError);
  return false;
}

// The parameters the builder makes of Fill's arguments.
template <class F> std::string ToolParameters(F Fill) {
  const auto Builder = NewCommandLineBuilder();
  Fill(*Builder);
  return Builder->GetCommandLineText();
}

// The copy of the SDK's lc.exe in the output folder is named
// ".kmhost-lc-<process id>-XXXXXX.exe", so that it never takes the place of
// a file of the project and a copy left behind is known as ours. The run
// that made it holds a shared lock (flock) on it for as long as it uses it,
// so a copy that can be locked exclusively is one that no run holds any more
// (its run was killed before its clean-up). The process id in the name
// decides nothing: a run in another pid namespace that shares the folder
// counts its processes apart.
const std::string LcCopyPrefix = ".kmhost-lc-";
const std::string LcCopySuffix = ".exe";

bool IsLcCopyName(const std::string& Name) {
  if (Name.size() < LcCopyPrefix.size() + 9 + LcCopySuffix.size() || !StartsStr(LcCopyPrefix, Name) ||
      !EndsStr(LcCopySuffix, Name))
    return false;
  const std::string Middle =
      Name.substr(LcCopyPrefix.size(), Name.size() - LcCopyPrefix.size() - LcCopySuffix.size());
  const size_t Dash = Middle.find('-');
  if (Dash == 0 || Dash == std::string::npos || Middle.size() - Dash - 1 != 6) return false;
  for (size_t I = 0; I < Middle.size(); ++I) {
    const unsigned char C = static_cast<unsigned char>(Middle[I]);
    if (I < Dash ? !std::isdigit(C) : I > Dash && !std::isalnum(C)) return false;
  }
  return true;
}

// True when the open descriptor Fd is still the file at Path.
bool IsFileAt(int Fd, const std::string& Path) {
  struct stat Open, Named;
  return ::fstat(Fd, &Open) == 0 && ::lstat(Path.c_str(), &Named) == 0 && Open.st_dev == Named.st_dev &&
         Open.st_ino == Named.st_ino;
}

// Removes the copies of lc.exe in Folder that no run holds: files of this
// user that can be locked exclusively. The lock is kept until the file is
// gone, so no run can take it up in between.
void RemoveLeftoverLcCopies(TKMAction& Action, const std::string& Folder) {
  DIR* D = ::opendir(Folder.c_str());
  if (!D) return;
  std::vector<std::string> Copies;
  while (const struct dirent* E = ::readdir(D))
    if (IsLcCopyName(E->d_name)) Copies.push_back(Folder + E->d_name);
  ::closedir(D);
  for (const std::string& Full : Copies) {
    struct stat St;
    if (::lstat(Full.c_str(), &St) != 0 || !S_ISREG(St.st_mode) || St.st_uid != ::geteuid()) continue;
    const int Fd = ::open(Full.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (Fd < 0) continue;
    if (::flock(Fd, LOCK_EX | LOCK_NB) == 0 && IsFileAt(Fd, Full) && ::unlink(Full.c_str()) == 0)
      Action.SendMessage("Removed " + Full + ", a copy of lc.exe left by an earlier run that no longer holds it",
                         stInformation);
    ::close(Fd);
  }
}

// A copy of the SDK's lc.exe that this run holds locked while it uses it;
// removed, and then let go, when the object ends.
class TLcCopy {
public:
  TLcCopy() = default;
  TLcCopy(const TLcCopy&) = delete;
  TLcCopy& operator=(const TLcCopy&) = delete;
  ~TLcCopy() {
    if (FPath.empty()) return;
    DeleteFile(FPath);
    ::close(FLock);
  }

  const std::string& Path() const { return FPath; }

  // Copies SdkLc into Folder under a new name of its own; raises
  // EFCreateError naming the folder when it cannot.
  void Make(const std::string& SdkLc, const std::string& Folder) {
    const std::string Bytes = ReadFileBytes(SdkLc);
    const auto Fail = [&](int Err) {
      throw EFCreateError("Cannot create a copy of lc.exe in " + Folder + ". " + std::string(std::strerror(Err)),
                          Err);
    };
    // A clean-up of another run may take a new copy before it is locked;
    // then it is that run's to remove, and another name is tried.
    for (int Attempt = 0; Attempt < 8; ++Attempt) {
      std::string Name = Folder + LcCopyPrefix + std::to_string(::getpid()) + "-XXXXXX" + LcCopySuffix;
      const int Fd = ::mkostemps(Name.data(), static_cast<int>(LcCopySuffix.size()), O_CLOEXEC);
      if (Fd < 0) Fail(errno);
      // The lock lives on a read-only descriptor of its own: a file open for
      // writing could not be started, and lc runs from this one.
      const int Lock = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
      const int Err = Lock < 0 ? errno : ::flock(Lock, LOCK_SH | LOCK_NB) == 0 ? 0 : errno;
      if (Err != 0 || !IsFileAt(Lock, Name)) {
        if (Lock >= 0) ::close(Lock);
        // Gone, or locked by a clean-up that is removing it: try again.
        // Anything else (a file system without locks) is an error.
        if (Err != 0 && Err != ENOENT && Err != EWOULDBLOCK) {
          ::unlink(Name.c_str());
          ::close(Fd);
          Fail(Err);
        }
        ::close(Fd);
        continue;
      }
      FPath = Name;
      FLock = Lock;
      for (size_t Done = 0; Done < Bytes.size();) {
        const ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
        if (N < 0 && errno == EINTR) continue;
        if (N < 0) {
          const int Err = errno;
          ::close(Fd);
          Fail(Err);
        }
        Done += static_cast<size_t>(N);
      }
      ::fchmod(Fd, 0755);
      ::close(Fd);
      return;
    }
    Fail(EAGAIN);
  }

private:
  std::string FPath;
  int FLock = -1;
};

// The file registered for a COM reference's type library (the locale read
// as decimal); "" when none is registered or its file is missing, reported
// under Name.
std::string FindReferenceTypeLib(TKMAction& Action, const TXMLNode& Reference, int Major, int Minor,
                                 const std::string& Name) {
  const int Lcid = DecimalAttribute(Reference, "Lcid");
  const std::string Tlb = FindTypLib(Reference.GetAttribute("Guid"), Major, Minor, Lcid);
  if (!Tlb.empty() && FileExists(TypeLibraryFile(Tlb))) return Tlb;
  Action.SendMessage("Unable to locate Type Library for : " + Name, stError);
  return {};
}

// Runs the SDK's tlbimp or aximp with the arguments of Fill and the key
// file; false (reported) on an exit code other than 0.
template <class F>
bool RunWrapperTool(TKMProjectReferences& Steps, const std::string& Tool, const std::string& Folder, F Fill,
                    const std::string& KeyFile) {
  TKMManagedCompilerAction& Action = Steps.Action();
  if (!CheckToolValue(Action, "Key file", KeyFile, Tool)) return false;
  auto Process = Steps.NewProjectToolProcess();
  Process->SetExecutable(IncludeTrailingPathDelimiter(Action.GetSDKPath()) + Tool + ".exe");
  Process->SetWorkingDirectory(Folder);
  Process->SetParameters(ToolParameters([&](ICommandLineBuilder& B) {
    Fill(B);
    if (!KeyFile.empty()) B.AddSwitchValue("/keyfile:", KeyFile, TQuoteMode::Always);
  }));
  if (Steps.RunProjectTool(*Process) == 0) return true;
  Action.SendMessage("Interop Assembly Generation Failed!", stError);
  return false;
}

// Compiles ResxFile into ObjDir + Name and embeds the result.
bool CompileResource(TKMProjectReferences& Steps, IProcess& Process, const std::string& ResxFile,
                     const std::string& ObjDir, const std::string& Name) {
  TKMManagedCompilerAction& Action = Steps.Action();
  const std::string Tool = "the resource compiler";
  if (!CheckFileNamePart(Action, "Resource name", Name, Tool) ||
      !CheckToolValue(Action, "Resource output", ObjDir + Name, Tool))
    return false;
  const std::string Out = ObjDir + Name;
  if (!Steps.CompileResx(Process, ResxFile, Out)) {
    Action.SendMessage("Error compiling resource : " + ResxFile, stError);
    return false;
  }
  AppendEntry(Action.FResources, Out);
  return true;
}

} // namespace

TKMProjectReferences::TKMProjectReferences(TKMProjectFileReader& Reader)
    : FReader(Reader), FAction(Reader.Action()) {}

std::shared_ptr<IProcess> TKMProjectReferences::NewProjectToolProcess() {
  return FAction.Context().ProcessFactory ? FAction.Context().ProcessFactory() : TProcess::NewProcess();
}

int TKMProjectReferences::RunProjectTool(IProcess& Process) {
  if (FAction.Context().DryRun) {
    if (FAction.Context().OnDryRunCommand)
      FAction.Context().OnDryRunCommand(Process.GetExecutable(), Process.GetParameters(),
                                        Process.GetWorkingDirectory());
    return 0;
  }
  // Whole lines reach the action, the last one too when it has no line end.
  class TToolOutput : public IProcessOutputListener {
  public:
    explicit TToolOutput(TKMManagedCompilerAction& Owner) : FOwner(Owner) {}
    void OnStdOutData(IProcess& Process, std::string_view Data) override { Pass(Process, FOut, Data, false); }
    void OnStdErrData(IProcess& Process, std::string_view Data) override { Pass(Process, FErr, Data, true); }
    void Finish(IProcess& Process) {
      std::vector<std::string> Out, Err;
      FOut.Finish(Out);
      FErr.Finish(Err);
      Forward(Process, Out, false);
      Forward(Process, Err, true);
    }

  private:
    void Pass(IProcess& Process, TLineSplitter& Splitter, std::string_view Data, bool IsError) {
      std::vector<std::string> Lines;
      Splitter.Add(Data, Lines);
      Forward(Process, Lines, IsError);
    }
    void Forward(IProcess& Process, const std::vector<std::string>& Lines, bool IsError) {
      for (const auto& Line : Lines) {
        const std::string Text = Line + "\n";
        if (IsError)
          FOwner.PassToolOutput(Process, Text, true);
        else
          FOwner.PassToolOutput(Process, Text, false);
      }
    }
    TKMManagedCompilerAction& FOwner;
    TLineSplitter FOut{true}, FErr{true};
  };
  TToolOutput Output(FAction);
  Process.SetOutputListener(&Output);
  if (FAction.Terminated()) Process.Terminate();
  int ExitCode = 0;
  try {
    ExitCode = Process.Run();
  } catch (...) {
    Process.SetOutputListener(nullptr);
    throw;
  }
  Output.Finish(Process);
  Process.SetOutputListener(nullptr);
  return ExitCode;
}

// ------------------------------------------------------------- references

bool TKMProjectReferences::ResolveReference(TXMLNode Reference, const TProjectReferenceContext& Context) {
  const auto AddReference = [this](const std::string& Path) {
    AppendEntry(FAction.FReferences, Path);
    FAction.SendMessage("Adding Reference : " + Path, stInformation);
  };
  const std::string& OutputPath = Context.OutputPath;
  if (!Context.Platform.empty() && Reference.HasAttribute("Platform") &&
      Reference.GetAttribute("Platform") != Context.Platform)
    return true;

  if (Reference.HasAttribute("Project") && Reference.HasAttribute("Name")) {
    const std::string Name = FReader.ProjectValue("Name", Reference);
    FAction.SendMessage("Warning! - Attempting to resolve project reference : " + Name, stWarning);
    std::string Ref = WithDll(Name);
    if (FileExists(OutputPath + Ref))
      Ref = OutputPath + Ref;
    else
      ResolveProjReferenceEvent(std::string(Ref), Ref);
    if (!FileExists(Ref)) {
      if (FAction.FLibLocations.empty()) {
        FAction.SendMessage("Unable to resolve project reference: " + Name, stError);
        return false;
      }
      // The compiler's library folders will find it.
      Ref = ExtractFileName(Ref);
    }
    Reference.SetAttribute("AssemblyName", ExtractFileName(Ref));
    if (!ExtractFilePath(Ref).empty()) Reference.SetAttribute("HintPath", Ref);
  }

  if (Reference.HasAttribute("AssemblyName")) {
    std::string Ref = WithDll(FReader.ProjectValue("AssemblyName", Reference));
    if (IsPrivate(Reference) && FileExists(OutputPath + Ref)) {
      AddReference(OutputPath + Ref);
      return true;
    }
    const auto FromHintPath = [&] {
      const std::string Path = ProjectRelativePath(Context.ProjectPath, FReader.ProjectValue("HintPath", Reference));
      return FileExists(Path) ? Path : ExtractFileName(Path);
    };
    if (Reference.HasAttribute("AssemblyFolderKey")) {
      Ref = IncludeTrailingPathDelimiter(FindAssemblyKeyFolder(Reference.GetAttribute("AssemblyFolderKey"))) + Ref;
      if (!FileExists(Ref) && Reference.HasAttribute("HintPath")) Ref = FromHintPath();
    } else if (Reference.HasAttribute("HintPath")) {
      Ref = FromHintPath();
    } else if (!Context.SdkDir.empty() && StartsStr("System.", Ref)) {
      Ref = Context.SdkDir + Ref;
    }
    AddReference(Ref);
    return true;
  }

  if (!Reference.HasAttribute("WrapperTool")) return true;
  const std::string Wrapper = LowerCase(Reference.GetAttribute("WrapperTool"));
  const std::string Name = FReader.ProjectValue("Name", Reference);
  if (Wrapper == "primary") {
    std::string Path;
    GetPrimaryInterop(Context.VSVersion, Reference, Path);
    if (!Path.empty()) AddReference(Path);
  } else if (Wrapper == "tlbimp") {
    const std::string Ref = "Interop." + WithDll(Name);
    if (IsPrivate(Reference) && FileExists(OutputPath + Ref))
      AddReference(OutputPath + Ref);
    else if (!GenerateInterop(OutputPath, Reference, Context.KeyFile))
      return false;
  } else if (Wrapper == "aximp") {
    const std::string N = AxName(Name) + ".dll";
    const bool Present = FileExists(OutputPath + "Ax" + N) && FileExists(OutputPath + N);
    if (!(IsPrivate(Reference) && Present) && !GenerateAxInterop(OutputPath, Reference, Context.KeyFile))
      return false;
    AddReference(OutputPath + "Ax" + N);
    AddReference(OutputPath + N);
  }
  return true;
}

void TKMProjectReferences::ResolveProjReferenceEvent(const std::string& AssemblyName, std::string& Resolved) {
  Resolved = AssemblyName;
  TKMScriptEvent* Event = FAction.GetScriptByName(ResolveReferenceEvent);
  if (!Event || Event->ParamCount() == 0 || Event->Script().empty()) return;
  Event->SetParam("Action", WrapObject(FAction));
  Event->SetParam("AssemblyName", AssemblyName);
  Event->SetParam("ResolvedAssemblyFilePath", AssemblyName);
  // A failing script is reported by the host; the name stays unresolved.
  if (FAction.ExecuteScript(*Event)) Resolved = Event->GetParamText("ResolvedAssemblyFilePath");
  // No borrowed object outlives the call.
  for (auto& Param : Event->Params()) Param.Value = TKMScriptValue();
}

void TKMProjectReferences::GetPrimaryInterop(int VSVersion, const TXMLNode& Reference, std::string& Path) {
  Path.clear();
  const std::string GacDir = GetGACFolder();
  if (GacDir.empty()) throw Exception("Could not detect the location of the GAC!");
  if (VSVersion >= 2) throw Exception("Cannot detect primary interop");
  const int Major = HexAttribute(Reference, "VersionMajor");
  const int Minor = HexAttribute(Reference, "VersionMinor");
  const std::string Key =
      "TypeLib\\" + Reference.GetAttribute("Guid") + "\\" + IntToStr(Major) + "." + IntToStr(Minor);
  std::string Value;
  if (!ReadKeyValue(HKEY_CLASSES_ROOT, Key, "PrimaryInteropAssemblyName", Value) || Value.empty()) return;
  const std::vector<std::string> Items = TokenizeQuotedCommaList(Value);
  if (Items.empty()) return;
  const auto ItemValue = [&Items](const std::string& Name) {
    for (const auto& Item : Items) {
      const auto Eq = Item.find('=');
      if (Eq != std::string::npos && SameText(Item.substr(0, Eq), Name)) return Item.substr(Eq + 1);
    }
    return std::string();
  };
  Path = IncludeTrailingPathDelimiter(GacDir) + Items[0] + PathDelim + ItemValue("Version") + "__" +
         ItemValue("PublicKeyToken") + PathDelim + Items[0] + ".dll";
}

bool TKMProjectReferences::GenerateInterop(const std::string& OutputPath, const TXMLNode& Reference,
                                               const std::string& KeyFile) {
  const std::string Name = FReader.ProjectValue("Name", Reference);
  FAction.SendMessage("Resolving Type Library for : " + Name, stInformation);
  const std::string Tlb = FindReferenceTypeLib(FAction, Reference, DecimalAttribute(Reference, "VersionMajor"),
                                               DecimalAttribute(Reference, "VersionMinor"), Name);
  if (Tlb.empty()) return false;
  FAction.SendMessage("Generating Interop for TypeLib : " + Tlb, stInformation);
  const std::string Out = OutputPath + "Interop." + Name + ".dll";
  if (!CheckToolValue(FAction, "Type library path", Tlb, "tlbimp") ||
      !CheckFileNamePart(FAction, "Reference name", Name, "tlbimp") ||
      !CheckToolValue(FAction, "Output path", OutputPath, "tlbimp"))
    return false;
  const auto Arguments = [&](ICommandLineBuilder& B) {
    B.AddArgument("", Tlb, TQuoteMode::Always);
    B.AddSwitchValue("/out:", Out, TQuoteMode::Always);
    B.AddArgument("/nologo");
    B.AddArgument("/silent");
    B.AddSwitchValue("/namespace:", Name, TQuoteMode::WhenNeeded);
  };
  if (!RunWrapperTool(*this, "tlbimp", "", Arguments, KeyFile)) return false;
  FAction.SendMessage("Interop Assembly Generated : " + Out, stInformation);
  AppendEntry(FAction.FReferences, Out);
  FAction.SendMessage("Adding Reference : " + Out, stInformation);
  return true;
}

bool TKMProjectReferences::GenerateAxInterop(const std::string& OutputPath, const TXMLNode& Reference,
                                                 const std::string& KeyFile) {
  const std::string Name = FReader.ProjectValue("Name", Reference);
  const std::string N = AxName(Name);
  FAction.SendMessage("Resolving Type Library for : " + N, stInformation);
  const std::string Tlb = FindReferenceTypeLib(FAction, Reference, HexAttribute(Reference, "VersionMajor"),
                                               HexAttribute(Reference, "VersionMinor"), Name);
  if (Tlb.empty()) return false;
  FAction.SendMessage("Generating AxInterop for TypeLib : " + Tlb, stInformation);
  if (!CheckToolValue(FAction, "Type library path", Tlb, "aximp")) return false;
  // aximp writes its two assemblies into its working folder.
  const auto Arguments = [&](ICommandLineBuilder& B) {
    B.AddArgument("", Tlb, TQuoteMode::Always);
    B.AddArgument("/nologo");
    B.AddArgument("/verbose");
  };
  if (!RunWrapperTool(*this, "aximp", OutputPath, Arguments, KeyFile)) return false;
  FAction.SendMessage("Interop Assembly Generated : " + N, stInformation);
  return true;
}

// -------------------------------------------------------------- resources

std::string TKMProjectReferences::GetResgenPath() {
  const std::string Version = FAction.GetSDKVersion();
  const TKMDotNetFrameworkEntry* Entry = DotNetFrameWorkInfoService().FindFramework(Version);
  if (!Entry) {
    FAction.SendMessage(".NET Framework Version " + Version + " - not detected on this machine", stError);
    return {};
  }
  const std::string Dir = Entry->GetSDKDir32();
  const std::string Path = IncludeTrailingPathDelimiter(Dir) + "resgen.exe";
  if (Dir.empty() || !FileExists(Path)) {
    FAction.SendMessage("SDK for .NET Framework " + Entry->GetVersionName() + " - not detected on this machine",
                        stError);
    return {};
  }
  return Path;
}

bool TKMProjectReferences::ProcessVSEmbeddedResource(const std::string& AssemblyFile, const std::string& ResGen,
                                                         const std::string& OutputPath, IProcess& Process,
                                                         const TXMLNode& FileElement, const std::string& ProjectFile,
                                                         const std::string& ObjDir) {
  const std::string Folder = ProjectFolder(ProjectFile);
  Process.SetWorkingDirectory(Folder);
  const std::string Path = ProjectRelativePath(
      Folder, FReader.ProjectValue(FileElement.HasAttribute("Link") ? "Link" : "RelPath", FileElement));
  if (!FileExists(Path)) {
    FAction.SendMessage("Error - File : " + Path + " - does not exist!", stError);
    return false;
  }
  const auto ChooseCompiler = [&] {
    const std::string Compiler =
        Trim(FAction.IsCompactFramework() ? FAction.ExpandExpression(FAction.FCFResGen, false) : ResGen);
    if (Compiler.empty()) {
      FAction.SendMessage("Compact Framework resource compiler not specified!", stError);
      return false;
    }
    Process.SetExecutable(Compiler);
    return true;
  };
  if (FileElement.HasAttribute("DependentUpon"))
    return ChooseCompiler() &&
           ProcessFormResx(Process, Path, FReader.ProjectValue("DependentUpon", FileElement), ObjDir, ProjectFile);
  const std::string Ext = LowerCase(ExtractFileExt(Path));
  if (Ext == ".resx") return ChooseCompiler() && ProcessResx(Process, Path, ObjDir, ProjectFile);
  if (Ext == ".licx")
    return ProcessLicx(AssemblyFile, OutputPath, FAction.GetSDKPath(), Process, Path, ObjDir, ProjectFile);
  if (Ext == ".res")
    AppendEntry(FAction.FWin32Resources, Path);
  else if (Ext == ".resources")
    AppendEntry(FAction.FProjectResources, Path);
  else
    AppendEntry(FAction.FResources, Path);
  return true;
}

bool TKMProjectReferences::ProcessBorlandEmbeddedResource(IProcess& Process, const TXMLNode& FileElement,
                                                              const std::string& ProjectFile,
                                                              const std::string& ObjDir) {
  const std::string Folder = ProjectFolder(ProjectFile);
  const std::string Resx = ProjectRelativePath(Folder, FReader.ProjectValue("FileName", FileElement));
  // C# Builder writes Parent="" for a resource that belongs to no form.
  const std::string Parent = FReader.ProjectValue("Parent", FileElement);
  if (Parent.empty()) return ProcessResx(Process, Resx, ObjDir, ProjectFile);
  const std::string Dep = ExtractRelativePath(ExtractFilePath(Resx), ProjectRelativePath(Folder, Parent));
  return ProcessFormResx(Process, Resx, Dep, ObjDir, ProjectFile);
}

bool TKMProjectReferences::ProcessResx(IProcess& Process, const std::string& ResxFile, const std::string& ObjDir,
                                           const std::string& ProjectFile) {
  std::string Rel = ExtractRelativePath(ProjectFolder(ProjectFile), ResxFile);
  std::replace(Rel.begin(), Rel.end(), PathDelim, '.');
  std::replace(Rel.begin(), Rel.end(), '\\', '.');
  const std::string Name = FAction.FRootNameSpace.empty() ? Rel : FAction.FRootNameSpace + "." + Rel;
  return CompileResource(*this, Process, ResxFile, ObjDir, ChangeFileExt(Name, ".resources"));
}

bool TKMProjectReferences::ProcessFormResx(IProcess& Process, const std::string& ResxFile,
                                               const std::string& DependentUpon, const std::string& ObjDir,
                                               const std::string&) {
  const std::string Source = ExtractFilePath(ResxFile) + ToNativePath(DependentUpon);
  if (!FAction.Context().DryRun) ForceDirectories(ObjDir);
  if (!FAction.Context().DryRun && !DirectoryExists(ObjDir)) {
    FAction.SendMessage("Unable to create output directory : " + ObjDir, stError);
    return false;
  }
  if (!FileExists(Source)) {
    FAction.SendMessage("File : " + Source + " - does not exist", stError);
    FAction.SendMessage("Unable to determine namespace for resource file", stError);
    return false;
  }
  std::string Name;
  if (!FReader.Language().DetectNameSpace(Source, Name)) {
    FAction.SendMessage("Warning - unable to determine resource Namespace from file : " + DependentUpon, stWarning);
    FAction.SendMessage("          using RootNamespace + FileName", stWarning);
    if (!FAction.FRootNameSpace.empty())
      Name = FAction.FRootNameSpace + "." + ExtractFileNameWithoutExt(ToNativePath(DependentUpon));
  }
  return CompileResource(*this, Process, ResxFile, ObjDir, Name + ".resources");
}

bool TKMProjectReferences::CompileResx(IProcess& Process, const std::string& ResxFile,
                                           const std::string& Output) {
  if (!CheckResxPath(FAction, ResxFile)) return false;
  Process.SetParameters(ToolParameters([&](ICommandLineBuilder& B) {
    B.AddArgument("", ResxFile, TQuoteMode::Always);
    B.AddArgument("", Output, TQuoteMode::Always);
  }));
  try {
    const int ExitCode = RunProjectTool(Process);
    if (ExitCode == 0) return true;
    FAction.SendMessage("ResGen returned : " + IntToStr(ExitCode), stError);
  } catch (const std::exception& E) {
    FAction.SendMessage(std::string("Error executing ResGen : ") + E.what(), stError);
    FAction.SendMessage("Executable : [" + Process.GetExecutable() + "]", stError);
    FAction.SendMessage("Starting Directory : [" + Process.GetWorkingDirectory() + "]", stError);
    FAction.SendMessage("Parameters : [" + Process.GetParameters() + "]", stError);
  }
  return false;
}

bool TKMProjectReferences::ProcessLicx(const std::string& AssemblyFile, const std::string& OutputPath,
                                           const std::string& SDKPath, IProcess& Process, const std::string& LicxFile,
                                           const std::string& ObjDir, const std::string& ProjectFile) {
  const std::string LicxFull = ProjectRelativePath(ProjectFolder(ProjectFile), LicxFile);
  const std::string SdkLc = IncludeTrailingPathDelimiter(SDKPath) + "lc.exe";
  const std::string OutFolder = IncludeTrailingPathDelimiter(OutputPath);
  if (!FileExists(SdkLc)) {
    FAction.SendMessage("Error compiling licenses file : License Compiler not found at : " + SdkLc, stError);
    return false;
  }
  const std::string OutDir = ExcludeTrailingPathDelimiter(ObjDir);
  if (!CheckFileNamePart(FAction, "Target assembly", AssemblyFile, "lc") ||
      !CheckToolValue(FAction, "Licenses file", LicxFull, "lc") ||
      !CheckToolValue(FAction, "Output folder", OutDir, "lc"))
    return false;
  Process.SetWorkingDirectory(OutputPath);
  FAction.SendMessage("Processing Licenses file : " + LicxFull, stInformation);

  TStringList Lines;
  Lines.LoadFromFile(LicxFull);
  std::vector<std::string> Modules;
  std::unordered_set<std::string> Seen;  // upper-cased, as modules compare
  for (const std::string& Line : Lines) {
    FAction.SendMessage("Processing License string : " + Line, stInformation);
    if (Trim(Line).empty()) continue;
    const auto Comma = Line.find(',');
    const std::string Class = Trim(Line.substr(0, Comma));
    std::string Asm;
    if (Comma != std::string::npos) Asm = Trim(Line.substr(Comma + 1, Line.find(',', Comma + 1) - Comma - 1));
    if (!Asm.empty()) {
      const std::string Module = Asm + ".dll";
      if (!CheckToolValue(FAction, "Module name", Module, "lc")) return false;
      if (Seen.insert(UpperCase(Module)).second) Modules.push_back(Module);
    }
    const std::string Lic = OutputPath + Class + ".lic";
    if (!FileExists(Lic)) {
      FAction.SendMessage("Warning : Unable to locate Lic file : " + Lic, stWarning);
      FAction.SendMessage(
          "Lic files need to be copied to the Bin\\<ConfigName> folder otherwise the license compiler will "
          "not find them!",
          stWarning);
      FAction.SendMessage("If the control does not use .lic files then ignore this warning.", stWarning);
    }
  }
  // The target and the modules bare unless they would split, the folders quoted.
  const std::string Params = ToolParameters([&](ICommandLineBuilder& B) {
    B.AddSwitchValue("/target:", AssemblyFile, TQuoteMode::WhenNeeded);
    B.AddSwitchValue("/complist:", LicxFull, TQuoteMode::Always);
    for (const std::string& Module : Modules) {
      FAction.SendMessage("Adding Module : " + Module, stInformation);
      B.AddSwitchValue("/i:", Module, TQuoteMode::WhenNeeded);
    }
    B.AddSwitchValue("/outdir:", OutDir, TQuoteMode::Always);
  });

  // lc runs from the output folder, where it finds the project's assemblies,
  // as a copy under a name of its own: a file of the project named lc.exe is
  // never touched. A dry run shows the SDK's lc and copies nothing.
  TLcCopy OutLc;
  bool Result = false;
  try {
    if (!FAction.Context().DryRun) {
      RemoveLeftoverLcCopies(FAction, OutFolder);
      OutLc.Make(SdkLc, OutFolder);
    }
    Process.SetExecutable(OutLc.Path().empty() ? SdkLc : OutLc.Path());
    Process.SetParameters(Params);
    if (RunProjectTool(Process) == 0) {
      AppendEntry(FAction.FLicenseResources, ObjDir + AssemblyFile + ".licenses");
      Result = true;
    } else {
      FAction.SendMessage("Error compiling licenses file : " + LicxFile, stError);
    }
  } catch (const std::exception& E) {
    FAction.SendMessage(std::string("Error compiling licenses file : ") + E.what(), stError);
  }
  return Result;
}
