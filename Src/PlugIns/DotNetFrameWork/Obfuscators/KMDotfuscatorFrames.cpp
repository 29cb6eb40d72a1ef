#include "KMDotfuscatorFrames.h"

#include "VclValueListEditing.h"

// ------------------------------------------------------------ option page

TDotfuscatorOptionsFrame::TDotfuscatorOptionsFrame() {
  lblLocation.SetCaption("Dotfuscator location");
  OpenDialog1.SetFilter("Dotfuscator.Exe|Dotfuscator.Exe");
  OpenDialog1.SetOptions(ofPathMustExist | ofFileMustExist | ofEnableSizing);
  txtLocation.OnButtonClick = [this](TObject&) { Browse(txtLocation, OpenDialog1); };
  Bindings({
      Bind(txtLocation, Property(&TKMDotfuscatorOptions::GetDotfuscatorExe, &TKMDotfuscatorOptions::SetDotfuscatorExe)),
  });
}

// ---------------------------------------------------------- settings page

TDotfuscatorFrame::TDotfuscatorFrame() {
  lblConfigFile.SetCaption("Configuration file");
  lblOptions.SetCaption("Options");
  lblVerbosity.SetCaption("Verbosity:");
  cbVerbosity.SetStyle(csDropDownList);
  cbVerbosity.Items().AddStrings(std::vector<std::string>{"Quiet", "Normal", "Verbose"});
  chkInvestigateOnly.SetCaption("Investigate only");
  chkShowWindow.SetCaption("Show window (for community edition as it pops up a dialog)");
  lblProperties.SetCaption("Properties:");
  vleProperties.SetTitleCaptions("Name", "Value");
  vleProperties.SetKeyOptions(keyEdit);
  BindValueListEditing(vleProperties, ActionList1, actAddVariable, actDeleteVariable);
  btnAdd.SetAction(&actAddVariable);
  btnDelete.SetAction(&actDeleteVariable);
  BrowseButton(edConfigFile, TKMFileBrowse("Configuration files (*.xml)|*.xml|All files (*.*)|*.*").AsTyped());
  Bindings({
      Bind(edConfigFile, &TKMDotfuscatorAction::FConfigurationFile),
      BindIndex(cbVerbosity, &TKMDotfuscatorAction::FVerbosity),
      {[this](TKMDotfuscatorAction& A) { vleProperties.SetStrings(A.FProperties); },
       [this](TKMDotfuscatorAction& A) { A.SetProperties(vleProperties.Strings().ToStringArray()); }},
      Bind(chkInvestigateOnly, &TKMDotfuscatorAction::FInvestigateOnly),
      Bind(chkShowWindow, &TKMDotfuscatorAction::FShowDotfuscatorWindow),
  });
}
