#pragma once
// The reference and resource steps of a project load: assembly, project and
// COM references, .resx, .licx and other embedded resources, and the tools
// they run (resgen, lc, tlbimp, aximp) with their output through the action.

#include <memory>
#include <string>

#include "KMXml.h"

class IProcess;
class TKMManagedCompilerAction;
class TKMProjectFileReader;

class TKMProjectReferences {
public:
  explicit TKMProjectReferences(TKMProjectFileReader& Reader);

  // What the Visual Studio reader hands to reference resolution.
  struct TProjectReferenceContext {
    int VSVersion = 0;
    std::string Platform;    // the settings' platform; may be empty
    std::string OutputPath;  // the configuration's output folder, with delimiter
    std::string SdkDir;      // the Compact Framework folder with delimiter, or empty
    std::string KeyFile;     // the strong-name key file, absolute, or empty
    std::string ProjectPath; // the project file's folder, with delimiter
  };
  // One Reference element: appended to the action's references, or skipped;
  // false (reported) ends the load.
  bool ResolveReference(TXMLNode Reference, const TProjectReferenceContext& Context);
  void ResolveProjReferenceEvent(const std::string& AssemblyName, std::string& Resolved);
  void GetPrimaryInterop(int VSVersion, const TXMLNode& Reference, std::string& Path);
  bool GenerateInterop(const std::string& OutputPath, const TXMLNode& Reference, const std::string& KeyFile);
  bool GenerateAxInterop(const std::string& OutputPath, const TXMLNode& Reference, const std::string& KeyFile);
  // The SDK's resource compiler; empty (reported) when there is none.
  std::string GetResgenPath();
  bool ProcessVSEmbeddedResource(const std::string& AssemblyFile, const std::string& ResGen,
                                 const std::string& OutputPath, IProcess& Process, const TXMLNode& FileElement,
                                 const std::string& ProjectFile, const std::string& ObjDir);
  bool ProcessBorlandEmbeddedResource(IProcess& Process, const TXMLNode& FileElement,
                                      const std::string& ProjectFile, const std::string& ObjDir);
  bool ProcessResx(IProcess& Process, const std::string& ResxFile, const std::string& ObjDir,
                   const std::string& ProjectFile);
  bool ProcessFormResx(IProcess& Process, const std::string& ResxFile, const std::string& DependentUpon,
                       const std::string& ObjDir, const std::string& ProjectFile);
  // Runs the resource compiler on ResxFile with the output file Output.
  bool CompileResx(IProcess& Process, const std::string& ResxFile, const std::string& Output);
  // Compiles the .licx with a copy of the SDK's lc.exe in the output folder
  // (where lc finds the project's assemblies), under a name of its own,
  // locked while it is used and removed afterwards; copies that no run holds
  // locked any more (a killed run left them) go first.
  bool ProcessLicx(const std::string& AssemblyFile, const std::string& OutputPath, const std::string& SDKPath,
                   IProcess& Process, const std::string& LicxFile, const std::string& ObjDir,
                   const std::string& ProjectFile);
  // A process for a load's tools (RunProjectTool passes on their output).
  std::shared_ptr<IProcess> NewProjectToolProcess();
  // Runs a resource or wrapper tool with its output through the action's
  // output hooks; its exit code.
  int RunProjectTool(IProcess& Process);

  TKMManagedCompilerAction& Action() const { return FAction; }

private:
  TKMProjectFileReader& FReader;
  TKMManagedCompilerAction& FAction;
};
