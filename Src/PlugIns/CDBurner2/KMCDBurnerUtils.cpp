#include "KMCDBurnerUtils.h"

#include "FileSelections.h"
#include "KMCDBurnerOptions.h"
#include "KMRegEx.h"
#include "RtlStrings.h"
#include "VclStdCtrls.h"

namespace {

// A drive root, or several joined with ",", then a blank and the product.
constexpr const char* BurnerPattern = R"(([A-Za-z]:\\(?:,[A-Za-z]:\\)*)\s(.*))";

std::string JoinPaths(const std::vector<std::string>& Paths) {
  std::string Joined;
  for (const std::string& Path : Paths) {
    if (!Joined.empty()) Joined += ",";
    Joined += Path;
  }
  return Joined;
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
  TKMRegEx RegEx(BurnerPattern);
  if (!RegEx.Match(Burner)) return false;
  Parts.VolumePaths = RegEx.Group(1);
  Parts.ProductId = RegEx.Group(2);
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
