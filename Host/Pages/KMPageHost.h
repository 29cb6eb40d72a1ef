#pragma once
// The host side of the page protocol: the designer's editor that shows an
// action's property pages, and the options dialog that shows an option
// object's pages. Tests drive both as a user would:
//
//   TKMPageDriver<TMyFrame> Driver(Action);      // created, ReadActionData
//   Driver.Page().edtFile.UserType("a.txt");
//   Driver.Page().btnBrowse.UserClick();
//   ASSERT_TRUE(Driver.Accept());                 // Validate, WriteActionData
//   EXPECT_EQ(Action.FFile, "a.txt");

#include <memory>
#include <string>
#include <vector>

#include "KMPages.h"
#include "Vcl.h"

class IKMAction;
class TKMOptionsObject;

// The editor of one action: its property pages in tab order on one form,
// with OK and Cancel. Each page is placed on the editor, which owns it and
// answers IPropertyPageOwner; variable combo boxes list the action's
// variables. Only the active page is visible, so a user (a User* call)
// reaches only its controls: SetActivePage switches tabs.
class TKMPageEditor : public TForm, public IPropertyPageOwner {
public:
  // The pages registered for the action's class (RegisterPropertyPages).
  explicit TKMPageEditor(IKMAction& Action);
  // The given page classes, in this order.
  TKMPageEditor(IKMAction& Action, const std::vector<TKMPageClass>& Pages);
  ~TKMPageEditor() override;

  IKMAction& Action() const { return FAction; }
  int GetPageCount() override { return static_cast<int>(FPages.size()); }
  IPropertyPage* GetPage(int Index) override;
  // The first page of class T; raises EVclError when there is none.
  template <class T> T& PageOf() {
    for (auto& Page : FPages)
      if (auto* Typed = dynamic_cast<T*>(Page.get())) return *Typed;
    throw EVclError("The editor has no page " + ClassNameOfType(typeid(T)));
  }

  // Reads the action into every page in tab order; the first page becomes active.
  void ReadPages();
  int ActivePageIndex() const { return FActivePage; }
  // Leaves the active page (OnPageDeActivate) and shows another (OnPageActivate).
  void SetActivePage(int Index);
  // Asks every page that validates, in tab order; at the first refusal that
  // page becomes active and the answer is false.
  bool ValidatePages();
  // Writes every page into the action, in tab order.
  void WritePages();
  // The user accepts: validates, then writes; false, with nothing written, on a refusal.
  bool Accept();
  // The hint a control shows: the application's hint events, then the
  // OnShowHint of the page that holds the control.
  std::string HintFor(TControl& Control);
  // Runs the editor as the designer does: reads, shows it modally (OK
  // validates, a refusal keeps it open), writes on OK.
  TModalResult Execute();

  TButton btnOK{this, "btnOK"};
  TButton btnCancel{this, "btnCancel"};

private:
  IPropertyPage* PageHolding(TControl& Control);
  IKMAction& FAction;
  TVariableSource FPreviousSource;
  std::vector<std::unique_ptr<IPropertyPage>> FPages;
  int FActivePage = -1;
};

// Opens the designer's editor of an action modally; true when the user
// accepted and the pages were written.
bool EditActionProperties(IKMAction& Action);

// One page class opened on an action, as a test drives it.
template <class T> class TKMPageDriver {
public:
  explicit TKMPageDriver(IKMAction& Action) : FEditor(Action, {PageClassOf<T>()}) { FEditor.ReadPages(); }
  T& Page() { return FEditor.template PageOf<T>(); }
  TKMPageEditor& Editor() { return FEditor; }
  // The user interface is idle: action lists update their actions.
  void Idle() { Application().Idle(); }
  bool Accept() { return FEditor.Accept(); }

private:
  TKMPageEditor FEditor;
};

// The options dialog's pages of one option object.
class TKMOptionsEditor : public TForm {
public:
  // The pages registered for the object (RegisterOptionPages).
  explicit TKMOptionsEditor(TKMOptionsObject& Options);
  TKMOptionsEditor(TKMOptionsObject& Options, const std::vector<TKMOptionPageClass>& Pages);
  ~TKMOptionsEditor() override;

  TKMOptionsObject& Options() const { return FOptions; }
  int PageCount() const { return static_cast<int>(FPages.size()); }
  IKMOptionPage& Page(int Index) const;
  template <class T> T& PageOf() {
    for (auto& Page : FPages)
      if (auto* Typed = dynamic_cast<T*>(Page.get())) return *Typed;
    throw EVclError("The options dialog has no page " + ClassNameOfType(typeid(T)));
  }

  // Initialises every page once, reads the options into each, activates the first.
  void ReadPages();
  void SetActivePage(int Index);
  // Writes every page into the option object (its setters mark it modified).
  void WritePages();
  // Runs the dialog modally; OK writes the pages.
  TModalResult Execute();

  TButton btnOK{this, "btnOK"};
  TButton btnCancel{this, "btnCancel"};

private:
  TKMOptionsObject& FOptions;
  std::vector<std::unique_ptr<IKMOptionPage>> FPages;
  bool FInitialised = false;
};
