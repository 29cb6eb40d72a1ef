#pragma once
// The XenoCode option page (the program of each version and the default
// version) and the action's two pages: "Settings" and the options page.

#include "KMActionPage.h"
#include "KMXenoCodeAction.h"
#include "KMXenoCodeOptions.h"

class TXenoCodeOptionsFrame : public TKMOptionPage<TKMXenoCodeOptions> {
public:
  TXenoCodeOptionsFrame();
  std::string GetPageName() const override { return "XenoCode"; }

  TLabel lblLocation{this, "lblLocation"};
  TLabel lblXenoCode2004{this, "lblXenoCode2004"};
  TButtonEdit edXenoCode{this, "edXenoCode"};
  TLabel lblXenoCode2005{this, "lblXenoCode2005"};
  TButtonEdit edtXenoCode2005Location{this, "edtXenoCode2005Location"};
  TLabel lblXenoCode2006{this, "lblXenoCode2006"};
  TButtonEdit edtXenoCode2006Location{this, "edtXenoCode2006Location"};
  TLabel lblXenoCode2007{this, "lblXenoCode2007"};
  TButtonEdit edtXenoCode2007Location{this, "edtXenoCode2007Location"};
  TLabel lblXenoCode2008{this, "lblXenoCode2008"};
  TButtonEdit edtXenoCode2008Location{this, "edtXenoCode2008Location"};
  TLabel lblDefaultVersion{this, "lblDefaultVersion"};
  TRadioButton rbXenoCode2004{this, "rbXenoCode2004"};
  TRadioButton rbXenoCode2005{this, "rbXenoCode2005"};
  TRadioButton rbXenoCode2006{this, "rbXenoCode2006"};
  TRadioButton rbXenoCode2007{this, "rbXenoCode2007"};
  TRadioButton rbXenoCode2008{this, "rbXenoCode2008"};
};

class TXenoCodeFrame : public TKMActionPage<TKMXenoCodeAction> {
public:
  TXenoCodeFrame();
  std::string PageName() const override { return "Settings"; }
  // Names the file edit after the checked version.
  void UpdateCtrls();

  TLabel lblVersion{this, "lblVersion"};
  TRadioButton rbXenoCode2004{this, "rbXenoCode2004"};
  TRadioButton rbXenoCode2005{this, "rbXenoCode2005"};
  TRadioButton rbXenoCode2006{this, "rbXenoCode2006"};
  TRadioButton rbXenoCode2007{this, "rbXenoCode2007"};
  TRadioButton rbXenoCode2008{this, "rbXenoCode2008"};
  TLabel lblFiles{this, "lblFiles"};
  TLabel lblConfigFile{this, "lblConfigFile"};
  TButtonEdit edConfig{this, "edConfig"};
  TLabel lblOutFolder{this, "lblOutFolder"};
  TButtonEdit edOutFolder{this, "edOutFolder"};
  TLabel lblMapFile{this, "lblMapFile"};
  TButtonEdit edMapFile{this, "edMapFile"};
  TLabel lblMSIPath{this, "lblMSIPath"};
  TButtonEdit edMSIPath{this, "edMSIPath"};
  TLabel lblPathMap{this, "lblPathMap"};
  TLabel lblPathPrefix{this, "lblPathPrefix"};
  TEdit edtPathPrefix{this, "edtPathPrefix"};
  TLabel lblPathReplacement{this, "lblPathReplacement"};
  TEdit edtPathReplacment{this, "edtPathReplacment"};

private:
  // The ordinal of the checked version; -1 when none is checked.
  int CheckedVersion() const;
  // Text expanded through the action (as it stands when it does not expand).
  std::string Expanded(const std::string& Text) const;
};

class TXenoCodeOptFrame : public TKMActionPage<TKMXenoCodeAction>, public IPropertyPageActivate {
public:
  TXenoCodeOptFrame();
  std::string PageName() const override { return {}; }
  void OnPageActivate() override { CheckButtons(); }
  void OnPageDeActivate() override {}
  void CheckButtons();

  TLabel lblOptions{this, "lblOptions"};
  TLabel lblPresets{this, "lblPresets"};
  TComboBox cbPresets{this, "cbPresets"};
  TLabel lblPassPhrase{this, "lblPassPhrase"};
  TPasswordEdit edPassPhrase{this, "edPassPhrase"};
  TCheckBox chkEncrypt{this, "chkEncrypt"};
  TCheckBox chkSupressMarker{this, "chkSupressMarker"};
  TLabel lblWatermarks{this, "lblWatermarks"};
  TListBox lbWatermarks{this, "lbWatermarks"};
  TButton btnAdd{this, "btnAdd"};
  TButton btnEdit{this, "btnEdit"};
  TButton btnDelete{this, "btnDelete"};

private:
  void AddWatermark();
  void EditWatermark();
  void DeleteWatermarks();
};
