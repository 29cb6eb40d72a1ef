#include "KMNGen20Frames.h"

#include "KMNGen20InstallAction.h"

namespace {
const char* const QueueCaption = "Queue for execution by the native image service (/queue)";
const char* const VerboseCaption = "Verbose execution (/verbose)";
} // namespace

TNGen20AssemblyFrame::TNGen20AssemblyFrame() {
  lblMain.SetCaption("Assembly");
  btnUseAssPath.SetCaption("Specify assembly by file:");
  btnUseAssPath.SetChecked(true);
  btnUseAssName.SetCaption("Specify an assembly in the global assembly cache:");
  Label1.SetCaption("(To select specific assembly properties, separate them with commas, ie: MyAssemblyName,\r "
                    "Version=2.1.0, processorArchitecture=MSIL)");
  Bindings({
      Bind(txtAssPath, &TKMNGen20BaseAction::FAssemblyPath),
      Bind(txtAssName, &TKMNGen20BaseAction::FAssemblyName),
      Bind(btnUseAssName, &TKMNGen20BaseAction::FUseAssemblyName),
  });
  BrowseButton(txtAssPath,
               TKMFileBrowse("Executables, Libraries (*.exe,*.dll)|*.exe;*.dll|All Files|*.*", "Select Assembly")
                   .AsTyped());
}

TNGen20OptionsFrame::TNGen20OptionsFrame() {
  lblScenarios.SetCaption("Scenarios");
  lblConfiguration.SetCaption("Configuration");
  lblOptions.SetCaption("Options");
  boxDebug.SetCaption("Generate images for use with a debugger (/Debug)");
  boxProfile.SetCaption("Generate images for use with a profiler (/Profile)");
  boxNoDep.SetCaption("Minimise the native image dependencies that are generated (/NoDependencies)");
  boxExeConfig.SetCaption("Configure using executable assembly (/ExeConfig:)");
  boxAppBase.SetCaption("Configure using appbase directory (/AppBase:)");
  boxQueue.SetCaption(QueueCaption);
  lblQueuePriority.SetCaption("... with priority");
  cmbQueuePriority.SetStyle(csDropDownList);
  cmbQueuePriority.Items().AddStrings(std::vector<std::string>{"1 (highest)", "2", "3 (lowest)"});
  boxVerbose.SetCaption(VerboseCaption);
  lblQueuePriority.SetTop(208);
  cmbQueuePriority.SetTop(204);
  boxVerbose.SetTop(232);

  Bindings({
      Bind(boxDebug, &TKMNGen20BaseAction::FDebug),
      Bind(boxProfile, &TKMNGen20BaseAction::FProfile),
      Bind(boxNoDep, &TKMNGen20BaseAction::FNoDep),
      Bind(boxExeConfig, &TKMNGen20BaseAction::FUseExecConfig),
      Bind(txtExeConfig, &TKMNGen20BaseAction::FExeConfigPath),
      Bind(boxAppBase, &TKMNGen20BaseAction::FUseAppBase),
      Bind(txtAppBase, &TKMNGen20BaseAction::FAppBasePath),
      Bind(boxQueue, &TKMNGen20BaseAction::FQueued),
      {[this](TKMNGen20BaseAction& A) {
         if (auto* Install = dynamic_cast<TKMNGen20InstallAction*>(&A); Install && A.GetNGenCommand() == "install") {
           if (Install->FQueuePriority >= 1 && Install->FQueuePriority <= cmbQueuePriority.Items().Count())
             cmbQueuePriority.SetItemIndex(Install->FQueuePriority - 1);
           return;
         }
         lblQueuePriority.SetVisible(false);
         cmbQueuePriority.SetVisible(false);
         boxVerbose.SetTop(lblQueuePriority.Top());
       },
       [this](TKMNGen20BaseAction& A) {
         auto* Install = dynamic_cast<TKMNGen20InstallAction*>(&A);
         if (Install && cmbQueuePriority.Visible() && cmbQueuePriority.ItemIndex() >= 0)
           Install->FQueuePriority = cmbQueuePriority.ItemIndex() + 1;
       }},
      Bind(boxVerbose, &TKMNGen20BaseAction::FVerbose),
  });

  // The two configurations exclude each other.
  boxExeConfig.OnClick = [this](TObject&) {
    if (boxExeConfig.Checked()) boxAppBase.SetChecked(false);
  };
  boxAppBase.OnClick = [this](TObject&) {
    if (boxAppBase.Checked()) boxExeConfig.SetChecked(false);
  };
  txtExeConfig.OnButtonClick = [this](TObject&) {
    if (BrowseFile(txtExeConfig, TKMFileBrowse("Executables|*.exe|All Files|*.*", "Select Executable").AsTyped()))
      boxExeConfig.SetChecked(true);
  };
  txtAppBase.OnButtonClick = [this](TObject&) {
    std::string Folder = txtAppBase.Text();
    if (!ChooseFolder(Folder, "Select App Base Directory")) return;
    txtAppBase.SetText(Folder);
    boxAppBase.SetChecked(true);
  };
}

TNGen20UpdateFrame::TNGen20UpdateFrame() {
  lblMain.SetCaption("Options");
  boxQueue.SetCaption(QueueCaption);
  boxVerbose.SetCaption(VerboseCaption);
  Bindings({
      Bind(boxQueue, &TKMNGen20BaseAction::FQueued),
      Bind(boxVerbose, &TKMNGen20BaseAction::FVerbose),
  });
}
