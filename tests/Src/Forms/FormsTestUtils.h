/*
 * Creates a uniquely named folder on construction and hands out plain string paths below it, which
 * the helpers use to write and read files as raw bytes. On destruction it first gives the owner
 * full access again and then deletes the tree, so tests may lock folders and leave them so.
 */
#pragma once
// A temporary folder for one test, removed with everything in it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

class TTempDir {
public:
  TTempDir() {
    std::string Template = (std::filesystem::temp_directory_path() / "kmforms-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer.
    if (mkdtemp(Template.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FPath = Template;
  }
  // A copy would delete the folder while the other object still uses it.
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  ~TTempDir() {
    namespace fs = std::filesystem;
    // Errors are collected here because an exception must not leave a destructor.
    std::error_code Ec;
    // Folders a test made unreadable must be opened again to be removed.
    for (auto It = fs::recursive_directory_iterator(FPath, fs::directory_options::skip_permission_denied, Ec);
         !Ec && It != fs::recursive_directory_iterator(); It.increment(Ec))
      if (It->is_directory(Ec) && !It->is_symlink(Ec)) fs::permissions(It->path(), fs::perms::owner_all, Ec);
    fs::permissions(FPath, fs::perms::owner_all, Ec);
    fs::remove_all(FPath, Ec);
  }

  const std::string& Path() const { return FPath; }
  std::string operator/(std::string_view Name) const { return FPath + "/" + std::string(Name); }

  // Writes Bytes to Name (folders created as needed); returns the full name.
  std::string WriteFile(std::string_view Name, std::string_view Bytes = "x") const {
    const std::string Full = *this / Name;
    std::filesystem::create_directories(std::filesystem::path(Full).parent_path());
    std::ofstream Out(Full, std::ios::binary);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    return Full;
  }

  std::string MakeDir(std::string_view Name) const {
    const std::string Full = *this / Name;
    std::filesystem::create_directories(Full);
    return Full;
  }

  std::string ReadFile(std::string_view Name) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream In(*this / Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  }

private:
  std::string FPath;
};
