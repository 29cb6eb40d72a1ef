#pragma once
// The Dotfuscator option page (where the program lies) and the action's
// "Settings" page.

#include "KMActionPage.h"
#include "KMDotfuscatorAction.h"
#include "KMDotfuscatorOptions.h"

class TDotfuscatorOptionsFrame : public TKMOptionPage<TKMDotfuscatorOptions> {
public:
  TDotfuscatorOptionsFrame();
  std::string GetPageName() const override { return "Dotfuscator"; }

  TLabel lblLocation{this, "lblLocation"};
  TButtonEdit txtLocation{this, "txtLocation"};
  TOpenDialog OpenDialog1{this, "OpenDialog1"};
};

class TDotfuscatorFrame : public TKMActionPage<TKMDotfuscatorAction> {
public:
  TDotfuscatorFrame();
  std::string PageName() const override { return "Settings"; }

  TLabel lblConfigFile{this, "lblConfigFile"};
  TButtonEdit edConfigFile{this, "edConfigFile"};
  TLabel lblOptions{this, "lblOptions"};
  TLabel lblVerbosity{this, "lblVerbosity"};
  TComboBox cbVerbosity{this, "cbVerbosity"};
  TCheckBox chkInvestigateOnly{this, "chkInvestigateOnly"};
  TCheckBox chkShowWindow{this, "chkShowWindow"};
  TLabel lblProperties{this, "lblProperties"};
  TFixedValueListEditor vleProperties{this, "vleProperties"};
  TActionList ActionList1{this, "ActionList1"};
  TAction actAddVariable{&ActionList1, "actAddVariable"};
  TAction actDeleteVariable{&ActionList1, "actDeleteVariable"};
  TButton btnAdd{this, "btnAdd"};
  TButton btnDelete{this, "btnDelete"};
};
