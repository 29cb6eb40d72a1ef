#include "KMNUnitUtils.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "KMXml.h"
#include "RtlFiles.h"
#include "RtlStrings.h"

namespace {

const char* const Root26 = "test-results";
const char* const Root30 = "test-run";

// What a reader takes from one test case; the rest is shared.
struct TCaseReader {
  // Fills Executed and Passed; raises for a missing or unreadable attribute.
  void (*ReadState)(const TXMLNode& Node, const std::string& Name, TKMUnitTestResult& Result);
  const char* DurationAttribute;
};

std::string CaseLabel(const std::string& Name) { return "Test case \"" + Name + "\""; }

const TXMLNode& RequireAttribute(const TXMLNode& Node, const std::string& Name, const char* Attribute) {
  if (!Node.HasAttribute(Attribute))
    throw ENUnitResultError(CaseLabel(Name) + " has no \"" + Attribute + "\" attribute");
  return Node;
}

bool ReadBoolAttribute(const TXMLNode& Node, const std::string& Name, const char* Attribute) {
  const std::string Text = RequireAttribute(Node, Name, Attribute).GetAttribute(Attribute);
  bool Value = false;
  if (!TryStrToBool(Text, Value))
    throw ENUnitResultError(CaseLabel(Name) + ": \"" + Text + "\" is not a valid value for \"" + Attribute + "\"");
  return Value;
}

void ReadState26(const TXMLNode& Node, const std::string& Name, TKMUnitTestResult& Result) {
  Result.Executed = ReadBoolAttribute(Node, Name, "executed");
  if (Result.Executed) Result.Passed = ReadBoolAttribute(Node, Name, "success");
}

void ReadState30(const TXMLNode& Node, const std::string& Name, TKMUnitTestResult& Result) {
  Result.Executed = RequireAttribute(Node, Name, "runstate").GetAttribute("runstate") == "Runnable";
  if (Result.Executed) Result.Passed = RequireAttribute(Node, Name, "result").GetAttribute("result") == "Passed";
}

const TCaseReader Reader26{ReadState26, "time"};
const TCaseReader Reader30{ReadState30, "duration"};

// Seconds as whole milliseconds (half to even); 0 for a text that does not
// read as a number in the C locale, or a value no test run can take.
int64_t DurationMs(const std::string& Text) {
  double Seconds = 0;
  if (!TryStrToFloat(Text, Seconds) || !std::isfinite(Seconds) || std::fabs(Seconds) > 1e9) return 0;
  return static_cast<int64_t>(std::nearbyint(Seconds * 1000));
}

// The trimmed text of the first Child/Grandchild element, "" when there is none.
std::string ChildText(const TXMLNode& Node, const std::string& Child, const std::string& Grandchild) {
  for (const TXMLNode& C : Node.ChildElements(Child)) {
    const TXMLNodeList Found = C.ChildElements(Grandchild);
    if (!Found.empty()) return Trim(Found.front().Text());
  }
  return {};
}

// "yyyy-mm-dd hh:nn:ss" (or with "/"), local time; a trailing "Z" marks UTC.
bool TryReadStartTime(std::string Text, TDateTime& Value) {
  Text = Trim(FastReplace(Text, "-", "/"));
  const bool Utc = !Text.empty() && (Text.back() == 'Z' || Text.back() == 'z');
  if (Utc) Text.pop_back();
  TFormatSettings Settings;
  Settings.ShortDateFormat = "yyyy/mm/dd";
  Settings.DateSeparator = '/';
  Settings.TimeSeparator = ':';
  if (!TryStrToDateTime(Text, Value, Settings)) return false;
  if (Utc) Value = UtcToLocal(Value);
  return true;
}

TDateTime StartTimeOf(const TXMLNode& Root, bool Version30, TDateTime Given) {
  if (Given != 0) return Given;
  std::string Text;
  if (Version30) {
    if (!Root.HasAttribute("start-time")) return Now();
    Text = Root.GetAttribute("start-time");
  } else {
    if (!Root.HasAttribute("date") || !Root.HasAttribute("time")) return Now();
    Text = Root.GetAttribute("date") + " " + Root.GetAttribute("time");
  }
  TDateTime Value = 0;
  return TryReadStartTime(Text, Value) ? Value : Now();
}

// Reads the test case numbered Number; an executed one starts at Running
// and moves it on by its duration.
void ReadCase(const TXMLNode& Node, size_t Number, const TCaseReader& Reader, TDateTime& Running,
              TKMUnitTestResult& Result) {
  if (!Node.HasAttribute("name"))
    throw ENUnitResultError("Test case " + UIntToStr(Number) + " has no \"name\" attribute");
  Result.TestName = Node.GetAttribute("name");
  Reader.ReadState(Node, Result.TestName, Result);
  if (!Result.Executed) return;
  Result.Duration = DurationMs(Node.GetAttribute(Reader.DurationAttribute));
  Result.StartTime = Running;
  Running = IncMilliSecond(Running, Result.Duration);
  Result.FinishTime = Running;
  if (Result.Passed) return;
  Result.FailureMessage = ChildText(Node, "failure", "message");
  Result.StackTrace = ChildText(Node, "failure", "stack-trace");
}

TXMLNode CheckedRoot(const TXMLDocument& Document, const char* Expected, const char* VersionName) {
  TXMLNode Root = Document.DocumentElement();
  if (!Root) throw ENUnitResultError("The NUnit file holds no XML element");
  if (Root.NodeName() != Expected)
    throw ENUnitResultError("The root node in the NUnit file is \"" + Root.NodeName() + "\", not \"" + Expected +
                            "\" for NUnit version " + VersionName);
  return Root;
}

// Calls Fn with every "test-case" element below Root in document order
// (what "//test-case" selects), without a list of them all and without
// recursion, whatever the nesting depth of the file.
template <class F> void ForEachTestCase(const TXMLNode& Root, F&& Fn) {
  struct TLevel {
    TXMLNodeList Children;
    size_t Next = 0;
  };
  std::vector<TLevel> Stack;
  Stack.push_back({Root.ChildElements()});
  while (!Stack.empty()) {
    TLevel& Level = Stack.back();
    if (Level.Next == Level.Children.size()) {
      Stack.pop_back();
      continue;
    }
    const TXMLNode Node = Level.Children[Level.Next++];
    if (Node.NodeName() == "test-case") Fn(Node);
    Stack.push_back({Node.ChildElements()});
  }
}

TKMArrayOfNUnitTestResult ReadCases(const TXMLNode& Root, const TCaseReader& Reader, TDateTime StartDateTime) {
  TDateTime Running = StartTimeOf(Root, &Reader == &Reader30, StartDateTime);
  size_t Count = 0;
  ForEachTestCase(Root, [&](const TXMLNode&) { ++Count; });
  TKMArrayOfNUnitTestResult Results(Count);
  size_t I = 0;
  ForEachTestCase(Root, [&](const TXMLNode& Node) {
    ReadCase(Node, I + 1, Reader, Running, Results[I]);
    ++I;
  });
  return Results;
}

// The document of a result file; raises when there is none to read.
std::shared_ptr<TXMLDocument> LoadDocument(const std::string& FileName) {
  if (!FileExists(FileName)) throw ENUnitResultError("The NUnit results file does not exist");
  if (FileSize(FileName) == 0) throw ENUnitResultError("The NUnit results file is empty");
  auto Document = NewXMLDocument();
  Document->SetPreserveWhiteSpace(false);
  if (!Document->Load(FileName)) {
    const TXMLParseError& Error = Document->ParseError();
    if (Error.Line == 0) throw ENUnitResultError("The NUnit results file cannot be read: " + Error.Reason);
    throw ENUnitResultError(Format("The NUnit results file is not well-formed XML: %s (line %d, column %d)",
                                   Error.Reason, Error.Line, Error.LinePos));
  }
  return Document;
}

} // namespace

std::string NUnitVersionName(TNUnitVersion Version) {
  const auto Index = static_cast<size_t>(Version);
  return Index < std::size(TNUnitVersionDesc) ? TNUnitVersionDesc[Index] : "";
}

TKMArrayOfNUnitTestResult TNUnitUtils::LoadNUnitResultsFile(TNUnitVersion Version, const std::string& FileName,
                                                            TDateTime StartDateTime) {
  switch (Version) {
  case TNUnitVersion::Version26: return LoadNUnitResultFile_Version26(FileName, StartDateTime);
  case TNUnitVersion::Version30: return LoadNUnitResultFile_Version30(FileName, StartDateTime);
  }
  throw ENUnitResultError("Invalid NUnit version was passed to LoadNUnitResultsFile.");
}

TKMArrayOfNUnitTestResult TNUnitUtils::LoadNUnitResultsFile(const std::string& FileName) {
  const auto Document = LoadDocument(FileName);
  const TXMLNode Root = Document->DocumentElement();
  const std::string Name = Root ? Root.NodeName() : std::string();
  if (Name == Root26) return LoadNUnitResultFile_Version26(*Document, 0);
  if (Name == Root30) return LoadNUnitResultFile_Version30(*Document, 0);
  throw ENUnitResultError("The root node in the NUnit file is not either \"test-result\" or \"test-run\" for NUnit "
                          "version 2.6 or 3.0 respectively.");
}

TKMArrayOfNUnitTestResult TNUnitUtils::LoadNUnitResultFile_Version26(const std::string& FileName,
                                                                     TDateTime StartDateTime) {
  return LoadNUnitResultFile_Version26(*LoadDocument(FileName), StartDateTime);
}

TKMArrayOfNUnitTestResult TNUnitUtils::LoadNUnitResultFile_Version26(const TXMLDocument& Document,
                                                                     TDateTime StartDateTime) {
  return ReadCases(CheckedRoot(Document, Root26, "2.6"), Reader26, StartDateTime);
}

TKMArrayOfNUnitTestResult TNUnitUtils::LoadNUnitResultFile_Version30(const std::string& FileName,
                                                                     TDateTime StartDateTime) {
  return LoadNUnitResultFile_Version30(*LoadDocument(FileName), StartDateTime);
}

TKMArrayOfNUnitTestResult TNUnitUtils::LoadNUnitResultFile_Version30(const TXMLDocument& Document,
                                                                     TDateTime StartDateTime) {
  return ReadCases(CheckedRoot(Document, Root30, "3.0"), Reader30, StartDateTime);
}
