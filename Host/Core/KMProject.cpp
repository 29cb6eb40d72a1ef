#include "KMProject.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>

#include "KMJson.h"
#include "KMServices.h"
#include "RtlException.h"
#include "RtlFiles.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

const char* JsonTypeName(const json& Value) { return Value.type_name(); }

TKMValue ToValue(const TKMPropertyInfo& Info, const json& Value, const std::string& Where) {
  auto Fail = [&](const char* Expected) -> TKMValue {
    throw Exception(Where + ": expected " + Expected + ", found " + JsonTypeName(Value));
  };
  switch (Info.Kind) {
  case TKMPropertyKind::Boolean:
    if (!Value.is_boolean()) return Fail("a Boolean");
    return Value.get<bool>();
  case TKMPropertyKind::Integer:
    if (!Value.is_number_integer()) return Fail("an integer");
    if (Value.is_number_unsigned() && Value.get<uint64_t>() > uint64_t(INT64_MAX))
      throw Exception(Where + ": " + Value.dump() + " is out of range");
    return Value.get<int64_t>();
  case TKMPropertyKind::Enumeration: {
    if (!Value.is_number_integer()) return Fail("an ordinal (integer)");
    int64_t Ordinal = Value.get<int64_t>();
    if (!Info.EnumNames.empty() && (Ordinal < 0 || Ordinal >= int64_t(Info.EnumNames.size())))
      throw Exception(Where + ": ordinal " + std::to_string(Ordinal) + " is out of range 0.." +
                      std::to_string(Info.EnumNames.size() - 1));
    return Ordinal;
  }
  case TKMPropertyKind::Double:
    if (!Value.is_number()) return Fail("a number");
    return Value.get<double>();
  case TKMPropertyKind::String:
    if (!Value.is_string()) return Fail("a string");
    return Value.get<std::string>();
  case TKMPropertyKind::StringList: {
    if (!Value.is_array()) return Fail("an array of strings");
    TKMStringVector Items;
    for (const auto& Item : Value) {
      if (!Item.is_string()) return Fail("an array of strings");
      Items.push_back(Item.get<std::string>());
    }
    return Items;
  }
  }
  return Fail("a value");
}

// Most integer properties hold 32 bits: a value outside that range that does
// not read back as it was set was cut, and is refused rather than wrapped.
void CheckStored(const TKMPropertyInfo& Info, const TKMAction& Action, const TKMValue& Value, const std::string& Where) {
  if (Info.Kind != TKMPropertyKind::Integer) return;
  const int64_t Set = std::get<int64_t>(Value);
  if (Set >= INT32_MIN && Set <= INT32_MAX) return;
  if (Info.Get(Action) != Value)
    throw Exception(Where + ": " + std::to_string(Set) + " is out of range " + std::to_string(INT32_MIN) + ".." +
                    std::to_string(INT32_MAX));
}

ordered_json FromValue(const TKMValue& Value) {
  return std::visit([](const auto& V) { return ordered_json(V); }, Value);
}

// Depth counts from 1 for a top-level action; the limit keeps loading, running
// and freeing the tree within the stack, and the places and ids short.
std::unique_ptr<TKMAction> LoadAction(const json& Item, const std::string& Where, const std::string& DefaultId,
                                      int Depth) {
  if (Depth > KMMaxActionDepth)
    throw Exception(Where + ": actions nested deeper than " + std::to_string(KMMaxActionDepth) + " levels");
  if (!Item.is_object()) throw Exception(Where + ": expected an object, found " + JsonTypeName(Item));
  for (auto& [Key, Value] : Item.items())
    if (Key != "action" && Key != "properties" && Key != "actions" && Key != "description" && Key != "enabled" &&
        Key != "id" && Key != "scripts")
      throw Exception(Where + ": unknown key \"" + Key + "\"");
  auto Id = Item.find("action");
  if (Id == Item.end() || !Id->is_string()) throw Exception(Where + ": \"action\" must name a serialisation identifier");
  const TKMActionClass* Class = ActionService().FindByIdentifier(Id->get<std::string>());
  if (!Class) throw Exception(Where + ": unknown action identifier \"" + Id->get<std::string>() + "\"");
  std::unique_ptr<TKMAction> Action = Class->Create();

  if (auto Props = Item.find("properties"); Props != Item.end()) {
    if (!Props->is_object()) throw Exception(Where + ".properties: expected an object");
    const TKMPropertyList& List = Action->Properties();
    for (auto& [Key, Value] : Props->items())
      if (!List.Find(Key))
        throw Exception(Where + ".properties: unknown property \"" + Key + "\" of " + Action->ClassName());
    // Declaration order: a property may rely on one set before it.
    for (const auto& Info : List.Items()) {
      auto It = Props->find(Info.Name);
      if (It == Props->end()) continue;
      const std::string At = Where + ".properties." + Info.Name;
      try {
        const TKMValue Value = ToValue(Info, *It, At);
        Info.Set(*Action, Value);
        CheckStored(Info, *Action, Value, At);
      } catch (const Exception&) {
        throw;
      } catch (const std::exception& E) {
        throw Exception(At + ": " + E.what());
      }
    }
  }
  Action->Loaded();
  if (auto Desc = Item.find("description"); Desc != Item.end()) {
    if (!Desc->is_string()) throw Exception(Where + ".description: expected a string");
    Action->SetDescription(Desc->get<std::string>());
  }
  if (auto En = Item.find("enabled"); En != Item.end()) {
    if (!En->is_boolean()) throw Exception(Where + ".enabled: expected a Boolean");
    Action->SetEnabled(En->get<bool>());
  }
  Action->SetObjectId(DefaultId);
  if (auto Id = Item.find("id"); Id != Item.end()) {
    if (!Id->is_string() || Id->get<std::string>().empty()) throw Exception(Where + ".id: expected a non-empty string");
    Action->SetObjectId(Id->get<std::string>());
  }
  if (auto Scripts = Item.find("scripts"); Scripts != Item.end()) {
    if (!Scripts->is_object()) throw Exception(Where + ".scripts: expected an object");
    for (auto& [Name, Text] : Scripts->items()) {
      TKMScriptEvent* Event = Action->GetScriptByName(Name);
      if (!Event) throw Exception(Where + ".scripts: " + Action->ClassName() + " has no script event \"" + Name + "\"");
      if (!Text.is_string()) throw Exception(Where + ".scripts." + Name + ": expected a string");
      Event->SetScript(Text.get<std::string>());
    }
  }
  if (auto Children = Item.find("actions"); Children != Item.end()) {
    if (!Children->is_array()) throw Exception(Where + ".actions: expected an array");
    if (!Action->IsContainer() && !Children->empty())
      throw Exception(Where + ".actions: " + Action->ClassName() + " holds no child actions");
    for (size_t I = 0; I < Children->size(); ++I)
      Action->Children().push_back(LoadAction((*Children)[I], Where + ".actions[" + std::to_string(I) + "]",
                                              DefaultId + "/" + std::to_string(I), Depth + 1));
  }
  return Action;
}

ordered_json SaveAction(const TKMAction& Action) {
  ordered_json Item;
  Item["action"] = Action.GetSerialisationIdentifier();
  ordered_json Props = ordered_json::object();
  for (const auto& Info : Action.Properties().Items()) Props[Info.Name] = FromValue(Info.Get(Action));
  Item["properties"] = Props;
  if (!Action.GetObjectId().empty()) Item["id"] = Action.GetObjectId();
  if (!Action.Enabled()) Item["enabled"] = false;
  ordered_json Scripts = ordered_json::object();
  for (const auto& Event : Action.Scripts())
    if (!Event->Script().empty()) Scripts[Event->Name()] = Event->Script();
  if (!Scripts.empty()) Item["scripts"] = Scripts;
  if (Action.IsContainer()) {
    ordered_json Children = ordered_json::array();
    for (const auto& Child : Action.Children()) Children.push_back(SaveAction(*Child));
    Item["actions"] = Children;
  }
  return Item;
}

} // namespace

TKMProject::TKMProject() { FContext.Project = this; }

namespace {
// The project whose log hears of temporary files an earlier run left.
std::atomic<TKMProject*> GNoticeOwner{nullptr};
} // namespace

TKMProject::~TKMProject() {
  TKMProject* Self = this;
  if (GNoticeOwner.compare_exchange_strong(Self, nullptr)) SetFileNoticeHandler(nullptr);
}

TKMAction& TKMProject::AddAction(std::unique_ptr<TKMAction> Action) {
  Action->SetContext(&FContext);
  FActions.push_back(std::move(Action));
  return *FActions.back();
}

void TKMProject::LoadFromFile(const std::string& FileName) {
  namespace fs = std::filesystem;
  const std::string Text = ReadFileBytes(FileName);
  const fs::path Path = fs::absolute(FileName);
  LoadText(Text, FileName, Path.parent_path().string());
  FFileName = FileName;
  GNoticeOwner = this;
  SetFileNoticeHandler([this](const std::string& Text) { FContext.Log->Message(Text, stInformation, false); });
  FValueStore.Open(fs::path(Path).replace_extension(".values.json").string());
  if (!FValueStore.OpenWarning().empty()) FContext.Log->Message(FValueStore.OpenWarning(), stWarning, false);
}

void TKMProject::LoadFromText(const std::string& Text, const std::string& SourceName) {
  LoadText(Text, SourceName, std::string());
}

void TKMProject::LoadText(const std::string& Text, const std::string& SourceName, const std::string& BaseFolder) {
  json Data = ParseJsonText(Text, SourceName);
  if (!Data.is_object()) throw Exception(SourceName + ": a project must be a JSON object");
  for (auto& [Key, Value] : Data.items())
    if (Key != "variables" && Key != "actions" && Key != "fileSets" && Key != "propertySets")
      throw Exception(SourceName + ": unknown key \"" + Key + "\"");
  TKMVariables Variables;
  if (auto Vars = Data.find("variables"); Vars != Data.end()) {
    if (!Vars->is_object()) throw Exception(SourceName + ": \"variables\" must be an object");
    for (auto& [Name, Value] : Vars->items()) {
      if (!Value.is_string()) throw Exception(SourceName + ": variables." + Name + ": expected a string");
      Variables.Set(Name, Value.get<std::string>());
    }
  }
  std::vector<std::unique_ptr<TKMAction>> Actions;
  if (auto List = Data.find("actions"); List != Data.end()) {
    if (!List->is_array()) throw Exception(SourceName + ": \"actions\" must be an array");
    Actions.reserve(List->size());
    for (size_t I = 0; I < List->size(); ++I)
      Actions.push_back(LoadAction((*List)[I], SourceName + ": actions[" + std::to_string(I) + "]", std::to_string(I), 1));
  }
  FObjects.Load(Data.value("fileSets", json()), Data.value("propertySets", json()), SourceName, BaseFolder);
  FContext.Variables = std::move(Variables);
  FActions.clear();
  for (auto& Action : Actions) AddAction(std::move(Action));
}

std::string TKMProject::SaveToText() const {
  ordered_json Data;
  ordered_json Vars = ordered_json::object();
  for (const auto& Name : FContext.Variables.Names()) Vars[Name] = *FContext.Variables.Get(Name);
  Data["variables"] = Vars;
  ordered_json List = ordered_json::array();
  for (const auto& Action : FActions) List.push_back(SaveAction(*Action));
  Data["actions"] = List;
  FObjects.Save(Data);
  return Data.dump(2) + "\n";
}

void TKMProject::SaveToFile(const std::string& FileName) const { WriteFileAtomic(FileName, SaveToText()); }

// ------------------------------------------------------------------ runner

bool TKMProjectRunner::RunAction(TKMAction& Action, TResult& Result) {
  if (FAbort) {
    Result.Aborted = true;
    return false;
  }
  if (!Action.Enabled()) {
    ++Result.Skipped;
    return true;
  }
  IKMLog& Log = Action.Log();
  Log.OpenGroup(Action.GetDescription(), 0, stInformation);
  TKMValidationErrors Errors;
  bool Valid = false;
  try {
    Valid = Action.Validate(Errors);
  } catch (const std::exception& E) {
    Errors.AddError("Validation", E.what(), nullptr);
  }
  for (const auto& E : Errors.Items()) Log.Message(E.Caption + " : " + E.Message, stError, false);
  if (!Valid || !Errors.Empty()) {
    if (Errors.Empty()) Log.Message("Validation failed", stError, false);
    Log.CloseGroup(stError);
    ++Result.Failed;
    return false;
  }
  bool Ok = true;
  TKMRunContext& Context = Action.Context();
  if (Context.DryRun && !dynamic_cast<TKMExecuteAbstractAction*>(&Action)) {
    if (Context.OnDryRunAction) Context.OnDryRunAction(Action.GetDescription());
  } else {
    FCurrent = &Action;
    Ok = Action.Run();
    FCurrent = nullptr;
  }
  if (!Ok) {
    Log.CloseGroup(stError);
    if (FAbort || Action.Terminated()) Result.Aborted = true;
    ++Result.Failed;
    return false;
  }
  ++Result.Succeeded;
  TKMNextActionSource Next = Action.IsContainer() ? nasChildren : nasNextSibling;
  if (!Context.DryRun) Action.GetNextActionSource(0, Next);
  if (Next == nasChildren) {
    for (auto& Child : Action.Children())
      if (!RunAction(*Child, Result)) {
        if (!Context.DryRun) AfterChildren(Action, false);
        Log.CloseGroup(stError);
        return false;
      }
  } else if (Action.IsContainer()) {
    Result.Skipped += static_cast<int>(Action.Children().size());
  }
  if (Action.IsContainer() && !Context.DryRun && !AfterChildren(Action, true)) {
    --Result.Succeeded;
    ++Result.Failed;
    Log.CloseGroup(stError);
    return false;
  }
  Log.CloseGroup(stSuccess);
  return true;
}

// A container that cannot finish its own work after its children (it
// cannot store a value, say) raises; it fails then.
bool TKMProjectRunner::AfterChildren(TKMAction& Action, bool Succeeded) {
  try {
    Action.AfterChildActions(Succeeded);
    return true;
  } catch (const std::exception& E) {
    Action.Log().Message(std::string("Error : ") + E.what(), stError, false);
    return false;
  }
}

TKMProjectRunner::TResult TKMProjectRunner::Run() {
  TResult Result;
  FAbort = false;
  for (auto& Action : FProject.Actions())
    if (!RunAction(*Action, Result)) break;
  return Result;
}

bool TKMProjectRunner::Terminate() {
  FAbort = true;
  TKMAction* Current = FCurrent;
  if (!Current) return true;
  if (!Current->CanTerminate()) return false;
  Current->TerminateAction();
  return true;
}
