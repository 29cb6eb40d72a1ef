#pragma once
// Small host services the packages call: the product's folders, temporary
// files, the last error and its text, whole-file reading.

#include <string>

// The per-user folder of the product: $XDG_CONFIG_HOME/kmhost, else
// ~/.config/kmhost. Not created. Raises Exception when neither
// XDG_CONFIG_HOME nor a home folder is known.
std::string GetProductUserDir();
// The per-user product settings file, kmhost.ini in GetProductUserDir.
std::string GetProductUserIniFileName();

// The product's application folder, without a trailing delimiter: the
// folder given to SetAppPath, else $KMHOST_APP_DIR, else the folder of the
// running program.
std::string GetAppPath();
// "" goes back to the default.
void SetAppPath(const std::string& Folder);

// Creates a new, empty file <temp folder>/<Prefix><unique>.tmp and answers
// its name; raises EInOutError when it cannot.
std::string GetTemporaryFileName(const std::string& Prefix);

// The calling thread's last error, an errno value, as the host calls that
// report failure by answering false leave it.
int GetLastError();
void SetLastError(int ErrorCode);
// The system's text for an error code (errno value).
std::string SysErrorMessage(int ErrorCode);

class TFileReader {
public:
  // The whole text file as UTF-8: a byte-order mark decides, else UTF-8
  // when valid, else Windows-1252. Raises EFOpenError naming the file.
  static std::string LoadFromFile(const std::string& FileName);
};
