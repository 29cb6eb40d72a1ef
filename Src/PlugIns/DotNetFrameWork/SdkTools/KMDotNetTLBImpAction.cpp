#include "KMDotNetTLBImpAction.h"

#include "KMDotNetSdkToolUtils.h"
#include "RtlStrings.h"

bool TTLBImportBaseAction::GetCommandLine(ICommandLineBuilder&) { return true; }

void TTLBImportAction::DefineProperties(TKMPropertyList& P) const {
  TTLBImportBaseAction::DefineProperties(P);
  P.Str("TypeLibraryName", &TTLBImportAction::FTypeLibraryName);
  P.Str("AssemblyOutFile", &TTLBImportAction::FAssemblyOutFile);
  P.Str("Namespace", &TTLBImportAction::FNamespace);
  P.Str("AsmVersion", &TTLBImportAction::FAsmVersion);
  P.Custom<TTLBImportAction>(
      "References", TKMPropertyKind::StringList,
      [](const TTLBImportAction& A) { return TKMValue(A.FReferences.ToStringArray()); },
      [](TTLBImportAction& A, const TKMValue& V) {
        A.FReferences.Clear();
        A.FReferences.AddStrings(std::get<TKMStringVector>(V));
      });
  P.Str("PublicKeyFile", &TTLBImportAction::FPublicKeyFile);
  P.Str("KeyFile", &TTLBImportAction::FKeyFile);
  P.Str("KeyContainer", &TTLBImportAction::FKeyContainer);
  P.Bool("DelaySign", &TTLBImportAction::FDelaySign);
  P.Bool("AllowUnsafe", &TTLBImportAction::FAllowUnsafe);
  P.Bool("NoLogo", &TTLBImportAction::FNoLogo);
  P.Bool("Silent", &TTLBImportAction::FSilent);
  P.Bool("Verbose", &TTLBImportAction::FVerbose);
  P.Bool("Primary", &TTLBImportAction::FPrimary);
  P.Bool("SysArray", &TTLBImportAction::FSysArray);
  P.Bool("Transform", &TTLBImportAction::FTransform);
  P.Bool("StrictRef", &TTLBImportAction::FStrictRef);
  P.Str("ResourceID", &TTLBImportAction::FResourceID);
}

bool TTLBImportAction::GetCommandLine(ICommandLineBuilder& Builder) {
  // Switches carry their own colon.
  Builder.SetSwitchSeparator("");
  std::string TypeLibrary, ResourceID;
  if (!TryExpandExpression("TypeLibraryName", FTypeLibraryName, TypeLibrary, true)) return false;
  if (!TryExpandExpression("Resource ID", FResourceID, ResourceID, false)) return false;
  Builder.AddArgument("", ResourceID.empty() ? TypeLibrary : TypeLibrary + "\\" + ResourceID, 2);

  // Optional values, each added under its switch when not empty.
  const auto AddOptional = [&](const std::string& Caption, const std::string& Text, const char* Switch) {
    std::string Value;
    if (!TryExpandExpression(Caption, Text, Value, false)) return false;
    if (!Value.empty()) Builder.AddArgument(Switch, Value, 2);
    return true;
  };
  if (!AddOptional("AssemblyOutFile", FAssemblyOutFile, "/out:")) return false;
  if (!AddOptional("Namespace", FNamespace, "/namespace:")) return false;
  if (!AddOptional("AsmVersion", FAsmVersion, "/asmversion:")) return false;
  for (int I = 0; I < FReferences.Count(); ++I)
    if (!AddOptional("Reference " + IntToStr(I + 1), FReferences[I], "/reference:")) return false;
  if (!AddOptional("PublicKeyFile", FPublicKeyFile, "/publickey:")) return false;
  if (!AddOptional("KeyFile", FKeyFile, "/keyfile:")) return false;
  if (!AddOptional("KeyContainer", FKeyContainer, "/keycontainer:")) return false;

  const std::pair<bool, const char*> Flags[] = {
      {FTransform, "/transform:DispRet"}, {FDelaySign, "/delaysign"}, {FAllowUnsafe, "/unsafe"},
      {FNoLogo, "/nologo"},               {FSilent, "/silent"},       {FVerbose, "/verbose"},
      {FPrimary, "/primary"},             {FSysArray, "/sysarray"},   {FStrictRef, "/strictref"}};
  for (const auto& [Set, Switch] : Flags)
    if (Set) Builder.AddArgument(Switch, "", 2);
  return true;
}

std::string TTLBImportAction::GetFormattedDescription() const {
  return GetActionName() + Format(" [ %s ]", FTypeLibraryName);
}

bool TTLBImportAction::Validate(IKMActionValidationError& Errors) {
  bool Result = TTLBImportBaseAction::Validate(Errors);
  Result &= CheckValue(Errors, FTypeLibraryName.empty(), "Type Library name", "Type Library name has not been set");
  Result &= CheckValue(Errors, FAssemblyOutFile.empty(), "Assembly", "Assembly output filename has not been set");
  return Result;
}
