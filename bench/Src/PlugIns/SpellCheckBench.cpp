// Spell-checking a 10 MB English text: the spell-check action (its own
// tokenizer over hunspell, Debian's en_US dictionary, the default filters)
// against `hunspell -l -d en_US` on the same file. Both load their
// dictionary in every iteration. Words per second count the words the
// action's tokenizer finds, for both, so the rates compare directly;
// BM_SpellCheckAction reports its rate over hunspell's as vs_hunspell.
//
// The text is made from the dictionary's own word list: words drawn with a
// Zipf distribution (as in real prose), sentences of 6 to 24 words with
// capitals and punctuation, lines of about 72 characters, paragraphs, and
// one word in fifty misspelt.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "KMProject.h"
#include "KMSpellCheckAction.h"
#include "RtlFiles.h"
#include "SpellParser.h"

namespace {

namespace fs = std::filesystem;

const std::string Hunspell = "/usr/share/hunspell/en_US";
constexpr std::size_t TextSize = 10 * 1024 * 1024;

std::vector<std::string> DictionaryWords() {
  std::ifstream In(Hunspell + ".dic");
  std::vector<std::string> Words;
  std::string Line;
  std::getline(In, Line);  // the word count
  while (std::getline(In, Line)) {
    const std::string Word = Line.substr(0, Line.find('/'));
    if (Word.size() > 1 && Word.find_first_of("0123456789.'") == std::string::npos) Words.push_back(Word);
  }
  return Words;
}

std::string MakeText() {
  std::vector<std::string> Words = DictionaryWords();
  std::mt19937 Random(20240601);
  std::shuffle(Words.begin(), Words.end(), Random);
  std::vector<double> Weights(Words.size());
  for (std::size_t I = 0; I < Weights.size(); ++I) Weights[I] = 1.0 / static_cast<double>(I + 1);
  std::discrete_distribution<std::size_t> Pick(Weights.begin(), Weights.end());
  std::uniform_int_distribution<int> Length(6, 24), Percent(0, 99);
  std::string Text;
  Text.reserve(TextSize + 256);
  std::size_t LineStart = 0;
  while (Text.size() < TextSize) {
    const int Count = Length(Random);
    for (int I = 0; I < Count; ++I) {
      std::string Word = Words[Pick(Random)];
      if (I == 0 && Word[0] >= 'a' && Word[0] <= 'z') Word[0] = static_cast<char>(Word[0] - 'a' + 'A');
      if (Percent(Random) < 2 && Word.size() > 3) std::swap(Word[1], Word[2]);
      if (Text.size() > LineStart && Text.size() - LineStart + Word.size() > 72) {
        Text.back() = '\n';
        LineStart = Text.size();
      }
      Text += Word;
      Text += I + 1 < Count ? (Percent(Random) < 8 ? ", " : " ") : ". ";
    }
    if (Percent(Random) < 15) {
      Text.back() = '\n';
      Text += '\n';
      LineStart = Text.size();
    }
  }
  return Text;
}

// The text, the English dictionary as the action takes it, and the word
// count; made once, removed at exit.
class TCorpus {
public:
  TCorpus() {
    FDir = (fs::temp_directory_path() / ("km_spell_bench_" + std::to_string(getpid()))).string();
    fs::create_directories(FDir);
    const std::string Text = MakeText();
    std::ofstream(TextFile(), std::ios::binary) << Text;
    fs::copy_file(Hunspell + ".dic", FDir + "/en_US.adm");
    fs::copy_file(Hunspell + ".aff", FDir + "/en_US.aff");
    TSpellTextParser Parser({true, true, true, false});
    Parser.Init(Text);
    while (!Parser.NextWord().empty()) ++FWords;
  }
  ~TCorpus() {
    std::error_code Ec;
    fs::remove_all(FDir, Ec);
  }
  std::string TextFile() const { return FDir + "/english.txt"; }
  std::string Dictionary() const { return FDir + "/en_US.adm"; }
  int64_t Words() const { return FWords; }

private:
  std::string FDir;
  int64_t FWords = 0;
};

const TCorpus& Corpus() {
  static TCorpus Instance;
  return Instance;
}

double HunspellWordsPerSecond = 0;

void BM_HunspellList(benchmark::State& State) {
  const std::string Command = "hunspell -l -d " + Hunspell + " < '" + Corpus().TextFile() + "' > /dev/null";
  const auto Start = std::chrono::steady_clock::now();
  for (auto _ : State)
    if (std::system(Command.c_str()) != 0) State.SkipWithError("hunspell failed");
  const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  HunspellWordsPerSecond = static_cast<double>(State.iterations() * Corpus().Words()) / Seconds;
  State.SetItemsProcessed(State.iterations() * Corpus().Words());
}

void BM_SpellCheckAction(benchmark::State& State) {
  TKMProject Project;
  auto& Action = static_cast<TKMSpellCheckAction&>(Project.AddAction(NewAction<TKMSpellCheckAction>()));
  Action.FSource = scFile;
  Action.FSourceFile = Corpus().TextFile();
  Action.SetDictionaries(std::vector<std::string>{Corpus().Dictionary()});
  Action.FFailIfUnknownWordsFound = false;
  const auto Start = std::chrono::steady_clock::now();
  for (auto _ : State)
    if (!Action.Run()) State.SkipWithError("the spell check failed");
  const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  State.SetItemsProcessed(State.iterations() * Corpus().Words());
  if (HunspellWordsPerSecond > 0)
    State.counters["vs_hunspell"] =
        static_cast<double>(State.iterations() * Corpus().Words()) / Seconds / HunspellWordsPerSecond;
}

BENCHMARK(BM_HunspellList)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_SpellCheckAction)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace

BENCHMARK_MAIN();
