/*
 * Runs dialogs and message boxes by handing a request object to TModalHandlers::Run and
 * interpreting the optional modal result that comes back. The handler works on the object itself,
 * so chosen files, folders or text are read from it afterwards. An absent answer counts as a
 * cancel, while mrNone counts as acceptance or, for a message box, as its default button. The
 * caller's in/out strings are written only after acceptance.
 */
#include "VclDialogs.h"

#include "RtlPaths.h"
#include "VclModal.h"

namespace {

// A handler's answer to a dialog: nothing returned counts as OK.
bool Accepted(const std::optional<int>& Answer) { return Answer && (*Answer == mrOk || *Answer == mrNone); }

// Adds the default extension to a name that has none. Only the part after the last dot of
// DefaultExt is used, so "txt", ".txt" and "*.txt" each turn "notes" into "notes.txt". A wildcard
// such as "*.*" leaves "*", which is no usable extension, and the name stays as it is.
std::string WithDefaultExt(const std::string& FileName, const std::string& DefaultExt) {
  if (FileName.empty() || !ExtractFileExt(FileName).empty()) return FileName;
  size_t Dot = DefaultExt.find_last_of('.');
  std::string Ext = Dot == std::string::npos ? DefaultExt : DefaultExt.substr(Dot + 1);
  if (Ext.empty() || Ext.find_first_of("*?") != std::string::npos) return FileName;
  return FileName + "." + Ext;
}

}  // namespace

// --------------------------------------------------------------- TOpenDialog

TOpenDialog::TOpenDialog(TComponent* AOwner, const std::string& AName) : TComponent(AOwner, AName) {}

std::vector<std::pair<std::string, std::string>> TOpenDialog::FilterPairs() const {
  std::vector<std::pair<std::string, std::string>> Pairs;
  std::vector<std::string> Parts;
  size_t Start = 0;
  // Start may equal the length, so a trailing bar still yields an empty last part: "Text|" gives
  // the pair "Text" and an empty mask.
  while (Start <= FFilter.size() && !FFilter.empty()) {
    size_t Bar = FFilter.find('|', Start);
    Parts.push_back(FFilter.substr(Start, Bar == std::string::npos ? std::string::npos : Bar - Start));
    if (Bar == std::string::npos) break;
    Start = Bar + 1;
  }
  // Stops before an unpaired last part, so "Text|*.txt|All" gives one pair and drops "All".
  for (size_t I = 0; I + 1 < Parts.size(); I += 2) Pairs.emplace_back(Parts[I], Parts[I + 1]);
  return Pairs;
}

bool TOpenDialog::Execute() {
  // Emptied before the handler runs, so that names from an earlier run cannot pass for this
  // answer.
  FFiles.Clear();
  std::string Before = FFileName;
  if (!Accepted(TModalHandlers::Run(*this))) {
    FFileName = Before;
    FFiles.Clear();
    return false;
  }
  // A handler may set just FileName, or leave the preset one; it then becomes the single entry.
  // When it fills Files, that list wins and FileName is overwritten from its first entry below.
  if (FFiles.Count() == 0 && !FFileName.empty()) FFiles.Add(FFileName);
  if (!(FOptions & ofAllowMultiSelect))
    while (FFiles.Count() > 1) FFiles.Delete(FFiles.Count() - 1);
  for (int I = 0; I < FFiles.Count(); ++I) FFiles.Put(I, WithDefaultExt(FFiles[I], FDefaultExt));
  if (FFiles.Count() == 0) return false;
  FFileName = FFiles[0];
  return true;
}

// ------------------------------------------------------- TBrowseFolderDialog

TBrowseFolderDialog::TBrowseFolderDialog(TComponent* AOwner, const std::string& AName) : TComponent(AOwner, AName) {}

bool TBrowseFolderDialog::Execute() {
  std::string Before = FDirectory;
  // Accepting with an empty directory counts as a cancel, and the previous directory is put back.
  if (Accepted(TModalHandlers::Run(*this)) && !FDirectory.empty()) return true;
  FDirectory = Before;
  return false;
}

bool SelectDirectory(const std::string& Caption, const std::string& Root, std::string& Directory) {
  TBrowseFolderDialog Dialog;
  Dialog.SetCaption(Caption);
  Dialog.SetTitle(Caption);
  Dialog.SetRoot(Root);
  Dialog.SetDirectory(Directory);
  if (!Dialog.Execute()) return false;
  Directory = Dialog.Directory();
  return true;
}

// ------------------------------------------------------------ message boxes

TMsgDlgButtons::TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> Buttons) {
  // Each button's enum value is its bit position: mbYes (0) and mbNo (1) together give 1 | 2 = 3.
  for (TMsgDlgBtn Button : Buttons) FBits |= 1u << Button;
}

TModalResult ModalResultOf(TMsgDlgBtn Button) {
  switch (Button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbHelp: return mrNone;
  }
  return mrNone;
}

TModalResult TMessageDlgRequest::DefaultResult() const {
  if (Buttons.Contains(mbOK)) return mrOk;
  if (Buttons.Contains(mbYes)) return mrYes;
  for (TMsgDlgBtn Button : {mbNo, mbCancel, mbAbort, mbRetry, mbIgnore})
    if (Buttons.Contains(Button)) return ModalResultOf(Button);
  return mrOk;
}

bool TMessageDlgRequest::Offers(TModalResult Result) const {
  // A box without buttons accepts mrOk, which matches the fallback of DefaultResult.
  if (Buttons.Empty()) return Result == mrOk;
  for (TMsgDlgBtn Button : {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore})
    if (Buttons.Contains(Button) && ModalResultOf(Button) == Result) return true;
  return false;
}

TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) {
  TMessageDlgRequest Request;
  Request.Msg = Msg;
  Request.DlgType = DlgType;
  Request.Buttons = Buttons;
  Request.HelpCtx = HelpCtx;
  std::optional<int> Answer = TModalHandlers::Run(Request);
  if (!Answer) return mrCancel;
  // The default replaces mrNone before the check below, because mrNone itself is not a result that
  // Offers accepts.
  TModalResult Result = *Answer == mrNone ? Request.DefaultResult() : *Answer;
  // Closing the box is always possible; any other answer must be one of its buttons.
  if (Result != mrCancel && !Request.Offers(Result))
    throw EVclError("The message box \"" + Msg + "\" has no button for the answer " + IntToStr(Result));
  return Result;
}

void ShowMessage(const std::string& Msg) { MessageDlg(Msg, mtCustom, {mbOK}, 0); }

// ------------------------------------------------------------- input query

bool InputQuery(const std::string& ACaption, const std::string& APrompt, std::string& Value) {
  TInputQueryRequest Request;
  Request.Caption = ACaption;
  Request.Prompt = APrompt;
  Request.Value = Value;
  if (!Accepted(TModalHandlers::Run(Request))) return false;
  Value = Request.Value;
  return true;
}
