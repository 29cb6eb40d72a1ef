#include "KMDotNetGACFrames.h"

namespace {
const char* const AssemblyFilter = "Assemblies (*.dll, *.exe)|*.dll;*.exe|All Files (*.*)|*.*";
const char* const DllFilter = "Assembly Files (*.dll)|*.dll|All Files (*.*)|*.*";
const char* const ListFileFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
} // namespace

// ---------------------------------------------------------- shared part

TGACFrameBase::TGACFrameBase() {
  lblMain.SetCaption("Assembly");
  lblOptions.SetCaption("Options");
  lblScheme.SetCaption("Scheme :");
  lblID.SetCaption("ID :");
  lblDescription.SetCaption("Description :");
  Bindings({
      Bind(chkReinstall, &TKMGACAction::FForce),
      Bind(chkRefCount, &TKMGACAction::FReferenceCount),
      Bind(txtScheme, &TKMGACAction::FRefScheme),
      Bind(txtID, &TKMGACAction::FRefID),
      Bind(txtDescription, &TKMGACAction::FRefDescription),
  });
  EnableWith(chkRefCount, {&Panel1});
}

bool TGACFrameBase::ValidateReference() {
  if (chkRefCount.Checked() && (txtScheme.Text().empty() || txtID.Text().empty() || txtDescription.Text().empty()))
    return Refuse("Scheme, ID, and Description are all required for reference counting.");
  return true;
}

void TGACFrameBase::BrowseButton(TButtonEdit& Edit, const std::string& Filter) {
  Edit.OnButtonClick = [this, &Edit, Filter](TObject&) { Browse(Edit, OpenDialog1, Filter); };
}

// ---------------------------------------------------------------- install

TGACInstallFrame::TGACInstallFrame() {
  chkReinstall.SetCaption("Force re-install (will overwrite an existing assembly with the same name)");
  chkRefCount.SetCaption("Add reference count");
  rbAssemblyPath.SetCaption("Assembly path (name of a file which contains an assembly manifest)");
  rbAssemblyListfile.SetCaption("Assembly list file");
  Bindings({
      Bind(rbAssemblyPath, rbAssemblyListfile, &TGACInstallAction::FUseListFile),
      Bind(txtAssemblyPath, &TGACInstallAction::FAssemblyPath),
      Bind(txtAssemblyListFile, &TGACInstallAction::FAssemblyListFile),
  });
  BrowseButton(txtAssemblyPath, AssemblyFilter);
  BrowseButton(txtAssemblyListFile, ListFileFilter);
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
  // The path radio is read last: it wins when both flags are set.
  Bindings({
      Bind(rbAssemblyName, rbAssemblyListfile, &TGACUninstallAction::FUseListFile),
      Bind(rbAssemblyPath, &TGACUninstallAction::FUseAssemblyPath),
      Bind(txtAssemblyName, &TGACUninstallAction::FAssemblyName),
      Bind(txtAssemblyListFile, &TGACUninstallAction::FAssemblyListFile),
      Bind(txtAssemblyPath, &TGACUninstallAction::FAssemblyPath),
  });
  BrowseButton(txtAssemblyListFile, ListFileFilter);
  BrowseButton(txtAssemblyPath, DllFilter);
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
  Bindings({
      Bind(rbList, rbDelete, &TGACListAction::FDeleteDownloadCache),
      Bind(rbUseDefaultSDK, rbUseSDK,
           Property(&TKMDotNetAction::GetOverrideSDKDefault, &TKMDotNetAction::SetOverrideSDKDefault)),
      BindSDKVersion(cbSDKs, true),
  });
}
