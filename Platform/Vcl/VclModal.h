#pragma once
// Answering modal forms, dialogs, message boxes, input queries and pop-up
// menus without a screen. A test (or a front end) installs a handler for a
// class; the modal call runs the newest handler installed for the class of
// its subject (else the newest catch-all one) and never blocks. With no
// handler a form, message box or query answers Cancel, a dialog answers
// false and a pop-up menu chooses nothing.
//
// What a handler answers:
// - a form (TCustomForm and descendants): it changes controls and presses
//   buttons; the form's ModalResult is the answer. An int it returns
//   overrides that; mrNone left at the end counts as Cancel.
// - a file or folder dialog, an input query: true for OK, false for
//   Cancel; a handler that returns nothing accepts.
// - a message box (TMessageDlgRequest): the modal result of the button the
//   user presses; a handler that returns nothing presses the default button.
// - a pop-up menu: it clicks an item (or none).

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "VclClasses.h"

using TModalHandler = std::function<int(TObject& Subject)>;

// Removes its handler when it ends.
class TModalHandlerScope {
public:
  TModalHandlerScope() = default;
  explicit TModalHandlerScope(int Id) : FId(Id) {}
  TModalHandlerScope(TModalHandlerScope&& Other) noexcept : FId(Other.FId) { Other.FId = 0; }
  TModalHandlerScope& operator=(TModalHandlerScope&& Other) noexcept;
  TModalHandlerScope(const TModalHandlerScope&) = delete;
  TModalHandlerScope& operator=(const TModalHandlerScope&) = delete;
  ~TModalHandlerScope();
  void Release();

private:
  int FId = 0;
};

class TModalHandlers {
public:
  // Key is a class name ("TCodePageForm", "TOpenDialog"), or "*" for any.
  static TModalHandlerScope Push(const std::string& Key, TModalHandler Handler);
  static void Remove(int Id);
  // Runs the handler for Subject's class; nullopt when none is installed.
  static std::optional<int> Run(TObject& Subject);
  static bool Has(const std::string& Key);
};

// The key of a class: its name ("TOpenDialog").
template <class T> std::string ModalKeyOf() { return ClassNameOfType(typeid(T)); }

// Installs Handler for subjects of class T (exactly T, not its
// descendants). Handler takes a T& and returns void, bool or an int.
template <class T, class F> [[nodiscard]] TModalHandlerScope SetModalHandler(F Handler) {
  return TModalHandlers::Push(ModalKeyOf<T>(), [H = std::move(Handler)](TObject& Subject) mutable -> int {
    T& Typed = dynamic_cast<T&>(Subject);
    using R = std::invoke_result_t<F&, T&>;
    if constexpr (std::is_void_v<R>) {
      H(Typed);
      return mrNone;
    } else if constexpr (std::is_same_v<R, bool>) {
      return H(Typed) ? mrOk : mrCancel;
    } else {
      return static_cast<int>(H(Typed));
    }
  });
}

// Installs a handler for every modal call that has no handler of its own.
[[nodiscard]] TModalHandlerScope SetAnyModalHandler(TModalHandler Handler);
