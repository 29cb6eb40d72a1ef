#include "KMXenoCodeFrames.h"

#include <utility>

#include "RtlPaths.h"

namespace {
using V = TXenoCodeVersion;
using P = TXenoCodePreset;

const char* const VersionCaptions[] = {"XenoCode 2004", "XenoCode 2005", "XenoCode 2006", "XenoCode 2007",
                                       "XenoCode 2008"};
// By version ordinal.
const char* const ConfigFilters[] = {"XenoCode Configurations (*.xcConfig)|*.xcConfig|All files|*.*",
                                     "XenoCode Configurations (*.xcproj)|*.xcproj|All files|*.*",
                                     "XenoCode Project (*.postbuild)|*.postbuild|All files|*.*",
                                     "XenoCode Project (*.postbuild)|*.postbuild|All files|*.*", ""};
const char* const MapFilters[] = {"XenoCode Map Files (*.map)|*.map|All files|*.*",
                                  "XenoCode Map Files (*.xcmap)|*.xcmap|All files|*.*",
                                  "XenoCode Map Files (*.xcmap)|*.xcmap|All files|*.*",
                                  "XenoCode Map Files (*.xcmap)|*.xcmap|All files|*.*", ""};
// By the tag of the option page's edits.
const char* const ProgramFilters[] = {"XenoCode Executable(xc.exe)|xc.exe|All files|*.*",
                                      "XenoCode Command Line Exe(xcc.exe)|xcc.exe|All files|*.*",
                                      "XenoCode Command Line Exe(xbuild.exe)|xbuild.exe|All files|*.*"};
// The preset list in its order.
const std::pair<const char*, P> Presets[] = {{"Default", P::xcpUseDefault},
                                             {"Aggressive", P::xcpAgressive},
                                             {"Conservative", P::xcpConservative},
                                             {"Size (only for XenoCode 2005)", P::xpcSize},
                                             {"Metadata-only (only for XenoCode 2005)", P::xpcMeta},
                                             {"Null", P::xcpNull}};
} // namespace

// ------------------------------------------------------------ option page

TXenoCodeOptionsFrame::TXenoCodeOptionsFrame() {
  using O = TKMXenoCodeOptions;
  lblLocation.SetCaption("XenoCode location");
  lblDefaultVersion.SetCaption("Default XenoCode version");
  TLabel* Labels[] = {&lblXenoCode2004, &lblXenoCode2005, &lblXenoCode2006, &lblXenoCode2007, &lblXenoCode2008};
  TButtonEdit* Edits[] = {&edXenoCode, &edtXenoCode2005Location, &edtXenoCode2006Location, &edtXenoCode2007Location,
                          &edtXenoCode2008Location};
  TRadioButton* Radios[] = {&rbXenoCode2004, &rbXenoCode2005, &rbXenoCode2006, &rbXenoCode2007, &rbXenoCode2008};
  const int Tags[] = {0, 1, 2, 2, 2};
  for (int I = 0; I < 5; ++I) {
    Labels[I]->SetCaption(std::string(VersionCaptions[I]) + " location");
    Radios[I]->SetCaption(VersionCaptions[I]);
    TButtonEdit& Edit = *Edits[I];
    BrowseButton(Edit, {ProgramFilters[Tags[I]], "Select the XenoCode executable"});
  }
  // The version is read first (it may settle a pending default) and written last.
  const auto Version = BindRadios(Property(&O::GetXenoCodeVersion, &O::SetXenoCodeVersion),
                                  {{rbXenoCode2004, V::XenoCode2004},
                                   {rbXenoCode2005, V::XenoCode2005},
                                   {rbXenoCode2006, V::XenoCode2006},
                                   {rbXenoCode2007, V::XenoCode2007},
                                   {rbXenoCode2008, V::XenoCode2008}});
  Bindings({
      {Version.Read, {}},
      Bind(edXenoCode, Property(&O::GetXenoCode2004Exe, &O::SetXenoCode2004Exe)),
      Bind(edtXenoCode2005Location, Property(&O::GetXenoCode2005Exe, &O::SetXenoCode2005Exe)),
      Bind(edtXenoCode2006Location, Property(&O::GetXenoCode2006Exe, &O::SetXenoCode2006Exe)),
      Bind(edtXenoCode2007Location, Property(&O::GetXenoCode2007Exe, &O::SetXenoCode2007Exe)),
      Bind(edtXenoCode2008Location, Property(&O::GetXenoCode2008Exe, &O::SetXenoCode2008Exe)),
      {{}, Version.Write},
  });
}

// ---------------------------------------------------------- settings page

TXenoCodeFrame::TXenoCodeFrame() {
  using A = TKMXenoCodeAction;
  lblVersion.SetCaption("XenoCode version");
  TRadioButton* Radios[] = {&rbXenoCode2004, &rbXenoCode2005, &rbXenoCode2006, &rbXenoCode2007, &rbXenoCode2008};
  for (int I = 0; I < 5; ++I) {
    Radios[I]->SetCaption(VersionCaptions[I]);
    Radios[I]->OnClick = [this](TObject&) { UpdateCtrls(); };
  }
  lblFiles.SetCaption("Files && directories");
  lblConfigFile.SetCaption("Configuration File:");
  lblOutFolder.SetCaption("Output folder:");
  lblMapFile.SetCaption("Map file:");
  lblMSIPath.SetCaption("Path to source MSI package (XenoCode 2007 only):");
  lblPathMap.SetCaption("Path map (XenoCode 2007+ only)");
  lblPathPrefix.SetCaption("Path prefix pattern");
  lblPathReplacement.SetCaption("Path replacement pattern");

  edConfig.OnButtonClick = [this](TObject&) {
    const int Version = CheckedVersion();
    BrowseFile(edConfig, TKMFileBrowse(Version < 0 ? "" : ConfigFilters[Version]).AsTyped());
  };
  edOutFolder.OnButtonClick = [this](TObject&) {
    std::string Folder = edOutFolder.Text();
    if (Folder.empty()) Folder = Expanded(ExtractFileDir(edConfig.Text()));
    if (ChooseFolder(Folder, "Select Assembly Output Folder")) edOutFolder.SetText(Folder);
  };
  edMapFile.OnButtonClick = [this](TObject&) {
    const int Version = CheckedVersion();
    std::string Start = edMapFile.Text();
    if (Start.empty()) Start = Expanded(ChangeFileExt(edConfig.Text(), ".map"));
    if (ChooseFile(Start, {Version < 0 ? "" : MapFilters[Version]})) edMapFile.SetText(Start);
  };
  edMSIPath.OnButtonClick = [this](TObject&) {
    std::string Start = edMSIPath.Text();
    if (Start.empty()) Start = Expanded(ExtractFileDir(edConfig.Text()));
    if (ChooseFile(Start, {"", "Select source MSI Package"})) edMSIPath.SetText(Start);
  };

  Bindings({
      Bind(edConfig, &A::FConfigFile),
      Bind(edOutFolder, &A::FOutputFolder),
      Bind(edMapFile, &A::FMapFile),
      BindRadios(&A::FXenoCodeVersion, {{rbXenoCode2004, V::XenoCode2004},
                                        {rbXenoCode2005, V::XenoCode2005},
                                        {rbXenoCode2006, V::XenoCode2006},
                                        {rbXenoCode2007, V::XenoCode2007},
                                        {rbXenoCode2008, V::XenoCode2008}}),
      Bind(edMSIPath, &A::FMSIPath),
      Bind(edtPathPrefix, &A::FPathPrefix),
      Bind(edtPathReplacment, &A::FPathReplacement),
      {[this](A&) { UpdateCtrls(); }, {}},
  });
}

int TXenoCodeFrame::CheckedVersion() const {
  const TRadioButton* Radios[] = {&rbXenoCode2004, &rbXenoCode2005, &rbXenoCode2006, &rbXenoCode2007,
                                  &rbXenoCode2008};
  for (int I = 0; I < 5; ++I)
    if (Radios[I]->Checked()) return I;
  return -1;
}

void TXenoCodeFrame::UpdateCtrls() {
  const bool Project = rbXenoCode2006.Checked() || rbXenoCode2007.Checked();
  lblConfigFile.SetCaption(Project ? "Project File:" : "Configuration File:");
}

std::string TXenoCodeFrame::Expanded(const std::string& Text) const {
  if (!FAction) return Text;
  try {
    return FAction->ExpandExpression(Text, true);
  } catch (const std::exception&) {
    return Text;
  }
}

// ----------------------------------------------------------- options page

TXenoCodeOptFrame::TXenoCodeOptFrame() {
  using A = TKMXenoCodeAction;
  lblOptions.SetCaption("Options");
  lblPresets.SetCaption("Presets:");
  cbPresets.SetStyle(csDropDownList);
  for (const auto& Preset : Presets) cbPresets.Items().Add(Preset.first);
  lblPassPhrase.SetCaption("Passphrase:");
  chkEncrypt.SetCaption("Encrypt all strings");
  chkSupressMarker.SetCaption("Suppress marker (XenoCode 2007 only)");
  lblWatermarks.SetCaption("Watermarks");
  lbWatermarks.SetMultiSelect(true);
  btnAdd.SetCaption("&Add...");
  btnEdit.SetCaption("&Edit...");
  btnDelete.SetCaption("&Delete");
  btnAdd.OnClick = [this](TObject&) { AddWatermark(); };
  btnEdit.OnClick = [this](TObject&) { EditWatermark(); };
  lbWatermarks.OnDblClick = [this](TObject&) { EditWatermark(); };
  btnDelete.OnClick = [this](TObject&) { DeleteWatermarks(); };
  lbWatermarks.OnClick = [this](TObject&) { CheckButtons(); };

  Bindings({
      {[this](A& Action) {
         int Index = -1;
         for (int I = 0; I < static_cast<int>(std::size(Presets)); ++I)
           if (Presets[I].second == Action.FPreset) Index = I;
         cbPresets.SetItemIndex(Index);
       },
       [this](A& Action) {
         if (cbPresets.ItemIndex() >= 0) Action.FPreset = Presets[cbPresets.ItemIndex()].second;
       }},
      // Shown masked; stored enciphered by the action's setter.
      BindPassword(edPassPhrase, Property(&A::GetPassPhrase, &A::SetPassPhrase)),
      Bind(chkEncrypt, &A::FEncryptStrings),
      Bind(chkSupressMarker, &A::FSuppressMarker),
      {[this](A& Action) { lbWatermarks.Items().Assign(Action.FWatermarks); },
       [this](A& Action) { Action.SetWatermarks(lbWatermarks.Items().ToStringArray()); }},
  });
}

void TXenoCodeOptFrame::CheckButtons() {
  btnAdd.SetEnabled(lbWatermarks.Count() < 3);
  btnEdit.SetEnabled(lbWatermarks.SelCount() > 0);
  btnDelete.SetEnabled(lbWatermarks.SelCount() > 0);
}

void TXenoCodeOptFrame::AddWatermark() {
  std::string Text;
  if (InputQuery("Watermarks", "Name:", Text) && !Text.empty() && lbWatermarks.Items().IndexOf(Text) < 0) {
    lbWatermarks.Items().Add(Text);
    lbWatermarks.SetItemIndex(lbWatermarks.Count() - 1);
  }
  CheckButtons();
}

void TXenoCodeOptFrame::EditWatermark() {
  const int Index = lbWatermarks.ItemIndex();
  if (Index < 0 || Index >= lbWatermarks.Count()) return;
  std::string Text = lbWatermarks.Items()[Index];
  if (InputQuery("Watermarks", "Name:", Text) && !Text.empty() && lbWatermarks.Items().IndexOf(Text) < 0)
    lbWatermarks.Items().Put(Index, Text);
}

void TXenoCodeOptFrame::DeleteWatermarks() {
  for (int I = lbWatermarks.Count() - 1; I >= 0; --I)
    if (lbWatermarks.Selected(I)) lbWatermarks.Items().Delete(I);
  CheckButtons();
}
