#include "KMMSBuildProjectInfo.h"

#include "KMDotNetInfo.h"
#include "KMMSBuildProjectHelper.h"
#include "RtlException.h"
#include "RtlFiles.h"
#include "RtlPaths.h"

TMSBuildProjectInfo::TMSBuildProjectInfo(const std::string& FrameworkVer, const std::string& ProjectPath) {
  if (!FileExists(ProjectPath)) throw Exception("File not found at project path.");
  InstallMSBuildTasksAssembly();
  TKMAssemblyRef Assembly = CoreAssemblyCache().LoadAssembly(MSBuildTasksAssemblyName);
  std::string Error;
  if (!KMSucceeded(
          CoreAssemblyCache().CreateAssemblyObject(Assembly, MSBuildProjectHelperTypeName, FProject, &Error)) ||
      !FProject)
    throw Exception(Error.empty() ? std::string("Could not create ") + MSBuildProjectHelperTypeName : Error);
  FProject->Invoke("Initialise", {GetMSBuildDir(FrameworkVer)});
  FProject->Invoke("Load", {ProjectPath});
}

TMSBuildProjectInfo::~TMSBuildProjectInfo() { FProject.reset(); }

std::string TMSBuildProjectInfo::GetNames(const std::string& Member, bool IncludeImported) {
  const TKMOleVariant Names = FProject->Invoke(Member, {IncludeImported});
  if (std::holds_alternative<std::monostate>(Names)) return {};
  if (!std::holds_alternative<std::vector<std::string>>(Names))
    throw Exception("ProjectHelper." + Member + " did not answer a list of names");
  std::string Result;
  for (const auto& Name : std::get<std::vector<std::string>>(Names)) {
    if (!Result.empty()) Result += "\r\n";
    Result += Name;
  }
  return Result;
}

std::string TMSBuildProjectInfo::GetTargetNames(bool IncludeImported) {
  return GetNames("GetTargetNames", IncludeImported);
}

std::string TMSBuildProjectInfo::GetPropertyNames(bool IncludeImported) {
  return GetNames("GetPropertyNames", IncludeImported);
}

std::string TMSBuildProjectInfo::GetDefaultTargets() {
  const TKMOleVariant Value = FProject->Invoke("DefaultTargets", {});
  return std::holds_alternative<std::string>(Value) ? std::get<std::string>(Value) : std::string();
}

std::string TMSBuildProjectInfo::GetMSBuildDir(const std::string& FWVer) {
  const auto* Entry = DotNetFrameWorkInfoService().FindFramework(FWVer);
  if (!Entry) return {};
  try {
    return ExcludeTrailingPathDelimiter(ExtractFilePath(Entry->GetToolPath("msbuild.exe", dttFramework, dav32Bit)));
  } catch (const std::exception&) {
    throw Exception("Could not get Framework path for version " + FWVer);
  }
}
