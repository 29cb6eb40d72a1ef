#include "KMMSILAssemblerFrame.h"

#include "RtlStrings.h"

TMSILAssemblerFrame::TMSILAssemblerFrame() {
  lblSource.SetCaption("Source file(s)");
  lblSourceNote.SetCaption("(Put each source file on a new line)");
  RzButton1.SetCaption("Add file...");
  lblResFile.SetCaption("Resource file (optional):");
  lblOutputFile.SetCaption("Output file (optional):");
  lblCompilerOptions.SetCaption("Compiler options");
  RzRadioButton1.SetCaption("Create executable file (/exe)");
  RzRadioButton1.SetChecked(true);
  rbCreateDLL.SetCaption("Create DLL library file (/dll)");
  cbDebug.SetCaption("Generate debug info (/debug)");
  cbQuiet.SetCaption("Suppress assembler progress output (/quiet)");
  cbUseKey.SetCaption("Sign with key (/key):");
  txtKey.SetHint("(Specify a Key File name or a Key Source. If specifying a Key Source use the format @SourceName.)");
  lblOverrides.SetCaption("Directive overrides");
  cbBase.SetCaption("Override image base (/base)");
  cbAlignment.SetCaption("Override alignment (/alignment)");
  cbFlags.SetCaption("Override image flags (/flags)");
  cbSubsystem.SetCaption("Override image subsytem (/subsystem)");
  for (TNumericEdit* Edit : {&edtBase, &edtAlignment, &edtFlags, &edtSubsytem}) Edit->SetDisplayFormat(",0;(,0)");

  using A = TKMMSILAssemblerAction;
  Bindings({
      {[this](A& Action) { txtSource.SetText(Action.FSourceFile); },
       [this](A& Action) { Action.FSourceFile = Trim(txtSource.Text()); }},
      Bind(txtResFile, &A::FResourceFile),
      Bind(txtOutputFile, &A::FOutputFile),
      Bind(RzRadioButton1, rbCreateDLL, &A::FBuildDLL),
      Bind(cbDebug, &A::FDebug),
      Bind(cbQuiet, &A::FQuiet),
      Bind(cbBase, &A::FOverrideImageBase),
      Bind(cbAlignment, &A::FOverrideFileAlignment),
      Bind(cbFlags, &A::FOverrideImageFlags),
      Bind(cbSubsystem, &A::FOverrideImageSubsystem),
      Bind(edtBase, &A::FImageBase),
      Bind(edtAlignment, &A::FFileAlignment),
      Bind(edtFlags, &A::FImageFlags),
      Bind(edtSubsytem, &A::FImageSubsystem),
      Bind(cbUseKey, &A::FUseKey),
      Bind(txtKey, &A::FKey),
  });
  RzButton1.OnClick = [this](TObject&) { AddSourceFile(); };
  BrowseButton(txtOutputFile,
               TKMFileBrowse("Executables, DLL files (*.exe,*.dll)|*.exe;*.dll|All Files (*.*)|*.*", "Select Output File")
                   .AsTyped());
  BrowseButton(txtResFile,
               TKMFileBrowse("Resource Files (*.res)|*.res|All Files (*.*)|*.*", "Select Resource File").AsTyped());
}

void TMSILAssemblerFrame::AddSourceFile() {
  std::string File = FLastfile;
  if (!ChooseFile(File, {"MSIL Source Files (*.il)|*.il|All Files (*.*)|*.*", "Select Source File"}))
    return;
  std::string Text = txtSource.Text();
  if (!Text.empty() && !Text.ends_with("\r\n")) Text += "\r\n";
  txtSource.SetText(Text + File);
  FLastfile = File;
}
