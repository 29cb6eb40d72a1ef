// References and resources of the project readers: assembly, project and
// COM references, .resx, .licx and other embedded resources.
#include "KMDotNetManagedCompilerAction.h"

bool TKMManagedCompilerAction::ResolveReference(TXMLNode, const TProjectReferenceContext&) { return false; }
void TKMManagedCompilerAction::ResolveProjReferenceEvent(const std::string& AssemblyName, std::string& Resolved) {
  Resolved = AssemblyName;
}
void TKMManagedCompilerAction::GetPrimaryInterop(int, const TXMLNode&, std::string& Path) { Path.clear(); }
bool TKMManagedCompilerAction::GenerateInterop(const std::string&, const TXMLNode&, const std::string&) {
  return false;
}
bool TKMManagedCompilerAction::GenerateAxInterop(const std::string&, const TXMLNode&, const std::string&) {
  return false;
}
std::string TKMManagedCompilerAction::GetResgenPath() { return {}; }
bool TKMManagedCompilerAction::ProcessVSEmbeddedResource(const std::string&, const std::string&, const std::string&,
                                                         IProcess&, const TXMLNode&, const std::string&,
                                                         const std::string&) {
  return false;
}
bool TKMManagedCompilerAction::ProcessBorlandEmbeddedResource(IProcess&, const TXMLNode&, const std::string&,
                                                              const std::string&) {
  return false;
}
bool TKMManagedCompilerAction::ProcessResx(IProcess&, const std::string&, const std::string&, const std::string&) {
  return false;
}
bool TKMManagedCompilerAction::ProcessFormResx(IProcess&, const std::string&, const std::string&,
                                               const std::string&, const std::string&) {
  return false;
}
bool TKMManagedCompilerAction::CompileResx(IProcess&, const std::string&, const std::string&) { return false; }
bool TKMManagedCompilerAction::ProcessLicx(const std::string&, const std::string&, const std::string&, IProcess&,
                                           const std::string&, const std::string&, const std::string&) {
  return false;
}
