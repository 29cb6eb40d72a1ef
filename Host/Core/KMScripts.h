#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "KMProperties.h"
#include "RtlException.h"

// A script failed: "Script <event>, line <n>: <message>".
class EKMScriptError : public Exception {
public:
  using Exception::Exception;
};

class IKMScriptObject;
using TKMScriptObjectRef = std::shared_ptr<IKMScriptObject>;
// What a script parameter, a property or a method argument holds. A string
// list is a Lua table of strings; an object is a Lua userdata.
using TKMScriptValue =
    std::variant<std::monostate, bool, int64_t, double, std::string, TKMStringVector, TKMScriptObjectRef>;

// An object handed to a script: properties read and written by name, and
// the methods it offers (most objects offer none).
class IKMScriptObject {
public:
  virtual ~IKMScriptObject() = default;
  // Names the object in messages ("TKMAction has no property ...").
  virtual std::string ScriptClassName() const = 0;
  // False when the object has no such property.
  virtual bool GetProperty(const std::string& Name, TKMScriptValue& Value) = 0;
  // False when the object has no such property; raises EKMScriptError
  // for a value of the wrong kind.
  virtual bool SetProperty(const std::string& Name, const TKMScriptValue& Value) = 0;
  virtual bool HasMethod(const std::string&) const { return false; }
  virtual TKMScriptValue CallMethod(const std::string& Name, const std::vector<TKMScriptValue>& Args);
  // The published object behind a WrapObject wrapper, else nullptr.
  virtual TKMPersistent* Persistent() { return nullptr; }
};

// A script object made of functions, for host objects that publish no
// properties (an editor whose methods a script may call).
class TKMScriptObject : public IKMScriptObject {
public:
  using TGetter = std::function<TKMScriptValue()>;
  using TSetter = std::function<void(const TKMScriptValue&)>;
  using TMethod = std::function<TKMScriptValue(const std::vector<TKMScriptValue>&)>;

  explicit TKMScriptObject(std::string ClassName) : FClassName(std::move(ClassName)) {}
  // A property without setter is read-only to scripts.
  TKMScriptObject& AddProperty(const std::string& Name, TGetter Getter, TSetter Setter = nullptr);
  TKMScriptObject& AddMethod(const std::string& Name, TMethod Method);

  std::string ScriptClassName() const override { return FClassName; }
  bool GetProperty(const std::string& Name, TKMScriptValue& Value) override;
  bool SetProperty(const std::string& Name, const TKMScriptValue& Value) override;
  bool HasMethod(const std::string& Name) const override;
  TKMScriptValue CallMethod(const std::string& Name, const std::vector<TKMScriptValue>& Args) override;

private:
  struct TProperty {
    std::string Name;
    TGetter Getter;
    TSetter Setter;
  };
  std::string FClassName;
  std::vector<TProperty> FProperties;
  std::vector<std::pair<std::string, TMethod>> FMethods;
};

// Wraps an object for scripts: its published properties, by name (an exact
// match first, then one that ignores case). The wrapper borrows the object.
TKMScriptObjectRef WrapObject(TKMPersistent& Object);

// Helpers for script objects that check their arguments.
std::string ScriptValueKindName(const TKMScriptValue& Value);
std::string ScriptArgString(const std::vector<TKMScriptValue>& Args, size_t Index, const std::string& Method);
bool ScriptArgBool(const std::vector<TKMScriptValue>& Args, size_t Index, const std::string& Method);

struct TKMScriptParam {
  std::string Name;
  bool ByReference = false;
  // "string" makes a by-reference value come back as text; other names
  // (an interface's) only document the parameter.
  std::string TypeName;
  TKMScriptValue Value;
};

// One script event of an action: its name, the user's script text and the
// parameters the action declares for it.
class TKMScriptEvent {
public:
  explicit TKMScriptEvent(std::string Name) : FName(std::move(Name)) {}
  const std::string& Name() const { return FName; }
  const std::string& Script() const { return FScript; }
  void SetScript(const std::string& Value) { FScript = Value; }

  void DeclareParam(const std::string& Name, bool ByReference, const std::string& TypeName = {});
  int ParamCount() const { return static_cast<int>(FParams.size()); }
  std::vector<TKMScriptParam>& Params() { return FParams; }
  const std::vector<TKMScriptParam>& Params() const { return FParams; }
  TKMScriptParam* FindParam(const std::string& Name);
  // Raises EKMScriptError when the event declares no such parameter.
  void SetParam(const std::string& Name, TKMScriptValue Value);
  TKMScriptValue GetParam(const std::string& Name) const;
  // The parameter's text: a string as is, numbers and Booleans as text, else empty.
  std::string GetParamText(const std::string& Name) const;

  // Receives what the script prints (one call per print); unset, it is dropped.
  void SetOnOutput(std::function<void(const std::string&)> Handler) { FOnOutput = std::move(Handler); }
  const std::function<void(const std::string&)>& OnOutput() const { return FOnOutput; }

private:
  std::string FName;
  std::string FScript;
  std::vector<TKMScriptParam> FParams;
  std::function<void(const std::string&)> FOnOutput;
};

// Runs an event's script with its parameters; by-reference parameters take
// the values the script left in them. Raises EKMScriptError naming the
// event and the line on an error or when a limit runs out.
class IKMScriptEngine {
public:
  virtual ~IKMScriptEngine() = default;
  virtual void Execute(TKMScriptEvent& Event) = 0;
};

struct TKMScriptLimits {
  int TimeLimitMs = 10000;                    // wall clock per run
  int64_t InstructionLimit = 1000000000;      // Lua VM instructions per run; 0 = none
  size_t MemoryLimit = size_t(64) << 20;      // bytes the script's state may hold
};

// The host's engine: Lua 5.4. Every run gets a fresh state with the base,
// string, table, math, utf8 and coroutine libraries and a reduced os
// (clock, date, time, difftime, getenv); no io, no package, no debug, no
// dofile or loadfile, and load accepts only source text. Parameters are
// globals; print goes to the event's output handler.
class TKMLuaScriptEngine : public IKMScriptEngine {
public:
  explicit TKMLuaScriptEngine(TKMScriptLimits Limits = {}) : FLimits(Limits) {}
  void Execute(TKMScriptEvent& Event) override;
  const TKMScriptLimits& Limits() const { return FLimits; }

private:
  TKMScriptLimits FLimits;
};

// The host's engine (Lua unless replaced). Replaceable for tests;
// nullptr restores the Lua engine.
IKMScriptEngine& ScriptEngine();
void SetScriptEngine(IKMScriptEngine* Engine);
