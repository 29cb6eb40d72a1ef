#pragma once
// The numbers that set how far ahead, in what pieces and with how many
// helper threads disc images are read and written: the disc layer's and the
// image builder's of the disc package (which sits on this layer). Each was
// measured with bench/Platform/Imapi2; none changes what an image holds.
// Src/PlugIns/CDBurner2/THREADS.md says which thread uses which.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace ImageTuning {

// ---- the image builder of the disc package

// Files of a folder walk opened ahead of the builder, at most; the helpers
// go on once a quarter of them is taken.
inline constexpr std::size_t OpenAheadWindow = 64;
// Threads opening them: one for each processor but one, at most this many.
inline constexpr std::size_t OpenAheadMaxHelpers = 4;
// Files the builder opens itself at the start of a list while the helpers
// wake up.
inline constexpr std::size_t OpenAheadLead = 4;
// Files of the next folders listed and opened ahead at once, about.
inline constexpr std::size_t ListAheadFiles = 4096;
// The builder, come to a file a helper is still opening, yields this many
// times before it sleeps (a sleep and its wake-up cost more than most
// opens); asleep, it looks at the abort flag this often.
inline constexpr std::size_t OpenAheadSpins = 64;
inline constexpr std::chrono::milliseconds AbortPoll{100};
// An image copied to a file goes out in writes of this size.
inline constexpr std::size_t CopyRunBytes = 64 << 10;

// ---- looking at the source files (one stat each) before the tree is built

// Files a lookup helper takes at once.
inline constexpr std::size_t LookupBatch = 64;
// A helper for each this many files; at most this many helpers.
inline constexpr std::size_t FilesPerLookupHelper = 1024;
inline constexpr std::size_t LookupMaxHelpers = 7;

// ---- reading the source files while the image is generated

// Small files (up to SourceReadSize) read ahead of the image's writer by
// this many helpers, at most, and this many bytes read and not yet taken.
inline constexpr std::size_t ReadAheadMaxHelpers = 4;
inline constexpr std::int64_t ReadAheadWindow = 4 << 20;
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

// ---- writing an image file

// Writes are gathered up to this size: small enough that the bytes are
// still in the processor's cache when the kernel copies them (gathers of
// 1 MiB cost the kernel two to three times as much).
inline constexpr std::size_t WriteGather = 64 << 10;
// The disk is started on the bytes of an image that replaces another each
// time this many more are written, so that the sync before the rename has
// little left to wait for.
inline constexpr std::uint64_t WritebackStep = 8 << 20;

}  // namespace ImageTuning
