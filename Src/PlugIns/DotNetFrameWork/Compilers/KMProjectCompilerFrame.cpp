#include "KMProjectCompilerFrame.h"

#include "KMCompilerPageButtons.h"
#include "KMProjectFileReader.h"
#include "KMVariables.h"
#include "RtlStringList.h"

namespace {
const char* const CFResGenFilter = "CF ResGen Compiler(CFResGen.exe)|CFResGen.exe";
} // namespace

TProjectCompilerFrame::TProjectCompilerFrame() : TProjectCompilerFrame("C# Project", 0) {}

TProjectCompilerFrame::TProjectCompilerFrame(std::string PageName, int HelpContext) : FPageName(std::move(PageName)) {
  SetHelpContext(HelpContext);
  lblMain.SetCaption("Project file");
  lblConfigs.SetCaption("Configuration");
  Button1.SetCaption("Reload");
  lblAssemblySearchPaths.SetCaption("Assembly search paths");
  lblCFResCompiler.SetCaption("Compact framework resource compiler");
  lblCFPath.SetCaption("Compact framework path");
  lblNote.SetCaption("(Use the MSBuild action for Visual Studio 2005/.NET Framework 2.0 and newer.)");
  using A = TKMManagedCompilerAction;
  Bindings({
      Bind(txtProjectFile, &A::FProjectFile),
      BindText(cbConfigs, &A::FConfigName),
      Bind(txtAssemblySearchPaths, &A::FLibLocations),
      Bind(txtCFResCompiler, &A::FCFResGen),
      Bind(txtCFPath, &A::FSDKPath),
      {[this](A&) { LoadConfigurations(); }, nullptr},
  });
  txtProjectFile.OnButtonClick = [this](TObject&) { txtProjectFileButtonClick(); };
  Button1.OnClick = [this](TObject&) { Button1Click(); };
  PathListButton(txtAssemblySearchPaths, FAction,
                 {"Assembly Search Paths", "Add Search Path", "*.*", ',', false, poSelectDir});
  BrowseButton(txtCFResCompiler, {CFResGenFilter});
  FolderButton(txtCFPath, "Select Compact Framework SDK Path");
}

std::string TProjectCompilerFrame::GetProjectFile() const {
  return Action().ExpandExpression(txtProjectFile.Text(), false);
}

void TProjectCompilerFrame::LoadConfigurations() {
  const std::string Shown = cbConfigs.Text();
  TStringList List;
  try {
    if (auto* Language = dynamic_cast<IKMProjectLanguage*>(&Action()))
      TKMProjectFileReader(Action(), *Language).LoadConfigListFromProject(GetProjectFile(), List);
  } catch (const EKMExpressionError&) {
    List.Clear();
  }
  cbConfigs.Items().Clear();
  cbConfigs.Items().AddStrings(List.ToStringArray());
  const int Index = List.IndexOf(Shown);
  if (Index >= 0)
    cbConfigs.SetItemIndex(Index);
  else
    cbConfigs.SetText(Shown);
}

void TProjectCompilerFrame::txtProjectFileButtonClick() {
  const auto* Language = dynamic_cast<const IKMProjectLanguage*>(&Action());
  if (BrowseFile(txtProjectFile, {Language ? Language->GetProjectFilter() : std::string()})) LoadConfigurations();
}
