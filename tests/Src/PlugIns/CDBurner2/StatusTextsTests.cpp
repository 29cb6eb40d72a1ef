#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Orlix.IMAPI2.Utils.h"

namespace {

const std::string Unknown = "Unknown Error : 0x";

// Every code with a text of its own, written as the ranges they come in.
std::vector<HRESULT> ListedCodes() {
  const std::pair<HRESULT, HRESULT> Ranges[] = {
      {0x00AA0004, 0x00AA0006}, {0x00AA0200, 0x00AA0200}, {0x00AA0302, 0x00AA0302}, {0x00AA0A08, 0x00AA0A08},
      {0x80AA0900, 0x80AA0908}, {0x80AA0A00, 0x80AA0A07}, {0x80AA0A09, 0x80AA0A09}, {0xC0AA0002, 0xC0AA0003},
      {0xC0AA0007, 0xC0AA0007}, {0xC0AA0201, 0xC0AA0211}, {0xC0AA02FF, 0xC0AA02FF}, {0xC0AA0300, 0xC0AA0301},
      {0xC0AA0400, 0xC0AA0408}, {0xC0AA0500, 0xC0AA050F}, {0xC0AA0600, 0xC0AA0604}, {0xC0AA0606, 0xC0AA0607},
      {0xC0AA0609, 0xC0AA060A}, {0xC0AA060D, 0xC0AA0610}, {0xC0AA0909, 0xC0AA090B},
  };
  std::vector<HRESULT> Codes;
  for (const auto& [First, Last] : Ranges) {
    for (HRESULT Code = First; Code <= Last; ++Code) Codes.push_back(Code);
  }
  return Codes;
}

TEST(StatusTextsTest, ErrorStringsOfEachFamily) {
  const std::pair<HRESULT, const char*> Cases[] = {
      // Success codes.
      {0x00AA0006, "The requested write speed and rotation type were not supported by the drive and they were both "
                   "adjusted."},
      {0x00AA0302, "There is no write operation currently in progress."},
      {0x00AA0A08, "The specified LBA offset is already in the list of track indexes."},
      // General.
      {E_IMAPI_REQUEST_CANCELLED, "The request was cancelled."},
      {E_IMAPI_BURN_VERIFICATION_FAILED,
       "The disc did not pass burn verification and may contain corrupt data or be unusable."},
      // Recorder, double spaces and typo as published.
      {E_IMAPI_RECORDER_MEDIA_NO_MEDIA, "There is no media in the device."},
      {0xC0AA0205, "The drive reported that it is in the process of becoming ready.  Please try the request again "
                   "later."},
      {0xC0AA020D, "The device failed to accept the command within the timeout period. This may be caused by the "
                   "device having entered an inconsistent state, or the timeout value for the command may need to "
                   "be increased."},
      {0xC0AA020E, "The DVD structure is not present. This may be caused by incompatible drive/medium used."},
      {E_IMAPI_RECORDER_LOCKED, "The device associated with this recorder during the last operation has been "
                                "exclusively locked, causing this operation to failed."},
      {E_IMAPI_RECORDER_INVALID_RESPONSE_FROM_DEVICE, "The device reported unexpected or invalid data for a command."},
      {0xC0AA0300, "The write failed because the drive did not receive data quickly enough to continue writing. "
                   "Moving the source data to the local computer, reducing the write speed, or enabling a \"buffer "
                   "underrun free\" setting may resolve this issue."},
      // Formats: data, track-at-once, raw.
      {E_IMAPI_DF2DATA_MEDIA_NOT_BLANK,
       "Overwriting non-blank media is not allowed without the ForceOverwrite property set to VARIANT_TRUE."},
      {E_IMAPI_DF2DATA_STREAM_TOO_LARGE_FOR_CURRENT_MEDIA,
       "The provided stream to write is too large for the currently inserted media."},
      {0xC0AA0508, "CD-R and CD-RW media support a maximum of 99 audio tracks."},
      {0xC0AA0609, "There is not enough space on the media to add the provided session."},
      {0xC0AA0610, "This device does not support the operations required by this disc format."},
      // Erase.
      {0x80AA0900, "The format is currently using the disc recorder for an erase operation. Please wait for the "
                   "erase to complete before attempting to set or clear the current disc recorder."},
      {0x80AA0907, "The drive returned an unexpected error during the erase.  The the media may be unusable, the "
                   "erase may be complete, or the drive may still be in the process of erasing the disc."},
      {E_IMAPI_ERASE_MEDIA_IS_NOT_SUPPORTED, "The current media type is unsupported."},
      {0xC0AA090B, "The client name is not valid."},
      // Raw CD image.
      {0x80AA0A00, "The image has become read-only from a call to CreateResultImage().  The object can no longer be "
                   "modified."},
      {0x80AA0A09, "Index 1 (LBA offset zero) may not be cleared."},
  };
  for (const auto& [Code, Text] : Cases) {
    EXPECT_EQ(TIMAPI2Utils::GetIMAPIErrorString(Code), Text) << std::hex << Code;
  }
}

TEST(StatusTextsTest, EveryListedCodeHasItsOwnPublishedSentence) {
  const std::vector<HRESULT> Codes = ListedCodes();
  ASSERT_EQ(Codes.size(), 88u);
  for (HRESULT Code : Codes) {
    const std::string Text = TIMAPI2Utils::GetIMAPIErrorString(Code);
    EXPECT_NE(Text.rfind(Unknown, 0), 0u) << std::hex << Code;
    // One line of text, whole sentences.
    EXPECT_EQ(Text.find_first_of("\r\n"), std::string::npos) << std::hex << Code;
    ASSERT_FALSE(Text.empty()) << std::hex << Code;
    EXPECT_EQ(Text.back(), '.') << std::hex << Code;
  }
}

TEST(StatusTextsTest, OtherCodesAreUnknownWithEightUpperCaseHexDigits) {
  const std::pair<HRESULT, const char*> Cases[] = {
      {0x00000000, "Unknown Error : 0x00000000"},
      {E_FAIL, "Unknown Error : 0x80004005"},
      {HRESULT_FILE_NOT_FOUND, "Unknown Error : 0x80070002"},
      {0x0000ABCD, "Unknown Error : 0x0000ABCD"},
      {0xFFFFFFFF, "Unknown Error : 0xFFFFFFFF"},
      // File-system imaging codes bring their own message.
      {IMAPI_E_DUP_NAME, "Unknown Error : 0xC0AAB112"},
      {IMAPI_E_IMAGE_SIZE_LIMIT, "Unknown Error : 0xC0AAB120"},
      {IMAPI_E_FSI_INTERNAL_ERROR, "Unknown Error : 0xC0AAB100"},
  };
  for (const auto& [Code, Text] : Cases) {
    EXPECT_EQ(TIMAPI2Utils::GetIMAPIErrorString(Code), Text) << std::hex << Code;
  }
}

TEST(StatusTextsTest, GapsBetweenListedCodesAreUnknown) {
  // Unused numbers inside the families, the ends of each range, and a listed
  // number with another severity.
  const HRESULT Gaps[] = {0x00AA0003, 0x00AA0007, 0x00AA0201, 0x00AA0A09, 0x80AA08FF, 0x80AA0909, 0x80AA0A08,
                          0x80AA0A0A, 0xC0AA0001, 0xC0AA0004, 0xC0AA0200, 0xC0AA0212, 0xC0AA02FE, 0xC0AA0302,
                          0xC0AA0409, 0xC0AA0510, 0xC0AA0605, 0xC0AA0608, 0xC0AA060B, 0xC0AA060C, 0xC0AA0611,
                          0xC0AA0900, 0xC0AA090C, 0x40AA0202};
  for (HRESULT Code : Gaps) {
    char Hex[9];
    std::snprintf(Hex, sizeof Hex, "%08X", static_cast<unsigned>(Code));
    EXPECT_EQ(TIMAPI2Utils::GetIMAPIErrorString(Code), Unknown + Hex);
  }
}

TEST(StatusTextsTest, MediaTypes) {
  const char* Expected[] = {"Unknown Media Type", "CD-ROM",       "CD-R",
                            "CD-RW",              "DVD ROM",      "DVD-RAM",
                            "DVD+R",              "DVD+RW",       "DVD+R Dual Layer",
                            "DVD-R",              "DVD-RW",       "DVD-R Dual Layer",
                            "Disk",               "DVD+RW DL",    "HD DVD-ROM",
                            "HD DVD-R",           "HD DVD-RAM",   "Blu-ray DVD (BD-ROM)",
                            "Blu-ray media",      "Blu-ray Rewritable media"};
  for (int Value = 0; Value < 20; ++Value) {
    EXPECT_EQ(TIMAPI2Utils::GetMediaTypeString(static_cast<IMAPI_MEDIA_PHYSICAL_TYPE>(Value)), Expected[Value])
        << Value;
  }
  EXPECT_EQ(TIMAPI2Utils::GetMediaTypeString(IMAPI_MEDIA_TYPE_DISK), "Disk");
  for (int Value : {20, 21, -1, 0x7FFFFFFF}) {
    EXPECT_EQ(TIMAPI2Utils::GetMediaTypeString(static_cast<IMAPI_MEDIA_PHYSICAL_TYPE>(Value)), "Unknown Media Type")
        << Value;
  }
}

TEST(StatusTextsTest, WriteActions) {
  const char* Expected[] = {"Validating Media", "Formatting Media", "Initializing Hardware", "Calibrating Power",
                            "Writing Data",     "Finalization",     "Completed",             "Verifying"};
  for (int Value = 0; Value < 8; ++Value) {
    EXPECT_EQ(TIMAPI2Utils::FormatDataWriteActionToString(static_cast<IMAPI_FORMAT2_DATA_WRITE_ACTION>(Value)),
              Expected[Value])
        << Value;
  }
  for (int Value : {8, -1, 100}) {
    EXPECT_EQ(TIMAPI2Utils::FormatDataWriteActionToString(static_cast<IMAPI_FORMAT2_DATA_WRITE_ACTION>(Value)), "")
        << Value;
  }
}

TEST(StatusTextsTest, BurnVerificationLevelBySavedOrdinal) {
  EXPECT_EQ(TIMAPI2Utils::GetBurnVerificationLevel(TIMAPI2BurnVerificationLevel::None), IMAPI_BURN_VERIFICATION_NONE);
  EXPECT_EQ(TIMAPI2Utils::GetBurnVerificationLevel(TIMAPI2BurnVerificationLevel::Quick), IMAPI_BURN_VERIFICATION_QUICK);
  EXPECT_EQ(TIMAPI2Utils::GetBurnVerificationLevel(TIMAPI2BurnVerificationLevel::Full), IMAPI_BURN_VERIFICATION_FULL);
  EXPECT_EQ(IMAPI_BURN_VERIFICATION_QUICK, 1);
  EXPECT_EQ(IMAPI_BURN_VERIFICATION_FULL, 2);
  // An ordinal from a project file that no level has.
  for (int Ordinal : {3, -1, 255}) {
    EXPECT_EQ(TIMAPI2Utils::GetBurnVerificationLevel(static_cast<TIMAPI2BurnVerificationLevel>(Ordinal)),
              IMAPI_BURN_VERIFICATION_NONE)
        << Ordinal;
  }
}

}  // namespace
