#pragma once
// Internal: the image libisofs generates, as a stream. libisofs lays the
// image out on a thread of its own (which an abort need not wait for), and
// its writer thread generates it into a ring as it is read; the stream takes
// it from there in large pieces.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Imapi2Isofs.h"
#include "Imapi2SourceReadAhead.h"

class TIsoResultStream : public IStream {
public:
  // The image is laid out and its generation starts; the files are read
  // once the image is, not before (the gate holds them back). Keep holds
  // what the options point at (the UDF bridge's sectors from 0 on, which
  // libisofs fills) for as long as a layout may write it. Aborting is asked
  // while libisofs lays the image out and while a read waits for its ring:
  // true raises E_ABORT. A stream whose layout was given up raises E_ABORT
  // ever after; its layout's thread frees what it made.
  TIsoResultStream(TIsoImagePtr Image, TWriteOptsPtr Options, std::shared_ptr<void> Keep,
                   std::shared_ptr<TImageReadGate> Gate, TAbortTest Aborting);
  ~TIsoResultStream() override { Stop(); }
  TIsoResultStream(const TIsoResultStream&) = delete;
  TIsoResultStream& operator=(const TIsoResultStream&) = delete;

  std::uint64_t Size() const { return FSize; }

  std::size_t Read(void* Buffer, std::size_t Count) override;
  std::size_t Write(const void*, std::size_t) override { OleError(STG_E_ACCESSDENIED); }
  std::uint64_t Seek(std::int64_t Offset, TStreamSeekOrigin Origin) override;
  TStatStg Stat() override { return TStatStg{{}, FSize}; }
  void Commit() override {}

private:
  // A generation begins; its files wait for its first read.
  void Start();
  void Stop() noexcept;
  std::size_t ReadLocked(char* Buffer, std::size_t Count);
  void FillBuffer(std::size_t Count);
  // The next Count bytes of the image from libisofs (never past its end).
  void Produce(char* Buffer, std::size_t Count);
  // Returns once the ring holds Count bytes, or its writer has ended.
  void WaitForRing(std::size_t Count);
  [[noreturn]] void Fail(std::string Text);
  [[noreturn]] void Abort();

  std::mutex FLock;
  TIsoImagePtr FImage;
  std::shared_ptr<IsoWriteOpts> FOptions;
  std::shared_ptr<void> FKeep;
  std::shared_ptr<TImageReadGate> FGate;
  TAbortTest FAborting;
  bool FGivenUp = false;         // a layout was left to its thread
  bool FHeld = false;            // the files wait for the first read
  burn_source* FSource = nullptr;
  bool FBroken = false;
  std::uint64_t FSize = 0;
  std::uint64_t FPosition = 0;   // of the reader
  std::uint64_t FProduced = 0;   // bytes taken from libisofs
  std::vector<char> FBuffer;     // holds the FBufferLen bytes before FProduced
  std::uint64_t FBufferLen = 0;
};
