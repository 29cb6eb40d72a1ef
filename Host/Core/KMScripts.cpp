/*
 * Holds the values that pass between the host and a script, and the two kinds of object a script
 * can use. The engine asks an object for a property first and for a method only if there is none;
 * a false result means the name is unknown, while a value that does not fit raises EKMScriptError.
 * One kind of object is assembled from functions, the other forwards to a published object's
 * property list and converts each written value to the property's kind. An event keeps its
 * declared parameters in a vector: the host declares and sets them, the engine passes them to the
 * script and writes the by-reference ones back, and the host then reads them.
 */
#include "KMScripts.h"

#include <cmath>
#include <limits>

#include "RtlStrings.h"

// ---------------------------------------------------------------- values

std::string ScriptValueKindName(const TKMScriptValue& Value) {
  // The numbers are the positions of the alternatives in TKMScriptValue, so reordering that
  // variant means changing this switch and the engine's PushValue too.
  switch (Value.index()) {
  case 0: return "nil";
  case 1: return "Boolean";
  case 2: return "integer";
  case 3: return "number";
  case 4: return "string";
  case 5: return "string list";
  default: return "object";
  }
}

// Index counts from 0 but the message counts from 1: a missing Args[0] is reported as "argument 1
// must be a string, not nil". Numbers are turned into text; a Boolean is refused.
std::string ScriptArgString(const std::vector<TKMScriptValue>& Args, size_t Index, const std::string& Method) {
  if (Index < Args.size()) {
    if (auto* S = std::get_if<std::string>(&Args[Index])) return *S;
    if (auto* I = std::get_if<int64_t>(&Args[Index])) return IntToStr(*I);
    if (auto* D = std::get_if<double>(&Args[Index])) return FloatToStr(*D);
  }
  throw EKMScriptError(Method + ": argument " + std::to_string(Index + 1) + " must be a string, not " +
                       (Index < Args.size() ? ScriptValueKindName(Args[Index]) : std::string("nil")));
}

bool ScriptArgBool(const std::vector<TKMScriptValue>& Args, size_t Index, const std::string& Method) {
  if (Index < Args.size())
    if (auto* B = std::get_if<bool>(&Args[Index])) return *B;
  throw EKMScriptError(Method + ": argument " + std::to_string(Index + 1) + " must be a Boolean, not " +
                       (Index < Args.size() ? ScriptValueKindName(Args[Index]) : std::string("nil")));
}

TKMScriptValue IKMScriptObject::CallMethod(const std::string& Name, const std::vector<TKMScriptValue>&) {
  throw EKMScriptError(ScriptClassName() + " has no method \"" + Name + "\"");
}

// ---------------------------------------------------------------- TKMScriptObject

TKMScriptObject& TKMScriptObject::AddProperty(const std::string& Name, TGetter Getter, TSetter Setter) {
  // Names are not checked for duplicates. The lookups below stop at the first match, so a second
  // entry of the same name is never reached.
  FProperties.push_back({Name, std::move(Getter), std::move(Setter)});
  return *this;
}

TKMScriptObject& TKMScriptObject::AddMethod(const std::string& Name, TMethod Method) {
  FMethods.emplace_back(Name, std::move(Method));
  return *this;
}

bool TKMScriptObject::GetProperty(const std::string& Name, TKMScriptValue& Value) {
  for (auto& P : FProperties)
    if (P.Name == Name) {
      Value = P.Getter();
      return true;
    }
  return false;
}

bool TKMScriptObject::SetProperty(const std::string& Name, const TKMScriptValue& Value) {
  for (auto& P : FProperties)
    if (P.Name == Name) {
      // Raises instead of returning false, because the engine would report false as a property
      // that does not exist.
      if (!P.Setter) throw EKMScriptError("Property " + Name + " of " + FClassName + " is read-only");
      P.Setter(Value);
      return true;
    }
  return false;
}

bool TKMScriptObject::HasMethod(const std::string& Name) const {
  for (auto& M : FMethods)
    if (M.first == Name) return true;
  return false;
}

TKMScriptValue TKMScriptObject::CallMethod(const std::string& Name, const std::vector<TKMScriptValue>& Args) {
  for (auto& M : FMethods)
    if (M.first == Name) return M.second(Args);
  // The base version raises the "has no method" error, so an unknown name never returns a value.
  return IKMScriptObject::CallMethod(Name, Args);
}

// ---------------------------------------------------------------- WrapObject

namespace {

TKMScriptValue FromPropertyValue(const TKMValue& V) {
  return std::visit([](const auto& X) { return TKMScriptValue(X); }, V);
}

// Holds a plain reference, so the published object must outlive every TKMScriptObjectRef to its
// wrapper, including one left in an event's parameter after the run.
class TPersistentWrapper : public IKMScriptObject {
public:
  explicit TPersistentWrapper(TKMPersistent& Object) : FObject(Object) {}

  std::string ScriptClassName() const override { return FObject.ClassName(); }
  // Lets the engine treat two separate wrappers of one object as equal in a script.
  TKMPersistent* Persistent() override { return &FObject; }

  bool GetProperty(const std::string& Name, TKMScriptValue& Value) override {
    const TKMPropertyInfo* Info = Find(Name);
    if (!Info) return false;
    Value = FromPropertyValue(Info->Get(FObject));
    return true;
  }

  bool SetProperty(const std::string& Name, const TKMScriptValue& Value) override {
    const TKMPropertyInfo* Info = Find(Name);
    if (!Info) return false;
    // The conversion raises before Set is called, so a value of the wrong kind leaves the property
    // as it was.
    Info->Set(FObject, ToPropertyValue(*Info, Value));
    return true;
  }

private:
  const TKMPropertyInfo* Find(const std::string& Name) const {
    const TKMPropertyList& List = FObject.Properties();
    // The exact match goes first so that names differing only in case stay reachable; after that
    // the first in list order wins.
    if (const TKMPropertyInfo* Info = List.Find(Name)) return Info;
    for (const auto& Item : List.Items())
      if (SameText(Item.Name, Name)) return &Item;
    return nullptr;
  }

  // Being noreturn, it lets the cases of ToPropertyValue end with this call without falling into
  // the next case.
  [[noreturn]] void WrongKind(const TKMPropertyInfo& Info, const TKMScriptValue& Value, const char* Wanted) const {
    throw EKMScriptError("Property " + Info.Name + " of " + ScriptClassName() + " takes " + Wanted + ", not " +
                         ScriptValueKindName(Value));
  }

  static bool AsInteger(const TKMScriptValue& Value, int64_t& Result) {
    if (auto* I = std::get_if<int64_t>(&Value)) {
      Result = *I;
      return true;
    }
    if (auto* D = std::get_if<double>(&Value)) {
      // Accepts a float only when it is whole: 6 / 2 is 3.0 in Lua and becomes 3, while 2.5 is
      // refused. NaN fails the first test as it is unequal to itself, infinity fails the second,
      // and the bound keeps the cast within int64_t.
      if (std::floor(*D) != *D || std::fabs(*D) > 9.0e15) return false;
      Result = static_cast<int64_t>(*D);
      return true;
    }
    return false;
  }

  TKMValue ToPropertyValue(const TKMPropertyInfo& Info, const TKMScriptValue& Value) const {
    switch (Info.Kind) {
    case TKMPropertyKind::Boolean:
      if (auto* B = std::get_if<bool>(&Value)) return *B;
      WrongKind(Info, Value, "a Boolean");
    case TKMPropertyKind::Integer: {
      int64_t I = 0;
      if (!AsInteger(Value, I)) WrongKind(Info, Value, "an integer");
      // The value travels as int64_t but must fit 32 bits: 2147483647 passes, 2147483648 raises.
      if (I < std::numeric_limits<int32_t>::min() || I > std::numeric_limits<int32_t>::max())
        throw EKMScriptError("Property " + Info.Name + " of " + ScriptClassName() + ": " + IntToStr(I) +
                             " is out of range");
      return I;
    }
    case TKMPropertyKind::Enumeration: return EnumValue(Info, Value);
    case TKMPropertyKind::Double:
      if (auto* D = std::get_if<double>(&Value)) return *D;
      if (auto* I = std::get_if<int64_t>(&Value)) return static_cast<double>(*I);
      WrongKind(Info, Value, "a number");
    case TKMPropertyKind::String:
      if (auto* S = std::get_if<std::string>(&Value)) return *S;
      if (auto* I = std::get_if<int64_t>(&Value)) return IntToStr(*I);
      if (auto* D = std::get_if<double>(&Value)) return FloatToStr(*D);
      WrongKind(Info, Value, "a string");
    case TKMPropertyKind::StringList:
      if (auto* L = std::get_if<TKMStringVector>(&Value)) return *L;
      WrongKind(Info, Value, "a list of strings");
    }
    WrongKind(Info, Value, "another value");
  }

  // An ordinal within range, or one of the value names (case ignored).
  TKMValue EnumValue(const TKMPropertyInfo& Info, const TKMScriptValue& Value) const {
    int64_t I = -1;
    // Text is only looked up as a name, so "1" is not taken as the ordinal 1.
    if (auto* S = std::get_if<std::string>(&Value)) {
      for (size_t N = 0; N < Info.EnumNames.size(); ++N)
        if (SameText(Info.EnumNames[N], *S)) return int64_t(N);
      throw EKMScriptError("Property " + Info.Name + " of " + ScriptClassName() + " has no value \"" + *S + "\"");
    }
    if (!AsInteger(Value, I)) WrongKind(Info, Value, "an ordinal or a value name");
    // With three names the ordinals 0 to 2 pass and 3 raises. A property without names has only
    // the lower bound checked.
    if (I < 0 || (!Info.EnumNames.empty() && I >= int64_t(Info.EnumNames.size())))
      throw EKMScriptError("Property " + Info.Name + " of " + ScriptClassName() + ": " + IntToStr(I) +
                           " is out of range");
    return I;
  }

  TKMPersistent& FObject;
};

} // namespace

TKMScriptObjectRef WrapObject(TKMPersistent& Object) { return std::make_shared<TPersistentWrapper>(Object); }

// ---------------------------------------------------------------- TKMScriptEvent

void TKMScriptEvent::DeclareParam(const std::string& Name, bool ByReference, const std::string& TypeName) {
  // Declaring a name again changes its mode and type but keeps its value and its place in the
  // list.
  if (auto* P = FindParam(Name)) {
    P->ByReference = ByReference;
    P->TypeName = TypeName;
    return;
  }
  // Growing the vector can move its elements, so a pointer from FindParam must not be kept across
  // a new declaration.
  FParams.push_back({Name, ByReference, TypeName, {}});
}

TKMScriptParam* TKMScriptEvent::FindParam(const std::string& Name) {
  for (auto& P : FParams)
    if (P.Name == Name) return &P;
  return nullptr;
}

void TKMScriptEvent::SetParam(const std::string& Name, TKMScriptValue Value) {
  if (auto* P = FindParam(Name))
    P->Value = std::move(Value);
  else
    throw EKMScriptError("Script event " + FName + " has no parameter \"" + Name + "\"");
}

TKMScriptValue TKMScriptEvent::GetParam(const std::string& Name) const {
  for (const auto& P : FParams)
    if (P.Name == Name) return P.Value;
  // An undeclared name gives nil, the same as a declared parameter without a value; SetParam
  // raises for it instead.
  return {};
}

std::string TKMScriptEvent::GetParamText(const std::string& Name) const {
  TKMScriptValue V = GetParam(Name);
  if (auto* S = std::get_if<std::string>(&V)) return *S;
  if (auto* I = std::get_if<int64_t>(&V)) return IntToStr(*I);
  if (auto* B = std::get_if<bool>(&V)) return *B ? "True" : "False";
  if (auto* D = std::get_if<double>(&V)) return FloatToStr(*D);
  return {};
}
