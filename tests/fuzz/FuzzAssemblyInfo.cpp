// The AssemblyInfo editor: a run without entries leaves any file byte for
// byte; a run that sets the version keeps every line that holds no
// attribute as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Orlix.AssemblyInfo.h"
#include "RtlFiles.h"
#include "RtlStrings.h"

namespace {

class TQuietCallBack : public IOrlixAssemblyInfoCallBack {
public:
  void OnProcessFile(const std::string&, IOrlixAssemblyInfoUpdater&) override {}
  void AssemblyInfoProcessMessage(const std::string&) override {}
  void AssemblyInfoProcessEntry(const std::string&, const std::string&, std::string&) override {}
};

const std::string& FilePath() {
  static const std::string Path = "/tmp/kmfuzz-assemblyinfo-" + std::to_string(::getpid()) + ".cs";
  return Path;
}

std::vector<std::string> LinesWithoutAttributes(const std::string& Bytes) {
  std::vector<std::string> Lines;
  size_t Start = 0;
  while (Start < Bytes.size()) {
    size_t End = Bytes.find('\n', Start);
    if (End == std::string::npos) End = Bytes.size();
    std::string Line = Bytes.substr(Start, End - Start);
    if (AnsiLowerCase(Line).find("assembly") == std::string::npos && Line.find('\r') == std::string::npos)
      Lines.push_back(Line);
    Start = End + 1;
  }
  return Lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  // Plain 8-bit text keeps the line check simple; other encodings are
  // covered by the byte-for-byte run.
  TQuietCallBack CallBack;
  WriteFileAtomic(FilePath(), Bytes);
  {
    TOrlixAssemblyInfo Editor;
    Editor.SetCallBack(&CallBack);
    try {
      Editor.ProcessFile(FilePath(), false, false, true);
    } catch (const Exception&) {
    }
    if (ReadFileBytes(FilePath()) != Bytes) __builtin_trap();
  }
  TOrlixAssemblyInfo Editor;
  Editor.SetCallBack(&CallBack);
  Editor.AddEntry("AssemblyVersion", "9.9.9.9", true);
  try {
    Editor.ProcessFile(FilePath(), false, false, true);
  } catch (const Exception&) {
    return 0;
  }
  const std::string After = ReadFileBytes(FilePath());
  if (Bytes.find('\0') == std::string::npos && Bytes.rfind("\xEF\xBB\xBF", 0) != 0 &&
      LinesWithoutAttributes(After) != LinesWithoutAttributes(Bytes))
    __builtin_trap();
  return 0;
}
