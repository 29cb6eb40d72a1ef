#pragma once
// The numbers of the disc layer and of the disc package's image builder
// (which sits on this layer): how far ahead, in what pieces and with how
// many helper threads disc images are read and written, how often the waits
// for libburn look again and how long they wait at most, and what a
// verification reads. The image numbers were measured with
// bench/Platform/Imapi2; none changes what an image holds.
// Src/PlugIns/CDBurner2/THREADS.md says which thread uses which.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace ImageTuning {

// ---- the image builder of the disc package

// Files of a folder walk opened ahead of the builder, at most; the helpers
// go on once a quarter of them is taken.
inline constexpr std::size_t OpenAheadWindow = 64;
// Threads opening them: one for each processor but one, at least one and at
// most this many (opening is waiting for the file system, which a few
// threads keep busy).
inline constexpr std::size_t OpenAheadMaxHelpers = 4;
constexpr std::size_t OpenAheadHelpers(std::size_t Processors) {
  return std::clamp<std::size_t>(Processors, 2, OpenAheadMaxHelpers + 1) - 1;
}
// Files the builder opens itself at the start of a list while the helpers
// wake up.
inline constexpr std::size_t OpenAheadLead = 4;
// Files of the next folders listed and opened ahead at once, about.
inline constexpr std::size_t ListAheadFiles = 4096;
// The builder, come to a file a helper is still opening, yields this many
// times before it sleeps (a sleep and its wake-up cost more than most
// opens).
inline constexpr std::size_t OpenAheadSpins = 64;
// A wait that nothing but its end wakes (the builder's for such an open, the
// layout's for libisofs) looks at the abort flag this often: a small part
// of the time one Ctrl+C may take to end an image.
inline constexpr std::chrono::milliseconds AbortPoll{20};
// An image copied to a file goes out in writes of this size.
inline constexpr std::size_t CopyRunBytes = 64 << 10;

// ---- looking at the source files (one stat each) before the tree is built

// Files a lookup helper takes at once.
inline constexpr std::size_t LookupBatch = 64;
// A helper for each this many files (fewer are not worth a thread), one for
// each processor but the builder's own, and at most this many helpers; the
// builder looks too.
inline constexpr std::size_t FilesPerLookupHelper = 1024;
inline constexpr std::size_t LookupMaxHelpers = 7;
constexpr std::size_t LookupHelpers(std::size_t Files, std::size_t Processors) {
  return std::min({LookupMaxHelpers, Files / FilesPerLookupHelper, std::max<std::size_t>(Processors, 1) - 1});
}

// ---- reading the source files while the image is generated

// Small files (up to SourceReadSize) read ahead of the image's writer by
// this many helpers, at most, and this many bytes read and not yet taken.
// The helpers run beside the writer and the image's reader: two processors
// are left to those, and a helper is started for no more files than there
// are (the helpers spend their time waiting for the system calls of one
// file after another).
inline constexpr std::size_t ReadAheadMaxHelpers = 4;
inline constexpr std::int64_t ReadAheadWindow = 4 << 20;
constexpr std::size_t ReadAheadHelpers(std::size_t Files, std::size_t Processors) {
  return std::min({ReadAheadMaxHelpers, Files, std::max<std::size_t>(Processors, 3) - 2});
}
// Larger files are read in pieces of this size, served to libisofs (which
// asks for 2 KiB at a time) from memory: pieces that stay in the
// processor's cache until they are served. The UDF-only writer reads its
// files in pieces of the same size.
inline constexpr std::size_t SourceReadSize = 128 << 10;

// ---- the generated image

// Reads of the image are served from pieces of this size taken from
// libisofs at once, and read calls to libisofs ask for this much at most.
inline constexpr std::size_t ImageReadSize = 256 << 10;
inline constexpr std::size_t ImageReadCall = 1 << 20;
// libisofs' ring wakes a waiting reader for each 2 KiB block it takes in: the
// reader looks again after a pause growing from the first to the last of
// these until the ring holds a whole piece.
inline constexpr std::chrono::microseconds RingPollFirst{50};
inline constexpr std::chrono::microseconds RingPollLast{1000};
// A bridge image keeps the first bytes of its ISO 9660 session (read to find
// its directories) in pieces of this size.
inline constexpr std::size_t SessionHeadPiece = 256 << 10;
// Blocks of a previous session read from a recorder at once.
inline constexpr std::int32_t ImportCacheBlocks = 32;

// ---- files of this machine that report a size of 0 (under /proc)

// Such a file's data is what reading it gives, kept in memory: read in
// pieces of this size, and refused beyond this many bytes.
inline constexpr std::size_t SizelessFileRead = 64 << 10;
inline constexpr std::size_t MaxSizelessFileBytes = std::size_t{64} << 20;

// ---- writing an image file

// Writes are gathered up to this size: small enough that the bytes are
// still in the processor's cache when the kernel copies them (gathers of
// 1 MiB cost the kernel two to three times as much).
inline constexpr std::size_t WriteGather = 64 << 10;
// The disk is started on the bytes of an image that replaces another each
// time this many more are written, so that the sync before the rename has
// little left to wait for.
inline constexpr std::uint64_t WritebackStep = 8 << 20;

// ---- recorders (libburn) and the verification of a burn

// libburn starts a write or an erase on a thread of its own and says so
// until that thread runs: looked at this often, and given up after this
// long (a thread libburn could not start leaves it saying so for good).
inline constexpr std::chrono::milliseconds LibBurnSpawnPoll{1};
inline constexpr std::chrono::seconds LibBurnSpawnLimit{30};
// A running write is looked at this often: its progress, and the cancel
// asked for by the write's monitor.
inline constexpr std::chrono::milliseconds LibBurnWritePoll{20};
// A running erase is looked at this often; it cannot be stopped, so only its
// progress is taken, and it is waited for however long it takes.
inline constexpr std::chrono::milliseconds LibBurnErasePoll{50};
// The progress of a write or an erase is reported this often.
inline constexpr std::chrono::milliseconds LibBurnProgressInterval{250};
// libburn scans for drives in the background: looked at this often, and
// given up after this long (a scan that never ends, or one whose thread
// libburn could not start).
inline constexpr std::chrono::milliseconds DriveScanPoll{10};
inline constexpr std::chrono::seconds DriveScanLimit{60};

// A quick verification compares this many blocks at each end of a burn; a
// full one reads this many blocks at once, and reports its progress (where
// a cancel is seen) this often.
inline constexpr std::int32_t QuickVerifyBlocks = 16;
inline constexpr std::int32_t VerifyReadBlocks = 32;
inline constexpr std::chrono::milliseconds VerifyReportInterval{250};

}  // namespace ImageTuning
