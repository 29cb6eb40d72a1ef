#pragma once
// What the compiler actions' pages share, each page class a template over
// the language's action class.

#include <string>

#include "KMCompilerPageButtons.h"
#include "KMCompilerPageRows.h"
#include "KMDotNetBaseFrame.h"

// What differs between the languages' pages.
struct TKMCompilerMainPage {
  std::string FilesHint;
  TKMPathEditOptions FilesOptions;
  std::string OutputFilter;
  std::string SearchCaption;
  std::string SubDirHint;
  std::string SearchFilesHint;
};

template <class TAction> class TKMCompilerMainFrame : public TKMActionPage<TAction, TDotNetToolBaseFrame> {
public:
  std::string PageName() const override { return "Files && Directories"; }

  TLabel lblProjectDirectory{this, "lblProjectDirectory"};
  TButtonEdit txtProjectDirectory{this, "txtProjectDirectory"};
  TLabel lblFilesToCompile{this, "lblFilesToCompile"};
  TButtonEdit txtFilesToCompile{this, "txtFilesToCompile"};
  TLabel lblFilesHint{this, "lblFilesHint"};
  TLabel lblOutputfile{this, "lblOutputfile"};
  TButtonEdit txtOutputfile{this, "txtOutputfile"};
  TLabel lblTarget{this, "lblTarget"};
  TComboBox cbTarget{this, "cbTarget"};
  TLabel lblSearch{this, "lblSearch"};
  TLabel lblSearchSubDir{this, "lblSearchSubDir"};
  TEdit txtSearchSubDir{this, "txtSearchSubDir"};
  TLabel lblSearchFile{this, "lblSearchFile"};
  TEdit txtSearchFile{this, "txtSearchFile"};

protected:
  explicit TKMCompilerMainFrame(const TKMCompilerMainPage& Page) {
    this->lblMain.SetCaption("Input files");
    lblProjectDirectory.SetCaption("Project directory:");
    lblFilesToCompile.SetCaption("File(s) to compile:");
    lblFilesHint.SetCaption(Page.FilesHint);
    lblOutputfile.SetCaption("Output file:");
    lblTarget.SetCaption("Target type:");
    lblSearch.SetCaption(Page.SearchCaption);
    lblSearchSubDir.SetCaption("Sub-directory");
    txtSearchSubDir.SetHint(Page.SubDirHint);
    lblSearchFile.SetCaption("Files");
    txtSearchFile.SetHint(Page.SearchFilesHint);
    using A = TKMManagedCompilerAction;
    this->Bindings({
        Bind(txtProjectDirectory, &A::FProjectDir),
        Bind(txtFilesToCompile, &A::FFiles),
        Bind(txtOutputfile, &A::FOutputFile),
        BindTarget(cbTarget),
        Bind(txtSearchSubDir, &A::FRecurseDir),
        Bind(txtSearchFile, &A::FRecurseFiles),
    });
    this->FolderButton(txtProjectDirectory, "Select the working folder");
    PathListButton(txtFilesToCompile, this->FAction,
                   {"Files to compile", "Files", "*.*", ';', false, Page.FilesOptions});
    this->BrowseButton(txtOutputfile, {Page.OutputFilter});
  }
};

// "Debugging": debug information, warnings as errors, suppressed warnings.
template <class TAction> class TKMCompilerDebuggingFrame : public TKMActionPage<TAction> {
public:
  std::string PageName() const override { return "Debugging"; }

  TLabel lblMain{this, "lblMain"};
  TLabel lblDebug{this, "lblDebug"};
  TComboBox cbDebug{this, "cbDebug"};
  TLabel lblSupressWarnings{this, "lblSupressWarnings"};
  TEdit txtSupressWarnings{this, "txtSupressWarnings"};
  TCheckBox chkWarnAsError{this, "chkWarnAsError"};

protected:
  TKMCompilerDebuggingFrame() {
    lblMain.SetCaption("Debugging/Error checking options");
    lblDebug.SetCaption("Debug information:");
    lblSupressWarnings.SetCaption("Supress warnings:");
    txtSupressWarnings.SetHint("Separate multiple warning numbers with a comma");
    chkWarnAsError.SetCaption("Promote warnings to errors");
    using A = TKMManagedCompilerAction;
    this->Bindings({
        BindDebug(cbDebug),
        Bind(txtSupressWarnings, &A::FSupressWarnings),
        Bind(chkWarnAsError, &A::FWarnAsError),
    });
  }
};

// The debugging page with the warning level (item index = ordinal).
template <class TAction> class TKMCompilerWarningLevelFrame : public TKMCompilerDebuggingFrame<TAction> {
public:
  TLabel lblWarningLevel{this, "lblWarningLevel"};
  TComboBox cbWarningLevel{this, "cbWarningLevel"};

protected:
  TKMCompilerWarningLevelFrame() {
    lblWarningLevel.SetCaption("Set warning level:");
    SetWarningLevelItems(cbWarningLevel);
    this->Bindings({BindIndex(cbWarningLevel, &TAction::FWarningLevel)});
  }
};

// "Assemblies": assembly locations and references.
template <class TAction> class TKMCompilerAssembliesFrame : public TKMActionPage<TAction> {
public:
  std::string PageName() const override { return "Assemblies"; }

  TLabel lblMain{this, "lblMain"};
  TLabel lblAssemblyLocation{this, "lblAssemblyLocation"};
  TButtonEdit txtAssemblyLocation{this, "txtAssemblyLocation"};
  TLabel lblReferences{this, "lblReferences"};
  TButtonEdit txtReferences{this, "txtReferences"};

protected:
  TKMCompilerAssembliesFrame() {
    lblMain.SetCaption("Assemblies");
    lblAssemblyLocation.SetCaption("Location of assemblies referenced by means of /reference");
    lblReferences.SetCaption("Import metadata from a file that contains an assembly (/reference)");
    using A = TKMManagedCompilerAction;
    this->Bindings({
        Bind(txtAssemblyLocation, &A::FLibLocations),
        Bind(txtReferences, &A::FReferences),
    });
    PathListButton(txtAssemblyLocation, this->FAction,
                   {"Location of Assemblies", "Add Assembly Locations", "*.*", ','});
    PathListButton(txtReferences, this->FAction,
                   {"Import metadata from files that contain assemblies", "Add References", "*.*", ','});
  }
};

// What differs between the languages' options pages.
struct TKMCompilerOptionsPage {
  std::string MainCaption;
  std::string MainHint;
  TKMPathEditOptions DefineOptions;
};

// "Options": optimization, preprocessor symbols and the miscellaneous switches.
template <class TAction> class TKMCompilerOptionsFrame : public TKMActionPage<TAction> {
public:
  std::string PageName() const override { return "Options"; }

  TLabel lblOptimization{this, "lblOptimization"};
  TLabel lblPreprocessor{this, "lblPreprocessor"};
  TLabel lblMiscellaneous{this, "lblMiscellaneous"};
  TCheckBox chkOptimize{this, "chkOptimize"};
  TLabel lblDefine{this, "lblDefine"};
  TButtonEdit txtDefine{this, "txtDefine"};
  TLabel lblBaseAddress{this, "lblBaseAddress"};
  TEdit txtBaseAddress{this, "txtBaseAddress"};
  TLabel lblMainMethod{this, "lblMainMethod"};
  TEdit txtMainMethod{this, "txtMainMethod"};
  TCheckBox chkNoLogo{this, "chkNoLogo"};
  TCheckBox chkUTF8{this, "chkUTF8"};

protected:
  explicit TKMCompilerOptionsFrame(const TKMCompilerOptionsPage& Page) {
    lblOptimization.SetCaption("Optimization");
    lblPreprocessor.SetCaption("Preprocessor");
    lblMiscellaneous.SetCaption("Miscellaneous");
    chkOptimize.SetCaption("Optimize");
    lblDefine.SetCaption("Define preprocessor symbols:");
    txtDefine.SetHint("(separate multiple symbols with a semicolon)");
    lblBaseAddress.SetCaption("Base address");
    txtBaseAddress.SetHint("(decimal, hexadecimal, or octal number - if target is dll)");
    lblMainMethod.SetCaption(Page.MainCaption);
    txtMainMethod.SetHint(Page.MainHint);
    chkNoLogo.SetCaption("Suppress compiler banner information");
    chkUTF8.SetCaption("Display compiler output using UTF-8 encoding");
    using A = TKMManagedCompilerAction;
    this->Bindings({
        Bind(chkOptimize, &A::FOptimize),
        Bind(txtDefine, &A::FDefines),
        Bind(txtBaseAddress, &A::FBaseAddress),
        Bind(txtMainMethod, &A::FMainClass),
        Bind(chkNoLogo, &A::FNoLogo),
        Bind(chkUTF8, &A::FOutputInUTF8),
    });
    PathListButton(txtDefine, this->FAction,
                   {"Define Preprocessor Symbols", "Preprocessor Symbols", "", ';', true, Page.DefineOptions});
  }
};

// The options page with the code page: the label beside the edit shows its
// name; the edit's button opens the code-page picker.
template <class TAction> class TKMCompilerCodePageFrame : public TKMCompilerOptionsFrame<TAction> {
public:
  void txtCodePageChange(TObject&) { ShowCodePageName(txtCodePage, lblCodePage); }

  TLabel lblCodePageCaption{this, "lblCodePageCaption"};
  TButtonEdit txtCodePage{this, "txtCodePage"};
  TLabel lblCodePage{this, "lblCodePage"};

protected:
  explicit TKMCompilerCodePageFrame(const TKMCompilerOptionsPage& Page) : TKMCompilerOptionsFrame<TAction>(Page) {
    lblCodePageCaption.SetCaption("Code page");
    this->Bindings({
        Bind(txtCodePage, &TKMManagedCompilerAction::FCodePage),
        {[this](TAction&) { txtCodePageChange(txtCodePage); }, nullptr},
    });
    txtCodePage.OnChange = [this](TObject& Sender) { txtCodePageChange(Sender); };
    CodePageButton(txtCodePage);
  }
};

// "Resources": the two resource lists and the Win32 resource file; the
// language's page sets the Win32 button.
template <class TAction> class TKMCompilerResourcesFrame : public TKMActionPage<TAction> {
public:
  std::string PageName() const override { return "Resources"; }

  TLabel lblMain{this, "lblMain"};
  TLabel lblResource{this, "lblResource"};
  TButtonEdit txtResource{this, "txtResource"};
  TLabel lblEmbedResrouce{this, "lblEmbedResrouce"};
  TButtonEdit txtEmbedResrouce{this, "txtEmbedResrouce"};
  TLabel lblWin32Res{this, "lblWin32Res"};
  TButtonEdit txtWin32Res{this, "txtWin32Res"};

protected:
  explicit TKMCompilerResourcesFrame(const std::string& LinkCaption) {
    lblMain.SetCaption("Resources");
    lblResource.SetCaption(LinkCaption);
    lblEmbedResrouce.SetCaption("Embed .NET Framework resources into the output file");
    lblWin32Res.SetCaption("Insert Win32 resources into the output file");
    using A = TKMManagedCompilerAction;
    this->Bindings({
        Bind(txtResource, &A::FLinkResources),
        Bind(txtEmbedResrouce, &A::FResources),
        Bind(txtWin32Res, &A::FWin32Resources),
    });
    ResourceListButton(txtResource);
    ResourceListButton(txtEmbedResrouce);
    this->BrowseButton(txtWin32Res, {Win32ResourceFilter});
  }
};
