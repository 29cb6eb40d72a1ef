#pragma once
// Shared helpers of the disc-layer tests: a temporary folder, files, and
// reading whole streams.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Imapi2.h"
#include "WaitLimits.h"

// The three kinds of image, for tests that run once per kind.
struct TKind {
  const char* Name;
  std::int32_t FileSystems;
};

inline const TKind Kinds[] = {{"ISO 9660", FsiFileSystemISO9660 | FsiFileSystemJoliet},
                              {"UDF only", FsiFileSystemUDF},
                              {"UDF bridge", FsiFileSystemISO9660 | FsiFileSystemJoliet | FsiFileSystemUDF}};

inline void PrintTo(const TKind& Kind, std::ostream* Out) { *Out << Kind.Name; }

inline std::string KindName(const ::testing::TestParamInfo<TKind>& Info) {
  std::string Name = Info.param.Name;
  std::erase(Name, ' ');
  return Name;
}

// Size bytes of 0x5A that arrive slowly, Chunk bytes each Pause, so that a
// write or a read is still running when a test stops it.
class TSlowStream : public IStream {
public:
  TSlowStream(std::uint64_t Size, std::size_t Chunk, std::chrono::milliseconds Pause)
      : Size(Size), FChunk(Chunk), FPause(Pause) {}

  std::size_t Read(void* Buffer, std::size_t Count) override {
    if (Position % FChunk == 0) std::this_thread::sleep_for(FPause);
    const std::size_t Got = static_cast<std::size_t>(
        std::min<std::uint64_t>({Count, FChunk - Position % FChunk, Size - Position}));
    std::memset(Buffer, 0x5A, Got);
    Position += Got;
    return Got;
  }
  std::size_t Write(const void*, std::size_t) override { return 0; }
  std::uint64_t Seek(std::int64_t Offset, TStreamSeekOrigin Origin) override {
    Position = StreamSeekTarget(Position, Size, Offset, Origin);
    return Position;
  }
  TStatStg Stat() override { return TStatStg{{}, Size}; }
  void Commit() override {}

  const std::uint64_t Size;
  std::atomic<std::uint64_t> Position{0};

private:
  const std::size_t FChunk;
  const std::chrono::milliseconds FPause;
};

class TTempFolder {
public:
  TTempFolder() {
    std::string Template = (std::filesystem::temp_directory_path() / "imapi2-test-XXXXXX").string();
    if (::mkdtemp(Template.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FPath = Template;
  }
  ~TTempFolder() {
    std::error_code Ec;
    std::filesystem::remove_all(FPath, Ec);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::string& Path() const { return FPath; }
  std::string operator/(const std::string& Name) const { return FPath + "/" + Name; }

private:
  std::string FPath;
};

inline void WriteBytes(const std::string& FileName, const std::string& Bytes) {
  std::filesystem::create_directories(std::filesystem::path(FileName).parent_path());
  std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
  Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

inline std::string ReadBytes(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

// Reads a stream to its end in pieces of BlockSize bytes.
inline std::string ReadAll(IStream& Stream, std::size_t BlockSize = 2048) {
  std::string All;
  std::string Block(BlockSize, '\0');
  for (;;) {
    const std::size_t Got = Stream.Read(Block.data(), Block.size());
    if (Got == 0) break;
    All.append(Block.data(), Got);
  }
  return All;
}

// Bytes of a given size whose content depends on Seed.
inline std::string Pattern(std::size_t Size, unsigned Seed) {
  std::string Bytes(Size, '\0');
  for (std::size_t I = 0; I < Size; ++I) Bytes[I] = static_cast<char>((I * 31 + Seed * 7 + (I >> 11)) & 0xFF);
  return Bytes;
}

// Equal bytes, or where they part (without printing them).
inline ::testing::AssertionResult SameBytes(const std::string& Actual, const std::string& Expected) {
  if (Actual == Expected) return ::testing::AssertionSuccess();
  std::size_t At = 0;
  while (At < Actual.size() && At < Expected.size() && Actual[At] == Expected[At]) ++At;
  return ::testing::AssertionFailure() << "sizes " << Actual.size() << " and " << Expected.size()
                                       << ", first difference at byte " << At;
}

// The HRESULT of the EOleException a call raises, or S_OK.
template <typename TCall>
HRESULT CodeOf(TCall&& Call) {
  try {
    Call();
  } catch (const EOleException& E) {
    return E.ErrorCode();
  }
  return S_OK;
}

// The message of the EOleException a call raises, or empty.
template <typename TCall>
std::string MessageOf(TCall&& Call) {
  try {
    Call();
  } catch (const EOleException& E) {
    return E.Message();
  }
  return {};
}

// This process's resident memory in KiB (VmRSS).
inline long ResidentKiB() {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line))
    if (Line.rfind("VmRSS:", 0) == 0) return std::stol(Line.substr(6));
  return 0L;
}

// Installs a scripted provider for one test and puts libburn's back after.
class TScriptedProviderScope {
public:
  TScriptedProviderScope() : Provider(std::make_shared<TScriptedRecorderProvider>()) {
    Imapi2Config::SetRecorderProvider(Provider);
  }
  ~TScriptedProviderScope() { Imapi2Config::ResetRecorderProvider(); }
  TScriptedProviderScope(const TScriptedProviderScope&) = delete;
  TScriptedProviderScope& operator=(const TScriptedProviderScope&) = delete;

  std::shared_ptr<TScriptedRecorderProvider> Provider;
};

// A recorder object bound to a device.
inline std::shared_ptr<MsftDiscRecorder2> RecorderOn(const std::shared_ptr<IImapiRecorderDevice>& Device) {
  auto Recorder = std::make_shared<MsftDiscRecorder2>();
  Recorder->InitializeDiscRecorder(Device);
  return Recorder;
}
