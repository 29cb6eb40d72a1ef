/*
 * Takes paths apart and rebuilds them as text, mostly by looking for the last delimiter, without
 * checking that anything exists or resolving symbolic links. ExpandFileName normalises a path
 * through SplitComponents, and ExtractRelativePath and TPathUtils::ExpandRelativePath build on it.
 * Relative input there depends on the current directory of the process, which SetCurrentDir
 * changes. Windows forms (drive letters, leading double backslashes) are recognised as absolute,
 * but '\' separates folders only after ToNativePath. The functions for temporary files and the
 * current directory are the ones that call the system.
 */
#include "RtlPaths.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RtlException.h"
#include "RtlStrings.h"

namespace {

std::size_t LastDelim(std::string_view S) { return S.find_last_of(PathDelim); }

// Empty components are dropped, so leading, doubled and trailing delimiters leave no trace;
// callers that need them must look at the path themselves.
std::vector<std::string> SplitComponents(std::string_view Path) {
  std::vector<std::string> R;
  std::size_t Start = 0;
  while (Start <= Path.size()) {
    std::size_t P = Path.find(PathDelim, Start);
    if (P == std::string_view::npos) P = Path.size();
    if (P > Start) R.emplace_back(Path.substr(Start, P - Start));
    Start = P + 1;
  }
  return R;
}

}  // namespace

std::string ExtractFilePath(std::string_view FileName) {
  const std::size_t P = LastDelim(FileName);
  return P == std::string_view::npos ? std::string() : std::string(FileName.substr(0, P + 1));
}

std::string ExtractFileDir(std::string_view FileName) {
  const std::size_t P = LastDelim(FileName);
  if (P == std::string_view::npos) return {};
  std::size_t I = P + 1;  // 1-based position of the delimiter
  // Drops the delimiter unless it is the root or follows another one: "/a/b" gives "/a", "/a"
  // gives "/", and "a//b" keeps "a//".
  if (I > 1 && FileName[I - 2] != PathDelim) --I;
  return std::string(FileName.substr(0, I));
}

std::string ExtractFileName(std::string_view FileName) {
  const std::size_t P = LastDelim(FileName);
  return std::string(P == std::string_view::npos ? FileName : FileName.substr(P + 1));
}

// Searching for the dot and the delimiter together keeps a dot in a folder name from counting:
// "a.b/c" has no extension. The result includes the dot, and a name such as ".profile" is all
// extension.
std::string ExtractFileExt(std::string_view FileName) {
  const std::size_t P = FileName.find_last_of(std::string_view(".\x2f", 2));
  if (P == std::string_view::npos || FileName[P] != '.') return {};
  return std::string(FileName.substr(P));
}

std::string ExtractFileNameWithoutExt(std::string_view FileName) {
  return ChangeFileExt(ExtractFileName(FileName), "");
}

// Extension is appended as it is, so it must bring its own dot. A name without an extension gets
// it added, and an empty Extension removes the last one only: "a.tar.gz" becomes "a.tar".
std::string ChangeFileExt(std::string_view FileName, std::string_view Extension) {
  std::size_t P = FileName.find_last_of(std::string_view(".\x2f", 2));
  if (P == std::string_view::npos || FileName[P] != '.') P = FileName.size();
  std::string R(FileName.substr(0, P));
  R += Extension;
  return R;
}

std::string ChangeFilePath(std::string_view FileName, std::string_view Path) {
  return IncludeTrailingPathDelimiter(Path) + ExtractFileName(FileName);
}

std::string ExtractFileDrive(std::string_view FileName) {
  if (FileName.size() >= 2 && FileName[1] == ':' &&
      ((FileName[0] >= 'A' && FileName[0] <= 'Z') || (FileName[0] >= 'a' && FileName[0] <= 'z')))
    return std::string(FileName.substr(0, 2));
  if (FileName.size() >= 2 && FileName[0] == '\\' && FileName[1] == '\\') {
    // "\\server\share": up to the delimiter after the share name.
    std::size_t P = FileName.find('\\', 2);
    if (P == std::string_view::npos) return std::string(FileName);
    P = FileName.find('\\', P + 1);
    return std::string(P == std::string_view::npos ? FileName : FileName.substr(0, P));
  }
  return {};
}

// An empty S becomes the delimiter alone, which is the root; Combine and GetTempFileName therefore
// deal with an empty folder before calling this.
std::string IncludeTrailingPathDelimiter(std::string_view S) {
  std::string R(S);
  if (R.empty() || R.back() != PathDelim) R += PathDelim;
  return R;
}

std::string ExcludeTrailingPathDelimiter(std::string_view S) {
  std::string R(S);
  // The size test keeps the root "/" intact. One delimiter is removed, not a run of them.
  if (R.size() > 1 && R.back() == PathDelim) R.pop_back();
  return R;
}

std::string ExpandFileName(std::string_view FileName) {
  if (FileName.empty()) return {};
  std::string Full;
  if (FileName[0] == PathDelim) {
    Full = std::string(FileName);
  } else {
    Full = IncludeTrailingPathDelimiter(GetCurrentDir()) + std::string(FileName);
  }
  // Remembered here because SplitComponents loses it, and ExtractRelativePath needs it to tell a
  // folder from a file.
  const bool Trailing = Full.back() == PathDelim;
  std::vector<std::string> Out;
  for (auto& C : SplitComponents(Full)) {
    if (C == ".") continue;
    if (C == "..") {
      // At the root ".." has nothing to remove and is ignored, so "/../a" is "/a".
      if (!Out.empty()) Out.pop_back();
      continue;
    }
    Out.push_back(std::move(C));
  }
  std::string R;
  for (const auto& C : Out) {
    R += PathDelim;
    R += C;
  }
  if (R.empty()) return std::string(1, PathDelim);
  if (Trailing) R += PathDelim;
  return R;
}

// Compares the folder parts, case-sensitively, then climbs out of what is left of the base and
// descends to the target: from "/a/b/x" to "/a/c/y" one part is common, giving "../c/y". A base
// that is a folder must end in a delimiter, or its last component is taken for a file name and
// ignored.
std::string ExtractRelativePath(std::string_view BaseName, std::string_view DestName) {
  const std::string Base = ExpandFileName(BaseName);
  const std::string Dest = ExpandFileName(DestName);
  const auto BaseParts = SplitComponents(ExtractFilePath(Base));
  const auto DestParts = SplitComponents(ExtractFilePath(Dest));
  std::size_t Common = 0;
  while (Common < BaseParts.size() && Common < DestParts.size() && BaseParts[Common] == DestParts[Common])
    ++Common;
  std::string R;
  for (std::size_t I = Common; I < BaseParts.size(); ++I) R += "../";
  for (std::size_t I = Common; I < DestParts.size(); ++I) {
    R += DestParts[I];
    R += PathDelim;
  }
  R += ExtractFileName(Dest);
  return R;
}

// Index counts from 1, as in Delphi strings; an index out of range gives false.
bool IsPathDelimiter(std::string_view S, int Index) {
  return Index >= 1 && static_cast<std::size_t>(Index) <= S.size() && S[static_cast<std::size_t>(Index - 1)] == PathDelim;
}

bool IsRelativePath(std::string_view S) {
  if (S.empty()) return true;
  if (S[0] == PathDelim) return false;
  if (S.size() >= 2 && S[0] == '\\' && S[1] == '\\') return false;
  // A drive letter counts as absolute only with a slash after the colon; "C:x" is relative.
  if (S.size() >= 3 && S[1] == ':' && (S[2] == '\\' || S[2] == '/') &&
      ((S[0] >= 'A' && S[0] <= 'Z') || (S[0] >= 'a' && S[0] <= 'z')))
    return false;
  return true;
}

std::string ToNativePath(std::string_view Path) {
  std::string R(Path);
  for (char& C : R)
    if (C == '\\') C = '/';
  return R;
}

std::string ToWindowsPath(std::string_view Path) {
  std::string R(Path);
  for (char& C : R)
    if (C == '/') C = '\\';
  return R;
}

// An absolute Path comes back unchanged, with neither its backslashes converted nor its ".."
// resolved.
std::string TPathUtils::ExpandRelativePath(std::string_view BaseFolder, std::string_view Path) {
  if (Path.empty()) return {};
  if (!IsRelativePath(Path)) return std::string(Path);
  // A relative path here is one of this machine's: '\' written by Windows
  // tools becomes '/'.
  return ExpandFileName(IncludeTrailingPathDelimiter(ToNativePath(BaseFolder)) + ToNativePath(Path));
}

// An absolute Path2 replaces Path1 altogether. The result is only joined, so "." and ".." stay in
// it.
std::string TPathUtils::Combine(std::string_view Path1, std::string_view Path2) {
  if (Path2.empty()) return std::string(Path1);
  if (Path1.empty() || !IsRelativePath(Path2)) return std::string(Path2);
  return IncludeTrailingPathDelimiter(Path1) + std::string(Path2);
}

std::string GetTempDirectory() {
  const char* Env = std::getenv("TMPDIR");
  std::string Dir = (Env != nullptr && *Env != '\0') ? Env : "/tmp";
  return IncludeTrailingPathDelimiter(Dir);
}

std::string GetTempFileName(std::string_view Dir, std::string_view Prefix) {
  std::string Folder = Dir.empty() ? GetTempDirectory() : IncludeTrailingPathDelimiter(Dir);
  std::string Template = Folder + std::string(Prefix) + "XXXXXX.tmp";
  std::vector<char> Buf(Template.begin(), Template.end());
  Buf.push_back('\0');
  // Creates the file, so the name is taken at once, and writes the chosen characters into the
  // buffer, which is why a modifiable copy is passed. The 4 is the length of ".tmp" and must
  // change with it. The empty file stays behind for the caller to use and delete.
  const int Fd = ::mkstemps(Buf.data(), 4);
  if (Fd < 0) {
    // Saved first, since building the message may change errno.
    const int Err = errno;
    throw EInOutError("Cannot create a temporary file in \"" + Folder + "\". " + std::strerror(Err), Err);
  }
  ::close(Fd);
  return std::string(Buf.data());
}

std::string GetCurrentDir() {
  std::vector<char> Buf(4096);
  // ERANGE means that the buffer is too small, so it is doubled and the call repeated; any other
  // failure, such as a deleted current directory, returns an empty string.
  while (::getcwd(Buf.data(), Buf.size()) == nullptr) {
    if (errno != ERANGE) return {};
    Buf.resize(Buf.size() * 2);
  }
  return std::string(Buf.data());
}

bool SetCurrentDir(const std::string& Dir) { return ::chdir(Dir.c_str()) == 0; }
