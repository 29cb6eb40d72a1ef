#pragma once
// The "Options" page of the AssemblyInfo updater: the files, the backup and
// recursion switches and the property set that versions come from.

#include <string>

#include "KMActionPage.h"
#include "KMAssemblyInfoUpdaterAction.h"

// The browse filter of assembly-information files.
extern const char* const AssemblyInfoFilter;

class TAssemblyInfoUpdaterFrame : public TKMActionPage<TKMAssemblyInfoUpdaterAction> {
public:
  TAssemblyInfoUpdaterFrame();
  std::string PageName() const override { return "Options"; }
  // Lists the project's property sets of the .NET version kinds.
  void DoInitPage(TKMAssemblyInfoUpdaterAction& Action);

  TLabel lblOptions{this, "lblOptions"};
  TLabel lblFiles{this, "lblFiles"};
  TLabel lblFilesNote{this, "lblFilesNote"};
  TMemo memFiles{this, "memFiles"};
  TButton btnAddFile{this, "btnAddFile"};
  TCheckBox chkBackupFiles{this, "chkBackupFiles"};
  TCheckBox chkRecurse{this, "chkRecurse"};
  TCheckBox chkUpdateOnly{this, "chkUpdateOnly"};
  TLabel lblUpdateVersion{this, "lblUpdateVersion"};
  TCheckBox chkAssemblyVersion{this, "chkAssemblyVersion"};
  TCheckBox chkAssemblyFileVersion{this, "chkAssemblyFileVersion"};
  TComboBox cmbVersionPropertySet{this, "cmbVersionPropertySet"};
  TCheckBox chkFullyQualify{this, "chkFullyQualify"};

private:
  void AddFile();
};
