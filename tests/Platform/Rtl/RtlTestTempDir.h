/*
 * Creates a uniquely named folder on construction and deletes its tree on destruction, while
 * operator/ builds paths inside it.
 */
#pragma once
// A temporary folder per test, removed afterwards.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class TTempDir {
public:
  TTempDir() {
    std::string Template = (std::filesystem::temp_directory_path() / "rtltest.XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> Buf(Template.begin(), Template.end());
    Buf.push_back('\0');
    FPath = ::mkdtemp(Buf.data());
  }
  ~TTempDir() {
    std::error_code Ec;
    // Read-only files inside must not stop the clean-up.
    for (auto& E : std::filesystem::recursive_directory_iterator(FPath, Ec))
      std::filesystem::permissions(E.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, Ec);
    std::filesystem::remove_all(FPath, Ec);
  }
  // A copy would delete the same folder a second time.
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  const std::string& Path() const { return FPath; }
  std::string operator/(const std::string& Name) const { return FPath + "/" + Name; }

private:
  std::string FPath;
};
