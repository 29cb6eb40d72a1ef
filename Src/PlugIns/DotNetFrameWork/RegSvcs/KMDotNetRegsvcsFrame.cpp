#include "KMDotNetRegsvcsFrame.h"

#include "RtlPaths.h"

TRegSvcsFrame::TRegSvcsFrame() {
  lblMode.SetCaption("RegSvcs mode");
  lblAssembly.SetCaption("Assembly");
  lblApplication.SetCaption("COM+ application options");
  lblTypeLibrary.SetCaption("Type library file");
  rbFindCreate.SetCaption("Find or create COM+ application and register types (/fc)");
  rbFindCreate.SetChecked(true);
  rbFindRegister.SetCaption("Find existing COM+ application and register types (/fc /exapp)");
  rbCreateRegister.SetCaption("Create new COM+ application and register types (/c)");
  rbUninstall.SetCaption("Uninstall types (/u)");
  lblAppName.SetCaption("Application name (/appname):");
  lblAppDir.SetCaption("Application root dir (/appdir):");
  lblParName.SetCaption("Partition name (/parname):");
  cbNoReconfig.SetCaption("Do not reconfigure target application (/noreconfig)");
  cbCompOnly.SetCaption("Configure components only (/componly)");
  cbExtlb.SetCaption("Use existing type library (/extlb)");
  lblTLBFile.SetCaption("Install specific type library (/tlb):");

  Bindings({
      Bind(txtAssemblyPath, &TRegsvcsAction::FAssemblyFile),
      BindRadios(&TRegsvcsAction::FCreateMode, {{rbFindCreate, raFindCreate},
                                                {rbFindRegister, raFindExpect},
                                                {rbCreateRegister, raCreate},
                                                {rbUninstall, raUninstall}}),
      Bind(edtAppName, &TRegsvcsAction::FAppName),
      Bind(edtAppDir, &TRegsvcsAction::FAppRootDir),
      Bind(edtParName, &TRegsvcsAction::FPartitionName),
      Bind(cbNoReconfig, &TRegsvcsAction::FNoReconfigure),
      Bind(txtTLBFile, &TRegsvcsAction::FTlbFileName),
      Bind(cbCompOnly, &TRegsvcsAction::FComponentsOnly),
      Bind(cbExtlb, &TRegsvcsAction::FUseExistingTypeLibrary),
  });
  BrowseButton(txtAssemblyPath,
               TKMFileBrowse("DLL Files (*.dll)|*.dll|All Files (*.*)|*.*", "Select Assembly to Register").AsTyped());
  txtTLBFile.OnButtonClick = [this](TObject&) { BrowseTypeLibrary(); };
}

// A type library in the assembly's folder (the tool's working folder) is
// stored relative to it.
void TRegSvcsFrame::BrowseTypeLibrary() {
  const std::string AssemblyDir = ExtractFileDir(txtAssemblyPath.Text());
  std::string File = txtTLBFile.Text().empty() ? AssemblyDir : txtTLBFile.Text();
  if (!ChooseFile(File, {"TLB files (*.tlb)|*.tlb|All Files (*.*)|*.*", "Select Type Library File"}))
    return;
  const std::string Prefix = AssemblyDir + PathDelim;
  if (!AssemblyDir.empty() && File.starts_with(Prefix)) File.erase(0, Prefix.size());
  txtTLBFile.SetText(File);
}
