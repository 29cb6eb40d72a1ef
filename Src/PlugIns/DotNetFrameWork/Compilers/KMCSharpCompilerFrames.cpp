#include "KMCSharpCompilerFrames.h"

#include "KMCompilerPageButtons.h"
#include "KMCompilerPageRows.h"
#include "RtlStrings.h"

namespace {
using A = TKMCustomCSharpCompilerAction;

const char* const XmlFilter = "XML Files (*.xml)|*.xml|All Files (*.*)|*.*";
const char* const TextFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
const std::vector<std::string> FileAlignTexts = {"Default", "512", "1024", "2048", "4096", "8192"};
} // namespace

// ----------------------------------------------------- files and directories

TCSharpCompilerMainFrame::TCSharpCompilerMainFrame()
    : TKMCompilerMainFrame({"(eg. *.cs or MyFile.cs, separate multiple files with a semicolon)",
                            poSelectDir, TextFilter, "Find source files in subdirectories",
                            "Optional - blank = All subdirectories", "eg. *.cs"}) {
  lblDoco.SetCaption("Documentation comments to XML file:");
  Bindings({Bind(txtDoco, &A::FDocFile)});
  BrowseButton(txtDoco, {XmlFilter});
}

// --------------------------------------------------------------- debugging

TCSharpCompilerDebuggingFrame::TCSharpCompilerDebuggingFrame() {
  chkChecked.SetCaption("Check integer arithmetic at run time");
  chkFullPath.SetCaption("Specify the absolute path to the file in compiler output");
  Bindings({
      Bind(chkChecked, &A::FChecked),
      Bind(chkFullPath, &A::FFullPaths),
  });
}

// -------------------------------------------------------------- assemblies

TCSharpCompilerAssembliesFrame::TCSharpCompilerAssembliesFrame() {
  chkDoNotImport.SetCaption("Do not import standard library (mscorlib.dll)");
  lblAddModules.SetCaption("Modules to be part of this assembly");
  Bindings({
      Bind(chkDoNotImport, &A::FNoSTDLib),
      Bind(txtAddModules, &A::FModules),
  });
  PathListButton(txtAddModules, FAction, {"Modules to be part of the assembly", "Add Modules", "*.*", ','});
}

// ----------------------------------------------------------------- options

TCSharpCompilerOptionsFrame::TCSharpCompilerOptionsFrame()
    : TKMCompilerCodePageFrame({"Main method", "(For compiling an .exe with more than one Main method)", poSelectDir}) {
  lblFileAlign.SetCaption("File align");
  lblBytes.SetCaption("bytes");
  SetComboItems(cbFileAlign, FileAlignTexts);
  chkIncremental.SetCaption("Enable incremental compilation");
  chkNoConfig.SetCaption("Do not compile with the csc.rsp file (/noconfig)");
  chkUnsafe.SetCaption("Enable unsafe mode");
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
      Bind(chkIncremental, &A::FIncremental),
      Bind(chkNoConfig, &A::FNoConfig),
      Bind(chkUnsafe, &A::FCompileUnsafe),
  });
}

// --------------------------------------------------------------- resources

TCSharpCompilerResourcesFrame::TCSharpCompilerResourcesFrame()
    : TKMCompilerResourcesFrame("Create links to a managed resources") {
  lblICOFile.SetCaption("Insert .ico files into the output file");
  Bindings({Bind(txtICOFile, &A::FIcon)});
  PathListButton(txtICOFile, FAction, {"Insert ico file into output file", "Add Icons", "*.ico", ','});
  PathListButton(txtWin32Res, FAction, {"Insert Resource Files into output file", "Resource Files", "*.res", ','});
}
