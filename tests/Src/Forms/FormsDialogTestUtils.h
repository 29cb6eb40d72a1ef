#pragma once
// What the dialog tests share: message boxes answered and recorded, an
// action that expands variables, and running the idle update.

#include <string>
#include <vector>

#include "KMAction.h"
#include "Vcl.h"

// Answers every message box with OK and records its text and kind.
struct TMessageCatcher {
  std::vector<std::string> Texts;
  std::vector<TMsgDlgType> Types;
  TModalHandlerScope Scope = SetModalHandler<TMessageDlgRequest>([this](TMessageDlgRequest& R) {
    Texts.push_back(R.Msg);
    Types.push_back(R.DlgType);
    return mrOk;
  });
};

struct TRunContextHolder {
  TKMRunContext FRunContext;
};

// An action whose variables the test sets (its context outlives it).
class TVariablesAction : private TRunContextHolder, public TKMAction {
  KM_DECLARE_CLASS(TVariablesAction)

public:
  TVariablesAction() { SetContext(&FRunContext); }
  void SetVariable(const std::string& Name, const std::string& Value) { FRunContext.Variables.Set(Name, Value); }
};

// The user interface goes idle: actions recompute their enabled state.
inline void Idle() { Application().Idle(); }

// The items of a list box.
inline std::vector<std::string> ItemsOf(const TListBox& List) {
  std::vector<std::string> Items;
  for (int I = 0; I < List.Count(); ++I) Items.push_back(List.Items()[I]);
  return Items;
}
