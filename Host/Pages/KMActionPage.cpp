#include "KMActionPage.h"

#include "KMCipher.h"
#include "KMUIFunctions.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

// ---------------------------------------------------------------- bindings

std::string KMEncipher(const std::string& Value) { return EncryptString(Value); }
std::string KMDecipher(const std::string& Value) { return DecryptString(Value); }

int KMIndexOfText(const TComboBox& Combo, const std::string& Text, TKMTextMatch Match) {
  for (int I = 0; I < Combo.Items().Count(); ++I)
    if (Match == tmIgnoreCase ? SameText(Combo.Items()[I], Text) : Combo.Items()[I] == Text) return I;
  return -1;
}

void SelectStoredName(TComboBox& Combo, const std::string& Name, const std::string& MissingHint, int Fallback) {
  Combo.SetHint({});
  int Index = KMIndexOfText(Combo, Name, tmExactCase);
  if (Index < 0 && !Name.empty() && !MissingHint.empty()) {
    Index = Combo.Items().Add(Name);
    Combo.SetHint(MissingHint);
  }
  if (Index < 0 && Fallback < Combo.Items().Count()) Index = Fallback;
  Combo.SetItemIndex(Index);
}

std::vector<std::string> KMGridLines(const TFixedValueListEditor& Grid) {
  std::vector<std::string> Lines;
  for (int I = 0; I < Grid.Strings().Count(); ++I)
    if (!Trim(Grid.Keys(I + 1)).empty()) Lines.push_back(Grid.Strings()[I]);
  return Lines;
}

const char* const KMUndecipherableHint =
    "The stored password cannot be deciphered with the current key; it is kept until a new one is typed";

TKMPasswordState KMReadPassword(TPasswordEdit& Edit, const std::function<std::string()>& Password) {
  TKMPasswordState State;
  Edit.SetHint({});
  try {
    State.Password = Password();
    State.Read = true;
  } catch (const EKMCipherError&) {
    Edit.SetHint(KMUndecipherableHint);
  }
  Edit.SetText(State.Password);
  Edit.SetModified(false);
  return State;
}

bool KMPasswordKept(const TPasswordEdit& Edit, const TKMPasswordState& State) {
  return State.Read ? Edit.Text() == State.Password : !Edit.Modified();
}

TKMValueListCommands::TKMValueListCommands(TWinControl& Page, TFixedValueListEditor& Grid)
    : ActionList1(&Page, "ActionList1"), btnAdd(&Page, "btnAdd"), btnDelete(&Page, "btnDelete") {
  BindValueListEditing(Grid, ActionList1, actAddVariable, actDeleteVariable);
  btnAdd.SetAction(&actAddVariable);
  btnDelete.SetAction(&actDeleteVariable);
}

// ------------------------------------------------------------- page frame

namespace {
void SetEnabledWithin(TControl& Control, bool Enabled) {
  Control.SetEnabled(Enabled);
  if (auto* Container = dynamic_cast<TWinControl*>(&Control))
    for (int I = 0; I < Container->ControlCount(); ++I) SetEnabledWithin(*Container->Controls(I), Enabled);
}

// Text expanded through Action; the empty text when it does not expand.
std::string Expanded(IKMAction* Action, const std::string& Text) {
  if (!Action) return Text;
  try {
    return Action->ExpandExpression(Text, false);
  } catch (const std::exception&) {
    return {};
  }
}
} // namespace

void TKMPageFrame::AddRule(std::initializer_list<TNotifyEvent*> Triggers, std::function<bool()> Condition,
                           std::initializer_list<TControl*> Controls) {
  FRules.push_back({std::move(Condition), Controls});
  for (TNotifyEvent* Trigger : Triggers)
    *Trigger = [this, Previous = *Trigger](TObject& Sender) {
      if (Previous) Previous(Sender);
      UpdateEnabled();
    };
}

void TKMPageFrame::EnableWith(TCheckBox& Box, std::initializer_list<TControl*> Controls) {
  AddRule({&Box.OnClick}, [&Box] { return Box.Checked(); }, Controls);
}

void TKMPageFrame::EnableWith(TRadioButton& Radio, std::initializer_list<TControl*> Controls) {
  AddRule({&Radio.OnClick}, [&Radio] { return Radio.Checked(); }, Controls);
}

void TKMPageFrame::EnableWhen(TControl& Trigger, std::function<bool()> Condition,
                              std::initializer_list<TControl*> Controls) {
  TNotifyEvent* Change = nullptr;
  if (auto* Combo = dynamic_cast<TComboBox*>(&Trigger)) Change = &Combo->OnChange;
  if (auto* Edit = dynamic_cast<TCustomEdit*>(&Trigger)) Change = &Edit->OnChange;
  if (Change)
    AddRule({&Trigger.OnClick, Change}, std::move(Condition), Controls);
  else
    AddRule({&Trigger.OnClick}, std::move(Condition), Controls);
}

void TKMPageFrame::UpdateEnabled() {
  for (const TRule& Rule : FRules) {
    const bool Enabled = Rule.Condition();
    for (TControl* Control : Rule.Controls) SetEnabledWithin(*Control, Enabled);
  }
}

bool TKMPageFrame::Refuse(const std::string& Message) {
  MessageDlg(Message, mtError, {mbOK}, 0);
  return false;
}

std::string TKMPageFrame::ExpandedText(const TCustomEdit& Edit) const { return Expanded(BrowseAction(), Edit.Text()); }

bool TKMPageFrame::ChooseFile(std::string& File, const TKMFileBrowse& Browse) {
  return TUIFunctions::ActionBrowseForFile(BrowseAction(), File, Browse.Filter, Browse.Title, Browse.DefaultExt, 0,
                                           Browse.HelpContext);
}

bool TKMPageFrame::ChooseFolder(std::string& Folder, const std::string& Title) {
  return TUIFunctions::ActionBrowseForDirectory(BrowseAction(), Folder, Title);
}

bool TKMPageFrame::BrowseFile(TCustomEdit& Edit, const TKMFileBrowse& Browse) {
  return KMBrowseFile(BrowseAction(), Edit, Browse);
}

bool TKMPageFrame::BrowseFolder(TCustomEdit& Edit, const std::string& Title) {
  std::string Folder = ExpandedText(Edit);
  if (!ChooseFolder(Folder, Title)) return false;
  Edit.SetText(Folder);
  return true;
}

void TKMPageFrame::BrowseButton(TButtonEdit& Edit, TKMFileBrowse Browse) {
  Edit.OnButtonClick = [this, &Edit, Browse = std::move(Browse)](TObject&) { BrowseFile(Edit, Browse); };
}

void TKMPageFrame::FolderButton(TButtonEdit& Edit, std::string Title) {
  Edit.OnButtonClick = [this, &Edit, Title = std::move(Title)](TObject&) { BrowseFolder(Edit, Title); };
}

bool TKMPageFrame::Browse(TCustomEdit& Edit, TOpenDialog& Dialog, const std::string& Filter) {
  if (!Filter.empty()) Dialog.SetFilter(Filter);
  return BrowseFrom(Edit, Dialog, ExpandedText(Edit));
}

bool TKMPageFrame::BrowseFrom(TCustomEdit& Edit, TOpenDialog& Dialog, const std::string& Start) {
  Dialog.SetFileName(Start);
  if (const std::string Folder = ExtractFileDir(Start); !Folder.empty()) Dialog.SetInitialDir(Folder);
  if (!Dialog.Execute()) return false;
  Edit.SetText(Dialog.FileName());
  return true;
}

bool KMBrowseFile(IKMAction* Action, TCustomEdit& Edit, const TKMFileBrowse& Browse) {
  std::string File = Browse.Expand ? Expanded(Action, Edit.Text()) : Edit.Text();
  if (!TUIFunctions::ActionBrowseForFile(Action, File, Browse.Filter, Browse.Title, Browse.DefaultExt, 0,
                                         Browse.HelpContext))
    return false;
  Edit.SetText(File);
  return true;
}

// ------------------------------------------------------------------- page

void TKMPage::ReadActionData(IKMAction& Action) {
  FAction = &Action;
  for (const auto& Row : FBindings)
    if (Row.Read) Row.Read(Action);
  UpdateEnabled();
}

void TKMPage::WriteActionData(IKMAction& Action) {
  for (const auto& Row : FBindings)
    if (Row.Write) Row.Write(Action);
}

void TKMPage::AddBindings(std::initializer_list<TKMBinding<IKMAction>> Rows) {
  FBindings.insert(FBindings.end(), Rows);
}
