#include "KMCDBurnerUtils.h"

#include <pcre2.h>

#include <memory>

#include "FileSelections.h"
#include "KMCDBurnerOptions.h"
#include "RtlStrings.h"
#include "VclStdCtrls.h"

namespace {

// A drive root, or several joined with ",", then a blank and the product.
constexpr const char* BurnerPattern = R"(([A-Za-z]:\\(?:,[A-Za-z]:\\)*)\s(.*))";

struct TCodeFree {
  void operator()(pcre2_code* Code) const { pcre2_code_free(Code); }
};
struct TMatchDataFree {
  void operator()(pcre2_match_data* Data) const { pcre2_match_data_free(Data); }
};

std::string JoinPaths(const std::vector<std::string>& Paths) {
  std::string Joined;
  for (const std::string& Path : Paths) {
    if (!Joined.empty()) Joined += ",";
    Joined += Path;
  }
  return Joined;
}

std::string Group(const std::string& Text, const PCRE2_SIZE* Vector, int Index) {
  const PCRE2_SIZE Start = Vector[2 * Index];
  const PCRE2_SIZE End = Vector[2 * Index + 1];
  if (Start == PCRE2_UNSET) return {};
  return Text.substr(Start, End - Start);
}

} // namespace

std::string AliasToBurner(const std::string& Alias) {
  if (Alias.empty()) throw EBurnerAliasError("ERROR! No CD Burner alias selected");
  IKMCDOptions* Options = CDOptions();
  const int Index = Options ? Options->GetBurnerAliases().IndexOf(Alias) : -1;
  if (Index < 0 || Index >= Options->GetBurnerList().Count())
    throw EBurnerAliasError("ERROR! CD Burner not found for alias: " + Alias +
                            "\r\nPlease make sure the alias is defined in the CD Burner Options");
  return Options->GetBurnerList()[Index];
}

std::string MakeBurnerString(const MsftDiscRecorder2& Recorder) {
  return JoinPaths(Recorder.VolumePathNames()) + " " + Trim(Recorder.ProductId());
}

bool ParseBurnerString(const std::string& Burner, TBurnerString& Parts) {
  int ErrorCode = 0;
  PCRE2_SIZE ErrorOffset = 0;
  const std::unique_ptr<pcre2_code, TCodeFree> Code(
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(BurnerPattern), PCRE2_ZERO_TERMINATED, PCRE2_UTF |
                    PCRE2_MATCH_INVALID_UTF, &ErrorCode, &ErrorOffset, nullptr));
  if (!Code) throw Exception("The burner string pattern does not compile");
  const std::unique_ptr<pcre2_match_data, TMatchDataFree> Data(
      pcre2_match_data_create_from_pattern(Code.get(), nullptr));
  const int Rc = pcre2_match(Code.get(), reinterpret_cast<PCRE2_SPTR>(Burner.data()), Burner.size(), 0, 0,
                             Data.get(), nullptr);
  if (Rc < 0) return false;
  const PCRE2_SIZE* Vector = pcre2_get_ovector_pointer(Data.get());
  Parts.VolumePaths = Group(Burner, Vector, 1);
  Parts.ProductId = Group(Burner, Vector, 2);
  return true;
}

bool BurnerMatchesRecorder(const TBurnerString& Parts, const std::vector<std::string>& VolumePaths,
                           const std::string& ProductId) {
  if (VolumePaths.empty()) return false;
  if (!AnsiSameText(Trim(ProductId), Trim(Parts.ProductId))) return false;
  if (AnsiSameText(JoinPaths(VolumePaths), Parts.VolumePaths)) return true;
  const bool SinglePath = Parts.VolumePaths.find(',') == std::string::npos;
  return SinglePath && AnsiSameText(VolumePaths.front(), Parts.VolumePaths);
}

void PopulateCmbWithBurnerAliases(TComboBox& Combo) {
  Combo.Items().Clear();
  if (IKMCDOptions* Options = CDOptions()) Combo.Items().AddStrings(Options->GetBurnerAliases().ToStringArray());
}

void DisplayFileSelections(TListBox& ListBox, TFileSelectionList& List) {
  ListBox.Items().Clear();
  for (int I = 0; I < List.GetSelectionCount(); ++I) {
    TFileSelection& Entry = List.GetSelectionAtIndex(I);
    ListBox.Items().Add(Entry.GetSelection() + " -> " + Entry.Destination());
  }
}
