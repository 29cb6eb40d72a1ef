#include "KMServices.h"

#include "RtlException.h"
#include "RtlStrings.h"

namespace {
template <class T> void TruncateTo(std::vector<T>& Items, size_t Size) {
  if (Items.size() > Size) Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(Size), Items.end());
}
} // namespace

// ---------------------------------------------------------- action service

void TKMActionService::RegisterAction(const std::string& Category, const TKMActionClass& Class,
                                      const std::string& IconResource) {
  FRegistrations.push_back({Category, Class, IconResource, FCurrentPackage, FCurrentFile});
}

void TKMActionService::RegisterPropertyPages(const TKMActionClass& Class, const std::vector<TKMPageClass>& Pages) {
  for (auto& Entry : FPages)
    if (Entry.first == Class.ClassName) {
      Entry.second = Pages;
      return;
    }
  FPages.emplace_back(Class.ClassName, Pages);
}

void TKMActionService::AddExportedClass(const TKMActionClass& Class, const std::string& Package,
                                        const std::string& IconResource) {
  FExported.push_back({std::string(), Class, IconResource, Package, FCurrentFile});
}

const TKMActionClass* TKMActionService::FindByIdentifier(const std::string& Identifier) const {
  if (Identifier.empty()) return nullptr;
  for (const auto& R : FRegistrations)
    if (R.Class.SerialisationIdentifier == Identifier) return &R.Class;
  for (const auto& R : FExported)
    if (R.Class.SerialisationIdentifier == Identifier) return &R.Class;
  return nullptr;
}

const TKMActionClass* TKMActionService::FindByClassName(const std::string& ClassName) const {
  for (const auto& R : FRegistrations)
    if (R.Class.ClassName == ClassName) return &R.Class;
  for (const auto& R : FExported)
    if (R.Class.ClassName == ClassName) return &R.Class;
  return nullptr;
}

std::vector<TKMPageClass> TKMActionService::PagesOf(const std::string& ClassName) const {
  for (const auto& Entry : FPages)
    if (Entry.first == ClassName) return Entry.second;
  return {};
}

bool TKMActionService::HasPages(const std::string& ClassName) const {
  for (const auto& Entry : FPages)
    if (Entry.first == ClassName) return true;
  return false;
}

std::unique_ptr<TKMAction> TKMActionService::CreateAction(const std::string& Identifier) const {
  const TKMActionClass* Class = FindByIdentifier(Identifier);
  if (!Class) throw Exception("Unknown action identifier \"" + Identifier + "\"");
  return Class->Create();
}

std::vector<const TKMActionService::TRegistration*> TKMActionService::Search(const std::string& Text,
                                                                              bool Exported) const {
  std::vector<const TRegistration*> Found;
  auto Matches = [&](const TRegistration& R) {
    if (Text.empty() || ContainsText(R.Category, Text)) return true;
    const std::unique_ptr<TKMAction> Action = R.Class.Create();
    return ContainsText(Action->GetActionName(), Text) || ContainsText(Action->GetActionKeywords(), Text);
  };
  for (const auto& R : FRegistrations)
    if (Matches(R)) Found.push_back(&R);
  if (Exported)
    for (const auto& R : FExported) {
      bool Registered = false;
      for (const auto& Reg : FRegistrations) Registered = Registered || Reg.Class.ClassName == R.Class.ClassName;
      if (!Registered && Matches(R)) Found.push_back(&R);
    }
  return Found;
}

void TKMActionService::Restore(const TMark& Mark) {
  TruncateTo(FRegistrations, Mark.Registrations);
  TruncateTo(FExported, Mark.Exported);
  FPages = Mark.Pages;
}

void TKMActionService::Clear() {
  FRegistrations.clear();
  FExported.clear();
  FPages.clear();
  FCurrentPackage.clear();
  FCurrentFile.clear();
}

TKMActionService& ActionService() {
  static TKMActionService Service;
  return Service;
}

// --------------------------------------------------------- options service

void TKMOptionsService::RegisterOptionsClass(const TKMOptionsClass& Class, const std::string& IconResource) {
  for (const auto& R : FRegistrations)
    if (R->Class.ClassName == Class.ClassName && (FCurrentFile.empty() || R->PackageFile == FCurrentFile)) return;
  auto Registration = std::make_unique<TRegistration>();
  Registration->Class = Class;
  Registration->IconResource = IconResource;
  Registration->PackageFile = FCurrentFile;
  Registration->Instance = Class.Create();
  LoadObject(*Registration->Instance);
  FRegistrations.push_back(std::move(Registration));
}

void TKMOptionsService::RegisterOptionPages(const TKMOptionsClass& Class,
                                            const std::vector<TKMOptionPageClass>& Pages) {
  // The latest registration of the class: the registering package's own.
  for (auto R = FRegistrations.rbegin(); R != FRegistrations.rend(); ++R)
    if ((*R)->Class.ClassName == Class.ClassName) {
      (*R)->Pages = Pages;
      return;
    }
  throw Exception("Option pages registered for an unregistered options class " + Class.ClassName);
}

TKMOptionsObject* TKMOptionsService::GetOptions(const std::string& Category, const std::string& Name) const {
  for (const auto& R : FRegistrations)
    if (R->Instance->GetCategory() == Category && R->Instance->GetName() == Name) return R->Instance.get();
  return nullptr;
}

void TKMOptionsService::LoadObject(TKMOptionsObject& Object) const {
  if (!FStore) return;
  auto Reader = FStore->Reader(Object.GetOptionKey());
  Object.LoadOptions(*Reader);
  Object.SetModified(false);
}

void TKMOptionsService::SaveObject(TKMOptionsObject& Object) {
  if (!FStore) return;
  auto Writer = FStore->Writer(Object.GetOptionKey());
  Object.SaveOptions(*Writer);
  Object.SetModified(false);
}

void TKMOptionsService::SaveModified() {
  bool Any = false;
  for (auto& R : FRegistrations)
    if (R->Instance->Modified()) {
      SaveObject(*R->Instance);
      Any = true;
    }
  if (Any && FStore) FStore->Save();
}

void TKMOptionsService::AddExportedClass(const TKMOptionsClass& Class, const std::string& Package) {
  FExported.emplace_back(Class, Package);
}

TKMOptionsService::TMark TKMOptionsService::Mark() const {
  TMark Mark{FRegistrations.size(), FExported.size(), {}};
  for (const auto& R : FRegistrations) Mark.Pages.push_back(R->Pages);
  return Mark;
}

void TKMOptionsService::Restore(const TMark& Mark) {
  TruncateTo(FRegistrations, Mark.Registrations);
  for (size_t I = 0; I < FRegistrations.size() && I < Mark.Pages.size(); ++I) FRegistrations[I]->Pages = Mark.Pages[I];
  TruncateTo(FExported, Mark.Exported);
}

void TKMOptionsService::Clear() {
  FRegistrations.clear();
  FExported.clear();
  FCurrentFile.clear();
}

TKMOptionsService& OptionsService() {
  static TKMOptionsService Service;
  return Service;
}

int KMRunRegistration(IPackageLoadContext* Context, const std::function<void(IPackageLoadContext&)>& Body) {
  if (!Context) return 1;
  try {
    Body(*Context);
    return 0;
  } catch (const std::exception& E) {
    Context->ReportError(E.what());
  } catch (...) {
    Context->ReportError("unknown exception");
  }
  return 1;
}
