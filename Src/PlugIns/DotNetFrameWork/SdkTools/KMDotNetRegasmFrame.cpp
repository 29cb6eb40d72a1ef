#include "KMDotNetRegasmFrame.h"

TKMRegasmActionFrame::TKMRegasmActionFrame() {
  lblMain.SetCaption("RegAsm mode");
  lblAssembly.SetCaption("Assembly");
  lblOptions.SetCaption("Options");
  rbAssemblyReg.SetCaption("Register assembly");
  rbAssemblyReg.SetChecked(true);
  rbUnreg.SetCaption("Unregister assembly");
  cbGenRegFile.SetCaption("Generate reg file (/reg):");
  cbTlb.SetCaption("Generate and register type library:");
  chkCodebase.SetCaption("Create a codebase entry in the registry");
  chkRegistered.SetCaption("Only refer to already registered type libraries");
  chkNoLogo.SetCaption("Suppres the Microsoft startup banner");
  chkSilent.SetCaption("Suppress success messages");
  chkVerbose.SetCaption("Verbose output");

  Bindings({
      {[this](TKMRegasmAction& A) {
         switch (A.FRegAsmMode) {
         case asmUnregister:
           rbUnreg.SetChecked(true);
           if (A.FUnregisterTlb) cbTlb.SetChecked(true);
           break;
         case asmGenerateRegFile: cbGenRegFile.SetChecked(true); break;
         case asmGenAndRegTLB: cbTlb.SetChecked(true); break;
         default: break;
         }
       },
       [this](TKMRegasmAction& A) {
         A.FRegAsmMode = rbUnreg.Checked()        ? asmUnregister
                         : cbGenRegFile.Checked() ? asmGenerateRegFile
                         : cbTlb.Checked()        ? asmGenAndRegTLB
                                                  : asmRegister;
         A.FUnregisterTlb = cbTlb.Checked();
       }},
      Bind(txtAssemblyPath, &TKMRegasmAction::FAssemblyPath),
      Bind(txtTlbFile, &TKMRegasmAction::FExportToTLB),
      Bind(txtRegFile, &TKMRegasmAction::FGenRegFile),
      Bind(chkCodebase, &TKMRegasmAction::FCodebase),
      Bind(chkRegistered, &TKMRegasmAction::FRegistered),
      Bind(chkNoLogo, &TKMRegasmAction::FNoLogo),
      Bind(chkSilent, &TKMRegasmAction::FSilent),
      Bind(chkVerbose, &TKMRegasmAction::FVerbose),
  });

  auto ModeChanged = [this](TObject&) {
    cbTlb.SetCaption(rbUnreg.Checked() ? "Unregister type library (/tlb):"
                                       : "Generate and register type library (/tlb):");
  };
  rbAssemblyReg.OnClick = ModeChanged;
  rbUnreg.OnClick = ModeChanged;
  auto NotUnregistering = [this] { return !rbUnreg.Checked(); };
  EnableWhen(rbAssemblyReg, NotUnregistering, {&cbGenRegFile, &txtRegFile});
  EnableWhen(rbUnreg, NotUnregistering, {&cbGenRegFile, &txtRegFile});

  cbGenRegFile.OnClick = [this](TObject&) {
    if (cbGenRegFile.Checked()) cbTlb.SetChecked(false);
  };
  cbTlb.OnClick = [this](TObject&) {
    if (cbTlb.Checked() && cbGenRegFile.Checked()) cbGenRegFile.SetChecked(false);
  };

  BrowseButton(txtRegFile, {"Reg File (*.reg)|*.reg"});
  BrowseButton(txtTlbFile, {"TypeLibrary File (*.tlb)|*.tlb"});
  BrowseButton(txtAssemblyPath, {"Assembly (*.dll, *.exe)|*.dll;*.exe"});
}
