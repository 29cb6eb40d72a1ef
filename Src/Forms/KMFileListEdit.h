#pragma once
// A form that collects file names into a text list, one a line. There is
// no wrapper function: the caller sets Title, fills and reads txtFiles's
// lines and shows the form itself.

#include <string>

#include "Vcl.h"

class IStringExpand;

class TFileListEditor : public TForm {
public:
  explicit TFileListEditor(TComponent* AOwner = nullptr);
  // CreateEx: hints expand through AExpander.
  TFileListEditor(TComponent* AOwner, IStringExpand* AExpander);

  const std::string& Title() const { return Caption(); }
  void SetTitle(const std::string& Value) { SetCaption(Value); }

  // The application's hint event, as the path editor answers it; the form
  // does not connect it: a caller that wants expanded hints does.
  void ApplicationEventsShowHint(std::string& HintStr, bool& CanShow, THintInfo& HintInfo);

  TButtonEdit txtAddFiles{this, "txtAddFiles"};
  TMemo txtFiles{this, "txtFiles"};
  TButton btnOK{this, "btnOK"};
  TButton btnCancel{this, "btnCancel"};
  TButton btnHelp{this, "btnHelp"};
  TOpenDialog AgOpenDialog1{this, "AgOpenDialog1"};

private:
  IStringExpand* FExpander = nullptr;
};
