#include "KMMSBuildProjectFrame.h"

#include <vector>

#include "KMMSBuildProjectInfo.h"
#include "RtlFiles.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {
const char* const ProjectFilter =
    "MSBuild Files (*.*proj, *.sln)|*.*proj;*.sln|Project Files (*.proj; *.csproj; *.vbproj; *.vjsproj; *.wdproj, "
    "*.vcxproj)|*.proj;*.csproj;*.vbproj;*.vjsproj;*.wdproj;*.vcxproj|Solution Files (*.sln)|*.sln|Text Files "
    "(*.txt)|*.txt|All files|*.*";
} // namespace

TMSBuildProjectFrame::TMSBuildProjectFrame() {
  lblBuildFile.SetCaption("Project file");
  lblMSBuildVersion.SetCaption("MSBuild version");
  cboMSBuildVersion.SetStyle(csDropDownList);
  cboMSBuildVersion.Items().AddStrings(
      std::vector<std::string>{"v2.0", "v3.0", "v3.5", "v4.0", "v12.0", "v14.0", "v15.0", "v16.0", "v17.0"});
  lblVersionNote.SetCaption("Note : for versions < 12, the version should match the framework version.");
  chkUse64BitMSBuild.SetCaption("Use 64-bit MSBuild");
  lblTargets.SetCaption("Targets");
  lblTargetsNote.SetCaption("(Separate multiple targets with semi-colons)");
  txtTargets.SetDropDownCount(24);
  chkAllTargets.SetCaption("Show imported targets");
  lblLogOptions.SetCaption("Log Options");
  lblLogLevel.SetCaption("Logging level:");
  cbLogLevel.SetStyle(csDropDownList);
  cbLogLevel.Items().AddStrings(std::vector<std::string>{"Quiet", "Minimal", "Normal", "Detailed", "Diagnostic"});
  chkNoLogo.SetCaption("Suppress display of logo banner");
  chkStructuredLog.SetCaption("Structured log output");
  lblOtherOptions.SetCaption("Other options");
  chkDisableNodeReuse.SetCaption("Disable node resuse");
  lblMaxCPUs.SetCaption("Max CPUs:");
  cmbMaxCPUs.Items().Add("All Available");
  for (int I = 1; I <= 10; ++I) cmbMaxCPUs.Items().Add(IntToStr(I));
  cmbMaxCPUs.SetItemIndex(0);

  using A = TMSBuildAction;
  Bindings({
      BindIndex(cboMSBuildVersion, &A::FMSBuildVersion),
      Bind(chkUse64BitMSBuild, Property(&A::GetArchitecture, &A::SetArchitecture), dav64Bit, dav32Bit),
      Bind(txtBuildFile, &A::FBuildFile),
      BindText(txtTargets, &A::FTargets),
      BindIndex(cbLogLevel, &A::FLogLevel),
      Bind(chkNoLogo, &A::FNoLogo),
      Bind(chkDisableNodeReuse, &A::FDisableNodeReuse),
      Bind(chkAllTargets, &A::FDesignTimeShowAllTargets),
      Bind(chkStructuredLog, &A::FStructuredLogging),
      {[this](A& Action) { ReadMaxCPUs(Action); }, [this](A& Action) { WriteMaxCPUs(Action); }},
  });
  txtBuildFile.OnChange = [this](TObject&) { ReloadProjectFile(); };
  chkAllTargets.OnClick = [this](TObject&) { ReloadProjectFile(); };
  cboMSBuildVersion.OnChange = [this](TObject&) { ReloadProjectFile(); };
  EnableWhen(cboMSBuildVersion, [this] { return HasNodeSwitches(); }, {&lblMaxCPUs, &cmbMaxCPUs, &chkDisableNodeReuse});
  txtBuildFile.OnButtonClick = [this](TObject&) { Browse(txtBuildFile, OpenDialog1, ProjectFilter); };
}

std::string TMSBuildProjectFrame::GetSelectedMSBuildVer() const {
  if (cboMSBuildVersion.ItemIndex() >= static_cast<int>(TMSBuildVersion::v12)) return "v4.0";
  return cboMSBuildVersion.Text();
}

void TMSBuildProjectFrame::ReloadProjectFile() {
  std::string Path = txtBuildFile.Text();
  if (FAction) {
    const std::string Expanded = FAction->ExpandString(Path);
    if (!Expanded.empty()) Path = Expanded;
  }
  // Solution files are accepted as they are but not loaded.
  if (Path.empty() || !FileExists(Path) || ExtractFileExt(Path) == ".sln") return;
  try {
    TMSBuildProjectInfo Info(GetSelectedMSBuildVer(), Path);
    TStringList Targets;
    Targets.SetText(Info.GetTargetNames(chkAllTargets.Checked()));
    const std::string Typed = txtTargets.Text();
    txtTargets.Items().Clear();
    txtTargets.Items().AddStrings(Targets.ToStringArray());
    txtTargets.SetText(Typed);
    auto* Owner = dynamic_cast<IPropertyPageOwner*>(this->Owner());
    if (!Owner) return;
    const std::string FromProject = Info.GetPropertyNames(false);
    const std::string All = Info.GetPropertyNames(true);
    for (int I = 0; I < Owner->GetPageCount(); ++I)
      if (auto* Page = dynamic_cast<IKMMSBuildPropertyPage*>(Owner->GetPage(I))) Page->SetPropertyList(FromProject, All);
  } catch (const std::exception&) {
    // A project that cannot be loaded leaves the lists as they were.
  }
}

// The stored count shows only where the version offers /m.
void TMSBuildProjectFrame::ReadMaxCPUs(TMSBuildAction& Action) {
  UpdateEnabled();
  if (!cmbMaxCPUs.Enabled()) return;
  if (Action.FMaxCPUCount >= 0 && Action.FMaxCPUCount < cmbMaxCPUs.Items().Count())
    cmbMaxCPUs.SetItemIndex(Action.FMaxCPUCount);
  else if (Action.FMaxCPUCount > 0)
    cmbMaxCPUs.SetText(IntToStr(Action.FMaxCPUCount));
}

// A version without /m keeps the stored count; a typed count of processors
// is stored as its number, any other text changes nothing.
void TMSBuildProjectFrame::WriteMaxCPUs(TMSBuildAction& Action) {
  if (!HasNodeSwitches()) return;
  int Count = cmbMaxCPUs.ItemIndex();
  if (Count < 0 && !TryStrToInt(Trim(cmbMaxCPUs.Text()), Count)) return;
  if (Count >= 0) Action.FMaxCPUCount = Count;
}
