#pragma once
// The host's CLR assembly cache, as a seam: a loader that a test (or a later
// bridge to a CLR) installs does the loading; without one, loading reports
// that the helper is not available. Assemblies stay loaded once loaded.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "RtlException.h"

class EKMAssemblyCacheError : public Exception {
public:
  using Exception::Exception;
};

// A late-bound value: an automation Boolean is a bool here, an array of
// names a string vector.
using TKMOleVariant = std::variant<std::monostate, bool, int64_t, double, std::string, std::vector<std::string>>;

// An object created from a loaded assembly, called by name.
class IKMAssemblyObject {
public:
  virtual ~IKMAssemblyObject() = default;
  // Calls a method, or reads a property (no arguments); raises Exception
  // with the object's message when the call fails.
  virtual TKMOleVariant Invoke(const std::string& Name, const std::vector<TKMOleVariant>& Args) = 0;
};
using TKMAssemblyObjectRef = std::shared_ptr<IKMAssemblyObject>;

class IKMAssembly {
public:
  virtual ~IKMAssembly() = default;
  virtual std::string FullName() const = 0;
  // nullptr with ErrorText when the type cannot be created.
  virtual TKMAssemblyObjectRef CreateObject(const std::string& TypeName, std::string& ErrorText) = 0;
};
using TKMAssemblyRef = std::shared_ptr<IKMAssembly>;

// Loads assemblies by display name ("Name, Version=..., Culture=...,
// PublicKeyToken=...").
class IKMAssemblyLoader {
public:
  virtual ~IKMAssemblyLoader() = default;
  // nullptr with ErrorText when the assembly cannot be loaded.
  virtual TKMAssemblyRef LoadAssembly(const std::string& DisplayName, std::string& ErrorText) = 0;
};

// Result codes of CreateAssemblyObject (HRESULT values).
using TKMHResult = int32_t;
inline constexpr TKMHResult KM_S_OK = 0;
inline constexpr TKMHResult KM_E_FAIL = static_cast<TKMHResult>(0x80004005u);
inline constexpr TKMHResult KM_E_POINTER = static_cast<TKMHResult>(0x80004003u);
inline constexpr TKMHResult KM_COR_E_TYPELOAD = static_cast<TKMHResult>(0x80131522u);

inline bool KMSucceeded(TKMHResult Result) { return Result >= 0; }

class TKMAssemblyCache {
public:
  // The loader is borrowed; nullptr removes it (and forgets the assemblies).
  void SetLoader(IKMAssemblyLoader* Loader);
  bool Available() const;
  // The assembly, loaded on first use and kept. Raises EKMAssemblyCacheError
  // when no loader is installed or the loader cannot load it.
  TKMAssemblyRef LoadAssembly(const std::string& DisplayName);
  // KM_S_OK with the new object, else a failure code and ErrorText.
  TKMHResult CreateAssemblyObject(const TKMAssemblyRef& Assembly, const std::string& TypeName,
                                  TKMAssemblyObjectRef& Obj, std::string* ErrorText = nullptr);

private:
  mutable std::mutex FLock;
  IKMAssemblyLoader* FLoader = nullptr;
  std::map<std::string, TKMAssemblyRef> FAssemblies;
};

TKMAssemblyCache& CoreAssemblyCache();
