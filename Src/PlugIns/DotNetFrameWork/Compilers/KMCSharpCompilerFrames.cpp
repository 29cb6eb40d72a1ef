#include "KMCSharpCompilerFrames.h"

#include <array>

#include "KMCodePagePicker.h"
#include "KMCodePages.h"
#include "KMCompilerPageButtons.h"
#include "RtlStrings.h"

namespace {
using A = TKMCustomCSharpCompilerAction;

const char* const XmlFilter = "XML Files (*.xml)|*.xml|All Files (*.*)|*.*";
const char* const TextFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
const std::array<std::string, 4> TargetTexts = {"Executable", "Library", "Module", "Windows Executable"};
const std::array<std::string, 6> FileAlignTexts = {"Default", "512", "1024", "2048", "4096", "8192"};

template <class TItems> void SetItems(TComboBox& Combo, const TItems& Items) {
  Combo.SetStyle(csDropDownList);
  for (const std::string& Item : Items) Combo.Items().Add(Item);
}
} // namespace

// ----------------------------------------------------- files and directories

TCSharpCompilerMainFrame::TCSharpCompilerMainFrame() {
  lblMain.SetCaption("Input files");
  lblProjectDirectory.SetCaption("Project directory:");
  lblFilesToCompile.SetCaption("File(s) to compile:");
  lblFilesHint.SetCaption("(eg. *.cs or MyFile.cs, separate multiple files with a semicolon)");
  lblDoco.SetCaption("Documentation comments to XML file:");
  lblOutputfile.SetCaption("Output file:");
  lblTarget.SetCaption("Target type:");
  SetItems(cbTarget, TargetTexts);
  lblSearch.SetCaption("Find source files in subdirectories");
  lblSearchSubDir.SetCaption("Sub-directory");
  txtSearchSubDir.SetHint("Optional - blank = All subdirectories");
  lblSearchFile.SetCaption("Files");
  txtSearchFile.SetHint("eg. *.cs");
  Bindings({
      Bind(txtProjectDirectory, &A::FProjectDir),
      Bind(txtFilesToCompile, &A::FFiles),
      Bind(txtDoco, &A::FDocFile),
      Bind(txtOutputfile, &A::FOutputFile),
      {[this](A& Action) {
         const auto Target = static_cast<size_t>(Action.FTarget);
         if (Target < TargetTexts.size()) cbTarget.SetItemIndex(KMIndexOfText(cbTarget, TargetTexts[Target], tmExactCase));
       },
       [this](A& Action) {
         for (size_t I = 0; I < TargetTexts.size(); ++I)
           if (cbTarget.Text() == TargetTexts[I]) Action.FTarget = static_cast<TDotNetTarget>(I);
       }},
      Bind(txtSearchSubDir, &A::FRecurseDir),
      Bind(txtSearchFile, &A::FRecurseFiles),
  });
  FolderButton(txtProjectDirectory, "Select the working folder");
  PathListButton(txtFilesToCompile, FAction, {"Files to compile", "Files", "*.*", ';'});
  BrowseButton(txtDoco, {XmlFilter});
  BrowseButton(txtOutputfile, {TextFilter});
}

// --------------------------------------------------------------- debugging

TCSharpCompilerDebuggingFrame::TCSharpCompilerDebuggingFrame() {
  lblMain.SetCaption("Debugging/Error checking options");
  chkChecked.SetCaption("Check integer arithmetic at run time");
  lblDebug.SetCaption("Debug information:");
  SetItems(cbDebug, std::array<std::string, 3>{"Debug Off", "Full Debug", "Debug PDB Only"});
  chkFullPath.SetCaption("Specify the absolute path to the file in compiler output");
  lblSupressWarnings.SetCaption("Supress warnings:");
  txtSupressWarnings.SetHint("Separate multiple warning numbers with a comma");
  lblWarningLevel.SetCaption("Set warning level:");
  SetItems(cbWarningLevel, std::array<std::string, 5>{"0 - Turns off emission of all warning messages.",
                            "1 - Displays severe warning messages.",
                            "2 - Displays level 1 warnings plus certain, less-severe warnings.",
                            "3 - Displays level 2 warnings plus certain, less-severe warnings",
                            "4 - Displays all level 3 warnings plus informational warnings."});
  chkWarnAsError.SetCaption("Promote warnings to errors");
  Bindings({
      Bind(chkChecked, &A::FChecked),
      BindIndex(cbDebug, &A::FDebug),
      Bind(chkFullPath, &A::FFullPaths),
      Bind(txtSupressWarnings, &A::FSupressWarnings),
      BindIndex(cbWarningLevel, &A::FWarningLevel),
      Bind(chkWarnAsError, &A::FWarnAsError),
  });
}

// -------------------------------------------------------------- assemblies

TCSharpCompilerAssembliesFrame::TCSharpCompilerAssembliesFrame() {
  lblMain.SetCaption("Assemblies");
  chkDoNotImport.SetCaption("Do not import standard library (mscorlib.dll)");
  lblAddModules.SetCaption("Modules to be part of this assembly");
  lblAssemblyLocation.SetCaption("Location of assemblies referenced by means of /reference");
  lblReferences.SetCaption("Import metadata from a file that contains an assembly (/reference)");
  Bindings({
      Bind(chkDoNotImport, &A::FNoSTDLib),
      Bind(txtAddModules, &A::FModules),
      Bind(txtAssemblyLocation, &A::FLibLocations),
      Bind(txtReferences, &A::FReferences),
  });
  PathListButton(txtAddModules, FAction, {"Modules to be part of the assembly", "Add Modules", "*.*", ','});
  PathListButton(txtAssemblyLocation, FAction, {"Location of Assemblies", "Add Assembly Locations", "*.*", ','});
  PathListButton(txtReferences, FAction,
                 {"Import metadata from files that contain assemblies", "Add References", "*.*", ','});
}

// ----------------------------------------------------------------- options

TCSharpCompilerOptionsFrame::TCSharpCompilerOptionsFrame() {
  lblOptimization.SetCaption("Optimization");
  lblPreprocessor.SetCaption("Preprocessor");
  lblMiscellaneous.SetCaption("Miscellaneous");
  lblFileAlign.SetCaption("File align");
  lblBytes.SetCaption("bytes");
  SetItems(cbFileAlign, FileAlignTexts);
  chkOptimize.SetCaption("Optimize");
  lblDefine.SetCaption("Define preprocessor symbols:");
  txtDefine.SetHint("(separate multiple symbols with a semicolon)");
  lblBaseAddress.SetCaption("Base address");
  txtBaseAddress.SetHint("(decimal, hexadecimal, or octal number - if target is dll)");
  lblCodePageCaption.SetCaption("Code page");
  chkIncremental.SetCaption("Enable incremental compilation");
  lblMainMethod.SetCaption("Main method");
  txtMainMethod.SetHint("(For compiling an .exe with more than one Main method)");
  chkNoConfig.SetCaption("Do not compile with the csc.rsp file (/noconfig)");
  chkNoLogo.SetCaption("Suppress compiler banner information");
  chkUnsafe.SetCaption("Enable unsafe mode");
  chkUTF8.SetCaption("Display compiler output using UTF-8 encoding");
  Bindings({
      {[this](A& Action) {
         const auto Align = static_cast<size_t>(Action.FFileAlign);
         if (Align < FileAlignTexts.size()) cbFileAlign.SetItemIndex(static_cast<int>(Align));
       },
       [this](A& Action) {
         const std::string Text = cbFileAlign.Text();
         if (UpperCase(Text) == "DEFAULT") Action.FFileAlign = TCSharpFileAlign::faDefault;
         for (size_t I = 1; I < FileAlignTexts.size(); ++I)
           if (Text == FileAlignTexts[I]) Action.FFileAlign = static_cast<TCSharpFileAlign>(I);
       }},
      Bind(chkOptimize, &A::FOptimize),
      Bind(txtDefine, &A::FDefines),
      Bind(txtBaseAddress, &A::FBaseAddress),
      Bind(txtCodePage, &A::FCodePage),
      Bind(chkIncremental, &A::FIncremental),
      Bind(txtMainMethod, &A::FMainClass),
      Bind(chkNoConfig, &A::FNoConfig),
      Bind(chkNoLogo, &A::FNoLogo),
      Bind(chkUnsafe, &A::FCompileUnsafe),
      Bind(chkUTF8, &A::FOutputInUTF8),
      {[this](A&) { txtCodePageChange(txtCodePage); }, nullptr},
  });
  PathListButton(txtDefine, FAction, {"Define Preprocessor Symbols", "Preprocessor Symbols", "", ';', true});
  txtCodePage.OnChange = [this](TObject& Sender) { txtCodePageChange(Sender); };
  txtCodePage.OnButtonClick = [this](TObject&) {
    int CodePage;
    if (PickCodePage(CodePage)) txtCodePage.SetText(std::to_string(CodePage));
  };
}

void TCSharpCompilerOptionsFrame::txtCodePageChange(TObject&) {
  const std::string Text = txtCodePage.Text();
  lblCodePage.SetCaption(Text.empty() ? "" : TUnicodeUtils::CodePageToString(StrToIntDef(Text, 0)));
}

// --------------------------------------------------------------- resources

TCSharpCompilerResourcesFrame::TCSharpCompilerResourcesFrame() {
  lblMain.SetCaption("Resources");
  lblResource.SetCaption("Create links to a managed resources");
  lblEmbedResrouce.SetCaption("Embed .NET Framework resources into the output file");
  lblICOFile.SetCaption("Insert .ico files into the output file");
  lblWin32Res.SetCaption("Insert Win32 resources into the output file");
  Bindings({
      Bind(txtResource, &A::FLinkResources),
      Bind(txtEmbedResrouce, &A::FResources),
      Bind(txtICOFile, &A::FIcon),
      Bind(txtWin32Res, &A::FWin32Resources),
  });
  ResourceListButton(txtResource);
  ResourceListButton(txtEmbedResrouce);
  PathListButton(txtICOFile, FAction, {"Insert ico file into output file", "Add Icons", "*.ico", ','});
  PathListButton(txtWin32Res, FAction, {"Insert Resource Files into output file", "Resource Files", "*.res", ','});
}
