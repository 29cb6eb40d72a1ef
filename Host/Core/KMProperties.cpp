#include "KMProperties.h"

#include <map>
#include <memory>
#include <mutex>

#include "RtlException.h"

const TKMPropertyInfo* TKMPropertyList::Find(const std::string& Name) const {
  for (const auto& Item : FItems)
    if (Item.Name == Name) return &Item;
  return nullptr;
}

void TKMPropertyList::Add(TKMPropertyInfo Info) {
  for (auto& Item : FItems)
    if (Item.Name == Info.Name) {
      Item = std::move(Info);
      return;
    }
  FItems.push_back(std::move(Info));
}

const TKMPropertyList& TKMPersistent::Properties() const {
  static std::mutex Lock;
  static std::map<std::string, std::unique_ptr<TKMPropertyList>> Cache;
  std::lock_guard Guard(Lock);
  auto& Slot = Cache[ClassName()];
  if (!Slot) {
    Slot = std::make_unique<TKMPropertyList>();
    DefineProperties(*Slot);
  }
  return *Slot;
}

TKMValue TKMPersistent::GetPropertyValue(const std::string& Name) const {
  const TKMPropertyInfo* Info = Properties().Find(Name);
  if (!Info) throw Exception(std::string(ClassName()) + " has no property \"" + Name + "\"");
  return Info->Get(*this);
}

void TKMPersistent::SetPropertyValue(const std::string& Name, const TKMValue& Value) {
  const TKMPropertyInfo* Info = Properties().Find(Name);
  if (!Info) throw Exception(std::string(ClassName()) + " has no property \"" + Name + "\"");
  Info->Set(*this, Value);
}

std::string PropertyKindName(TKMPropertyKind Kind) {
  switch (Kind) {
  case TKMPropertyKind::Boolean: return "Boolean";
  case TKMPropertyKind::Integer: return "Integer";
  case TKMPropertyKind::Enumeration: return "Enumeration";
  case TKMPropertyKind::Double: return "Double";
  case TKMPropertyKind::String: return "String";
  case TKMPropertyKind::StringList: return "StringList";
  }
  return "?";
}
