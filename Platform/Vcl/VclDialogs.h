#pragma once
// Common dialogs, message boxes and input queries, answered by the handlers
// of VclModal.h: install one with SetModalHandler<TOpenDialog>,
// SetModalHandler<TMessageDlgRequest>, and so on.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RtlStringList.h"
#include "RtlStrings.h"
#include "VclClasses.h"

// ------------------------------------------------------------ file dialogs

// Open-dialog options: a set of these bits.
using TOpenOptions = unsigned;
inline constexpr TOpenOptions ofReadOnly = 1u << 0;
inline constexpr TOpenOptions ofOverwritePrompt = 1u << 1;
inline constexpr TOpenOptions ofHideReadOnly = 1u << 2;
inline constexpr TOpenOptions ofNoChangeDir = 1u << 3;
inline constexpr TOpenOptions ofNoValidate = 1u << 8;
inline constexpr TOpenOptions ofAllowMultiSelect = 1u << 9;
inline constexpr TOpenOptions ofPathMustExist = 1u << 11;
inline constexpr TOpenOptions ofFileMustExist = 1u << 12;
inline constexpr TOpenOptions ofEnableSizing = 1u << 21;

class TOpenDialog : public TComponent {
public:
  explicit TOpenDialog(TComponent* AOwner = nullptr, const std::string& AName = {});

  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& Value) { FFileName = Value; }
  // The chosen files (several with ofAllowMultiSelect).
  TStrings& Files() { return FFiles; }
  const TStrings& Files() const { return FFiles; }
  // "Caption|mask;mask|Caption|mask" pairs.
  const std::string& Filter() const { return FFilter; }
  void SetFilter(const std::string& Value) { FFilter = Value; }
  // 1-based index of the chosen filter pair.
  int FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int Value) { FFilterIndex = Value; }
  const std::string& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const std::string& Value) { FInitialDir = Value; }
  const std::string& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const std::string& Value) { FDefaultExt = Value; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }
  TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions Value) { FOptions = Value; }

  // The filter's captions and masks, in pairs.
  std::vector<std::pair<std::string, std::string>> FilterPairs() const;

  // Runs the dialog: true when the handler (the user) chose. A chosen name
  // without an extension gets DefaultExt; FileName and Files agree
  // afterwards (FileName is the first of Files).
  bool Execute();

private:
  std::string FFileName;
  TStringList FFiles;
  std::string FFilter;
  int FFilterIndex = 1;
  std::string FInitialDir;
  std::string FDefaultExt;
  std::string FTitle;
  TOpenOptions FOptions = ofHideReadOnly | ofEnableSizing;
};

class TSaveDialog : public TOpenDialog {
public:
  using TOpenDialog::TOpenDialog;
};

// A folder browser: Directory in and out.
class TBrowseFolderDialog : public TComponent {
public:
  explicit TBrowseFolderDialog(TComponent* AOwner = nullptr, const std::string& AName = {});

  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }
  const std::string& Root() const { return FRoot; }
  void SetRoot(const std::string& Value) { FRoot = Value; }
  const std::string& Directory() const { return FDirectory; }
  void SetDirectory(const std::string& Value) { FDirectory = Value; }

  // True when the handler (the user) chose a folder.
  bool Execute();

private:
  std::string FTitle;
  std::string FCaption;
  std::string FRoot;
  std::string FDirectory;
};

// The folder-selection routine: Directory in (start) and out (chosen, on true).
bool SelectDirectory(const std::string& Caption, const std::string& Root, std::string& Directory);

// ------------------------------------------------------------ message boxes

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbHelp };

class TMsgDlgButtons {
public:
  TMsgDlgButtons() = default;
  TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> Buttons);
  bool Contains(TMsgDlgBtn Button) const { return (FBits & (1u << Button)) != 0; }
  bool Empty() const { return FBits == 0; }

private:
  unsigned FBits = 0;
};

// The modal result a button gives (mbHelp gives none).
TModalResult ModalResultOf(TMsgDlgBtn Button);

// What a message box shows; a handler answers with the modal result of the
// button it presses (a handler returning nothing presses the default one).
class TMessageDlgRequest : public TObject {
public:
  std::string Msg;
  TMsgDlgType DlgType = mtCustom;
  TMsgDlgButtons Buttons;
  int HelpCtx = 0;
  // OK when offered, else Yes, else the first button offered.
  TModalResult DefaultResult() const;
  bool Offers(TModalResult Result) const;
};

// Shows a message box; answers the modal result of the pressed button
// (mrCancel when no handler is installed). Raises EVclError when a handler
// answers with a button the box does not offer.
TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx);
// A message box with an OK button.
void ShowMessage(const std::string& Msg);
template <typename... TArgs> void ShowMessageFmt(std::string_view Fmt, const TArgs&... Args) {
  ShowMessage(Format(Fmt, Args...));
}

// ------------------------------------------------------------- input query

// What an input query asks; a handler sets Value and answers true (OK).
class TInputQueryRequest : public TObject {
public:
  std::string Caption;
  std::string Prompt;
  std::string Value;
};

// Asks for a text; on OK Value takes the answer and the result is true.
bool InputQuery(const std::string& ACaption, const std::string& APrompt, std::string& Value);
