/*
 * Keeps one process-wide list of modal handlers, filed by class name or "*". Push appends an entry
 * under a fresh id and returns a scope that owns it; when that scope ends or is released, the
 * entry is erased by id, so handlers can be withdrawn in any order. Run searches from the back,
 * for the subject's class first and then for "*".
 */
#include "VclModal.h"

#include <memory>
#include <vector>

namespace {

struct TEntry {
  int Id;
  std::string Key;
  std::shared_ptr<TModalHandler> Handler;
};

std::vector<TEntry>& Entries() {
  static std::vector<TEntry> List;
  return List;
}

int& NextId() {
  static int Id = 0;
  return Id;
}

std::shared_ptr<TModalHandler> Newest(const std::string& Key) {
  auto& List = Entries();
  for (auto It = List.rbegin(); It != List.rend(); ++It)
    if (It->Key == Key) return It->Handler;
  return nullptr;
}

}  // namespace

TModalHandlerScope& TModalHandlerScope::operator=(TModalHandlerScope&& Other) noexcept {
  if (this != &Other) {
    // The handler held so far goes first, since overwriting FId would leave its entry installed
    // with no owner.
    Release();
    FId = Other.FId;
    Other.FId = 0;
  }
  return *this;
}

TModalHandlerScope::~TModalHandlerScope() { Release(); }

void TModalHandlerScope::Release() {
  if (FId != 0) TModalHandlers::Remove(FId);
  FId = 0;
}

TModalHandlerScope TModalHandlers::Push(const std::string& Key, TModalHandler Handler) {
  // Ids start at 1, which leaves 0 to mark a scope that owns nothing.
  int Id = ++NextId();
  Entries().push_back({Id, Key, std::make_shared<TModalHandler>(std::move(Handler))});
  return TModalHandlerScope(Id);
}

void TModalHandlers::Remove(int Id) {
  auto& List = Entries();
  for (auto It = List.begin(); It != List.end(); ++It)
    if (It->Id == Id) {
      List.erase(It);
      return;
    }
}

std::optional<int> TModalHandlers::Run(TObject& Subject) {
  // Held while it runs: the handler may install or remove handlers itself.
  std::shared_ptr<TModalHandler> Handler = Newest(ClassNameOf(Subject));
  if (!Handler) Handler = Newest("*");
  if (!Handler) return std::nullopt;
  return (*Handler)(Subject);
}

bool TModalHandlers::Has(const std::string& Key) { return Newest(Key) != nullptr; }

TModalHandlerScope SetAnyModalHandler(TModalHandler Handler) { return TModalHandlers::Push("*", std::move(Handler)); }
