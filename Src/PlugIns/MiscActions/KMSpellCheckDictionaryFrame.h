#pragma once
// The "Dictionaries" page of the spell-check action.

#include "KMPages.h"
#include "Vcl.h"

class TSpellCheckDictionaryFrame : public TFrame, public IPropertyPage {
public:
  TSpellCheckDictionaryFrame();
  std::string PageName() const override { return "Dictionaries"; }
  void ReadActionData(IKMAction& Action) override;
  void WriteActionData(IKMAction& Action) override;

  TLabel lblDictionaries{this, "lblDictionaries"};
  TLabel lblInstruction{this, "lblInstruction"};
  TButtonEdit edtCustomDic{this, "edtCustomDic"};
  TLabel lblActive{this, "lblActive"};
  TMemo RzMemo1{this, "RzMemo1"};
  TLabel lblMoreDictionaries{this, "lblMoreDictionaries"};

private:
  void Browse();
  void Accept();
  std::string FLastDic;
  IKMAction* FAction = nullptr;
};
