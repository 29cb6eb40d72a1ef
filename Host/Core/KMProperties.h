#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

using TKMStringVector = std::vector<std::string>;
using TKMValue = std::variant<bool, int64_t, double, std::string, TKMStringVector>;

enum class TKMPropertyKind { Boolean, Integer, Enumeration, Double, String, StringList };

class TKMPersistent;

namespace KMPropertyDetail {
// A string list as the property value and back; L is a vector of strings or
// a list class with ToStringArray, Clear and AddStrings.
inline TKMStringVector ToStringVector(const TKMStringVector& List) { return List; }
template <class L> TKMStringVector ToStringVector(const L& List) { return List.ToStringArray(); }
inline void AssignStrings(TKMStringVector& List, const TKMStringVector& Value) { List = Value; }
template <class L> void AssignStrings(L& List, const TKMStringVector& Value) {
  List.Clear();
  List.AddStrings(Value);
}
}  // namespace KMPropertyDetail

// One published property: how to read and write it on an object of its class.
struct TKMPropertyInfo {
  std::string Name;
  TKMPropertyKind Kind = TKMPropertyKind::String;
  std::vector<std::string> EnumNames; // Enumeration: value names by ordinal
  std::function<TKMValue(const TKMPersistent&)> Get;
  std::function<void(TKMPersistent&, const TKMValue&)> Set;
};

// The published properties of a class, in declaration order. A name added
// again (a descendant restating it) keeps its first place.
class TKMPropertyList {
public:
  const std::vector<TKMPropertyInfo>& Items() const { return FItems; }
  const TKMPropertyInfo* Find(const std::string& Name) const;
  void Add(TKMPropertyInfo Info);

  template <class T> void Bool(const std::string& Name, bool T::*Field) {
    Add({Name, TKMPropertyKind::Boolean, {},
         [Field](const TKMPersistent& O) { return TKMValue(static_cast<const T&>(O).*Field); },
         [Field](TKMPersistent& O, const TKMValue& V) { static_cast<T&>(O).*Field = std::get<bool>(V); }});
  }
  template <class T> void Int(const std::string& Name, int T::*Field) {
    Add({Name, TKMPropertyKind::Integer, {},
         [Field](const TKMPersistent& O) { return TKMValue(int64_t(static_cast<const T&>(O).*Field)); },
         [Field](TKMPersistent& O, const TKMValue& V) {
           static_cast<T&>(O).*Field = static_cast<int>(std::get<int64_t>(V));
         }});
  }
  template <class T> void Float(const std::string& Name, double T::*Field) {
    Add({Name, TKMPropertyKind::Double, {},
         [Field](const TKMPersistent& O) { return TKMValue(static_cast<const T&>(O).*Field); },
         [Field](TKMPersistent& O, const TKMValue& V) { static_cast<T&>(O).*Field = std::get<double>(V); }});
  }
  template <class T> void Str(const std::string& Name, std::string T::*Field) {
    Add({Name, TKMPropertyKind::String, {},
         [Field](const TKMPersistent& O) { return TKMValue(static_cast<const T&>(O).*Field); },
         [Field](TKMPersistent& O, const TKMValue& V) {
           static_cast<T&>(O).*Field = std::get<std::string>(V);
         }});
  }
  template <class T, class E>
  void Enum(const std::string& Name, E T::*Field, std::vector<std::string> Names) {
    Add({Name, TKMPropertyKind::Enumeration, std::move(Names),
         [Field](const TKMPersistent& O) { return TKMValue(int64_t(static_cast<const T&>(O).*Field)); },
         [Field](TKMPersistent& O, const TKMValue& V) {
           static_cast<T&>(O).*Field = static_cast<E>(std::get<int64_t>(V));
         }});
  }
  // A string-list property over a TStringList or std::vector<std::string> field.
  template <class T, class L> void StrList(const std::string& Name, L T::*Field) {
    Add({Name, TKMPropertyKind::StringList, {},
         [Field](const TKMPersistent& O) {
           return TKMValue(KMPropertyDetail::ToStringVector(static_cast<const T&>(O).*Field));
         },
         [Field](TKMPersistent& O, const TKMValue& V) {
           KMPropertyDetail::AssignStrings(static_cast<T&>(O).*Field, std::get<TKMStringVector>(V));
         }});
  }
  // A string property read and written through accessors of the class.
  template <class T>
  void StrRW(const std::string& Name, std::string (T::*Getter)() const, void (T::*Setter)(const std::string&)) {
    Add({Name, TKMPropertyKind::String, {},
         [Getter](const TKMPersistent& O) { return TKMValue((static_cast<const T&>(O).*Getter)()); },
         [Setter](TKMPersistent& O, const TKMValue& V) {
           (static_cast<T&>(O).*Setter)(std::get<std::string>(V));
         }});
  }
  // Any property through two functions of the class's own type.
  template <class T>
  void Custom(const std::string& Name, TKMPropertyKind Kind, std::function<TKMValue(const T&)> Getter,
              std::function<void(T&, const TKMValue&)> Setter, std::vector<std::string> EnumNames = {}) {
    Add({Name, Kind, std::move(EnumNames),
         [Getter](const TKMPersistent& O) { return Getter(static_cast<const T&>(O)); },
         [Setter](TKMPersistent& O, const TKMValue& V) { Setter(static_cast<T&>(O), V); }});
  }

private:
  std::vector<TKMPropertyInfo> FItems;
};

// Base of every object whose published properties the host saves.
class TKMPersistent {
public:
  virtual ~TKMPersistent() = default;
  virtual const char* ClassName() const = 0;
  // Descendants call the inherited DefineProperties first, then add theirs.
  virtual void DefineProperties(TKMPropertyList&) const {}
  // The class's published properties (built once per class).
  const TKMPropertyList& Properties() const;

  TKMValue GetPropertyValue(const std::string& Name) const;
  void SetPropertyValue(const std::string& Name, const TKMValue& Value);
};

std::string PropertyKindName(TKMPropertyKind Kind);
