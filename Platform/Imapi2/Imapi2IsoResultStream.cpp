#include "Imapi2IsoResultStream.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "Imapi2Tuning.h"

namespace {

// Reads of any size are served from pieces of up to this size taken from
// libisofs at once.
using ImageTuning::ImageReadSize;

// libisofs' writer thread hands the image over through a ring that wakes a
// waiting reader for every 2 KiB block it puts in: a reader that waits in
// the ring costs the writer a wake-up per block. The reader waits instead
// until the ring holds a whole piece, looking again after a pause that grows
// from the first to the last of these while the ring stays short.
using ImageTuning::RingPollFirst;
using ImageTuning::RingPollLast;

// Ends a generation: its files are not read, its writer thread is gone.
void EndGeneration(burn_source* Source, TImageReadGate& Gate) noexcept {
  Gate.Set(TImageReadGate::Cancelled);
  Source->cancel(Source);
  Source->free_data(Source);
  std::free(Source);
}

// libisofs' writer writes the image's folders before its first file, and
// one cancelled among them leaves a little of libisofs' memory behind: a
// generation nobody reads is read up to its first file before it ends.
void ReadToFirstFile(burn_source* Source, TImageReadGate& Gate) {
  std::vector<unsigned char> Piece(ImageReadSize);
  for (;;) {
    std::size_t Capacity = 0;
    std::size_t Free = 0;
    if (iso_ring_buffer_get_status(Source, &Capacity, &Free) != 1) return;  // the writer has ended
    const std::size_t Ready = Capacity - Free;
    if (Ready == 0) {
      if (Gate.WriterWaits()) return;
      std::this_thread::sleep_for(RingPollFirst);
      continue;
    }
    Source->read_xt(Source, Piece.data(), static_cast<int>(std::min(Ready, Piece.size())));
  }
}

// One layout of libisofs (iso_image_create_burn_source), which looks at no
// abort and takes a good part of a second on a tree of many files, on a
// thread of its own: the caller waits for it with an eye on the abort. A
// layout given up goes on on its thread, which then ends the generation it
// made and lets go of the image; the job holds references of its own to
// all that the layout reads.
class TLayoutJob {
public:
  TLayoutJob(IsoImage* Image, std::shared_ptr<IsoWriteOpts> Options, std::shared_ptr<void> Keep,
             std::shared_ptr<TImageReadGate> Gate)
      : FImage(Image), FOptions(std::move(Options)), FKeep(std::move(Keep)), FGate(std::move(Gate)) {
    iso_image_ref(FImage);
  }
  ~TLayoutJob() { iso_image_unref(FImage); }
  TLayoutJob(const TLayoutJob&) = delete;
  TLayoutJob& operator=(const TLayoutJob&) = delete;

  // The layout's code and, when it succeeded, its generation; E_ABORT
  // when Aborting answered true first.
  static int LayOut(const std::shared_ptr<TLayoutJob>& Job, const TAbortTest& Aborting, burn_source*& Source) {
    try {
      std::thread([Job] {
        SetThreadName("km-iso-layout");
        Job->Run();
      }).detach();
      return Job->Wait(Aborting, Source);
    } catch (const std::system_error&) {
      // No thread: the layout runs here, without an eye on the abort.
    }
    Job->Run();
    Source = Job->FSource;
    return Job->FResult;
  }

private:
  void Run() {
    burn_source* Made = nullptr;
    const int Result = iso_image_create_burn_source(FImage, FOptions.get(), &Made);
    {
      std::lock_guard Guard(FLock);
      FResult = Result;
      FSource = Made;
      FFinished = true;
      if (!FGivenUp) {
        FDone.notify_one();
        return;
      }
    }
    if (Result < 0) return;
    ReadToFirstFile(Made, *FGate);
    EndGeneration(Made, *FGate);
  }

  int Wait(const TAbortTest& Aborting, burn_source*& Source) {
    std::unique_lock Guard(FLock);
    while (!FFinished) {
      if (Aborting && Aborting()) {
        FGivenUp = true;
        OleError(E_ABORT);
      }
      FDone.wait_for(Guard, ImageTuning::AbortPoll);
    }
    Source = FSource;
    return FResult;
  }

  IsoImage* FImage;
  std::shared_ptr<IsoWriteOpts> FOptions;
  std::shared_ptr<void> FKeep;
  std::shared_ptr<TImageReadGate> FGate;
  std::mutex FLock;
  std::condition_variable FDone;
  bool FFinished = false;
  bool FGivenUp = false;
  int FResult = 0;
  burn_source* FSource = nullptr;
};

}  // namespace

TIsoResultStream::TIsoResultStream(TIsoImagePtr Image, TWriteOptsPtr Options, std::shared_ptr<void> Keep,
                                   std::shared_ptr<TImageReadGate> Gate, TAbortTest Aborting)
    : FImage(std::move(Image)),
      FOptions(std::move(Options)),
      FKeep(std::move(Keep)),
      FGate(std::move(Gate)),
      FAborting(std::move(Aborting)) {
  Start();
}

std::size_t TIsoResultStream::Read(void* Buffer, std::size_t Count) {
  std::lock_guard Guard(FLock);
  return ReadLocked(static_cast<char*>(Buffer), Count);
}

std::uint64_t TIsoResultStream::Seek(std::int64_t Offset, TStreamSeekOrigin Origin) {
  std::lock_guard Guard(FLock);
  if (FGivenUp) OleError(E_ABORT);
  const std::uint64_t Target = StreamSeekTarget(FPosition, FSize, Offset, Origin);
  if (FBroken || Target < FProduced - FBufferLen) {  // generate the image anew
    Stop();
    Start();
    FBroken = false;
  }
  if (FSource == nullptr) Start();
  // Skip forward; the last piece stays in the buffer.
  while (FProduced < std::min(Target, FSize)) {
    const std::size_t Piece =
        static_cast<std::size_t>(std::min<std::uint64_t>(ImageReadSize, std::min(Target, FSize) - FProduced));
    FillBuffer(Piece);
  }
  FPosition = Target;
  return FPosition;
}

void TIsoResultStream::Start() {
  FGate->Set(TImageReadGate::Held);
  FHeld = true;
  burn_source* Source = nullptr;
  const auto Job = std::make_shared<TLayoutJob>(FImage.get(), FOptions, FKeep, FGate);
  int Result;
  try {
    Result = TLayoutJob::LayOut(Job, FAborting, Source);
  } catch (const EOleException& E) {
    // Its thread ends the generation: no other may share the gate with it.
    if (E.ErrorCode() == E_ABORT) FGivenUp = true;
    throw;
  }
  if (Result < 0) RaiseIso(IMAPI_E_FSI_INTERNAL_ERROR, "The image could not be laid out", Result);
  FSource = Source;
  FSize = static_cast<std::uint64_t>(FSource->get_size(FSource));
  FPosition = 0;
  FProduced = 0;
  FBufferLen = 0;
}

void TIsoResultStream::Stop() noexcept {
  if (FSource == nullptr) return;
  EndGeneration(FSource, *FGate);
  FSource = nullptr;
}

std::size_t TIsoResultStream::ReadLocked(char* Buffer, std::size_t Count) {
  if (FGivenUp) OleError(E_ABORT);
  if (FBroken)
    OleError(IMAPI_E_DATA_STREAM_READ_FAILURE,
             "The image stream failed; seek to its start to generate the image again.");
  if (FSource == nullptr) Start();  // a failed restart, again
  if (FPosition >= FSize) return 0;
  const std::size_t Want = static_cast<std::size_t>(std::min<std::uint64_t>(Count, FSize - FPosition));
  std::size_t Done = 0;
  while (Done < Want) {
    std::size_t Piece;
    if (FPosition < FProduced) {  // served from the buffer
      Piece = static_cast<std::size_t>(std::min<std::uint64_t>(Want - Done, FProduced - FPosition));
      std::memcpy(Buffer + Done, FBuffer.data() + (FBufferLen - (FProduced - FPosition)), Piece);
    } else if (Want - Done >= ImageReadSize) {  // large reads go straight to the caller
      Piece = Want - Done;
      FBufferLen = 0;
      Produce(Buffer + Done, Piece);
    } else {
      FillBuffer(static_cast<std::size_t>(std::min<std::uint64_t>(ImageReadSize, FSize - FProduced)));
      continue;
    }
    Done += Piece;
    FPosition += Piece;
  }
  return Done;
}

void TIsoResultStream::FillBuffer(std::size_t Count) {
  if (FBuffer.size() < ImageReadSize) FBuffer.resize(ImageReadSize);
  FBufferLen = 0;
  Produce(FBuffer.data(), Count);
  FBufferLen = Count;
}

void TIsoResultStream::Produce(char* Buffer, std::size_t Count) {
  if (FHeld) {
    FGate->Set(TImageReadGate::Open);
    FHeld = false;
  }
  std::size_t Done = 0;
  while (Done < Count) {
    const int Chunk = static_cast<int>(std::min<std::size_t>(Count - Done, ImageTuning::ImageReadCall));
    WaitForRing(static_cast<std::size_t>(Chunk));
    const int Got = FSource->read_xt != nullptr
                        ? FSource->read_xt(FSource, reinterpret_cast<unsigned char*>(Buffer + Done), Chunk)
                        : FSource->read(FSource, reinterpret_cast<unsigned char*>(Buffer + Done), Chunk);
    if (Got <= 0) Fail("The image could not be generated at byte " + std::to_string(FProduced + Done));
    Done += static_cast<std::size_t>(Got);
  }
  FProduced += Done;
  // libisofs fills a file it cannot read with zeros and only says so:
  // such an image is no copy of the files, so the read of its end fails.
  if (FProduced >= FSize) {
    std::vector<std::string> Problems = TakeMessages("SORRY", iso_image_get_msg_id(FImage.get()));
    // libisofs' own words for a stream's failure name no file; the
    // source streams' messages do.
    const auto Anonymous = [](const std::string& Message) {
      return Message.find("UNKNOWN SOURCE") != std::string::npos || Message.rfind("Filling with 0", 0) == 0;
    };
    if (!std::all_of(Problems.begin(), Problems.end(), Anonymous))
      Problems.erase(std::remove_if(Problems.begin(), Problems.end(), Anonymous), Problems.end());
    if (!Problems.empty()) {
      std::string Text = "The image is incomplete";
      for (const std::string& Message : Problems) Text += "; " + Message;
      Fail(Text);
    }
  }
}

void TIsoResultStream::WaitForRing(std::size_t Count) {
  std::chrono::microseconds Pause = RingPollFirst;
  for (;;) {
    std::size_t Capacity = 0;
    std::size_t Free = 0;
    if (iso_ring_buffer_get_status(FSource, &Capacity, &Free) != 1) return;  // 1: writing and read
    if (Capacity - Free >= std::min(Count, Capacity)) return;
    if (FAborting && FAborting()) Abort();
    std::this_thread::sleep_for(Pause);
    Pause = std::min(Pause * 2, RingPollLast);
  }
}

void TIsoResultStream::Fail(std::string Text) {
  for (const std::string& Message : TakeMessages("SORRY")) Text += "; " + Message;
  Stop();
  FBroken = true;
  FBufferLen = 0;
  OleError(IMAPI_E_DATA_STREAM_READ_FAILURE, Text);
}

// The generation ends where it is; a seek to the start begins another.
void TIsoResultStream::Abort() {
  Stop();
  FBroken = true;
  FBufferLen = 0;
  OleError(E_ABORT);
}
