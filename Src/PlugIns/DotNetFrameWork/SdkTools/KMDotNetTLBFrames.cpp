#include "KMDotNetTLBFrames.h"

namespace {
const char* const KeyFileFilter = "Key File (*.snk)|*.snk|All Files|*.*";
} // namespace

TTLBExportFrame::TTLBExportFrame() {
  lblMain.SetCaption("Files");
  lblAssembly.SetCaption("Assembly");
  lblOutput.SetCaption("Type library output file");
  lblCapFile.SetCaption("Capitalization file");
  lblOptions.SetCaption("Options");
  chkNoLogo.SetCaption("Don't display Logo");
  chkNoSuccess.SetCaption("Don't display success messages");
  Bindings({
      Bind(txtAssembly, &TTLBExportAction::FAssemblyName),
      Bind(txtOutput, &TTLBExportAction::FOutputFile),
      Bind(txtCapFile, &TTLBExportAction::FNamesCaseFile),
      Bind(chkNoLogo, &TTLBExportAction::FNoLogo),
      Bind(chkNoSuccess, &TTLBExportAction::FSilent),
  });
  BrowseButton(txtAssembly, {"Assembly (*.dll, *.exe)|*.dll;*.exe"});
  BrowseButton(txtOutput, {"TypeLibrary Files (*.tlb)|*.tlb"});
  BrowseButton(txtCapFile, {"Capitalization File (*.txt)|*.txt|All Files|*.*"});
}

TTLBImportFrame::TTLBImportFrame() {
  lblMain.SetCaption("Files");
  lblAssembly.SetCaption("Type library name");
  lblResourceID.SetCaption("Resource ID");
  lblOutput.SetCaption("Assembly output file");
  lblNamespace.SetCaption("Namespace");
  lblVersionNum.SetCaption("Version number of assembly");
  lblOptions.SetCaption("Options");
  chkUnsafe.SetCaption("Produce interfaces without runtime security checks (/unsafe)");
  chkPrimary.SetCaption("Produce a primary interop assembly (/primary)");
  chkSysArray.SetCaption("Import SAFEARRAY as System.Array (/sysarray)");
  chkTransform.SetCaption("Apply the [out, retval] parameter transformation to methods of disp only interfaces");
  Bindings({
      Bind(txtAssembly, &TTLBImportAction::FTypeLibraryName),
      Bind(txtResourceID, &TTLBImportAction::FResourceID),
      Bind(txtOutput, &TTLBImportAction::FAssemblyOutFile),
      Bind(edtNamespace, &TTLBImportAction::FNamespace),
      Bind(edtVersionNum, &TTLBImportAction::FAsmVersion),
      Bind(chkUnsafe, &TTLBImportAction::FAllowUnsafe),
      Bind(chkPrimary, &TTLBImportAction::FPrimary),
      Bind(chkSysArray, &TTLBImportAction::FSysArray),
      Bind(chkTransform, &TTLBImportAction::FTransform),
  });
  BrowseButton(txtAssembly,
               {"TLB & DLL Files (*.tlb;*.dll)|*.tlb;*.dll|TLB Files (*.tlb)|*.tlb|DLL Files (*.dll)|*.dll|All Files|*.*"});
  BrowseButton(txtOutput, {"Assemblies (*.dll, *.exe)|*.dll;*.exe|All Files|*.*"});
}

TTLBImportSNFrame::TTLBImportSNFrame() {
  lblMain.SetCaption("Strong name");
  lblPublicKeyFile.SetCaption("Public key file");
  lblKeyFile.SetCaption("Key file");
  lblKeyContainer.SetCaption("Key container");
  chkDelaySign.SetCaption("Delay sign");
  Bindings({
      Bind(txtPublicKeyFile, &TTLBImportAction::FPublicKeyFile),
      Bind(txtKeyFile, &TTLBImportAction::FKeyFile),
      Bind(txtKeyContainerFile, &TTLBImportAction::FKeyContainer),
      Bind(chkDelaySign, &TTLBImportAction::FDelaySign),
  });
  BrowseButton(txtPublicKeyFile, {KeyFileFilter});
  BrowseButton(txtKeyFile, {KeyFileFilter});
}

TTLBImportReferencesFrame::TTLBImportReferencesFrame() {
  lblMain.SetCaption("References");
  chkStrict.SetCaption("Only use assemblies specified here");
  txtRef.SetAltBtnVisible(true);
  Bindings({
      Bind(chkStrict, &TTLBImportAction::FStrictRef),
      Bind(memReferences, &TTLBImportAction::FReferences),
  });
  BrowseButton(txtRef, {"Assemblies (*.dll, *.exe)|*.dll;*.exe"});
  // Adds the edit's text as a new line, also when empty.
  txtRef.OnAltBtnClick = [this](TObject&) {
    memReferences.Lines().Add(txtRef.Text());
    txtRef.SetText("");
  };
}

TTLBImpLoggingFrame::TTLBImpLoggingFrame() {
  lblMain.SetCaption("Logging options");
  chkNoLogo.SetCaption("Supress logo (/nologo)");
  chkSilent.SetCaption("Suppress all output except errors (/silent)");
  chkVerbose.SetCaption("Display extra information (/verbose)");
  Bindings({
      Bind(chkNoLogo, &TTLBImportAction::FNoLogo),
      Bind(chkSilent, &TTLBImportAction::FSilent),
      Bind(chkVerbose, &TTLBImportAction::FVerbose),
  });
}
