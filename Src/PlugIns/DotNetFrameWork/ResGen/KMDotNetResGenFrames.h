#pragma once

#include "KMDotNetBaseFrame.h"
#include "KMResgenAction.h"

class TResGenFrame : public TKMActionPage<TKMResGenAction, TDotNetToolBaseFrame> {
public:
  TResGenFrame();
  std::string PageName() const override { return "Resources"; }

  TLabel lblOutputFile{this, "lblOutputFile"};
  TButtonEdit txtOuputFile{this, "txtOuputFile"};
  TLabel lblOutputNote{this, "lblOutputNote"};
  TLabel lblTypeAssembly{this, "lblTypeAssembly"};
  TButtonEdit RzButtonEditTypeAssembly{this, "RzButtonEditTypeAssembly"};
  TCheckBox CheckBoxCreateStrongType{this, "CheckBoxCreateStrongType"};
  TLabel lblLanguage{this, "lblLanguage"};
  TComboBox RzComboBoxLanguage{this, "RzComboBoxLanguage"};
  TLabel lblNamespace{this, "lblNamespace"};
  TEdit RzEditNamespace{this, "RzEditNamespace"};
  TLabel lblClass{this, "lblClass"};
  TEdit RzEditClass{this, "RzEditClass"};
  TLabel lblClassFile{this, "lblClassFile"};
  TButtonEdit RzButtonEditClassFile{this, "RzButtonEditClassFile"};
  TCheckBox CheckBoxPublicClass{this, "CheckBoxPublicClass"};
  TLabel lblWorkingDir{this, "lblWorkingDir"};
  TButtonEdit RzButtonEditWorkingDir{this, "RzButtonEditWorkingDir"};
};

class TResGenInputFrame : public TKMActionPage<TKMResGenAction> {
public:
  TResGenInputFrame();
  std::string PageName() const override { return "Input Files"; }

  TLabel lblMain{this, "lblMain"};
  TLabel lblNote{this, "lblNote"};
  TButtonEdit txtInputFiles{this, "txtInputFiles"};
  TListBox RzListBoxFiles{this, "RzListBoxFiles"};
  TButton RzButtonAdd{this, "RzButtonAdd"};
  TButton RzButtonRemove{this, "RzButtonRemove"};
  TButton RzButtonClear{this, "RzButtonClear"};
};
