#pragma once
// Internal: what the pieces of the disc layer that drive libisofs share: its
// start, its message queue, and owners of its images and write options.

// libisofs without libburn: its own copy of struct burn_source is used here.
#include <stdint.h>
#define LIBISOFS_WITHOUT_LIBBURN
#include <libisofs/libisofs.h>

#include <memory>
#include <string>
#include <vector>

#include "Imapi2Types.h"

// Starts libisofs once per process; IMAPI_E_FSI_INTERNAL_ERROR when it cannot.
void EnsureIsofs();

// The file-system id of files read from this machine (set by EnsureIsofs).
unsigned int SourceFsId();

// The queued libisofs messages of at least the given severity (of one image
// when ForImage is not negative); empties the queue.
std::vector<std::string> TakeMessages(const char* Minimum = "WARNING", int ForImage = -1);

// Raises Code with Context, libisofs' text for Result and its queued problems.
[[noreturn]] void RaiseIso(HRESULT Code, const std::string& Context, int Result);

struct TImageUnref {
  void operator()(IsoImage* Image) const { iso_image_unref(Image); }
};
using TIsoImagePtr = std::unique_ptr<IsoImage, TImageUnref>;

struct TWriteOptsFree {
  void operator()(IsoWriteOpts* Options) const { iso_write_opts_free(Options); }
};
using TWriteOptsPtr = std::unique_ptr<IsoWriteOpts, TWriteOptsFree>;
