#include "KMXml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "RtlEncoding.h"
#include "RtlFiles.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A Visual Studio 2003 project with CR LF line ends, a comment and a
// reference whose attributes the COM fix rewrites.
const std::string VsProject =
    "<VisualStudioProject>\r\n"
    "    <!-- generated -->\r\n"
    "    <CSHARP SchemaVersion=\"2.0\">\r\n"
    "        <Build>\r\n"
    "            <Settings AssemblyName=\"Demo\" OutputType=\"Library\">\r\n"
    "                <Config Name=\"Debug\" OutputPath=\"bin\\Debug\\\" />\r\n"
    "                <Config Name=\"Release\" OutputPath=\"bin\\Release\\\" />\r\n"
    "            </Settings>\r\n"
    "            <References>\r\n"
    "                <Reference Name=\"System\" AssemblyName=\"System\" />\r\n"
    "                <Reference Name=\"Word\" Guid=\"{00020905-0000-0000-C000-000000000046}\" VersionMajor=\"8\""
    " VersionMinor=\"1\" WrapperTool=\"tlbimp\" />\r\n"
    "            </References>\r\n"
    "        </Build>\r\n"
    "    </CSHARP>\r\n"
    "</VisualStudioProject>\r\n";

class XmlTest : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("kmxml-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  std::string Write(const std::string& Name, const std::string& Bytes) {
    std::string Path = (Dir / Name).string();
    std::ofstream(Path, std::ios::binary) << Bytes;
    return Path;
  }
  fs::path Dir;
};

TEST_F(XmlTest, ProjectReaderSelectsRelativeToElements) {
  auto Doc = NewXMLDocument();
  ASSERT_TRUE(Doc->LoadXML(VsProject));
  TXMLNode Root = Doc->DocumentElement();
  EXPECT_EQ(Root.NodeName(), "VisualStudioProject");
  TXMLNode Settings = Root.SelectSingleNode("CSHARP/Build/Settings");
  ASSERT_TRUE(Settings);
  EXPECT_EQ(Settings.GetAttribute("AssemblyName"), "Demo");
  EXPECT_TRUE(Settings.HasAttribute("OutputType"));
  EXPECT_FALSE(Settings.HasAttribute("AssemblyOriginatorKeyFile"));
  EXPECT_EQ(Settings.GetAttribute("AssemblyOriginatorKeyFile"), "");
  std::vector<std::string> Configs;
  for (const TXMLNode& C : Settings.ChildElements("Config")) Configs.push_back(C.GetAttribute("Name"));
  EXPECT_THAT(Configs, ElementsAre("Debug", "Release"));
  TXMLNodeList Refs = Root.SelectNodes("CSHARP/Build/References/Reference");
  ASSERT_EQ(Refs.size(), 2u);
  EXPECT_EQ(Refs[1].GetAttribute("WrapperTool"), "tlbimp");
  EXPECT_EQ(Root.SelectSingleNode("CSHARP/@SchemaVersion").Text(), "2.0");
  EXPECT_TRUE(Root.SelectSingleNode("VISUALJSHARP/Build/Settings").IsNull());
  EXPECT_EQ(Settings.ParentNode().NodeName(), "Build");
}

TEST_F(XmlTest, AttributeConditionsAndElementText) {
  auto Doc = NewXMLDocument();
  ASSERT_TRUE(Doc->LoadXML("<BorlandProject><CSharp.Personality><Options>"
                           "<OptionsSet Name=\"Debug\"><Options>"
                           "<Options Name=\"OutputDirectory\">bin\\Debug\\</Options>"
                           "<Options Name=\"Optimize\">  True </Options>"
                           "</Options></OptionsSet></Options></CSharp.Personality></BorlandProject>"));
  TXMLNode Set = Doc->SelectSingleNode("/BorlandProject/CSharp.Personality/Options/OptionsSet");
  EXPECT_EQ(Set.SelectSingleNode("Options/Options[@Name='OutputDirectory']").Text(), "bin\\Debug\\");
  EXPECT_EQ(Set.SelectSingleNode("Options/Options[@Name='Optimize']").Text(), "  True ");
  EXPECT_TRUE(Set.SelectSingleNode("Options/Options[@Name='Missing']").IsNull());
}

TEST_F(XmlTest, ParseErrorsGiveReasonAndLine) {
  struct TCase {
    std::string Text;
    int Line;
    const char* Reason;
  } Cases[] = {
      {"<a>\n  <b>\n  </a>\n", 3, "Start-end tags mismatch"},
      {"<a>\n\n<b></c></a>", 3, "Start-end tags mismatch"},
      {"", 1, "No document element found"},
      {"<Project>\n<Item Name=\"Tom & Jerry\"/>\n</Project>", 2, "A bare '&' is not allowed"},
      {"<a>\nfish &chips</a>", 2, "A bare '&' is not allowed"},
      {"<a>\n\n<b x='<'/></a>", 3, "'<' is not allowed in an attribute value"},
      {"<a x='1' x='2'/>", 1, "Duplicate attribute \"x\""},
      {"<a/>\n<b/>", 2, "Only one top level element is allowed"},
      {"<a/>\njunk", 2, "Text is not allowed outside the document element"},
      {"<a>\x01</a>", 1, "Character 0x01 is not allowed in XML"},
      {"<a>]]></a>", 1, "']]>' is not allowed in text"},
      {"<a/>\n<?xml version='1.0'?>", 2, "The XML declaration is allowed only at the start"},
  };
  for (const auto& C : Cases) {
    auto Doc = NewXMLDocument();
    EXPECT_FALSE(Doc->LoadXML(C.Text)) << C.Text;
    EXPECT_NE(Doc->ParseError().ErrorCode, 0);
    EXPECT_THAT(Doc->ParseError().Reason, HasSubstr(C.Reason)) << C.Text;
    EXPECT_EQ(Doc->ParseError().Line, C.Line) << C.Text << ": " << Doc->ParseError().Reason;
    EXPECT_TRUE(Doc->DocumentElement().IsNull());
  }
  // Well-formed text that looks close.
  for (const char* Good : {"<a t='x &amp; y &#38; &#x26; &lt;'>&gt;<![CDATA[ & < ]]><!-- & < --><?pi & ?></a>",
                           "\xEF\xBB\xBF<?xml version='1.0'?>\n<!DOCTYPE a [<!ENTITY e 'v'>]>\n<a>&e;</a>"}) {
    auto Doc = NewXMLDocument();
    EXPECT_TRUE(Doc->LoadXML(Good)) << Good << ": " << Doc->ParseError().Reason;
  }
}

TEST_F(XmlTest, EscapedAmpersandEntitiesReadBackLiterally) {
  auto Doc = NewXMLDocument();
  ASSERT_TRUE(Doc->LoadXML("<a t=\"Tom &amp; Jerry\">x &amp;lt; y</a>"));
  EXPECT_EQ(Doc->DocumentElement().GetAttribute("t"), "Tom & Jerry");
  EXPECT_EQ(Doc->DocumentElement().Text(), "x &lt; y");
}

// The COM reference fix loads a project, changes attributes and saves:
// comments, whitespace and line ends stay (empty elements lose the blank
// before "/>").
TEST_F(XmlTest, SavedProjectChangesOnlyWhatWasSet) {
  std::string Path = Write("demo.csproj", VsProject);
  auto Doc = NewXMLDocument();
  ASSERT_TRUE(Doc->Load(Path));
  TXMLNode Ref = Doc->SelectSingleNode(
      "/VisualStudioProject/CSHARP/Build/References/Reference[@Name='Word' and @WrapperTool='tlbimp']");
  ASSERT_TRUE(Ref);
  Ref.SetAttribute("VersionMajor", "9");
  Ref.SetAttribute("VersionMinor", "10");
  Doc->Save(Path);
  std::string Expected = VsProject;
  Expected.replace(Expected.find("VersionMajor=\"8\" VersionMinor=\"1\""), 33, "VersionMajor=\"9\" VersionMinor=\"10\"");
  for (size_t At; (At = Expected.find(" />")) != std::string::npos;) Expected.erase(At, 1);
  EXPECT_EQ(ReadFileBytes(Path), Expected);
}

TEST_F(XmlTest, EncodingsSurviveLoadAndSave) {
  // UTF-16 with a byte-order mark stays UTF-16.
  std::string Text = "<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<a n=\"é€\">text</a>\r\n";
  std::string Path = Write("u16.xml", EncodeText(Text, TTextEncoding::Utf16LE, true));
  auto Doc = NewXMLDocument();
  ASSERT_TRUE(Doc->Load(Path)) << Doc->ParseError().Reason;
  EXPECT_EQ(Doc->DocumentElement().GetAttribute("n"), "é€");
  Doc->Save(Path);
  EXPECT_EQ(ReadFileBytes(Path), EncodeText(Text, TTextEncoding::Utf16LE, true));

  // A declared Windows-1252 file is read as such and saved as UTF-8.
  Path = Write("w1252.xml", "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n<a>caf\xE9 \x80</a>\n");
  ASSERT_TRUE(Doc->Load(Path)) << Doc->ParseError().Reason;
  EXPECT_EQ(Doc->DocumentElement().Text(), "café €");
  Doc->Save(Path);
  EXPECT_EQ(ReadFileBytes(Path), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a>café €</a>\n");
  ASSERT_TRUE(Doc->Load(Path));
  EXPECT_EQ(Doc->DocumentElement().Text(), "café €");

  // UTF-8 with a BOM keeps it.
  Path = Write("bom.xml", "\xEF\xBB\xBF<a/>");
  ASSERT_TRUE(Doc->Load(Path));
  Doc->Save(Path);
  EXPECT_EQ(ReadFileBytes(Path), "\xEF\xBB\xBF<a/>");
}

TEST_F(XmlTest, MSBuildProjectIsFoundThroughItsNamespace) {
  std::string Path = Write("demo.vbproj",
                           "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
                           "  <ItemGroup>\n"
                           "    <COMReference Include=\"Word\">\n"
                           "      <Guid>{old}</Guid>\n"
                           "      <VersionMajor>8</VersionMajor>\n"
                           "    </COMReference>\n"
                           "  </ItemGroup>\n"
                           "</Project>\n");
  auto Doc = NewXMLDocument();
  ASSERT_TRUE(Doc->Load(Path));
  EXPECT_EQ(Doc->DocumentElement().GetAttribute("xmlns"), "http://schemas.microsoft.com/developer/msbuild/2003");
  TXMLNode Ref = Doc->SelectSingleNode("/Project/ItemGroup/COMReference[@Include=\"Word\"]");
  ASSERT_TRUE(Ref);
  Ref.SelectSingleNode("Guid").SetText("{new}");
  EXPECT_TRUE(Ref.SelectSingleNode("VersionMinor").IsNull());
  Doc->Save(Path);
  EXPECT_THAT(ReadFileBytes(Path), HasSubstr("      <Guid>{new}</Guid>\n      <VersionMajor>8</VersionMajor>\n"));
}

TEST_F(XmlTest, NUnitResultsByDescendantPath) {
  auto Doc = NewXMLDocument();
  ASSERT_TRUE(Doc->LoadXML("<test-results total=\"2\"><test-suite><results>"
                           "<test-case name=\"A.One\" executed=\"True\" success=\"True\" time=\"0.250\"/>"
                           "<test-suite><results><test-case name=\"A.Two\" executed=\"True\" success=\"False\">"
                           "<failure><message><![CDATA[ Expected 1 ]]></message>"
                           "<stack-trace>at A.Two()</stack-trace></failure></test-case></results></test-suite>"
                           "</results></test-suite></test-results>"));
  TXMLNodeList Cases = Doc->SelectNodes("//test-case");
  ASSERT_EQ(Cases.size(), 2u);
  EXPECT_EQ(Cases[0].GetAttribute("name"), "A.One");
  EXPECT_TRUE(Cases[0].SelectSingleNode("failure/message").IsNull());
  EXPECT_EQ(Cases[1].SelectSingleNode("failure/message").Text(), " Expected 1 ");
  EXPECT_EQ(Cases[1].SelectSingleNode("failure/stack-trace").Text(), "at A.Two()");
}

TEST_F(XmlTest, DomMisuseRaises) {
  auto Doc = NewXMLDocument();
  ASSERT_TRUE(Doc->LoadXML("<a><b/></a>"));
  // A reference name with an apostrophe breaks the path.
  EXPECT_THROW(Doc->SelectSingleNode("/a/b[@Name='O'Brien']"), EXMLError);
  EXPECT_THROW(Doc->SelectNodes("count(/a/b)"), EXMLError);
  TXMLNode Missing = Doc->SelectSingleNode("/a/c");
  EXPECT_THROW(Missing.GetAttribute("x"), EXMLError);
  EXPECT_THROW(Missing.SetAttribute("x", "1"), EXMLError);
  EXPECT_THROW(Doc->DocumentElement().SetAttribute("bad name", "1"), EXMLError);
  EXPECT_THROW(Doc->DocumentElement().AppendChild("<x>"), EXMLError);
}

TEST_F(XmlTest, MissingFileIsALoadFailure) {
  auto Doc = NewXMLDocument();
  EXPECT_FALSE(Doc->Load((Dir / "none.xml").string()));
  EXPECT_THAT(Doc->ParseError().Reason, HasSubstr("none.xml"));
}

TEST_F(XmlTest, NodesOutliveTheirDocumentAndReloads) {
  TXMLNode Kept;
  {
    auto Doc = NewXMLDocument();
    ASSERT_TRUE(Doc->LoadXML("<a><b v=\"1\"/></a>"));
    Kept = Doc->SelectSingleNode("/a/b");
    ASSERT_TRUE(Doc->LoadXML("<other/>"));
    EXPECT_EQ(Kept.GetAttribute("v"), "1");
  }
  EXPECT_EQ(Kept.ParentNode().NodeName(), "a");
}

TEST_F(XmlTest, WrittenTextIsAlwaysWellFormed) {
  auto Doc = NewXMLDocument();
  TXMLNode Run = Doc->AppendChild("test-run");
  Run.SetAttribute("name", "a \"quoted\" <name> & more");
  Run.AppendChild("message").SetText(std::string("\x1b[31mred\x1b[0m\x01 and bad \xFF byte"));
  auto Again = NewXMLDocument();
  ASSERT_TRUE(Again->LoadXML(Doc->XML())) << Doc->XML();
  EXPECT_EQ(Again->DocumentElement().GetAttribute("name"), "a \"quoted\" <name> & more");
  EXPECT_EQ(Again->SelectSingleNode("/test-run/message").Text(), "\xEF\xBF\xBD[31mred\xEF\xBF\xBD[0m\xEF\xBF\xBD and bad \xEF\xBF\xBD byte");
}

TEST_F(XmlTest, ExternalEntitiesAreNeverRead) {
  std::string Secret = Write("secret.txt", "TOPSECRET");
  auto Doc = NewXMLDocument();
  ASSERT_TRUE(Doc->LoadXML("<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + Secret + "\">]><r>&x;</r>"));
  EXPECT_EQ(Doc->DocumentElement().Text().find("TOPSECRET"), std::string::npos);
}

TEST_F(XmlTest, SaveFailureLeavesTheFileAlone) {
  std::string Path = Write("ro.xml", "<a/>");
  auto Doc = NewXMLDocument();
  ASSERT_TRUE(Doc->Load(Path));
  Doc->DocumentElement().SetAttribute("x", "1");
  FileSetReadOnly(Path, true);
  EXPECT_THROW(Doc->Save(Path), EInOutError);
  EXPECT_EQ(ReadFileBytes(Path), "<a/>");
  EXPECT_THROW(Doc->Save((Dir / "no" / "such.xml").string()), EInOutError);
}

// Sizes far past what recursion over depth or a pairwise attribute check
// survives; each case runs in milliseconds when the work is linear.
TEST_F(XmlTest, DeepNestingAndManyAttributesLoadInLinearTime) {
  const int Depth = 100000;
  std::string Deep;
  for (int I = 0; I < Depth; ++I) Deep += "<message>";
  Deep += "x";
  for (int I = 0; I < Depth; ++I) Deep += "</message>";
  TXMLDocument Doc;
  ASSERT_TRUE(Doc.LoadXML("<r>a" + Deep + "b</r>")) << Doc.ParseError().Reason;
  EXPECT_EQ(Doc.DocumentElement().Text(), "axb");
  EXPECT_EQ(Doc.XML(), "<r>a" + Deep + "b</r>");

  const auto Start = std::chrono::steady_clock::now();
  std::string Wide = "<e";
  for (int I = 0; I < 50000; ++I) Wide += " a" + std::to_string(I) + "=\"\"";
  ASSERT_TRUE(Doc.LoadXML(Wide + "/>"));
  EXPECT_FALSE(Doc.LoadXML(Wide + " a5=\"\"/>"));
  EXPECT_THAT(Doc.ParseError().Reason, HasSubstr("Duplicate attribute \"a5\""));
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(10));
}

} // namespace

TEST_F(XmlTest, ReadOnlyLoadsCanDropWhiteSpaceOnlyText) {
  const std::string Text = "<a>\n  <b>x y</b>\n  <c> </c>\n</a>";
  auto Keep = NewXMLDocument();
  ASSERT_TRUE(Keep->LoadXML(Text));
  EXPECT_NE(Keep->XML().find("\n  <b>"), std::string::npos);
  auto Drop = NewXMLDocument();
  Drop->SetPreserveWhiteSpace(false);
  ASSERT_TRUE(Drop->LoadXML(Text));
  EXPECT_EQ(Drop->SelectSingleNode("/a/b").Text(), "x y");
  EXPECT_EQ(Drop->SelectSingleNode("/a/c").Text(), "");
  EXPECT_EQ(Drop->XML().find("\n  <b>"), std::string::npos);
}
