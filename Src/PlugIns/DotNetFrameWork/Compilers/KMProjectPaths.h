#pragma once
// Paths and lists of the project readers and their reference and resource steps.

#include <string>

#include "KMCompilerArguments.h"
#include "KMHostUtils.h"
#include "RtlPaths.h"

namespace ProjectPaths {

// The folder of a project file, absolute, with the trailing delimiter.
inline std::string ProjectFolder(const std::string& FileName) { return ExtractFilePath(ExpandFileName(FileName)); }

// A path of the project file (Windows delimiters, maybe relative) made
// absolute against Folder; "" stays "".
inline std::string ProjectRelativePath(const std::string& Folder, const std::string& Path) {
  return Path.empty() ? std::string() : TPathUtils::ExpandRelativePath(Folder, ToNativePath(Path));
}

// Appends Value to a list field as one entry (quoted when it holds a list
// separator), after Separator when the field is not empty.
inline void AppendEntry(std::string& List, const std::string& Value, const char* Separator = ",") {
  if (!List.empty()) List += Separator;
  List += ListEntry(Value);
}

} // namespace ProjectPaths
