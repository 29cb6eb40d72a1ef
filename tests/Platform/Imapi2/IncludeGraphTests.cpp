// The disc layer's files include one another without a loop: a header and
// its source count as one unit, so a source including a header whose source
// includes the first header is a loop too.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using TGraph = std::map<std::string, std::set<std::string>>;

// Unit (file name without extension) -> the units of the folder it includes.
TGraph IncludeGraph(const fs::path& Folder) {
  std::set<std::string> Headers;
  for (const auto& Entry : fs::directory_iterator(Folder))
    if (Entry.path().extension() == ".h") Headers.insert(Entry.path().stem().string());
  const std::regex Include(R"(^\s*#\s*include\s*"([^"]+)\.h")");
  TGraph Graph;
  for (const auto& Entry : fs::directory_iterator(Folder)) {
    const std::string Ext = Entry.path().extension().string();
    if (Ext != ".h" && Ext != ".cpp") continue;
    const std::string Unit = Entry.path().stem().string();
    Graph[Unit];
    std::ifstream In(Entry.path());
    std::smatch Match;
    for (std::string Line; std::getline(In, Line);)
      if (std::regex_search(Line, Match, Include) && Headers.count(Match[1]) && Match[1] != Unit)
        Graph[Unit].insert(Match[1]);
  }
  return Graph;
}

// A loop of the graph as "A -> B -> A", or empty.
std::string FindLoop(const TGraph& Graph) {
  std::map<std::string, int> State;  // 1 on the path, 2 done
  std::vector<std::string> Path;
  std::string Loop;
  const auto Visit = [&](const auto& Self, const std::string& Unit) -> void {
    State[Unit] = 1;
    Path.push_back(Unit);
    for (const std::string& Next : Graph.at(Unit)) {
      if (!Loop.empty()) break;
      if (State[Next] == 1) {
        for (auto It = std::find(Path.begin(), Path.end(), Next); It != Path.end(); ++It) Loop += *It + " -> ";
        Loop += Next;
      } else if (State[Next] == 0) {
        Self(Self, Next);
      }
    }
    Path.pop_back();
    State[Unit] = 2;
  };
  for (const auto& [Unit, Includes] : Graph)
    if (Loop.empty() && State[Unit] == 0) Visit(Visit, Unit);
  return Loop;
}

TEST(IncludeGraphTest, FindsALoopThroughASource) {
  const TGraph Graph = {{"Image", {"Iso"}}, {"Iso", {"Tree", "Image"}}, {"Tree", {}}};
  EXPECT_EQ(FindLoop(Graph), "Image -> Iso -> Image");
  EXPECT_EQ(FindLoop({{"Image", {"Iso", "Tree"}}, {"Iso", {"Tree"}}, {"Tree", {}}}), "");
}

TEST(IncludeGraphTest, TheDiscLayerHasNoLoop) {
  const TGraph Graph = IncludeGraph(fs::path(KM_SOURCE_DIR) / "Platform" / "Imapi2");
  ASSERT_TRUE(Graph.count("Imapi2FileSystem"));
  EXPECT_EQ(FindLoop(Graph), "");
}

}  // namespace
