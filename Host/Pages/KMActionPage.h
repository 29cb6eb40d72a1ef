#pragma once
// The page bases. A property page is a class with its controls (each named
// as its component name) and one binding table; ReadActionData and
// WriteActionData walk the table in row order. What a page does beyond its
// bindings (captions, validation, buttons) it writes itself.
//
//   class TCopyFrame : public TKMActionPage<TCopyAction>, public IPropertyPageValidation {
//   public:
//     TCopyFrame() {
//       Bindings({
//           Bind(edtSource, &TCopyAction::FSource),
//           Bind(chkOverwrite, &TCopyAction::FOverwrite),
//           BindRadios(&TCopyAction::FMode, {{rbCopy, cmCopy}, {rbMove, cmMove}}),
//           BindIndex(cbLevel, &TCopyAction::FLevel),
//       });
//       EnableWith(chkOverwrite, {&pnlBackup});
//       BrowseButton(edtSource, {"All Files (*.*)|*.*"});
//     }
//     std::string PageName() const override { return "Copy"; }
//     bool Validate() override { return !edtSource.Text().empty() || Refuse("Source is required."); }
//
//     TButtonEdit edtSource{this, "edtSource"};
//     ...
//   };
//
// The kinds of rows are in KMPageBindings.h; a row with a rule of its own is
// {[this](TCopyAction& A) { ... read ... }, [this](TCopyAction& A) { ... write ... }}.
// A page class derived from another page adds its own rows in its
// constructor; they follow the base page's rows, so the base page reads and
// writes first. A page that must prepare before its rows are read (list the
// project's file sets, say) overrides ReadActionData and calls the inherited
// one after.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "KMAction.h"
#include "KMOptions.h"
#include "KMPageBindings.h"
#include "KMPages.h"
#include "RtlException.h"
#include "Vcl.h"

// The file browser of an edit: {"Text Files (*.txt)|*.txt"}, or
// TKMFileBrowse(Filter, Title).WithDefaultExt(".iso").AsTyped().
struct TKMFileBrowse {
  TKMFileBrowse(std::string AFilter, std::string ATitle = "Select File")
      : Filter(std::move(AFilter)), Title(std::move(ATitle)) {}
  TKMFileBrowse& WithDefaultExt(std::string Value) {
    DefaultExt = std::move(Value);
    return *this;
  }
  TKMFileBrowse& WithHelpContext(int Value) {
    HelpContext = Value;
    return *this;
  }
  // Start at the edit's text as it stands, not expanded.
  TKMFileBrowse& AsTyped() {
    Expand = false;
    return *this;
  }

  std::string Filter;
  std::string Title;
  std::string DefaultExt;
  int HelpContext = 0;
  // Start at the edit's text expanded through the action (the empty text
  // when it does not expand).
  bool Expand = true;
};

// The "&Add" and "&Delete" commands of a page's name/value grid, each with
// its button (add: image 1, delete: image 0), enabled by the idle rule.
//   TKMValueListCommands Commands{*this, veProperties};
struct TKMValueListCommands {
  TKMValueListCommands(TWinControl& Page, TFixedValueListEditor& Grid);

  TActionList ActionList1;
  TAction actAddVariable{&ActionList1, "actAddVariable"};
  TAction actDeleteVariable{&ActionList1, "actDeleteVariable"};
  TButton btnAdd;
  TButton btnDelete;
};

// What property pages and option pages share: enabling rules, refusals and
// browsing. Every browse of a page runs through the browse functions below:
// the host's file and folder browsers, or a dialog of the page's own.
class TKMPageFrame : public TFrame {
public:
  explicit TKMPageFrame(TComponent* AOwner = nullptr) : TFrame(AOwner) {}

protected:
  // Controls enabled exactly while Box (or Radio) is checked; a container
  // passes its state on to the controls inside it. The rules are applied
  // after every read and on every click of a control that has a rule (so
  // give every radio button of a group its rule; set a control's own
  // OnClick before its rule).
  void EnableWith(TCheckBox& Box, std::initializer_list<TControl*> Controls);
  void EnableWith(TRadioButton& Radio, std::initializer_list<TControl*> Controls);
  // Controls enabled exactly while Condition holds, checked again after
  // every read and on every click of Trigger (and every change, for an
  // edit or combo box): EnableWhen(cbVersion, [this] { return cbVersion.ItemIndex() > 1; }, {&cmbMaxCPUs}).
  void EnableWhen(TControl& Trigger, std::function<bool()> Condition, std::initializer_list<TControl*> Controls);
  void UpdateEnabled();

  // Shows Message in an error box with an OK button; answers false.
  static bool Refuse(const std::string& Message);

  // The action that expands an edit's text for a browse; null on an option page.
  virtual IKMAction* BrowseAction() const { return nullptr; }
  // The edit's text expanded through the browse action; the empty text when
  // it does not expand, the text itself when there is no action.
  std::string ExpandedText(const TCustomEdit& Edit) const;
  // The host's file browser starting at File; on true File is the chosen file.
  bool ChooseFile(std::string& File, const TKMFileBrowse& Browse);
  // The host's folder browser starting at Folder; on true Folder is the chosen folder.
  bool ChooseFolder(std::string& Folder, const std::string& Title = "Select Directory");
  // The host's file browser for the edit; a chosen file replaces its text.
  bool BrowseFile(TCustomEdit& Edit, const TKMFileBrowse& Browse);
  // The host's folder browser, starting at the expanded text.
  bool BrowseFolder(TCustomEdit& Edit, const std::string& Title = "Select Directory");
  // The edit's button runs BrowseFile or BrowseFolder.
  void BrowseButton(TButtonEdit& Edit, TKMFileBrowse Browse);
  void FolderButton(TButtonEdit& Edit, std::string Title = "Select Directory");
  // The page's own dialog (with Filter, when given), starting at the
  // expanded text; a chosen file replaces the text.
  bool Browse(TCustomEdit& Edit, TOpenDialog& Dialog, const std::string& Filter = {});
  // The page's own dialog starting at Start (file name and its folder); a
  // chosen file replaces the edit's text.
  static bool BrowseFrom(TCustomEdit& Edit, TOpenDialog& Dialog, const std::string& Start);

private:
  struct TRule {
    std::function<bool()> Condition;
    std::vector<TControl*> Controls;
  };
  void AddRule(std::initializer_list<TNotifyEvent*> Triggers, std::function<bool()> Condition,
               std::initializer_list<TControl*> Controls);
  std::vector<TRule> FRules;
};

// The browse of TKMPageFrame::BrowseFile for a dialog that a page opens:
// the host's file browser starting at the edit's text expanded through
// Action (as typed with Browse.AsTyped(), or when Action is null).
bool KMBrowseFile(IKMAction* Action, TCustomEdit& Edit, const TKMFileBrowse& Browse);

// A property page: keeps the action it reads and walks its binding table.
class TKMPage : public TKMPageFrame, public IPropertyPage {
public:
  using TKMPageFrame::TKMPageFrame;
  // Keeps the action, reads every row in table order, applies the enabling rules.
  void ReadActionData(IKMAction& Action) override;
  // Writes every row in table order.
  void WriteActionData(IKMAction& Action) override;

protected:
  void AddBindings(std::initializer_list<TKMBinding<IKMAction>> Rows);
  IKMAction* BrowseAction() const override { return FAction; }

  // The action last read; null before the first read.
  IKMAction* FAction = nullptr;

private:
  std::vector<TKMBinding<IKMAction>> FBindings;
};

// A property page of TAction, on TBase (TKMPage, or a page class that
// derives from it): Action() is the action as its class, and the binding
// table takes rows of TAction's fields.
template <class TAction, class TBase = TKMPage> class TKMActionPage : public TBase {
public:
  // The action last read, as its class.
  TAction& Action() const {
    if (!this->FAction) throw Exception("The page has not read an action");
    return dynamic_cast<TAction&>(this->FAction->AsAction());
  }

protected:
  // Appends rows to the page's table.
  void Bindings(std::initializer_list<TKMBinding<TAction>> Rows) {
    for (const TKMBinding<TAction>& Row : Rows) {
      auto Typed = [](IKMAction& A) -> TAction& { return dynamic_cast<TAction&>(A.AsAction()); };
      TKMBinding<IKMAction> Erased;
      if (Row.Read) Erased.Read = [Read = Row.Read, Typed](IKMAction& A) { Read(Typed(A)); };
      if (Row.Write) Erased.Write = [Write = Row.Write, Typed](IKMAction& A) { Write(Typed(A)); };
      this->AddBindings({Erased});
    }
  }
};

// An option page of TOptions: ReadOptions and WriteOptions walk the binding
// table as a property page's read and write do.
template <class TOptions> class TKMOptionPage : public TKMPageFrame, public IKMOptionPage {
public:
  void ReadOptions(TKMOptionsObject& AOptions) override {
    FOptions = &dynamic_cast<TOptions&>(AOptions);
    for (const auto& Row : FBindings)
      if (Row.Read) Row.Read(*FOptions);
    UpdateEnabled();
  }
  void WriteOptions(TKMOptionsObject& AOptions) override {
    auto& Typed = dynamic_cast<TOptions&>(AOptions);
    for (const auto& Row : FBindings)
      if (Row.Write) Row.Write(Typed);
  }
  // The option object last read.
  TOptions& Options() const {
    if (!FOptions) throw Exception("The page has not read its options");
    return *FOptions;
  }

protected:
  void Bindings(std::initializer_list<TKMBinding<TOptions>> Rows) { FBindings.insert(FBindings.end(), Rows); }

private:
  TOptions* FOptions = nullptr;
  std::vector<TKMBinding<TOptions>> FBindings;
};
