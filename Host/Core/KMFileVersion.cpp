/*
 * Reads the fixed version numbers of a PE file by following offsets through its headers and
 * resource tree, without loading it as a program. ReadFileVersionInfo runs the chain: open the
 * image, find the version resource, turn its RVA into a file offset, check the block and take the
 * numbers. A step that fails answers false and ends the chain. Open has to succeed first, because
 * the later steps use the section table and resource address it collects.
 */
#include "KMFileVersion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr uint32_t RT_VERSION = 16;
constexpr uint32_t FixedInfoSignature = 0xFEEF04BD;
constexpr int ResourceDirectoryIndex = 2;

// Random access to a file; every read is checked against its size.
class TFileReaderAt {
public:
  explicit TFileReaderAt(const std::string& FileName) : FFd(::open(FileName.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat Info {};
    // The size stays 0 when the open fails or the name is not a regular file, such as a folder,
    // and Read then refuses every request.
    if (FFd >= 0 && ::fstat(FFd, &Info) == 0 && S_ISREG(Info.st_mode)) FSize = static_cast<uint64_t>(Info.st_size);
  }
  ~TFileReaderAt() {
    if (FFd >= 0) ::close(FFd);
  }
  TFileReaderAt(const TFileReaderAt&) = delete;
  TFileReaderAt& operator=(const TFileReaderAt&) = delete;

  bool Read(uint64_t Offset, void* Buffer, size_t Size) const {
    // Compares by subtraction, as Offset + Size could wrap around. The test of Offset comes first
    // so that the subtraction cannot go below zero.
    if (FSize == 0 || Offset > FSize || Size > FSize - Offset) return false;
    auto* Out = static_cast<char*>(Buffer);
    while (Size > 0) {
      ssize_t N = ::pread(FFd, Out, Size, static_cast<off_t>(Offset));
      // pread may deliver less than asked, hence the loop; 0 here means the file became shorter
      // after its size was taken.
      if (N <= 0) return false;
      Out += N;
      Offset += static_cast<uint64_t>(N);
      Size -= static_cast<size_t>(N);
    }
    return true;
  }
  bool U16(uint64_t Offset, uint32_t& Value) const {
    unsigned char B[2];
    if (!Read(Offset, B, 2)) return false;
    // PE fields are little-endian; putting them together byte by byte works on any host and at
    // unaligned offsets.
    Value = B[0] | uint32_t(B[1]) << 8;
    return true;
  }
  bool U32(uint64_t Offset, uint32_t& Value) const {
    unsigned char B[4];
    if (!Read(Offset, B, 4)) return false;
    Value = B[0] | uint32_t(B[1]) << 8 | uint32_t(B[2]) << 16 | uint32_t(B[3]) << 24;
    return true;
  }

private:
  int FFd;
  uint64_t FSize = 0;
};

struct TSection {
  uint32_t VirtualAddress, VirtualSize, RawSize, RawOffset;
};

class TPEImage {
public:
  explicit TPEImage(const TFileReaderAt& File) : F(File) {}

  // The headers, the section table and the resource directory's RVA.
  bool Open() {
    uint32_t Magic = 0, PEOffset = 0, Signature = 0;
    if (!F.U16(0, Magic) || Magic != 0x5A4D || !F.U32(0x3C, PEOffset) || !F.U32(PEOffset, Signature) ||
        Signature != 0x00004550)
      return false;
    // Offsets are 64 bits wide from here on, so a huge PEOffset fails the range check in Read
    // instead of wrapping to a valid place.
    uint64_t Coff = uint64_t(PEOffset) + 4;
    uint32_t SectionCount = 0, OptionalSize = 0, OptionalMagic = 0;
    if (!F.U16(Coff + 2, SectionCount) || !F.U16(Coff + 16, OptionalSize)) return false;
    uint64_t Optional = Coff + 20;
    if (!F.U16(Optional, OptionalMagic)) return false;
    uint64_t Directories;
    uint32_t DirectoryCount = 0;
    if (OptionalMagic == 0x10B) {
      Directories = Optional + 96;
      if (!F.U32(Optional + 92, DirectoryCount)) return false;
    } else if (OptionalMagic == 0x20B) {
      // The 64-bit format has wider fields before the directories, so they start 16 bytes later
      // than in the 32-bit one.
      Directories = Optional + 112;
      if (!F.U32(Optional + 108, DirectoryCount)) return false;
    } else {
      return false;
    }
    uint64_t Resource = Directories + 8 * ResourceDirectoryIndex;
    // The entry must be both counted and inside the optional header; otherwise the bytes read
    // would belong to the section table behind it.
    if (DirectoryCount <= ResourceDirectoryIndex || Resource + 8 > Optional + OptionalSize ||
        !F.U32(Resource, FResourceRva) || FResourceRva == 0)
      return false;
    uint64_t Table = Optional + OptionalSize;
    // The cap bounds the work for a false count; sections beyond it are not looked at.
    for (uint32_t I = 0; I < SectionCount && I < 96; ++I) {
      TSection S{};
      uint64_t At = Table + 40 * uint64_t(I);
      if (!F.U32(At + 8, S.VirtualSize) || !F.U32(At + 12, S.VirtualAddress) || !F.U32(At + 16, S.RawSize) ||
          !F.U32(At + 20, S.RawOffset))
        return false;
      FSections.push_back(S);
    }
    return true;
  }

  // The file offset of an RVA.
  bool Offset(uint32_t Rva, uint64_t& Result) const {
    for (const TSection& S : FSections) {
      uint32_t Size = S.VirtualSize ? S.VirtualSize : S.RawSize;
      // An address past RawSize exists only in memory and has no byte in the file. With
      // VirtualAddress 0x2000 and RawOffset 0x600, the RVA 0x2010 gives 0x610.
      if (Rva >= S.VirtualAddress && Rva - S.VirtualAddress < Size && Rva - S.VirtualAddress < S.RawSize) {
        Result = uint64_t(S.RawOffset) + (Rva - S.VirtualAddress);
        return true;
      }
    }
    return false;
  }

  // Type RT_VERSION, then the first name and the first language: the
  // version resource's data (RVA and size).
  bool FindVersionResource(uint32_t& DataRva, uint32_t& DataSize) const {
    uint64_t Root = 0;
    if (!Offset(FResourceRva, Root)) return false;
    uint32_t Entry = 0;
    if (!FindEntry(Root, RT_VERSION, Entry) || !(Entry & 0x80000000u)) return false;
    // The high bit marks a subdirectory, and the other 31 bits are its offset from the root of the
    // resource tree, not from the current directory.
    uint64_t Names = Root + (Entry & 0x7FFFFFFFu);
    if (!FirstEntry(Names, Entry) || !(Entry & 0x80000000u)) return false;
    uint64_t Languages = Root + (Entry & 0x7FFFFFFFu);
    // The third level must lead to data, so here a set high bit is the failure.
    if (!FirstEntry(Languages, Entry) || (Entry & 0x80000000u)) return false;
    uint64_t Data = Root + Entry;
    return F.U32(Data, DataRva) && F.U32(Data + 4, DataSize);
  }

private:
  bool EntryCount(uint64_t Directory, uint32_t& Count) const {
    uint32_t Named = 0, Ids = 0;
    if (!F.U16(Directory + 12, Named) || !F.U16(Directory + 14, Ids)) return false;
    Count = Named + Ids;
    return true;
  }
  bool FindEntry(uint64_t Directory, uint32_t Id, uint32_t& Target) const {
    uint32_t Count = 0;
    if (!EntryCount(Directory, Count)) return false;
    for (uint32_t I = 0; I < Count; ++I) {
      uint32_t Name = 0;
      if (!F.U32(Directory + 16 + 8 * uint64_t(I), Name)) return false;
      // A set high bit means the entry is named by a string, which cannot match a number. Entries
      // are 8 bytes long after a 16-byte header: the name at 16, the target at 20.
      if (!(Name & 0x80000000u) && (Name & 0xFFFF) == Id) return F.U32(Directory + 20 + 8 * uint64_t(I), Target);
    }
    return false;
  }
  bool FirstEntry(uint64_t Directory, uint32_t& Target) const {
    uint32_t Count = 0;
    return EntryCount(Directory, Count) && Count > 0 && F.U32(Directory + 20, Target);
  }

  // Held by reference, so the reader must outlive the image.
  const TFileReaderAt& F;
  uint32_t FResourceRva = 0;
  std::vector<TSection> FSections;
};

// VS_VERSIONINFO: lengths and type, the key "VS_VERSION_INFO" in UTF-16,
// padding to four bytes, then VS_FIXEDFILEINFO.
bool ReadFixedInfo(const TFileReaderAt& F, uint64_t At, uint32_t Size, TKMFileVersionInfo& Info) {
  static const char Key[] = "VS_VERSION_INFO";
  uint32_t ValueLength = 0;
  if (Size < 40 + 52 || !F.U16(At + 2, ValueLength) || ValueLength < 52) return false;
  // sizeof counts the closing zero, so 16 characters are compared and a longer key that merely
  // begins the same is refused.
  for (size_t I = 0; I < sizeof Key; ++I) {
    uint32_t Ch = 0;
    if (!F.U16(At + 6 + 2 * I, Ch) || Ch != static_cast<unsigned char>(Key[I])) return false;
  }
  uint64_t Fixed = At + 40;  // 6 + 32 bytes of key, aligned
  uint32_t Signature = 0;
  return F.U32(Fixed, Signature) && Signature == FixedInfoSignature && F.U32(Fixed + 8, Info.FileVersionMS) &&
         F.U32(Fixed + 12, Info.FileVersionLS) && F.U32(Fixed + 16, Info.ProductVersionMS) &&
         F.U32(Fixed + 20, Info.ProductVersionLS);
}

} // namespace

std::string TKMFileVersionInfo::FileVersionText() const {
  return std::to_string(Major()) + "." + std::to_string(Minor()) + "." + std::to_string(Build()) + "." +
         std::to_string(Revision());
}

bool ReadFileVersionInfo(const std::string& FileName, TKMFileVersionInfo& Info) {
  TFileReaderAt File(FileName);
  TPEImage Image(File);
  uint32_t DataRva = 0, DataSize = 0;
  uint64_t Data = 0;
  // Filled in place of Info, so a failure halfway through leaves the caller's values untouched.
  TKMFileVersionInfo Found;
  if (!Image.Open() || !Image.FindVersionResource(DataRva, DataSize) || !Image.Offset(DataRva, Data) ||
      !ReadFixedInfo(File, Data, DataSize, Found))
    return false;
  Info = Found;
  return true;
}

std::string GetFileVersionString(const std::string& FileName) {
  TKMFileVersionInfo Info;
  return ReadFileVersionInfo(FileName, Info) ? Info.FileVersionText() : std::string();
}
