#pragma once
// Binding rows: how one control shows one field of the edited object and
// writes it back. A page lists its rows once (see KMActionPage.h); reading
// and writing walk the same rows, so they cannot drift apart.
//
// A field is a data member (&TMyAction::FFile) or a getter and setter pair
// (Property(&TMyOptions::GetPath, &TMyOptions::SetPath)); a row of a base
// class's field fits a page of a derived class.

#include <concepts>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "RtlStringList.h"
#include "Vcl.h"

// One row: Read fills the control from the object, Write stores it back.
// Either may be empty. A row of a base class converts to a row of a derived one.
template <class TObject> struct TKMBinding {
  std::function<void(TObject&)> Read;
  std::function<void(TObject&)> Write;

  TKMBinding() = default;
  TKMBinding(std::function<void(TObject&)> ARead, std::function<void(TObject&)> AWrite)
      : Read(std::move(ARead)), Write(std::move(AWrite)) {}
  template <class TBaseObject>
    requires(std::is_base_of_v<TBaseObject, TObject> && !std::is_same_v<TBaseObject, TObject>)
  TKMBinding(const TKMBinding<TBaseObject>& Other) : Read(Other.Read), Write(Other.Write) {}
};

// ------------------------------------------------------------------ fields

template <class TMember> struct TKMMemberClass;
template <class C, class T> struct TKMMemberClass<T C::*> {
  using Type = C;
};

// A data member of C.
template <class C, class V> struct TKMMemberField {
  using TObject = C;
  using TValue = V;
  V C::*Member;
  const V& Get(C& Object) const { return Object.*Member; }
  void Set(C& Object, const V& Value) const {
    if constexpr (std::is_same_v<V, TStringList>) {
      (Object.*Member).Clear();
      (Object.*Member).AddStrings(Value.ToStringArray());
    } else {
      Object.*Member = Value;
    }
  }
};

// A getter and setter pair (Property below).
template <class G, class S> struct TKMPropertyField {
  using TObject = typename TKMMemberClass<G>::Type;
  using TValue = std::remove_cvref_t<std::invoke_result_t<G, TObject&>>;
  G Getter;
  S Setter;
  decltype(auto) Get(TObject& Object) const { return std::invoke(Getter, Object); }
  void Set(TObject& Object, const TValue& Value) const { std::invoke(Setter, Object, Value); }
};

template <class G> using TKMGetterClass = typename TKMMemberClass<G>::Type;
template <class G> using TKMGetterValue = std::remove_cvref_t<std::invoke_result_t<G, TKMGetterClass<G>&>>;

// A getter and setter of one class; of an overloaded setter, the one that
// takes the getter's type.
template <class G>
TKMPropertyField<G, void (TKMGetterClass<G>::*)(const TKMGetterValue<G>&)>
Property(G Getter, void (TKMGetterClass<G>::*Setter)(const TKMGetterValue<G>&)) {
  return {Getter, Setter};
}
template <class G>
TKMPropertyField<G, void (TKMGetterClass<G>::*)(TKMGetterValue<G>)>
Property(G Getter, void (TKMGetterClass<G>::*Setter)(TKMGetterValue<G>)) {
  return {Getter, Setter};
}

template <class F> auto FieldOf(F Field) {
  if constexpr (std::is_member_object_pointer_v<F>) {
    using C = typename TKMMemberClass<F>::Type;
    using V = std::remove_cvref_t<decltype(std::declval<C&>().*Field)>;
    return TKMMemberField<C, V>{Field};
  } else {
    return Field;
  }
}

template <class F> using TKMFieldOf = decltype(FieldOf(std::declval<F>()));
template <class F> using TKMValueOf = typename TKMFieldOf<F>::TValue;
template <class F> using TKMObjectOf = typename TKMFieldOf<F>::TObject;
template <class F, class V> concept CKMFieldOf = std::same_as<TKMValueOf<F>, V>;
template <class F> concept CKMOrdinalField = std::is_integral_v<TKMValueOf<F>> || std::is_enum_v<TKMValueOf<F>>;

// A string field that holds its text enciphered by the host's cipher
// (EncryptString, DecryptString); reading it gives the clear text.
template <class F> struct TKMEncipheredField {
  using TObject = TKMObjectOf<F>;
  using TValue = std::string;
  TKMFieldOf<F> Field;
  std::string Get(TObject& Object) const;
  void Set(TObject& Object, const std::string& Value) const;
};

std::string KMEncipher(const std::string& Value);
std::string KMDecipher(const std::string& Value);

template <class F> std::string TKMEncipheredField<F>::Get(TObject& Object) const {
  return KMDecipher(Field.Get(Object));
}
template <class F> void TKMEncipheredField<F>::Set(TObject& Object, const std::string& Value) const {
  Field.Set(Object, KMEncipher(Value));
}

template <class F>
  requires CKMFieldOf<F, std::string>
TKMEncipheredField<F> Enciphered(F Field) {
  return {FieldOf(Field)};
}

// ------------------------------------------------------------------- rows

// An edit, memo or password edit shows a string field as its text.
template <class F>
  requires CKMFieldOf<F, std::string>
TKMBinding<TKMObjectOf<F>> Bind(TCustomEdit& Edit, F AField) {
  auto Field = FieldOf(AField);
  return {[&Edit, Field](auto& O) { Edit.SetText(Field.Get(O)); },
          [&Edit, Field](auto& O) { Field.Set(O, Edit.Text()); }};
}

enum TKMLineFilter { lfAsTyped, lfNoEmptyLines };

// A field of lines: a string list or a vector of strings.
template <class F> concept CKMLinesField = CKMFieldOf<F, TStringList> || CKMFieldOf<F, std::vector<std::string>>;

template <class V> std::vector<std::string> KMLinesOf(const V& Value) {
  if constexpr (std::is_same_v<V, TStringList>)
    return Value.ToStringArray();
  else
    return Value;
}

template <class TField, class TObject>
void KMSetLines(const TField& Field, TObject& Object, const std::vector<std::string>& Lines) {
  if constexpr (std::is_same_v<typename TField::TValue, TStringList>) {
    TStringList List;
    List.AddStrings(Lines);
    Field.Set(Object, List);
  } else {
    Field.Set(Object, Lines);
  }
}

// A memo shows a list of lines, one line per string; with lfNoEmptyLines,
// writing drops the empty lines.
template <class F>
  requires CKMLinesField<F>
TKMBinding<TKMObjectOf<F>> Bind(TMemo& Memo, F AField, TKMLineFilter Filter = lfAsTyped) {
  auto Field = FieldOf(AField);
  return {[&Memo, Field](auto& O) {
            Memo.Lines().Clear();
            Memo.Lines().AddStrings(KMLinesOf(Field.Get(O)));
          },
          [&Memo, Field, Filter](auto& O) {
            std::vector<std::string> Lines;
            for (const std::string& Line : Memo.Lines().ToStringArray())
              if (Filter == lfAsTyped || !Line.empty()) Lines.push_back(Line);
            KMSetLines(Field, O, Lines);
          }};
}

// The grid's "name=value" lines whose key is not blank (empty or only blanks).
std::vector<std::string> KMGridLines(const TFixedValueListEditor& Grid);

// A name/value grid shows a list of "name=value" lines, one row each;
// writing drops the rows whose key is blank, so no "=value" line is stored.
template <class F>
  requires CKMLinesField<F>
TKMBinding<TKMObjectOf<F>> Bind(TFixedValueListEditor& Grid, F AField) {
  auto Field = FieldOf(AField);
  return {[&Grid, Field](auto& O) {
            TStringList Lines;
            Lines.AddStrings(KMLinesOf(Field.Get(O)));
            Grid.SetStrings(Lines);
          },
          [&Grid, Field](auto& O) { KMSetLines(Field, O, KMGridLines(Grid)); }};
}

// A memo shows a string as its text; writing stores its lines, each
// followed by a line break (a free option line typed over several lines).
template <class F>
  requires CKMFieldOf<F, std::string>
TKMBinding<TKMObjectOf<F>> BindLines(TMemo& Memo, F AField) {
  auto Field = FieldOf(AField);
  return {[&Memo, Field](auto& O) { Memo.SetText(Field.Get(O)); },
          [&Memo, Field](auto& O) { Field.Set(O, Memo.Lines().Text()); }};
}

// A spin edit shows an integer (within its limits).
template <class F>
  requires std::is_integral_v<TKMValueOf<F>> && (!std::is_same_v<TKMValueOf<F>, bool>)
TKMBinding<TKMObjectOf<F>> Bind(TSpinEdit& Spin, F AField) {
  auto Field = FieldOf(AField);
  return {[&Spin, Field](auto& O) { Spin.SetValue(static_cast<int>(Field.Get(O))); },
          [&Spin, Field](auto& O) { Field.Set(O, static_cast<TKMValueOf<F>>(Spin.Value())); }};
}

// A numeric edit shows a number (an integer field takes the integer value).
template <class F>
  requires std::is_arithmetic_v<TKMValueOf<F>> && (!std::is_same_v<TKMValueOf<F>, bool>)
TKMBinding<TKMObjectOf<F>> Bind(TNumericEdit& Edit, F AField) {
  auto Field = FieldOf(AField);
  return {[&Edit, Field](auto& O) { Edit.SetValue(static_cast<double>(Field.Get(O))); },
          [&Edit, Field](auto& O) {
            if constexpr (std::is_integral_v<TKMValueOf<F>>)
              Field.Set(O, static_cast<TKMValueOf<F>>(Edit.IntValue()));
            else
              Field.Set(O, static_cast<TKMValueOf<F>>(Edit.Value()));
          }};
}

// A check box shows a Boolean.
template <class F>
  requires CKMFieldOf<F, bool>
TKMBinding<TKMObjectOf<F>> Bind(TCheckBox& Box, F AField) {
  auto Field = FieldOf(AField);
  return {[&Box, Field](auto& O) { Box.SetChecked(Field.Get(O)); },
          [&Box, Field](auto& O) { Field.Set(O, Box.Checked()); }};
}

// A check box shows a field that holds one of two values: checked exactly
// when the field is Checked; writing stores Checked or Unchecked.
template <class F>
TKMBinding<TKMObjectOf<F>> Bind(TCheckBox& Box, F AField, std::type_identity_t<TKMValueOf<F>> Checked,
                                std::type_identity_t<TKMValueOf<F>> Unchecked) {
  auto Field = FieldOf(AField);
  return {[&Box, Field, Checked](auto& O) { Box.SetChecked(Field.Get(O) == Checked); },
          [&Box, Field, Checked, Unchecked](auto& O) { Field.Set(O, Box.Checked() ? Checked : Unchecked); }};
}

// Two radio buttons show a Boolean: reading checks WhenTrue or WhenFalse;
// writing stores whether WhenTrue is checked.
template <class F>
  requires CKMFieldOf<F, bool>
TKMBinding<TKMObjectOf<F>> Bind(TRadioButton& WhenFalse, TRadioButton& WhenTrue, F AField) {
  auto Field = FieldOf(AField);
  return {[&WhenFalse, &WhenTrue, Field](auto& O) { (Field.Get(O) ? WhenTrue : WhenFalse).SetChecked(true); },
          [&WhenTrue, Field](auto& O) { Field.Set(O, WhenTrue.Checked()); }};
}

// One radio button of a group shows a Boolean: reading checks it when the
// field is set (and leaves the group alone otherwise); writing stores
// whether it is checked.
template <class F>
  requires CKMFieldOf<F, bool>
TKMBinding<TKMObjectOf<F>> Bind(TRadioButton& Radio, F AField) {
  auto Field = FieldOf(AField);
  return {[&Radio, Field](auto& O) {
            if (Field.Get(O)) Radio.SetChecked(true);
          },
          [&Radio, Field](auto& O) { Field.Set(O, Radio.Checked()); }};
}

template <class V> struct TKMRadioChoice {
  TRadioButton& Radio;
  V Value;
};

// Radio buttons show an enumeration, one button per value: reading checks
// the button of the stored value (none when no button has it); writing
// stores the value of the checked button, and leaves the field unchanged
// when none is checked.
template <class F>
TKMBinding<TKMObjectOf<F>> BindRadios(F AField, std::initializer_list<TKMRadioChoice<TKMValueOf<F>>> AChoices) {
  auto Field = FieldOf(AField);
  using TChoice = std::pair<TRadioButton*, TKMValueOf<F>>;
  std::vector<TChoice> Choices;
  for (const auto& Choice : AChoices) Choices.emplace_back(&Choice.Radio, Choice.Value);
  return {[Choices, Field](auto& O) {
            for (const TChoice& Choice : Choices)
              if (Choice.second == Field.Get(O)) {
                Choice.first->SetChecked(true);
                return;
              }
          },
          [Choices, Field](auto& O) {
            for (const TChoice& Choice : Choices)
              if (Choice.first->Checked()) {
                Field.Set(O, Choice.second);
                return;
              }
          }};
}

// A drop-down list or radio group shows an ordinal as its item index:
// reading selects the item of the stored ordinal (an ordinal outside the
// list leaves the selection as it is); writing stores the selected index,
// and leaves the field unchanged when nothing is selected (-1).
template <class TList, class F>
  requires CKMOrdinalField<F> && (std::is_base_of_v<TComboBox, TList> || std::is_base_of_v<TRadioGroup, TList>)
TKMBinding<TKMObjectOf<F>> BindIndex(TList& List, F AField) {
  auto Field = FieldOf(AField);
  return {[&List, Field](auto& O) {
            const int Ordinal = static_cast<int>(Field.Get(O));
            if (Ordinal >= 0 && Ordinal < List.Items().Count()) List.SetItemIndex(Ordinal);
          },
          [&List, Field](auto& O) {
            if (List.ItemIndex() >= 0) Field.Set(O, static_cast<TKMValueOf<F>>(List.ItemIndex()));
          }};
}

enum TKMTextMatch { tmExactCase, tmIgnoreCase };

// The index of the item equal to Text; -1 when there is none.
int KMIndexOfText(const TComboBox& Combo, const std::string& Text, TKMTextMatch Match);

// A combo box shows a string field as its text: reading selects the item
// equal to the stored text (a drop-down list selects nothing when no item
// is; a combo box that can be typed into shows the text as it is); writing
// stores the combo box's text.
template <class F>
  requires CKMFieldOf<F, std::string>
TKMBinding<TKMObjectOf<F>> BindText(TComboBox& Combo, F AField, TKMTextMatch Match = tmExactCase) {
  auto Field = FieldOf(AField);
  return {[&Combo, Field, Match](auto& O) {
            const std::string Text = Field.Get(O);
            const int Index = KMIndexOfText(Combo, Text, Match);
            if (Index >= 0 || Combo.Style() == csDropDownList)
              Combo.SetItemIndex(Index);
            else
              Combo.SetText(Text);
          },
          [&Combo, Field](auto& O) { Field.Set(O, Combo.Text()); }};
}

// Selects the item equal to Name (exact case). A name the list lacks is
// added and selected, with MissingHint as the combo box's hint, when
// MissingHint is not empty and Name is not, so that writing the page back
// keeps it; otherwise the item at Fallback is selected (none when the list is
// shorter). Clears the hint first.
void SelectStoredName(TComboBox& Combo, const std::string& Name, const std::string& MissingHint, int Fallback = -1);

// A combo box shows a stored name (a file set, a variable, a version) that
// the list may not hold: reading selects it, adding it when missing with the
// hint Name + MissingNote; writing stores the combo box's text.
template <class F>
  requires CKMFieldOf<F, std::string>
TKMBinding<TKMObjectOf<F>> BindStoredName(TComboBox& Combo, F AField, std::string MissingNote) {
  auto Field = FieldOf(AField);
  return {[&Combo, Field, MissingNote](auto& O) {
            const std::string Name = Field.Get(O);
            SelectStoredName(Combo, Name, Name + MissingNote);
          },
          [&Combo, Field](auto& O) { Field.Set(O, Combo.Text()); }};
}

// What a password row remembers between reading and writing.
struct TKMPasswordState {
  bool Read = false;
  std::string Password;
};

extern const char* const KMUndecipherableHint;

// Reads Password into Edit; a password that does not decipher (EKMCipherError)
// shows the empty text and a hint. Answers the state to write with.
TKMPasswordState KMReadPassword(TPasswordEdit& Edit, const std::function<std::string()>& Password);
// Whether the edit still shows the stored password: unchanged since it was
// read, or, when it did not decipher, not typed into.
bool KMPasswordKept(const TPasswordEdit& Edit, const TKMPasswordState& State);

// A password edit shows a password field in the clear (a field that
// enciphers itself through its accessors, or Enciphered(&TMy::FPassword)).
// An unchanged password keeps its stored form; one that does not decipher
// shows as empty, with a hint, and is kept until the user types a new one.
template <class F>
  requires CKMFieldOf<F, std::string>
TKMBinding<TKMObjectOf<F>> BindPassword(TPasswordEdit& Edit, F AField) {
  auto Field = FieldOf(AField);
  auto State = std::make_shared<TKMPasswordState>();
  return {[&Edit, Field, State](auto& O) { *State = KMReadPassword(Edit, [&] { return std::string(Field.Get(O)); }); },
          [&Edit, Field, State](auto& O) {
            if (!KMPasswordKept(Edit, *State)) Field.Set(O, Edit.Text());
          }};
}
