#include "KMOptions.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "KMJson.h"
#include "RtlException.h"

using nlohmann::json;

namespace {

class TReader : public IKMOptionsReader {
public:
  explicit TReader(json Values) : FValues(std::move(Values)) {}
  bool ReadBool(const std::string& Key, bool Default) override {
    auto It = FValues.find(Key);
    return It != FValues.end() && It->is_boolean() ? It->get<bool>() : Default;
  }
  int ReadInteger(const std::string& Key, int Default) override {
    auto It = FValues.find(Key);
    return It != FValues.end() && It->is_number_integer() ? It->get<int>() : Default;
  }
  std::string ReadString(const std::string& Key, const std::string& Default) override {
    auto It = FValues.find(Key);
    return It != FValues.end() && It->is_string() ? It->get<std::string>() : Default;
  }
  bool ValueExists(const std::string& Key) override { return FValues.contains(Key); }

private:
  json FValues;
};

class TWriter : public IKMOptionsWriter {
public:
  explicit TWriter(json& Values) : FValues(Values) {
    if (!FValues.is_object()) FValues = json::object();
  }
  void WriteBool(const std::string& Key, bool Value) override { FValues[Key] = Value; }
  void WriteInteger(const std::string& Key, int Value) override { FValues[Key] = Value; }
  void WriteString(const std::string& Key, const std::string& Value) override { FValues[Key] = Value; }
  void DeleteValue(const std::string& Key) override { FValues.erase(Key); }
  void Clear() override { FValues = json::object(); }

private:
  json& FValues;
};

} // namespace

TKMOptionsStore::TKMOptionsStore() : FData(std::make_unique<json>(json::object())) {}

TKMOptionsStore::~TKMOptionsStore() = default;

void TKMOptionsStore::LoadFromFile(const std::string& FileName) {
  FFileName = FileName;
  *FData = json::object();
  std::ifstream In(FileName, std::ios::binary);
  if (!In) return;
  json Data = ParseJsonFile(FileName);
  if (!Data.is_object()) throw Exception(FileName + ": the options file must hold a JSON object");
  for (auto& [Key, Values] : Data.items())
    if (!Values.is_object())
      throw Exception(FileName + ": options of \"" + Key + "\" must be a JSON object");
  *FData = std::move(Data);
}

void TKMOptionsStore::Save() const {
  if (FFileName.empty()) return;
  WriteJsonFile(FFileName, *FData);
}

std::unique_ptr<IKMOptionsReader> TKMOptionsStore::Reader(const std::string& OptionKey) const {
  auto It = FData->find(OptionKey);
  return std::make_unique<TReader>(It != FData->end() ? *It : json::object());
}

std::unique_ptr<IKMOptionsWriter> TKMOptionsStore::Writer(const std::string& OptionKey) {
  return std::make_unique<TWriter>((*FData)[OptionKey]);
}

std::string TKMOptionsStore::ToJsonText() const { return FData->dump(2); }
