#pragma once
// The pages of the Sandcastle actions: MRefBuilder ("Input && Output",
// "Options"), BuildAssembler ("BuildAssembler Options") and XslTransform
// ("XslTransform Options", "Arguments").

#include <string>

#include "KMActionPage.h"
#include "KMSandCastleBuildAssemblerAction.h"
#include "KMSandCastleMRefBuilderAction.h"
#include "KMSandCastleXslTransformAction.h"

// The layout both MRefBuilder pages share: assemblies typed into a memo, or
// a file set of the project.
class TSandCastleMRefBuilderPage : public TKMActionPage<TKMSandCastleMRefBuilderAction> {
public:
  // Lists the project's file sets before the rows are read.
  void ReadActionData(IKMAction& Action) override;

protected:
  // The page's own controls: the first radio button, the assembly edit
  // (browsed with Filter), the memo, "Use FileSet" and the file-set list.
  void SetupAssemblies(TRadioButton& Specify, TButtonEdit& Assembly, TMemo& Memo, TRadioButton& UseFileSet,
                       TComboBox& FileSets, const std::string& Filter);
  void DoInitPage(IKMAction& Action);

public:
  TLabel lblAssemblies{this, "lblAssemblies"};

private:
  TComboBox* FFileSets = nullptr;
};

class TSandCastleMRefBuilderFrame : public TSandCastleMRefBuilderPage {
public:
  TSandCastleMRefBuilderFrame();
  std::string PageName() const override { return "Input && Output"; }

  TRadioButton RadioButtonSpecifyAssemblies{this, "RadioButtonSpecifyAssemblies"};
  TButtonEdit RzButtonEditAssembly{this, "RzButtonEditAssembly"};
  TMemo RzMemoAssemblies{this, "RzMemoAssemblies"};
  TRadioButton RadioButtonUseFileSet{this, "RadioButtonUseFileSet"};
  TComboBox RzComboBoxFileSet{this, "RzComboBoxFileSet"};
  TLabel lblOutput{this, "lblOutput"};
  TButtonEdit RzButtonEditOutputFile{this, "RzButtonEditOutputFile"};
};

class TSandCastleMRefBuilderOptionsFrame : public TSandCastleMRefBuilderPage {
public:
  TSandCastleMRefBuilderOptionsFrame();
  std::string PageName() const override { return "Options"; }

  TRadioButton RadioButtonSpecifyDependencyAssemblies{this, "RadioButtonSpecifyDependencyAssemblies"};
  TButtonEdit RzButtonEditDepencyAssemblies{this, "RzButtonEditDepencyAssemblies"};
  TMemo RzMemoDepencyAssemblies{this, "RzMemoDepencyAssemblies"};
  TRadioButton RadioButtonUseFileSet{this, "RadioButtonUseFileSet"};
  TComboBox RzComboBoxFileSet{this, "RzComboBoxFileSet"};
  TLabel lblOutputContent{this, "lblOutputContent"};
  TCheckBox CheckBoxInternalAPI{this, "CheckBoxInternalAPI"};
  TCheckBox CheckBoxIncludeNamespaces{this, "CheckBoxIncludeNamespaces"};
};

class TSandCastleBuildAssemblerFrame : public TKMActionPage<TKMSandCastleBuildAssemblerAction> {
public:
  TSandCastleBuildAssemblerFrame();
  std::string PageName() const override { return "BuildAssembler Options"; }

  TLabel lblOptions{this, "lblOptions"};
  TLabel lblManifest{this, "lblManifest"};
  TButtonEdit RzButtonEditManifestLocation{this, "RzButtonEditManifestLocation"};
  TLabel lblConfig{this, "lblConfig"};
  TButtonEdit RzButtonEditConfigLocation{this, "RzButtonEditConfigLocation"};
  TLabel lblNote{this, "lblNote"};
};

class TSandCastleXslTransformFrame : public TKMActionPage<TKMSandCastleXslTransformAction> {
public:
  TSandCastleXslTransformFrame();
  std::string PageName() const override { return "XslTransform Options"; }

  TLabel lblFiles{this, "lblFiles"};
  TLabel lblInput{this, "lblInput"};
  TButtonEdit RzButtonEditInputFile{this, "RzButtonEditInputFile"};
  TLabel lblOutput{this, "lblOutput"};
  TButtonEdit RzButtonEditOutputFile{this, "RzButtonEditOutputFile"};
  TLabel lblTransforms{this, "lblTransforms"};
  TButtonEdit RzButtonEditTransformFiles{this, "RzButtonEditTransformFiles"};
  TMemo RzMemoTransformFiles{this, "RzMemoTransformFiles"};
};

class TSandCastleXslTransformArgumentsFrame : public TKMActionPage<TKMSandCastleXslTransformAction> {
public:
  TSandCastleXslTransformArgumentsFrame();
  std::string PageName() const override { return "Arguments"; }

  TLabel lblArguments{this, "lblArguments"};
  TFixedValueListEditor ValueListEditorArguments{this, "ValueListEditorArguments"};
  TKMValueListCommands Commands{*this, ValueListEditorArguments};
};
