#include "KMCDBurnerPageRows.h"

#include "KMActionPage.h"
#include "KMCDBurnerUtils.h"

TKMBinding<TKMCDBurnerBaseAction> BindBurner(TComboBox& Combo, bool FirstWhenMissing) {
  Combo.SetStyle(csDropDownList);
  return {[&Combo, FirstWhenMissing](TKMCDBurnerBaseAction& A) {
            PopulateCmbWithBurnerAliases(Combo);
            int Index = KMIndexOfText(Combo, A.FCDBurner, tmIgnoreCase);
            if (Index < 0 && FirstWhenMissing && Combo.Items().Count() > 0) Index = 0;
            Combo.SetItemIndex(Index);
          },
          [&Combo](TKMCDBurnerBaseAction& A) { A.FCDBurner = Combo.Text(); }};
}

