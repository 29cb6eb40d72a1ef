// The NUnit result reader: any bytes give results or raise Exception.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KMNUnitUtils.h"
#include "KMXml.h"

// Parses the input as XML once and hands the same document to both readers in turn; input that
// LoadXML rejects ends the run early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TXMLDocument Document;
  Document.SetPreserveWhiteSpace(false);
  if (!Document.LoadXML(std::string(reinterpret_cast<const char*>(Data), Size))) return 0;
  using TReader = TKMArrayOfNUnitTestResult (*)(const TXMLDocument&, TDateTime);
  const TReader Readers[] = {&TNUnitUtils::LoadNUnitResultFile_Version26, &TNUnitUtils::LoadNUnitResultFile_Version30};
  for (TReader Read : Readers) {
    // The try is inside the loop, so an Exception from the first reader does not skip the second.
    try {
      auto Results = Read(Document, 1.0);
      for (const auto& R : Results) (void)R;
    } catch (const Exception&) {
    }
  }
  return 0;
}
