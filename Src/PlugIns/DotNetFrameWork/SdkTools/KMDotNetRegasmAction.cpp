#include "KMDotNetRegasmAction.h"

#include "KMDotNetSdkToolUtils.h"
#include "KMValidation.h"
#include "RtlStrings.h"

namespace {

const char* const RegAsmModeNames[] = {"asmRegister", "asmUnregister", "asmGenerateRegFile", "asmGenAndRegTLB"};

// "/switch:file" as one argument, or the bare switch when the file is empty.
void AddFileSwitch(ICommandLineBuilder& Builder, const std::string& Switch, const std::string& File) {
  if (File.empty())
    Builder.AddArgument(Switch, "", TQuoteMode::WhenNeeded);
  else
    Builder.AddSwitchValue(Switch + ":", File, TQuoteMode::WhenNeeded);
}

} // namespace

bool TRegasmBaseAction::GetCommandLine(ICommandLineBuilder&) { return true; }

void TKMRegasmAction::DefineProperties(TKMPropertyList& P) const {
  TRegasmBaseAction::DefineProperties(P);
  P.Enum("RegAsmMode", &TKMRegasmAction::FRegAsmMode, {std::begin(RegAsmModeNames), std::end(RegAsmModeNames)});
  P.Str("AssemblyPath", &TKMRegasmAction::FAssemblyPath);
  P.Str("ExportToTLB", &TKMRegasmAction::FExportToTLB);
  P.Str("GenRegFile", &TKMRegasmAction::FGenRegFile);
  P.Bool("Codebase", &TKMRegasmAction::FCodebase);
  P.Bool("Registered", &TKMRegasmAction::FRegistered);
  P.Str("AsmPath", &TKMRegasmAction::FAsmPath);
  P.Bool("NoLogo", &TKMRegasmAction::FNoLogo);
  P.Bool("Silent", &TKMRegasmAction::FSilent);
  P.Bool("Verbose", &TKMRegasmAction::FVerbose);
  P.Bool("UnregisterTlb", &TKMRegasmAction::FUnregisterTlb);
}

bool TKMRegasmAction::GetCommandLine(ICommandLineBuilder& Builder) {
  // Switches carry their value right after a colon.
  Builder.SetSwitchSeparator("");
  std::string Assembly;
  if (!TryExpandExpression("Assembly", FAssemblyPath, Assembly, true)) return false;
  Builder.AddArgument("",
                      PathArgument(Assembly, {"unregister", "regfile", "tlb", "codebase", "registered", "nologo",
                                              "silent", "verbose", "asmpath"}),
                      TQuoteMode::WhenNeeded);
  if (FRegAsmMode == asmUnregister) Builder.AddArgument("/unregister", "", TQuoteMode::WhenNeeded);
  if (FRegAsmMode == asmGenerateRegFile) {
    std::string RegFile;
    if (!TryExpandExpression("Reg File", FGenRegFile, RegFile, false)) return false;
    AddFileSwitch(Builder, "/regfile", RegFile);
  }
  if (FRegAsmMode == asmGenAndRegTLB || (FRegAsmMode == asmUnregister && FUnregisterTlb)) {
    std::string TlbFile;
    if (!TryExpandExpression("Tlb File", FExportToTLB, TlbFile, false)) return false;
    AddFileSwitch(Builder, "/tlb", TlbFile);
  }
  const std::pair<bool, const char*> Flags[] = {{FCodebase, "/codebase"},
                                                {FRegistered, "/registered"},
                                                {FNoLogo, "/nologo"},
                                                {FSilent, "/silent"},
                                                {FVerbose, "/verbose"}};
  for (const auto& [Set, Switch] : Flags)
    if (Set) Builder.AddArgument(Switch, "", TQuoteMode::WhenNeeded);
  return true;
}

std::string TKMRegasmAction::GetFormattedDescription() const {
  return GetActionName() + Format(" [ %s ]", FAssemblyPath);
}

bool TKMRegasmAction::Validate(IKMActionValidationError& Errors) {
  bool Result = TRegasmBaseAction::Validate(Errors);
  Result &= CheckValue(Errors, FAssemblyPath.empty(), "Assembly", "Assembly has not been set");
  Result &= CheckValue(Errors, FRegAsmMode == asmGenerateRegFile && FGenRegFile.empty(), "Reg File",
                       "Reg file has not been set");
  Result &= CheckValue(Errors, FRegAsmMode == asmGenAndRegTLB && FExportToTLB.empty(), "Type Library File",
                       "Type Library file has not been set");
  return Result;
}
