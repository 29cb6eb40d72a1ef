#pragma once
// The host's user-interface functions: the file and folder browsers (pages
// reach them through the browse functions of TKMPageFrame) and the larger
// text editor. They run through the
// dialogs of the control layer, so a test answers them with a handler for
// TOpenDialog, TBrowseFolderDialog or TKMTextFieldEditor.

#include <string>

#include "Vcl.h"

class IKMAction;

class TUIFunctions {
public:
  // An open-file dialog titled Title with Filter, DefaultExt, Options and
  // HelpContext, starting at FileName (its folder and name). On true,
  // FileName is the chosen file. Action (may be null) is the dialog's parent.
  static bool ActionBrowseForFile(IKMAction* Action, std::string& FileName, const std::string& Filter,
                                  const std::string& Title, const std::string& DefaultExt = {},
                                  TOpenOptions Options = 0, int HelpContext = 0);
  // A folder browser titled Title starting at Directory. On true, Directory
  // is the chosen folder.
  static bool ActionBrowseForDirectory(IKMAction* Action, std::string& Directory, const std::string& Title);
};

// The host's larger text editor: a memo with OK and Cancel.
class TKMTextFieldEditor : public TForm {
public:
  TKMTextFieldEditor();
  // Shows the memo's text expanded through the action (the text itself when
  // there is no action or it does not expand).
  std::string ExpandedText() const;
  void SetAction(IKMAction* Action) { FAction = Action; }

  TMemo memText{this, "memText"};
  TButton btnOK{this, "btnOK"};
  TButton btnCancel{this, "btnCancel"};

private:
  IKMAction* FAction = nullptr;
};

// Opens the larger text editor on Text; on OK Text takes the edited text
// and the answer is true. Action (may be null) expands variables for display.
bool EditTextField(std::string& Text, IKMAction* Action = nullptr, const std::string& Caption = "Edit Text");
