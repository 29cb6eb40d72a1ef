#include "KMDotNetGACFrames.h"

#include "KMDotNetGACAction.h"
#include "KMDotNetInfo.h"

namespace {
const char* const RequiredReference = "Scheme, ID, and Description are all required for reference counting.";

bool Refuse(const std::string& Message) {
  MessageDlg(Message, mtError, {mbOK}, 0);
  return false;
}

TKMGACAction& GACAction(IKMAction& Action) { return dynamic_cast<TKMGACAction&>(Action.AsAction()); }
} // namespace

// ---------------------------------------------------------- shared part

TGACFrameBase::TGACFrameBase() {
  lblMain.SetCaption("Assembly");
  lblOptions.SetCaption("Options");
  lblScheme.SetCaption("Scheme :");
  lblID.SetCaption("ID :");
  lblDescription.SetCaption("Description :");
  chkRefCount.OnClick = [this](TObject&) { UpdateReferencePanel(); };
}

void TGACFrameBase::ReadOptions(const TKMGACAction& Action) {
  chkReinstall.SetChecked(Action.FForce);
  chkRefCount.SetChecked(Action.FReferenceCount);
  txtScheme.SetText(Action.FRefScheme);
  txtID.SetText(Action.FRefID);
  txtDescription.SetText(Action.FRefDescription);
  UpdateReferencePanel();
}

void TGACFrameBase::WriteOptions(TKMGACAction& Action) const {
  Action.FForce = chkReinstall.Checked();
  Action.FReferenceCount = chkRefCount.Checked();
  Action.FRefScheme = txtScheme.Text();
  Action.FRefID = txtID.Text();
  Action.FRefDescription = txtDescription.Text();
}

void TGACFrameBase::UpdateReferencePanel() {
  Panel1.SetEnabled(chkRefCount.Checked());
  for (int I = 0; I < Panel1.ControlCount(); ++I) Panel1.Controls(I)->SetEnabled(Panel1.Enabled());
}

bool TGACFrameBase::ValidateReference() {
  if (chkRefCount.Checked() && (txtScheme.Text().empty() || txtID.Text().empty() || txtDescription.Text().empty()))
    return Refuse(RequiredReference);
  return true;
}

void TGACFrameBase::Browse(TCustomEdit& Edit, const std::string& Filter) {
  std::string Initial;
  try {
    if (FAction) Initial = FAction->ExpandExpression(Edit.Text(), false);
  } catch (const std::exception&) {
    Initial.clear();
  }
  OpenDialog1.SetFileName(Initial);
  OpenDialog1.SetFilter(Filter);
  if (OpenDialog1.Execute()) Edit.SetText(OpenDialog1.FileName());
}

// ---------------------------------------------------------------- install

TGACInstallFrame::TGACInstallFrame() {
  chkReinstall.SetCaption("Force re-install (will overwrite an existing assembly with the same name)");
  chkRefCount.SetCaption("Add reference count");
  rbAssemblyPath.SetCaption("Assembly path (name of a file which contains an assembly manifest)");
  rbAssemblyListfile.SetCaption("Assembly list file");
  txtAssemblyPath.OnButtonClick = [this](TObject&) {
    Browse(txtAssemblyPath, "Assemblies (*.dll, *.exe)|*.dll;*.exe|All Files (*.*)|*.*");
  };
  txtAssemblyListFile.OnButtonClick = [this](TObject&) {
    Browse(txtAssemblyListFile, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
  };
}

void TGACInstallFrame::ReadActionData(IKMAction& Action) {
  TDotNetToolBaseFrame::ReadActionData(Action);
  auto& A = GACAction(Action);
  (A.FUseListFile ? rbAssemblyListfile : rbAssemblyPath).SetChecked(true);
  txtAssemblyPath.SetText(A.FAssemblyPath);
  txtAssemblyListFile.SetText(A.FAssemblyListFile);
  ReadOptions(A);
}

void TGACInstallFrame::WriteActionData(IKMAction& Action) {
  TDotNetToolBaseFrame::WriteActionData(Action);
  auto& A = GACAction(Action);
  A.FUseListFile = rbAssemblyListfile.Checked();
  A.FAssemblyPath = txtAssemblyPath.Text();
  A.FAssemblyListFile = txtAssemblyListFile.Text();
  WriteOptions(A);
}

bool TGACInstallFrame::Validate() {
  if (rbAssemblyPath.Checked() && txtAssemblyPath.Text().empty()) return Refuse("Assembly Path is required.");
  if (rbAssemblyListfile.Checked() && txtAssemblyListFile.Text().empty())
    return Refuse("Assembly Listfile is required.");
  return ValidateReference();
}

// -------------------------------------------------------------- uninstall

TGACUninstallFrame::TGACUninstallFrame() {
  chkReinstall.SetCaption("Force uninstall (removes all references to the assembly)");
  chkRefCount.SetCaption("Uninstall reference to assembly");
  rbAssemblyName.SetCaption("Assembly name");
  rbAssemblyListfile.SetCaption("Assembly list file");
  rbAssemblyPath.SetCaption("Assembly path");
  txtAssemblyListFile.OnButtonClick = [this](TObject&) {
    Browse(txtAssemblyListFile, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
  };
  txtAssemblyPath.OnButtonClick = [this](TObject&) {
    Browse(txtAssemblyPath, "Assembly Files (*.dll)|*.dll|All Files (*.*)|*.*");
  };
}

void TGACUninstallFrame::ReadActionData(IKMAction& Action) {
  TDotNetToolBaseFrame::ReadActionData(Action);
  auto& A = dynamic_cast<TGACUninstallAction&>(Action.AsAction());
  if (A.FUseAssemblyPath)
    rbAssemblyPath.SetChecked(true);
  else if (A.FUseListFile)
    rbAssemblyListfile.SetChecked(true);
  else
    rbAssemblyName.SetChecked(true);
  txtAssemblyName.SetText(A.FAssemblyName);
  txtAssemblyListFile.SetText(A.FAssemblyListFile);
  txtAssemblyPath.SetText(A.FAssemblyPath);
  ReadOptions(A);
}

void TGACUninstallFrame::WriteActionData(IKMAction& Action) {
  TDotNetToolBaseFrame::WriteActionData(Action);
  auto& A = dynamic_cast<TGACUninstallAction&>(Action.AsAction());
  A.FUseListFile = rbAssemblyListfile.Checked();
  A.FUseAssemblyPath = rbAssemblyPath.Checked();
  A.FAssemblyName = txtAssemblyName.Text();
  A.FAssemblyListFile = txtAssemblyListFile.Text();
  A.FAssemblyPath = txtAssemblyPath.Text();
  WriteOptions(A);
}

bool TGACUninstallFrame::Validate() {
  if (rbAssemblyName.Checked() && txtAssemblyName.Text().empty()) return Refuse("Assembly Name is required.");
  if (rbAssemblyListfile.Checked() && txtAssemblyListFile.Text().empty())
    return Refuse("Assembly Listfile is required.");
  if (rbAssemblyPath.Checked() && txtAssemblyPath.Text().empty()) return Refuse("Assembly Path is required.");
  return ValidateReference();
}

// --------------------------------------------------------- download cache

TGACListFrame::TGACListFrame() {
  lblSDKVer.SetCaption("SDK version");
  lblAction.SetCaption("Action");
  rbUseDefaultSDK.SetCaption("Use default SDK version");
  rbUseSDK.SetCaption("Use");
  cbSDKs.SetStyle(csDropDownList);
  rbList.SetCaption("Lists the contents of the downloaded files cache");
  rbDelete.SetCaption("Deletes the contents of the download cache");
}

void TGACListFrame::ReadActionData(IKMAction& Action) {
  auto& A = dynamic_cast<TGACListAction&>(Action.AsAction());
  (A.FDeleteDownloadCache ? rbDelete : rbList).SetChecked(true);
  (A.GetOverrideSDKDefault() ? rbUseSDK : rbUseDefaultSDK).SetChecked(true);
  const auto& Service = DotNetFrameWorkInfoService();
  cbSDKs.Items().Clear();
  for (int I = 0; I < Service.GetFrameworkCount(); ++I) cbSDKs.Items().Add(Service.GetFramework(I)->GetVersionName());
  const std::string Current = A.GetSDKVersion();
  int Index = cbSDKs.Items().IndexOf(Current);
  // A stored version this machine does not have stays as it is.
  if (Index < 0 && A.GetOverrideSDKDefault() && !Current.empty()) {
    Index = cbSDKs.Items().Add(Current);
    cbSDKs.SetHint(Current + " is not installed on this machine");
  }
  cbSDKs.SetItemIndex(Index >= 0 ? Index : (cbSDKs.Items().Count() > 0 ? 0 : -1));
}

void TGACListFrame::WriteActionData(IKMAction& Action) {
  auto& A = dynamic_cast<TGACListAction&>(Action.AsAction());
  A.FDeleteDownloadCache = rbDelete.Checked();
  A.SetOverrideSDKDefault(rbUseSDK.Checked());
  A.SetSDKVersion(cbSDKs.ItemIndex() >= 0 ? cbSDKs.Items()[cbSDKs.ItemIndex()] : std::string());
}
