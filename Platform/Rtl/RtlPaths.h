#pragma once
// File-name routines of SysUtils, on Linux: the path delimiter is '/'.
// Paths that come from Windows texts go through ToNativePath first.

#include <string>
#include <string_view>

inline constexpr char PathDelim = '/';
inline constexpr char DriveDelim = ':';
inline constexpr char PathSep = ':';  // between paths of a search path

// "dir/sub/name.ext" -> "dir/sub/" (with the trailing delimiter); "" when no folder.
std::string ExtractFilePath(std::string_view FileName);
// "dir/sub/name.ext" -> "dir/sub"; "/name" -> "/".
std::string ExtractFileDir(std::string_view FileName);
std::string ExtractFileName(std::string_view FileName);
// ".ext" with the dot; "" when the name has no dot (a dot in a folder name
// does not count).
std::string ExtractFileExt(std::string_view FileName);
// The name without folder and extension.
std::string ExtractFileNameWithoutExt(std::string_view FileName);
// Replaces (or adds, or with "" removes) the extension; Extension includes the dot.
std::string ChangeFileExt(std::string_view FileName, std::string_view Extension);
// Replaces the folder part of FileName by Path.
std::string ChangeFilePath(std::string_view FileName, std::string_view Path);
// "" for Linux paths; "X:" for "X:\..." or "X:/..."; "\\server\share" for a UNC name.
std::string ExtractFileDrive(std::string_view FileName);
std::string IncludeTrailingPathDelimiter(std::string_view S);
std::string ExcludeTrailingPathDelimiter(std::string_view S);  // "/" stays "/"
inline std::string IncludeTrailingBackslash(std::string_view S) { return IncludeTrailingPathDelimiter(S); }
inline std::string ExcludeTrailingBackslash(std::string_view S) { return ExcludeTrailingPathDelimiter(S); }
// Absolute (against the current folder), with "." and ".." resolved and
// repeated delimiters collapsed; the file need not exist; links are not
// resolved. A trailing delimiter is kept.
std::string ExpandFileName(std::string_view FileName);
// DestName relative to the folder of BaseName (BaseName names a file; give a
// folder with a trailing delimiter): ExtractRelativePath("/a/b/", "/a/c/f")
// is "../c/f". Both are expanded first.
std::string ExtractRelativePath(std::string_view BaseName, std::string_view DestName);
// 1-based Index: is S[Index] the path delimiter?
bool IsPathDelimiter(std::string_view S, int Index);
// True unless S starts with '/' (or a drive letter and delimiter, or "\\").
bool IsRelativePath(std::string_view S);
// '\' becomes '/' (paths written by Windows tools).
std::string ToNativePath(std::string_view Path);
// '/' becomes '\' (paths written into Windows project files).
std::string ToWindowsPath(std::string_view Path);

class TPathUtils {
public:
  // A relative Path made absolute against BaseFolder (and normalised);
  // an absolute Path is returned unchanged; "" stays "".
  static std::string ExpandRelativePath(std::string_view BaseFolder, std::string_view Path);
  // Path1 + delimiter + Path2 (Path2 alone when it is absolute or Path1 is "").
  static std::string Combine(std::string_view Path1, std::string_view Path2);
};

// The temporary folder ($TMPDIR or /tmp) with a trailing delimiter.
std::string GetTempDirectory();
// Creates a new empty file Dir/Prefix<unique>.tmp and returns its name;
// raises EInOutError when it cannot.
std::string GetTempFileName(std::string_view Dir, std::string_view Prefix);
std::string GetCurrentDir();
bool SetCurrentDir(const std::string& Dir);
