/*
 * Loads CLR assemblies through a borrowed loader, keeps them by display name and creates objects
 * from them. One mutex guards both the loader pointer and the map, so a name is looked up, loaded
 * and stored as one step. Creating an object uses just the assembly passed in, takes no lock and
 * reports failure by result code, where loading throws.
 */
#include "KMAssemblyCache.h"

void TKMAssemblyCache::SetLoader(IKMAssemblyLoader* Loader) {
  std::lock_guard Guard(FLock);
  FLoader = Loader;
  // Later lookups must not answer with the former loader's assemblies; references already handed
  // out stay alive through their shared pointers.
  FAssemblies.clear();
}

bool TKMAssemblyCache::Available() const {
  std::lock_guard Guard(FLock);
  return FLoader != nullptr;
}

TKMAssemblyRef TKMAssemblyCache::LoadAssembly(const std::string& DisplayName) {
  std::lock_guard Guard(FLock);
  if (auto It = FAssemblies.find(DisplayName); It != FAssemblies.end()) return It->second;
  if (!FLoader)
    throw EKMAssemblyCacheError("The CLR assembly helper is not available on this host: cannot load \"" +
                                DisplayName + "\"");
  std::string Error;
  // Runs with FLock held, which is not recursive: a loader must not call back into this cache. A
  // failed load is not stored, so the next call tries again.
  TKMAssemblyRef Assembly = FLoader->LoadAssembly(DisplayName, Error);
  if (!Assembly)
    throw EKMAssemblyCacheError("Could not load assembly \"" + DisplayName + "\"" +
                                (Error.empty() ? std::string() : ": " + Error));
  FAssemblies.emplace(DisplayName, Assembly);
  return Assembly;
}

TKMHResult TKMAssemblyCache::CreateAssemblyObject(const TKMAssemblyRef& Assembly, const std::string& TypeName,
                                                  TKMAssemblyObjectRef& Obj, std::string* ErrorText) {
  Obj.reset();
  std::string Error;
  TKMHResult Result = KM_S_OK;
  if (!Assembly) {
    Error = "No assembly was given";
    Result = KM_E_POINTER;
  } else {
    try {
      Obj = Assembly->CreateObject(TypeName, Error);
    } catch (const std::exception& E) {
      Error = E.what();
    }
    // A null object decides failure, whether CreateObject returned it or threw.
    if (!Obj) {
      Result = KM_COR_E_TYPELOAD;
      Error = "Could not create \"" + TypeName + "\" from \"" + Assembly->FullName() + "\"" +
              (Error.empty() ? std::string() : ": " + Error);
    }
  }
  if (ErrorText) *ErrorText = Error;
  return Result;
}

TKMAssemblyCache& CoreAssemblyCache() {
  static TKMAssemblyCache Cache;
  return Cache;
}
