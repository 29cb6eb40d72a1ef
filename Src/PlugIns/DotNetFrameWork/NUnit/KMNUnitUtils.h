#pragma once
// Reads the XML result file of an NUnit console run into the host's
// unit-test results: NUnit 2.6 files (root "test-results") and NUnit 3.0
// files (root "test-run").

#include <string>

#include "KMTestRunResults.h"
#include "RtlDateTime.h"
#include "RtlException.h"

class TXMLDocument;

// Stored by ordinal in the NUnit action.
enum class TNUnitVersion : int { Version26, Version30 };

// Display names of the versions, by ordinal.
inline constexpr const char* TNUnitVersionDesc[] = {"NUnit 2.6", "NUnit 3.0"};

// The display name of a version; "" for a value outside the enumeration.
std::string NUnitVersionName(TNUnitVersion Version);

// A result file that cannot be read as NUnit results: missing, unreadable,
// not well-formed, not NUnit XML, or a test case without the attributes
// its version writes.
class ENUnitResultError : public Exception {
public:
  using Exception::Exception;
};

// One result per "test-case" element, in document order. A StartDateTime
// of zero takes the start from the file (else the current time). Every
// failure raises ENUnitResultError.
class TNUnitUtils {
public:
  static TKMArrayOfNUnitTestResult LoadNUnitResultsFile(TNUnitVersion Version, const std::string& FileName,
                                                        TDateTime StartDateTime);
  // Detects the version from the root element.
  static TKMArrayOfNUnitTestResult LoadNUnitResultsFile(const std::string& FileName);

  static TKMArrayOfNUnitTestResult LoadNUnitResultFile_Version26(const std::string& FileName, TDateTime StartDateTime);
  static TKMArrayOfNUnitTestResult LoadNUnitResultFile_Version26(const TXMLDocument& Document, TDateTime StartDateTime);
  static TKMArrayOfNUnitTestResult LoadNUnitResultFile_Version30(const std::string& FileName, TDateTime StartDateTime);
  static TKMArrayOfNUnitTestResult LoadNUnitResultFile_Version30(const TXMLDocument& Document, TDateTime StartDateTime);
};
