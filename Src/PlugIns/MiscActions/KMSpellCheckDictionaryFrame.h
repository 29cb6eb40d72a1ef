#pragma once
// The "Dictionaries" page of the spell-check action.

#include "KMActionPage.h"
#include "KMSpellCheckAction.h"

class TSpellCheckDictionaryFrame : public TKMActionPage<TKMSpellCheckAction> {
public:
  TSpellCheckDictionaryFrame();
  std::string PageName() const override { return "Dictionaries"; }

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
};
