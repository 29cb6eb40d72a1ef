#include "KMPageHost.h"

#include "KMAction.h"
#include "KMServices.h"

namespace {

// Puts a page on its editor: the editor owns it and is its parent.
void PlacePage(TForm& Editor, TControl* Control, const std::string& ClassName) {
  if (!Control) return;
  Editor.InsertComponent(*Control);
  if (Control->Name().empty()) Control->SetName(ClassName);
  Control->SetParent(&Editor);
}

void SetUpButtons(TButton& Ok, TButton& Cancel) {
  Ok.SetCaption("OK");
  Ok.SetModalResult(mrOk);
  Ok.SetDefault(true);
  Cancel.SetCaption("Cancel");
  Cancel.SetModalResult(mrCancel);
  Cancel.SetCancel(true);
}

}  // namespace

// -------------------------------------------------------------- TKMPageEditor

TKMPageEditor::TKMPageEditor(IKMAction& Action)
    : TKMPageEditor(Action, ActionService().PagesOf(Action.AsAction().ClassName())) {}

TKMPageEditor::TKMPageEditor(IKMAction& Action, const std::vector<TKMPageClass>& Pages)
    : TForm(nullptr), FAction(Action), FPreviousSource(TVariableCombo::VariableSource()) {
  SetCaption(Action.GetActionName());
  SetUpButtons(btnOK, btnCancel);
  btnOK.OnClick = [this](TObject&) {
    if (!ValidatePages()) SetModalResult(mrNone);
  };
  // Variable combo boxes on the pages list this action's variables.
  TVariableCombo::SetVariableSource([&Action] { return Action.GetVariableNames(); });
  for (const TKMPageClass& Class : Pages) {
    std::unique_ptr<IPropertyPage> Page = Class.Create();
    PlacePage(*this, dynamic_cast<TControl*>(Page.get()), Class.ClassName);
    FPages.push_back(std::move(Page));
  }
  AfterConstruction();
}

TKMPageEditor::~TKMPageEditor() {
  FPages.clear();
  TVariableCombo::SetVariableSource(FPreviousSource);
}

IPropertyPage* TKMPageEditor::GetPage(int Index) {
  if (Index < 0 || Index >= GetPageCount()) return nullptr;
  return FPages[static_cast<size_t>(Index)].get();
}

void TKMPageEditor::ReadPages() {
  for (auto& Page : FPages) Page->ReadActionData(FAction);
  FActivePage = -1;
  if (!FPages.empty()) SetActivePage(0);
}

void TKMPageEditor::SetActivePage(int Index) {
  if (Index < 0 || Index >= GetPageCount()) throw EVclError("Page index out of bounds (" + std::to_string(Index) + ")");
  if (Index == FActivePage) return;
  if (FActivePage >= 0)
    if (auto* Old = dynamic_cast<IPropertyPageActivate*>(GetPage(FActivePage))) Old->OnPageDeActivate();
  FActivePage = Index;
  for (int I = 0; I < GetPageCount(); ++I)
    if (auto* Control = dynamic_cast<TControl*>(GetPage(I))) Control->SetVisible(I == Index);
  if (auto* New = dynamic_cast<IPropertyPageActivate*>(GetPage(Index))) New->OnPageActivate();
}

bool TKMPageEditor::ValidatePages() {
  for (int I = 0; I < GetPageCount(); ++I)
    if (auto* Validation = dynamic_cast<IPropertyPageValidation*>(GetPage(I)))
      if (!Validation->Validate()) {
        SetActivePage(I);
        return false;
      }
  return true;
}

void TKMPageEditor::WritePages() {
  for (auto& Page : FPages) Page->WriteActionData(FAction);
}

bool TKMPageEditor::Accept() {
  if (!ValidatePages()) return false;
  WritePages();
  return true;
}

IPropertyPage* TKMPageEditor::PageHolding(TControl& Control) {
  for (TControl* C = &Control; C; C = C->Parent())
    if (auto* Page = dynamic_cast<IPropertyPage*>(C)) return Page;
  return nullptr;
}

std::string TKMPageEditor::HintFor(TControl& Control) {
  std::string Hint = Application().ShowHintFor(Control).HintStr;
  if (auto* GetHint = dynamic_cast<IPropertyPageGetHint*>(PageHolding(Control))) GetHint->OnShowHint(Hint);
  return Hint;
}

TModalResult TKMPageEditor::Execute() {
  ReadPages();
  TModalResult Result = ShowModal();
  if (Result == mrOk) WritePages();
  return Result;
}

bool EditActionProperties(IKMAction& Action) {
  TKMPageEditor Editor(Action);
  return Editor.Execute() == mrOk;
}

// ----------------------------------------------------------- TKMOptionsEditor

namespace {

std::vector<TKMOptionPageClass> RegisteredOptionPages(const TKMOptionsObject& Options) {
  for (const auto& Registration : OptionsService().Registrations())
    if (Registration->Instance.get() == &Options) return Registration->Pages;
  return {};
}

}  // namespace

TKMOptionsEditor::TKMOptionsEditor(TKMOptionsObject& Options)
    : TKMOptionsEditor(Options, RegisteredOptionPages(Options)) {}

TKMOptionsEditor::TKMOptionsEditor(TKMOptionsObject& Options, const std::vector<TKMOptionPageClass>& Pages)
    : TForm(nullptr), FOptions(Options) {
  SetCaption("Options");
  SetUpButtons(btnOK, btnCancel);
  for (const TKMOptionPageClass& Class : Pages) {
    std::unique_ptr<IKMOptionPage> Page = Class.Create();
    PlacePage(*this, dynamic_cast<TControl*>(Page.get()), Class.ClassName);
    FPages.push_back(std::move(Page));
  }
  AfterConstruction();
}

TKMOptionsEditor::~TKMOptionsEditor() { FPages.clear(); }

IKMOptionPage& TKMOptionsEditor::Page(int Index) const {
  if (Index < 0 || Index >= PageCount()) throw EVclError("Page index out of bounds (" + std::to_string(Index) + ")");
  return *FPages[static_cast<size_t>(Index)];
}

void TKMOptionsEditor::ReadPages() {
  if (!FInitialised)
    for (auto& Page : FPages) Page->InitPage(this);
  FInitialised = true;
  for (auto& Page : FPages) Page->ReadOptions(FOptions);
  if (!FPages.empty()) SetActivePage(0);
}

void TKMOptionsEditor::SetActivePage(int Index) {
  IKMOptionPage& Shown = Page(Index);
  for (int I = 0; I < PageCount(); ++I)
    if (auto* Control = dynamic_cast<TControl*>(&Page(I))) Control->SetVisible(I == Index);
  Shown.OnPageActivate();
}

void TKMOptionsEditor::WritePages() {
  for (auto& Page : FPages) Page->WriteOptions(FOptions);
}

TModalResult TKMOptionsEditor::Execute() {
  ReadPages();
  TModalResult Result = ShowModal();
  if (Result == mrOk) WritePages();
  return Result;
}
