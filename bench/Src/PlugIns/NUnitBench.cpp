// Reading a 50 MB NUnit 2.6 result file into unit-test results, beside
// xmllint --noout on the same file. Counters: "vs_xmllint" is xmllint's
// time over ours (at least 0.5 wanted); "peak_mem_x_file" is the peak of
// the heap the reading adds (the program's allocations and pugixml's,
// counted by this file's allocation functions), over the file's size (at
// most 4 wanted).

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include <pugixml.hpp>

#include "KMNUnitUtils.h"
#include "KMProcess.h"
#include "RtlDateTime.h"

namespace {

namespace fs = std::filesystem;

// Both counters are constant-initialized, so allocations made by constructors of other globals
// before main already find them ready.
std::atomic<int64_t> LiveBytes{0};
std::atomic<int64_t> PeakBytes{0};

// Not inlined: operator delete hands them what operator new took from them.
__attribute__((noinline)) void* CountedAlloc(size_t Size) {
  // malloc(0) may return null, which the callers would take for exhausted memory, so at least one
  // byte is requested.
  void* P = std::malloc(Size ? Size : 1);
  if (!P) return nullptr;
  // The block's usable size is counted, not the requested one, because CountedFree can ask for the
  // same figure again without storing a size beside the block.
  const int64_t Live = LiveBytes += int64_t(malloc_usable_size(P));
  int64_t Peak = PeakBytes;
  // A failed exchange reloads Peak, so the loop ends once the peak is stored or another thread has
  // stored a higher one. With Live 500 and Peak 400, a rival 450 leads to another try, a rival 600
  // ends the loop.
  while (Live > Peak && !PeakBytes.compare_exchange_weak(Peak, Live)) {
  }
  return P;
}

__attribute__((noinline)) void CountedFree(void* P) {
  if (!P) return;
  // The size has to be read before free, since the block may not be inspected afterwards.
  LiveBytes -= int64_t(malloc_usable_size(P));
  std::free(P);
}

// pugixml allocates through the counted functions too.
struct TPugiCounting {
  // Runs during static initialization, before a benchmark can parse anything, so pugixml does not
  // change its functions while it holds memory.
  TPugiCounting() { pugi::set_memory_management_functions(CountedAlloc, CountedFree); }
} PugiCounting;

// The peak of the heap above what was in use when it was made.
class TPeakHeap {
public:
  // Lowering the shared peak to the current level discards earlier peaks, such as those from
  // generating the file. PeakBytes is global, so making a second object restarts the measurement
  // of the first. From a base of 10 MB, a peak of 150 MB gives 140 MB added.
  TPeakHeap() : FBase(LiveBytes) { PeakBytes = FBase; }
  int64_t Added() const { return PeakBytes - FBase; }

private:
  int64_t FBase;
};

constexpr int64_t TargetSize = 50'000'000;

// One fixture of a generated run: 40 test cases, mostly passing, some
// failing with a message and a stack trace, some ignored, some with categories.
std::string Fixture(int Number) {
  // Area numbers repeat every 97 fixtures, so fixtures 5 and 102 both belong to Area5 while their
  // full names stay distinct.
  const std::string Name =
      "Company.Product.Tests.Area" + std::to_string(Number % 97) + ".Fixture" + std::to_string(Number);
  std::string Text = "          <test-suite type=\"TestFixture\" name=\"Fixture" + std::to_string(Number) +
                     "\" executed=\"True\" result=\"Failure\" success=\"False\" time=\"1.234\" asserts=\"0\">\n"
                     "            <results>\n";
  // The 40 cases split into 2 failures (7 and 27), 2 ignored (13 and 33), 8 with a category
  // (multiples of 5) and 28 plain passes. No index meets two conditions, so the order of the
  // branches does not matter.
  for (int I = 0; I < 40; ++I) {
    const std::string Case = Name + ".Method" + std::to_string(I) + "_DoesWhatItShould";
    if (I % 20 == 7) {
      Text += "              <test-case name=\"" + Case +
              "\" executed=\"True\" result=\"Failure\" success=\"False\" time=\"0.052\" asserts=\"3\">\n"
              "                <failure>\n"
              "                  <message><![CDATA[  Expected: 42\n  But was:  41\n]]></message>\n"
              "                  <stack-trace><![CDATA[at " +
              Case +
              " () [0x00012] in /src/Tests/Area.cs:117\nat System.Reflection.RuntimeMethodInfo.Invoke "
              "(System.Object obj, System.Object[] parameters) [0x0007c] in <12b418a7>:0\n]]></stack-trace>\n"
              "                </failure>\n"
              "              </test-case>\n";
    } else if (I % 20 == 13) {
      Text += "              <test-case name=\"" + Case +
              "\" executed=\"False\" result=\"Ignored\">\n"
              "                <reason>\n"
              "                  <message><![CDATA[waiting for the new parser]]></message>\n"
              "                </reason>\n"
              "              </test-case>\n";
    } else if (I % 5 == 0) {
      Text += "              <test-case name=\"" + Case +
              "\" executed=\"True\" result=\"Success\" success=\"True\" time=\"0.003\" asserts=\"1\">\n"
              "                <categories>\n"
              "                  <category name=\"Fast\" />\n"
              "                </categories>\n"
              "              </test-case>\n";
    } else {
      Text += "              <test-case name=\"" + Case +
              "\" executed=\"True\" result=\"Success\" success=\"True\" time=\"0.001\" asserts=\"2\" />\n";
    }
  }
  return Text + "            </results>\n          </test-suite>\n";
}

// The generated result file, written on first use and removed at exit.
std::string GeneratedFile;
// Declared after GeneratedFile and therefore destroyed before it, so the path is still valid when
// the destructor reads it. An empty path means that nothing was generated.
struct TCleanup {
  ~TCleanup() {
    std::error_code Ec;
    if (!GeneratedFile.empty()) fs::remove(GeneratedFile, Ec);
  }
} Cleanup;

const std::string& ResultFile() {
  if (GeneratedFile.empty()) {
    // The process id keeps benchmark processes running at the same time from writing to one file.
    const std::string Path =
        (fs::temp_directory_path() / ("km_nunit_bench_" + std::to_string(getpid()) + ".xml")).string();
    std::ofstream Out(Path, std::ios::binary);
    Out << "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n"
           "<test-results name=\"/src/Tests.dll\" total=\"0\" errors=\"0\" failures=\"0\" not-run=\"0\" "
           "inconclusive=\"0\" ignored=\"0\" skipped=\"0\" invalid=\"0\" date=\"2016-03-04\" time=\"12:30:00\">\n"
           "  <environment nunit-version=\"2.6.4.0\" clr-version=\"4.0.30319.42000\" platform=\"Unix\" />\n"
           "  <culture-info current-culture=\"\" current-uiculture=\"\" />\n"
           "  <test-suite type=\"Assembly\" name=\"/src/Tests.dll\" executed=\"True\" result=\"Failure\" "
           "success=\"False\" time=\"99.0\" asserts=\"0\">\n    <results>\n";
    int64_t Size = 0;
    // Size counts fixture text only, without the header and the closing tags. The loop stops after
    // the first fixture that brings it to 49,999,800 or more, so the excess stays below one
    // fixture.
    for (int Number = 0; Size < TargetSize - 200; ++Number) {
      const std::string Text = Fixture(Number);
      Out << Text;
      Size += static_cast<int64_t>(Text.size());
    }
    Out << "    </results>\n  </test-suite>\n</test-results>\n";
    // Setting the path marks the file as made, and later calls return it at once. Out is closed at
    // the end of this block, so callers get the path only after the buffered text has been
    // flushed.
    GeneratedFile = Path;
  }
  return GeneratedFile;
}

// Seconds of the fastest of three runs of xmllint --noout; 0 without xmllint.
double XmlLintSeconds() {
  const std::string XmlLint = FindExecutable("xmllint");
  if (XmlLint.empty()) return 0;
  // Larger than any real run, so the first measurement replaces it.
  double Best = 1e9;
  for (int I = 0; I < 3; ++I) {
    auto Process = TProcess::NewProcess();
    Process->SetExecutable(XmlLint);
    // The quotes keep a temporary path with blanks together as one argument. Calling ResultFile
    // here, before the clock starts, also keeps generation out of the measured time.
    Process->SetParameters("--noout \"" + ResultFile() + "\"");
    const auto Start = std::chrono::steady_clock::now();
    // A failed run gives 0 as well, and the caller then leaves out the comparison.
    if (Process->Run() != 0) return 0;
    Best = std::min(Best, std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
  }
  return Best;
}

void BM_XmlLintNoOut(benchmark::State& State) {
  if (FindExecutable("xmllint").empty()) return State.SkipWithError("xmllint is not installed (libxml2-utils)");
  // Asking for the size generates the file if needed, before the timed loop begins.
  const int64_t Size = fs::file_size(ResultFile());
  for (auto _ : State) {
    auto Process = TProcess::NewProcess();
    Process->SetExecutable("xmllint");
    Process->SetParameters("--noout \"" + ResultFile() + "\"");
    if (Process->Run() != 0) return State.SkipWithError("xmllint failed");
  }
  State.SetBytesProcessed(State.iterations() * Size);
}
// The parsing happens in a child process, so wall-clock time is reported instead of this process's
// CPU time.
BENCHMARK(BM_XmlLintNoOut)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_LoadNUnitResults(benchmark::State& State) {
  const int64_t Size = fs::file_size(ResultFile());
  // Runs before the loop, so the three xmllint runs do not count towards the reading time.
  const double XmlLint = XmlLintSeconds();
  size_t Cases = 0;
  int64_t PeakBytesAdded = 0;
  double Seconds = 0;
  for (auto _ : State) {
    // Made anew in each iteration, after the previous Results has been freed, so the base does not
    // include old results.
    TPeakHeap Heap;
    const auto Start = std::chrono::steady_clock::now();
    auto Results = TNUnitUtils::LoadNUnitResultsFile(TNUnitVersion::Version26, ResultFile(), Now());
    // Stopped while Results is still alive, so Seconds leaves out freeing it, whereas the time the
    // framework reports includes that.
    Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    PeakBytesAdded = std::max(PeakBytesAdded, Heap.Added());
    Cases = Results.size();
    benchmark::DoNotOptimize(Results.data());
  }
  State.SetBytesProcessed(State.iterations() * Size);
  State.counters["test_cases"] = double(Cases);
  State.counters["file_MB"] = double(Size) / 1e6;
  State.counters["peak_mem_x_file"] = double(PeakBytesAdded) / double(Size);
  // The mean reading time is the divisor: xmllint at 0.4 s against 3 s over five iterations gives
  // 0.4 / 0.6, about 0.67. Without an xmllint time the counter is left out.
  if (XmlLint > 0) State.counters["vs_xmllint"] = XmlLint / (Seconds / double(State.iterations()));
}
BENCHMARK(BM_LoadNUnitResults)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

// Replacement allocation functions must be in the global namespace to take effect for the whole
// program. This form may not return null, so failure becomes bad_alloc.
void* operator new(size_t Size) {
  if (void* P = CountedAlloc(Size)) return P;
  throw std::bad_alloc();
}
void* operator new[](size_t Size) { return operator new(Size); }
// The nothrow forms pass the null on to the caller.
void* operator new(size_t Size, const std::nothrow_t&) noexcept { return CountedAlloc(Size); }
void* operator new[](size_t Size, const std::nothrow_t&) noexcept { return CountedAlloc(Size); }
// All the delete forms end in CountedFree, matching the malloc in CountedAlloc. The sized forms
// ignore their size, because the count is taken from the block itself.
void operator delete(void* P) noexcept { CountedFree(P); }
void operator delete[](void* P) noexcept { CountedFree(P); }
void operator delete(void* P, size_t) noexcept { CountedFree(P); }
void operator delete[](void* P, size_t) noexcept { CountedFree(P); }

BENCHMARK_MAIN();
