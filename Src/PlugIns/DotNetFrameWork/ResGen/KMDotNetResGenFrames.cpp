#include "KMDotNetResGenFrames.h"


namespace {
const char* const CompatibleFilter =
    "Compatible Files (*.txt *.resources *.resx)|*.txt;*.resources;*.resx|All Files|*.*";
} // namespace

TResGenFrame::TResGenFrame() {
  lblMain.SetCaption("Resources");
  lblOutputFile.SetCaption("Output file");
  lblOutputNote.SetCaption("Ignored if using multiple input files");
  lblTypeAssembly.SetCaption("Type assembly");
  CheckBoxCreateStrongType.SetCaption("Create a strongly-typed resource class file");
  lblLanguage.SetCaption("Language");
  RzComboBoxLanguage.SetStyle(csDropDownList);
  RzComboBoxLanguage.Items().AddStrings(std::vector<std::string>{"C#", "VisualBasic"});
  RzComboBoxLanguage.SetItemIndex(0);
  lblNamespace.SetCaption("Namespace");
  lblClass.SetCaption("Class");
  lblClassFile.SetCaption("File");
  CheckBoxPublicClass.SetCaption("Public Class");
  lblWorkingDir.SetCaption("Working directory");

  Bindings({
      Bind(RzButtonEditWorkingDir, &TKMResGenAction::FWorkingDirectory),
      Bind(txtOuputFile, &TKMResGenAction::FOutputFile),
      Bind(RzButtonEditTypeAssembly, &TKMResGenAction::FTypeAssemblyFileName),
      Bind(CheckBoxCreateStrongType, &TKMResGenAction::FCreateClassFile),
      // An empty language keeps "C#"; one not listed selects nothing and is written back empty.
      {[this](TKMResGenAction& A) {
         if (!A.FClassLanguage.empty())
           RzComboBoxLanguage.SetItemIndex(KMIndexOfText(RzComboBoxLanguage, A.FClassLanguage, tmExactCase));
       },
       [this](TKMResGenAction& A) { A.FClassLanguage = RzComboBoxLanguage.Text(); }},
      Bind(CheckBoxPublicClass, &TKMResGenAction::FIsPublicClass),
      Bind(RzEditNamespace, &TKMResGenAction::FNamespace),
      Bind(RzEditClass, &TKMResGenAction::FStrongClassName),
      Bind(RzButtonEditClassFile, &TKMResGenAction::FClassFileName),
  });
  EnableWith(CheckBoxCreateStrongType,
             {&RzComboBoxLanguage, &CheckBoxPublicClass, &RzEditNamespace, &RzEditClass, &RzButtonEditClassFile});
  UpdateEnabled();

  BrowseButton(txtOuputFile, {"Resources (*.resources)|*.resources|ResX Files (*.resx)|*.resx|Text Files "
                              "(*.txt)|*.txt|All Files (*.*)|*.*"});
  BrowseButton(RzButtonEditClassFile, {CompatibleFilter});
  BrowseButton(RzButtonEditTypeAssembly, {"Assemblies|*.dll;*.exe|All Files|*.*"});
  FolderButton(RzButtonEditWorkingDir);
}

TResGenInputFrame::TResGenInputFrame() {
  lblMain.SetCaption("Input files");
  lblNote.SetCaption("Multiple input file support only available when using SDK versions above 2.0.");
  RzButtonAdd.SetCaption("Add");
  RzButtonRemove.SetCaption("Remove");
  RzButtonClear.SetCaption("Clear");

  Bindings({
      {[this](TKMResGenAction& A) {
         RzListBoxFiles.Items().Clear();
         RzListBoxFiles.Items().AddStrings(A.FInputFiles.ToStringArray());
       },
       [this](TKMResGenAction& A) {
         // A file typed but not added is stored all the same.
         if (!txtInputFiles.Text().empty()) RzListBoxFiles.Items().Add(txtInputFiles.Text());
         A.FInputFiles.Clear();
         A.FInputFiles.AddStrings(RzListBoxFiles.Items().ToStringArray());
       }},
  });

  BrowseButton(txtInputFiles, {CompatibleFilter});
  RzButtonAdd.OnClick = [this](TObject&) {
    if (!txtInputFiles.Text().empty()) {
      RzListBoxFiles.Items().Add(txtInputFiles.Text());
      txtInputFiles.SetText("");
      return;
    }
    std::string File;
    if (ChooseFile(File, {CompatibleFilter})) RzListBoxFiles.Items().Add(File);
  };
  RzButtonRemove.OnClick = [this](TObject&) {
    if (RzListBoxFiles.ItemIndex() >= 0) RzListBoxFiles.Items().Delete(RzListBoxFiles.ItemIndex());
  };
  RzButtonClear.OnClick = [this](TObject&) { RzListBoxFiles.Items().Clear(); };
}
