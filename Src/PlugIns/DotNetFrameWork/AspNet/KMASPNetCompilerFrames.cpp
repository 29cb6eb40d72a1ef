#include "KMASPNetCompilerFrames.h"

using A = TASPNetCompilerAction;

TASPNetCompilerFrame::TASPNetCompilerFrame() {
  lblMain.SetCaption("Application");
  btnUseFullMetabase.SetCaption("Full IIS metabase path: (-m)");
  btnUseVirtual.SetCaption("IIS virtual path: (-v)");
  btnUseVirtual.SetChecked(true);
  btnNoPhysical.SetCaption("Physical directory determined by IIS (default site)");
  btnNoPhysical.SetChecked(true);
  btnUsePhysical.SetCaption("Use physical directory: (-p)");
  lblStartingDirectoryHeading.SetCaption("Starting directory");
  lblStartingDirectory.SetCaption("Starting directory:");

  Bindings({
      {[this](A& Action) {
         (Action.FUsePathSpecifier == apMetabase ? btnUseFullMetabase : btnUseVirtual).SetChecked(true);
         (Action.FUsePathSpecifier == apVirtualPhysical ? btnUsePhysical : btnNoPhysical).SetChecked(true);
       },
       [this](A& Action) {
         Action.FUsePathSpecifier = !btnUseVirtual.Checked()  ? apMetabase
                                    : btnUsePhysical.Checked() ? apVirtualPhysical
                                                               : apVirtual;
       }},
      Bind(txtPhysicalPath, &A::FPhysicalDirPath),
      Bind(txtVirtualPath, &A::FVirtualDirPath),
      Bind(txtMetabasePath, &A::FFullMetabasePath),
      Bind(txtStartingDirectory, &A::FStartingDirectory),
  });
  // The metabase path can be typed while its radio is checked: the page writes it back.
  EnableWith(btnUseFullMetabase, {&txtMetabasePath});
  EnableWith(btnUseVirtual, {&txtVirtualPath, &btnNoPhysical, &btnUsePhysical});
  auto PhysicalPathUsed = [this] { return btnUseVirtual.Checked() && btnUsePhysical.Checked(); };
  EnableWhen(btnNoPhysical, PhysicalPathUsed, {&txtPhysicalPath});
  EnableWhen(btnUsePhysical, PhysicalPathUsed, {&txtPhysicalPath});
  UpdateEnabled();
  FolderButton(txtPhysicalPath, "Select Physical Directory");
  FolderButton(txtStartingDirectory, "Select Starting Directory");
}

TASPNetTargetFrame::TASPNetTargetFrame() {
  lblMain.SetCaption("Target output directory");
  btnNoTargetDir.SetCaption("Compile the application in-place");
  btnNoTargetDir.SetChecked(true);
  btnUseTargetDir.SetCaption("Compile the application to target directory:");
  boxUpdate.SetCaption("Create updatable application (-u)");
  boxOverwrite.SetCaption("Overwrite the target directory (-f)");
  boxDebug.SetCaption("Emit debug information (-d)");
  boxRebuild.SetCaption("Fully rebuild target application (-c)");
  boxFixedNames.SetCaption("Use fixed names for compiled assemblies (-fixednames)");
  chkErrorStack.SetCaption("Show error stack if fails to compile (-errorstack)");

  Bindings({
      Bind(btnNoTargetDir, btnUseTargetDir, &A::FUseTargetDir),
      {[this](A& Action) { boxRebuild.SetChecked(Action.FUseTargetDir || Action.FFullRebuild); },
       [this](A& Action) { Action.FFullRebuild = boxRebuild.Checked(); }},
      Bind(txtTargetDir, &A::FTargetDirPath),
      Bind(boxUpdate, &A::FMakeUpdatable),
      Bind(boxOverwrite, &A::FOverwrite),
      Bind(boxDebug, &A::FDebug),
      Bind(boxFixedNames, &A::FFixedNames),
      Bind(chkErrorStack, &A::FErrorStack),
  });
  // A target folder always rebuilds fully.
  btnUseTargetDir.OnClick = [this](TObject&) { boxRebuild.SetChecked(true); };
  EnableWith(btnNoTargetDir, {&boxRebuild});
  EnableWith(btnUseTargetDir, {&boxFixedNames, &boxUpdate, &boxOverwrite, &boxDebug, &txtTargetDir});
  UpdateEnabled();
  FolderButton(txtTargetDir, "Select Target Directory");
}

TASPNetStrongNameFrame::TASPNetStrongNameFrame() {
  lblMain.SetCaption("Create strong name assembly");
  btnNoStrongName.SetCaption("Do not sign assembly with strong name key");
  btnNoStrongName.SetChecked(true);
  btnUseKeyFile.SetCaption("Use strong name key file: (-keyfile)");
  btnUseKeyContainer.SetCaption("Use strong name key container: (-keycontainer)");
  boxAllowPartially.SetCaption("Allow partially trusted callers (-aptca)");
  boxDelaySign.SetCaption("Do not fully sign assembly at creation (-delaysign)");

  Bindings({
      BindRadios(&A::FUseStrongName,
                 {{btnNoStrongName, snNone}, {btnUseKeyFile, snKeyFile}, {btnUseKeyContainer, snKeyContainer}}),
      Bind(txtKeyFilePath, &A::FKeyFilePath),
      Bind(txtKeyContainerName, &A::FKeyContainerName),
      Bind(boxAllowPartially, &A::FAllowPartiallyTrusted),
      Bind(boxDelaySign, &A::FDelaySigning),
  });
  EnableWith(btnNoStrongName, {});
  EnableWith(btnUseKeyFile, {&txtKeyFilePath});
  // The action passes -aptca and -delaysign with a key container only.
  EnableWith(btnUseKeyContainer, {&txtKeyContainerName, &boxAllowPartially, &boxDelaySign});
  UpdateEnabled();
  BrowseButton(txtKeyFilePath, TKMFileBrowse("*.").AsTyped());
}
