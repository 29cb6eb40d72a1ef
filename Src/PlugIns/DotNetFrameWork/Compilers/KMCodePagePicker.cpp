#include "KMCodePagePicker.h"

#include "KMCodePages.h"
#include "KMHostUtils.h"
#include "RtlStrings.h"

namespace {
// The latest picker created; the enumeration adds its lines through it.
TCodePageForm* CodePageForm = nullptr;

bool AddCodePage(const std::string& CodePage) {
  const int Number = StrToIntDef(CodePage, 0);
  CodePageForm->ListBox1.Items().Add(std::to_string(Number) + " - " + TUnicodeUtils::CodePageToString(Number));
  return true;
}
} // namespace

TCodePageForm::TCodePageForm(TComponent* AOwner) : TForm(AOwner) {
  CodePageForm = this;
  SetCaption("Choose a Code page");
  SetKeyPreview(true);
  Label1.SetCaption("Available code pages");
  Button1.SetCaption("OK");
  Button1.SetModalResult(mrOk);
  Button1.SetDefault(true);
  Button2.SetCaption("Cancel");
  Button2.SetModalResult(mrCancel);
  OnCreate = [this](TObject& Sender) { FormCreate(Sender); };
  Button1.OnClick = [this](TObject& Sender) { Button1Click(Sender); };
  OnKeyPress = [this](TObject& Sender, char& Key) { FormKeyPress(Sender, Key); };
}

TCodePageForm::~TCodePageForm() {
  if (CodePageForm == this) CodePageForm = nullptr;
}

void TCodePageForm::FormCreate(TObject&) {
  ListBox1.Items().Clear();
  if (!EnumSystemCodePagesW(AddCodePage, CP_SUPPORTED))
    ShowMessage("Unable to retrieve code pages : " + SysErrorMessage(GetLastError()));
}

void TCodePageForm::Button1Click(TObject&) {
  if (ListBox1.ItemIndex() >= 0) return;
  MessageDlg("Please select a code page.", mtError, {mbOK}, 0);
  SetModalResult(mrNone);
}

void TCodePageForm::FormKeyPress(TObject&, char& Key) {
  if (Key == static_cast<char>(VK_ESCAPE)) SetModalResult(mrCancel);
}

int TCodePageForm::GetCodePage() const {
  if (ListBox1.ItemIndex() < 0) return 0;
  const std::string Line = ListBox1.Items()[ListBox1.ItemIndex()];
  const size_t Blank = Line.find(' ');
  return StrToIntDef(Blank == std::string::npos ? Line : Line.substr(0, Blank), 0);
}

bool PickCodePage(int& CodePage) {
  auto Form = CreateForm<TCodePageForm>(nullptr);
  if (Form->ShowModal() != mrOk) return false;
  CodePage = Form->GetCodePage();
  return true;
}
