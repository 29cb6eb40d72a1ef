#include "KMVBDotNetCompilerFrames.h"

namespace {
using A = TKMCustomVBDotNetCompilerAction;
} // namespace

// ----------------------------------------------------- files and directories

TVBDOTNETCompilerMainFrame::TVBDOTNETCompilerMainFrame()
    : TKMCompilerMainFrame({"(eg. *.vb or MyFile.vb, separate multiple files with a semicolon)",
                            poSelectFile, "", "Find source files in sub-directories", "", "eg. *.vb"}) {
  chkTargetCF.SetCaption("Target the .NET Compact Framework");
  Bindings({Bind(chkTargetCF, &A::FTargetCF)});
}

// -------------------------------------------------------------- assemblies

TVBDotNetCompilerAssembliesFrame::TVBDotNetCompilerAssembliesFrame() {
  lblAddModules.SetCaption("Modules to be part of this assembly");
  lblImports.SetCaption("Import a namespace from a specified assembly (/imports)");
  chkdelaysign.SetCaption("Partially sign the assembly (/delaysign)");
  lblKeyContainer.SetCaption("Specify a key container name for a key pair to give an assembly a strong name");
  lblKeyfile.SetCaption("Specify a file containing a key or key pair to give an assembly a strong name");
  Bindings({
      Bind(txtAddModules, &A::FModules),
      Bind(txtImports, &A::FImports),
      Bind(chkdelaysign, &A::FDelaySign),
      Bind(txtKeyContainer, &A::FKeyContainer),
      Bind(txtKeyfile, &A::FKeyFile),
  });
  PathListButton(txtAddModules, FAction, {"Modules to be part of the assembly", "Add Modules", "*.*", ','});
  PathListButton(txtImports, FAction, {"Edit Namespaces Import", "Namespaces", "*.*", ',', true});
  BrowseButton(txtKeyContainer, {""});
  BrowseButton(txtKeyfile, {""});
}

// --------------------------------------------------------------- debugging

TVBDotNetDebuggingFrame::TVBDotNetDebuggingFrame() {
  chkNoCode.SetCaption("Prevent compiler from displaying code for syntax-related errors and warnings");
  chkRemoveIntChecks.SetCaption("Disable interger overflow checking");
  Bindings({
      Bind(chkNoCode, &A::FQuiet),
      Bind(chkRemoveIntChecks, &A::FRemoveIntChecks),
  });
}

// ----------------------------------------------------------------- options

TVBDotNetCompilerOptionsFrame::TVBDotNetCompilerOptionsFrame()
    : TKMCompilerOptionsFrame(
          {"Main class", "(For compiling an .exe with more than one Sub Main procedure)", poSelectFile}) {
  chkVerbose.SetCaption("Output extra information during compilation");
  lblSDKPath.SetCaption("SDK path (location of mscorlib.dll and microsoft.visualbasic.dll)");
  lblRootNamespace.SetCaption("Root namespace");
  Bindings({
      Bind(chkVerbose, &A::FVerbose),
      Bind(txtSDKPath, &A::FSDKPath),
      Bind(txtRootNamespace, &A::FRootNameSpace),
  });
  FolderButton(txtSDKPath, "Select the SDK directory");
}

// ---------------------------------------------------- resources and language

TVBDotNetCompilerResourcesFrame::TVBDotNetCompilerResourcesFrame()
    : TKMCompilerResourcesFrame("Create links to managed resources") {
  lblICOFile.SetCaption("Insert .ico files into the output file");
  lblLanguage.SetCaption("Language");
  chkExplicit.SetCaption("Require explicit declaration of variables");
  chkStrict.SetCaption("Enforce strict type sematics");
  lblStringCompare.SetCaption("String comparisons");
  SetComboItems(cbStringCompare, {"Binary (default)", "Use Locale-specific text semantics"});
  Bindings({
      Bind(txtICOFile, &A::FIcon),
      Bind(chkExplicit, &A::FOptionExplicit),
      Bind(chkStrict, &A::FOptionStrict),
      // Item 0 is binary, any other item text; no item leaves the setting.
      {[this](A& Action) {
         cbStringCompare.SetItemIndex(Action.FOptionCompare == TVBDotNetOptionCompare::OptCompareBinary ? 0 : 1);
       },
       [this](A& Action) {
         if (cbStringCompare.ItemIndex() >= 0)
           Action.FOptionCompare = cbStringCompare.ItemIndex() == 0 ? TVBDotNetOptionCompare::OptCompareBinary
                                                                    : TVBDotNetOptionCompare::OptCompareText;
       }},
  });
  BrowseButton(txtICOFile, {"Icon Files (*.ico)|*.ico|All Files (*.*)|*.*"});
}
