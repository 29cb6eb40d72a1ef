#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "KMProperties.h"

// Reads an option object's values by key, with a default.
class IKMOptionsReader {
public:
  virtual ~IKMOptionsReader() = default;
  virtual bool ReadBool(const std::string& Key, bool Default) = 0;
  virtual int ReadInteger(const std::string& Key, int Default) = 0;
  virtual std::string ReadString(const std::string& Key, const std::string& Default) = 0;
  virtual bool ValueExists(const std::string& Key) = 0;
};

// Writes an option object's values by key.
class IKMOptionsWriter {
public:
  virtual ~IKMOptionsWriter() = default;
  virtual void WriteBool(const std::string& Key, bool Value) = 0;
  virtual void WriteInteger(const std::string& Key, int Value) = 0;
  virtual void WriteString(const std::string& Key, const std::string& Value) = 0;
  virtual void DeleteValue(const std::string& Key) = 0;
  // Removes every value of the option key.
  virtual void Clear() = 0;
};

// The host's base of global option objects.
class TKMOptionsObject : public TKMPersistent {
public:
  virtual std::string GetName() const = 0;
  virtual std::string GetCategory() const = 0;
  virtual std::string GetOptionKey() const = 0;
  virtual int GetOptionType() const { return 0; }
  virtual void LoadOptions(IKMOptionsReader&) {}
  virtual void SaveOptions(IKMOptionsWriter&) {}

  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }

private:
  bool FModified = false;
};

struct TKMOptionsClass {
  std::string ClassName;
  std::function<std::unique_ptr<TKMOptionsObject>()> Create;
};

template <class T> TKMOptionsClass OptionsClassOf() {
  return {T::StaticClassName(), [] { return std::unique_ptr<TKMOptionsObject>(std::make_unique<T>()); }};
}

// The options file: {"<option key>": {"<value key>": value}}.
class TKMOptionsStore {
public:
  TKMOptionsStore();
  ~TKMOptionsStore();
  // Loads FileName (a missing file is an empty store); later saves go there.
  void LoadFromFile(const std::string& FileName);
  // Writes atomically to the file last loaded; nothing when none was named.
  void Save() const;
  std::unique_ptr<IKMOptionsReader> Reader(const std::string& OptionKey) const;
  std::unique_ptr<IKMOptionsWriter> Writer(const std::string& OptionKey);
  std::string FileName() const { return FFileName; }
  std::string ToJsonText() const;

private:
  std::string FFileName;
  std::unique_ptr<nlohmann::json> FData;
};
