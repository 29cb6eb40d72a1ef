#include "KMDotNetTLBImpAction.h"

#include "KMDotNetSdkToolUtils.h"
#include "KMValidation.h"
#include "RtlStrings.h"

bool TTLBImportBaseAction::GetCommandLine(ICommandLineBuilder&) { return true; }

void TTLBImportAction::DefineProperties(TKMPropertyList& P) const {
  TTLBImportBaseAction::DefineProperties(P);
  P.Str("TypeLibraryName", &TTLBImportAction::FTypeLibraryName);
  P.Str("AssemblyOutFile", &TTLBImportAction::FAssemblyOutFile);
  P.Str("Namespace", &TTLBImportAction::FNamespace);
  P.Str("AsmVersion", &TTLBImportAction::FAsmVersion);
  P.StrList("References", &TTLBImportAction::FReferences);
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
  // Each part may be in the user's own quotes: the argument is one path.
  TypeLibrary = UnquoteArgument(TypeLibrary);
  ResourceID = UnquoteArgument(ResourceID);
  const std::string Source = ResourceID.empty() ? TypeLibrary : TypeLibrary + "\\" + ResourceID;
  Builder.AddArgument("",
                      PathArgument(Source, {"out", "namespace", "asmversion", "reference", "publickey", "keyfile",
                                            "keycontainer", "transform", "delaysign", "unsafe", "nologo", "silent",
                                            "verbose", "primary", "sysarray", "strictref"}),
                      TQuoteMode::WhenNeeded);

  // Optional values, each added under its switch when not empty.
  if (!AddExpandedArgument(Builder, "/out:", "AssemblyOutFile", FAssemblyOutFile)) return false;
  if (!AddExpandedArgument(Builder, "/namespace:", "Namespace", FNamespace)) return false;
  if (!AddExpandedArgument(Builder, "/asmversion:", "AsmVersion", FAsmVersion)) return false;
  for (int I = 0; I < FReferences.Count(); ++I)
    if (!AddExpandedArgument(Builder, "/reference:", "Reference " + IntToStr(I + 1), FReferences[I])) return false;
  if (!AddExpandedArgument(Builder, "/publickey:", "PublicKeyFile", FPublicKeyFile)) return false;
  if (!AddExpandedArgument(Builder, "/keyfile:", "KeyFile", FKeyFile)) return false;
  if (!AddExpandedArgument(Builder, "/keycontainer:", "KeyContainer", FKeyContainer)) return false;

  const std::pair<bool, const char*> Flags[] = {
      {FTransform, "/transform:DispRet"}, {FDelaySign, "/delaysign"}, {FAllowUnsafe, "/unsafe"},
      {FNoLogo, "/nologo"},               {FSilent, "/silent"},       {FVerbose, "/verbose"},
      {FPrimary, "/primary"},             {FSysArray, "/sysarray"},   {FStrictRef, "/strictref"}};
  for (const auto& [Set, Switch] : Flags)
    if (Set) Builder.AddArgument(Switch, "", TQuoteMode::WhenNeeded);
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
