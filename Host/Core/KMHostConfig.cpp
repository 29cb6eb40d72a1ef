/*
 * Turns a JSON configuration file into a TKMHostConfig and hands its .NET part to the services
 * that use it. LoadFromFile parses the file, rejects unknown keys and wrong types, and makes paths
 * absolute against the file's folder; it fills a local object, so a bad value leaves no half-read
 * configuration behind. ApplyDotNet works on the loaded result and is the step that changes state
 * outside the object.
 */
#include "KMHostConfig.h"

#include <filesystem>

#include "KMJson.h"
#include "RtlException.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// An empty path stays empty, so a setting left out does not turn into the base folder. With Base
// "/etc/km", "../fw" becomes "/etc/fw"; this is done on the text alone, so the target need not
// exist and symbolic links are not followed.
std::string Resolve(const std::string& Base, const std::string& Path) {
  if (Path.empty() || fs::path(Path).is_absolute()) return Path;
  return (fs::path(Base) / Path).lexically_normal().string();
}

// A missing key and an empty string both give "", so callers cannot tell them apart. An explicit
// null is not a string and raises.
std::string GetString(const json& Object, const char* Key, const std::string& Where) {
  auto It = Object.find(Key);
  if (It == Object.end()) return {};
  if (!It->is_string()) throw Exception(Where + "." + Key + ": expected a string");
  return It->get<std::string>();
}
} // namespace

TKMHostConfig TKMHostConfig::LoadFromFile(const std::string& FileName) {
  json Data = ParseJsonFile(FileName);
  if (!Data.is_object()) throw Exception(FileName + ": the configuration must be a JSON object");
  // Made absolute first: a bare file name has an empty parent path, which would leave the resolved
  // paths relative to the working directory.
  const std::string Base = fs::absolute(FileName).parent_path().string();
  TKMHostConfig Config;
  // A misspelt key is reported instead of being silently ignored. A new setting must be added to
  // this list as well as read below, or files that use it are refused.
  for (auto& [Key, Value] : Data.items())
    if (Key != "frameworks" && Key != "defaultCLRVersion" && Key != "options" && Key != "registry" &&
        Key != "packages" && Key != "drives")
      throw Exception(FileName + ": unknown key \"" + Key + "\"");
  Config.DefaultCLRVersion = GetString(Data, "defaultCLRVersion", FileName);
  Config.OptionsFile = Resolve(Base, GetString(Data, "options", FileName));
  Config.RegistryFile = Resolve(Base, GetString(Data, "registry", FileName));
  Config.PackageFolder = Resolve(Base, GetString(Data, "packages", FileName));
  if (auto Drives = Data.find("drives"); Drives != Data.end()) {
    if (!Drives->is_object()) throw Exception(FileName + ": \"drives\" must be an object");
    for (auto& [Letter, Target] : Drives->items()) {
      if (!Target.is_string()) throw Exception(FileName + ": drives." + Letter + ": expected a string");
      std::string Value = Target.get<std::string>();
      // With Base "/etc/km", "stdio:out.iso" becomes "stdio:/etc/km/out.iso". The prefix is 6
      // characters long, and the size test keeps Value[6] in range and leaves a bare "stdio:"
      // alone. Other targets are kept as written.
      if (Value.rfind("stdio:", 0) == 0 && Value.size() > 6 && Value[6] != '/')
        Value = "stdio:" + Resolve(Base, Value.substr(6));
      Config.Drives.emplace_back(Letter, Value);
    }
  }
  if (auto List = Data.find("frameworks"); List != Data.end()) {
    if (!List->is_array()) throw Exception(FileName + ": \"frameworks\" must be an array");
    // Set even for an empty array: "frameworks": [] means no frameworks, while leaving the key out
    // makes ApplyDotNet detect Mono.
    Config.HasFrameworks = true;
    for (size_t I = 0; I < List->size(); ++I) {
      const json& Item = (*List)[I];
      const std::string Where = FileName + ": frameworks[" + std::to_string(I) + "]";
      if (!Item.is_object()) throw Exception(Where + ": expected an object");
      for (auto& [Key, Value] : Item.items())
        if (Key != "version" && Key != "frameworkDir32" && Key != "frameworkDir64" && Key != "sdkDir32" &&
            Key != "sdkDir64" && Key != "tools")
          throw Exception(Where + ": unknown key \"" + Key + "\"");
      TKMDotNetFrameworkEntry E;
      E.VersionName = GetString(Item, "version", Where);
      if (E.VersionName.empty()) throw Exception(Where + ": \"version\" is required");
      E.FrameworkDir32 = Resolve(Base, GetString(Item, "frameworkDir32", Where));
      E.FrameworkDir64 = Resolve(Base, GetString(Item, "frameworkDir64", Where));
      E.SDKDir32 = Resolve(Base, GetString(Item, "sdkDir32", Where));
      E.SDKDir64 = Resolve(Base, GetString(Item, "sdkDir64", Where));
      if (auto Tools = Item.find("tools"); Tools != Item.end()) {
        if (!Tools->is_object()) throw Exception(Where + ".tools: expected an object");
        for (auto& [Tool, Path] : Tools->items()) {
          if (!Path.is_string()) throw Exception(Where + ".tools." + Tool + ": expected a string");
          E.ToolMap[Tool] = Resolve(Base, Path.get<std::string>());
        }
      }
      Config.Frameworks.push_back(std::move(E));
    }
  }
  return Config;
}

void TKMHostConfig::ApplyDotNet() const {
  DotNetFrameWorkInfoService().SetFrameworks(HasFrameworks ? Frameworks
                                                           : TKMDotNetFrameWorkInfoService::DetectMono());
  // Without a configured version the CLR options keep the default they already have.
  if (!DefaultCLRVersion.empty()) CLROptions().SetDefaultCLRVersion(DefaultCLRVersion);
}
