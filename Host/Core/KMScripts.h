#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "RtlException.h"

class TKMPersistent;

class EKMScriptError : public Exception {
public:
  using Exception::Exception;
};

// An object handed to a script (the host's WrapObject): its published
// properties can be read and written by name.
class IKMScriptObject {
public:
  virtual ~IKMScriptObject() = default;
  virtual TKMPersistent& Object() = 0;
};

using TKMScriptObjectRef = std::shared_ptr<IKMScriptObject>;
using TKMScriptValue = std::variant<std::monostate, bool, int64_t, double, std::string, TKMScriptObjectRef>;

struct TKMScriptParam {
  std::string Name;
  bool ByReference = false;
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

  void DeclareParam(const std::string& Name, bool ByReference);
  int ParamCount() const { return static_cast<int>(FParams.size()); }
  std::vector<TKMScriptParam>& Params() { return FParams; }
  TKMScriptParam* FindParam(const std::string& Name);
  void SetParam(const std::string& Name, TKMScriptValue Value);
  TKMScriptValue GetParam(const std::string& Name) const;
  // The parameter's text: a string as is, numbers and Booleans as text, else empty.
  std::string GetParamText(const std::string& Name) const;

private:
  std::string FName;
  std::string FScript;
  std::vector<TKMScriptParam> FParams;
};

// Wraps an object for scripts.
TKMScriptObjectRef WrapObject(TKMPersistent& Object);

// Runs an event's script with its parameters; by-reference parameters take
// the values the script left in them. Raises EKMScriptError naming the
// event and the line on an error or when the time limit runs out.
class IKMScriptEngine {
public:
  virtual ~IKMScriptEngine() = default;
  virtual void Execute(TKMScriptEvent& Event) = 0;
};

// The host's engine (Lua). Replaceable for tests.
IKMScriptEngine& ScriptEngine();
void SetScriptEngine(IKMScriptEngine* Engine);
