#include "KMNDocDocumenterFrame.h"

#include <utility>
#include <vector>

namespace {

const char* const Unspecified = "<unspecified>";

const std::vector<std::pair<std::string, TDocumenter>> Captions = {
    {"HTML Help 2", TDocumenter::docHtmlHelp2}, {"JavaDoc", TDocumenter::docJavaDoc},
    {"LaTeX", TDocumenter::docLaTeX},           {"LinearHtml", TDocumenter::docLinearHtml},
    {"MSDN", TDocumenter::docMSDN},             {"MSDN 2003", TDocumenter::docMSDN2003},
    {"XML", TDocumenter::docXML},               {"VS.NET 2003", TDocumenter::docVSDotNet2003},
    {Unspecified, TDocumenter::docDefault},
};

const TDocumenter AllDocumenters[] = {
    TDocumenter::docHtmlHelp2, TDocumenter::docJavaDoc, TDocumenter::docLaTeX,   TDocumenter::docLinearHtml,
    TDocumenter::docMSDN,      TDocumenter::docMSDN2003, TDocumenter::docXML, TDocumenter::docVSDotNet2003,
};

bool FindCaption(const std::string& Caption, TDocumenter& Documenter) {
  for (const auto& [Text, Value] : Captions)
    if (Text == Caption) {
      Documenter = Value;
      return true;
    }
  return false;
}

std::string CaptionOf(TDocumenter Documenter) {
  for (const auto& [Text, Value] : Captions)
    if (Value == Documenter) return Text;
  return Unspecified;
}

} // namespace

TNDocDocumenterFrame::TNDocDocumenterFrame() {
  lblDocumenter.SetCaption("Documenter");
  cbDocumenter.SetStyle(csDropDownList);
  for (const auto& [Text, Value] : Captions) cbDocumenter.Items().Add(Text);
  lblProps.SetCaption("Documenter properties (these have no effect if using an NDoc project file)");
  ValueListEditor1.SetTitleCaptions("Property", "Value");
  ValueListEditor1.SetKeyOptions(keyEdit | keyUnique);
  cbDocumenter.OnChange = [this](TObject&) { PopulateVLE(); };

  using A = TKMNDocAction;
  Bindings({
      {[this](A& Action) {
         cbDocumenter.SetText(CaptionOf(Action.FDocumenter));
         // The grid shows no list yet, so the first refresh has nothing to keep.
         FCurrentDocumenter = TDocumenter::docDefault;
         for (TDocumenter Documenter : AllDocumenters)
           WorkingList(Documenter)->Assign(*Action.DocumenterProps(Documenter));
         PopulateVLE();
       },
       [this](A& Action) {
         SaveCurrentValues();
         for (TDocumenter Documenter : AllDocumenters)
           Action.DocumenterProps(Documenter)->Assign(*WorkingList(Documenter));
         // No selection leaves the documenter as it was.
         FindCaption(cbDocumenter.Text(), Action.FDocumenter);
       }},
  });
}

TStringList* TNDocDocumenterFrame::WorkingList(TDocumenter Documenter) {
  switch (Documenter) {
  case TDocumenter::docHtmlHelp2: return &FHtmlHelp2Props;
  case TDocumenter::docJavaDoc: return &FJavaDocProps;
  case TDocumenter::docLaTeX: return &FLaTeXProps;
  case TDocumenter::docLinearHtml: return &FLinearHtmlProps;
  case TDocumenter::docMSDN: return &FMSDNPropsProps;
  case TDocumenter::docMSDN2003: return &FMSDN2003Props;
  case TDocumenter::docXML: return &FXMLProps;
  case TDocumenter::docVSDotNet2003: return &FVSDotNet2003Props;
  case TDocumenter::docDefault: break;
  }
  return nullptr;
}

TDocumenter TNDocDocumenterFrame::GetCurrentDocumenter() const {
  TDocumenter Result = TDocumenter::docDefault;
  FindCaption(cbDocumenter.Text(), Result);
  return Result;
}

void TNDocDocumenterFrame::SaveCurrentValues() {
  TStringList* List = WorkingList(FCurrentDocumenter);
  if (!List) return;
  // An emptied grid is kept too: every property deleted.
  List->Clear();
  List->AddStrings(KMGridLines(ValueListEditor1));
}

void TNDocDocumenterFrame::PopulateVLE() {
  SaveCurrentValues();
  ValueListEditor1.SetEnabled(true);
  lblProps.SetEnabled(true);
  FCurrentDocumenter = GetCurrentDocumenter();
  if (TStringList* List = WorkingList(FCurrentDocumenter)) {
    ValueListEditor1.SetStrings(*List);
    return;
  }
  ValueListEditor1.SetStrings(TStringList());
  ValueListEditor1.SetEnabled(false);
  lblProps.SetEnabled(false);
}

void TNDocDocumenterFrame::NDocVersionChanged(TNDocVersion Version) {
  const std::string Chosen = cbDocumenter.Text();
  SaveCurrentValues();
  cbDocumenter.Items().Clear();
  const std::vector<std::string> Items =
      Version == TNDocVersion::NDoc13
          ? std::vector<std::string>{"JavaDoc", "LaTeX", "LinearHtml", "MSDN", "MSDN 2003", "XML", "VS.NET 2003",
                                     Unspecified}
          : std::vector<std::string>{"HTML Help 2", "JavaDoc", "LaTeX", "LinearHtml", "MSDN", "XML", Unspecified};
  cbDocumenter.Items().AddStrings(Items);
  cbDocumenter.SetText(cbDocumenter.Items().IndexOf(Chosen) >= 0 ? Chosen : Unspecified);
  PopulateVLE();
}
