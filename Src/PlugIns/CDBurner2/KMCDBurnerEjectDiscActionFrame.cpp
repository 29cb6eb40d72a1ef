#include "KMCDBurnerEjectDiscActionFrame.h"

#include "KMCDBurnerPageRows.h"

namespace {
// In the order of TCheckDiscActionType.
const std::vector<std::string> StepItems = {"Nothing",
                                            "Eject disc",
                                            "Load disc",
                                            "Pause 5 seconds",
                                            "Pause 10 seconds",
                                            "Pause 30 seconds",
                                            "Pause 60 seconds",
                                            "Check disc ready (10 sec timeout) - fail if not ready",
                                            "Check disc ready (10 sec timeout) - continue if not ready"};
} // namespace

std::array<TComboBox*, TKMCDCheckReadyAction::StepCount> TCheckDiscFrame::StepCombos() {
  return {&cbAction1, &cbAction2, &cbAction3, &cbAction4, &cbAction5, &cbAction6, &cbAction7, &cbAction8};
}

TCheckDiscFrame::TCheckDiscFrame() {
  lblHeading.SetCaption("Eject/Load/Check ready");
  lblBurner.SetCaption("Burner");
  lblBurnerNote.SetCaption("Set up burner aliases in Tools->Options menu");
  lblBurnerNote.SetColor(clGray);
  Bindings({BindBurner(cbBurner, true)});
  TLabel* Labels[] = {&lblAction1, &lblAction2, &lblAction3, &lblAction4,
                      &lblAction5, &lblAction6, &lblAction7, &lblAction8};
  const auto Combos = StepCombos();
  for (int I = 0; I < TKMCDCheckReadyAction::StepCount; ++I) {
    Labels[I]->SetCaption("Action " + std::to_string(I + 1));
    TComboBox& Combo = *Combos[I];
    Combo.SetStyle(csDropDownList);
    Bindings({{[&Combo, I](TKMCDCheckReadyAction& A) {
                 Combo.Items().Clear();
                 Combo.Items().AddStrings(StepItems);
                 const int Ordinal = static_cast<int>(A.FActions[I]);
                 Combo.SetItemIndex(Ordinal < Combo.Items().Count() ? Ordinal : -1);
               },
               [&Combo, I](TKMCDCheckReadyAction& A) {
                 A.FActions[I] = Combo.ItemIndex() < 0 ? cdatNothing : static_cast<TCheckDiscActionType>(Combo.ItemIndex());
               }}});
  }
}
