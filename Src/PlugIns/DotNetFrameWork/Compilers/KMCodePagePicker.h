#pragma once
// The code-page picker: a modal list of the code pages the system supports.

#include "Vcl.h"

class TCodePageForm : public TForm {
public:
  explicit TCodePageForm(TComponent* AOwner = nullptr);
  ~TCodePageForm() override;

  // The number of the selected line (0 when it does not start with one).
  int GetCodePage() const;

  void FormCreate(TObject& Sender);
  void Button1Click(TObject& Sender);
  void FormKeyPress(TObject& Sender, char& Key);

  TLabel Label1{this, "Label1"};
  TListBox ListBox1{this, "ListBox1"};
  TButton Button1{this, "Button1"};
  TButton Button2{this, "Button2"};
};

// Shows the picker; on OK, CodePage takes the chosen number and the answer is true.
bool PickCodePage(int& CodePage);
