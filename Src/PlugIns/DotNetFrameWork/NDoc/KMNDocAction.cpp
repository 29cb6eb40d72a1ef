#include "KMNDocAction.h"

#include <iterator>
#include <utility>

#include "KMToolArguments.h"
#include "RtlPaths.h"
#include "RtlStrings.h"

namespace {

const char* const ModeNames[] = {"ndocUseProjectFile", "ndocAssemblies", "ndocFindAssemblies"};
const char* const DocumenterNames[] = {"docDefault", "docHtmlHelp2", "docJavaDoc", "docLaTeX", "docLinearHtml",
                                       "docMSDN", "docMSDN2003", "docXML", "docVSDotNet2003"};

// The known property names of each documenter, in fill order. Names are
// passed to NDoc as spelt here ("DefaulTOC" included).
const char* const HtmlHelp2Names[] = {
    "CharacterSet", "LangID", "DeleteCHM", "AugmentXmlDataIslands", "RegisterTitleWithNamespace",
    "ParentCollectionNamespace", "RegisterTitleAsCollection", "OutputDirectory", "HtmlHelpName",
    "IncludeFavorites", "Title", "SplitTOCs", "DefaulTOC", "IncludeHierarchy", "ShowVisualBasic",
    "RootPageContainsNamespaces", "SortTOCByNamespace", "OutputTarget", "HeaderHtml", "FooterHtml",
    "FilesToInclude", "LinkToSdkDocVersion", "ShowMissingSummaries", "ShowMissingRemarks",
    "ShowMissingParams", "ShowMissingReturns", "ShowMissingValues", "DocumentInternals", "DocumentProtected",
    "DocumentPrivates", "DocumentProtectedInternalAsProtected", "DocumentEmptyNamespaces",
    "IncludeAssemblyVersion", "CopyrightText", "CopyrightHref", "ReferencesPath",
    "SkipNamespacesWithoutSummaries", "UseNamespaceDocSummaries", "AutoPropertyBackerSummaries",
    "AutoDocumentConstructors", "DocumentAttributes", "ShowTypeIdInAttributes", "DocumentedAttributes",
    "GetExternalSummaries", "EditorBrowsableFilter", "UseNDocXmlFile",
};

const char* const LaTeXNames[] = {
    "Title", "OutputDirectory", "ShowMissingSummaries", "ShowMissingRemarks", "ShowMissingParams",
    "ShowMissingReturns", "ShowMissingValues", "DocumentInternals", "DocumentProtected", "DocumentPrivates",
    "DocumentProtectedInternalAsProtected", "DocumentEmptyNamespaces", "IncludeAssemblyVersion",
    "CopyrightText", "CopyrightHref", "ReferencesPath", "SkipNamespacesWithoutSummaries",
    "UseNamespaceDocSummaries", "AutoPropertyBackerSummaries", "AutoDocumentConstructors",
    "DocumentAttributes", "ShowTypeIdInAttributes", "DocumentedAttributes", "GetExternalSummaries",
    "EditorBrowsableFilter", "UseNDocXmlFile", "TextFileFullName", "TexFileBaseName", "LatexCompiler",
    "TexFileFullPath", "DocumentInheritedMembers", "DocumentInheritedFrameworkMembers",
    "DocumentExplicitInterfaceImplementations", "DocumentSealedProtected", "AssemblyVersionInfo",
    "FeedbackEmailAddress", "Preliminary", "SdkDocVersion", "SdkDocLanguage", "DocumentInheritedAttributes",
    "IncludeDefaultThreadSafety", "StaticMembersDefaultToSafe", "InstanceMembersDefaultToSafe",
    "CleanIntermediates",
};

const char* const MSDNNames[] = {
    "OutputDirectory", "TextFileFullName", "TexFileBaseName", "LatexCompiler", "TexFileFullPath",
    "ShowMissingSummaries", "ShowMissingRemarks", "ShowMissingParams", "ShowMissingReturns",
    "ShowMissingValues", "DocumentInternals", "DocumentProtected", "DocumentPrivates",
    "DocumentProtectedInternalAsProtected", "DocumentEmptyNamespaces", "IncludeAssemblyVersion",
    "CopyrightText", "CopyrightHref", "ReferencesPath", "SkipNamespacesWithoutSummaries",
    "UseNamespaceDocSummaries", "AutoPropertyBackerSummaries", "AutoDocumentConstructors",
    "DocumentAttributes", "ShowTypeIdInAttributes", "DocumentedAttributes", "GetExternalSummaries",
    "EditorBrowsableFilter", "UseNDocXmlFile", "HtmlHelpName", "Title", "ShowVisualBasic", "OutputTarget",
    "SdkLinksOnWeb", "IncludeFavorites", "RootPageTOCName", "RootPageFileName", "RootPageContainsNamespaces",
    "BinaryTOC", "HeaderHtml", "FooterHtml", "FilesToInclude", "AdditionalContentResourceDirectory",
    "ExtensibilityStylesheet", "LangID", "DocumentInheritedMembers", "DocumentInheritedFrameworkMembers",
    "DocumentExplicitInterfaceImplementations", "DocumentSealedProtected", "AssemblyVersionInfo",
    "FeedbackEmailAddress", "Preliminary", "SdkDocVersion", "SdkDocLanguage", "DocumentInheritedAttributes",
    "IncludeDefaultThreadSafety", "StaticMembersDefaultToSafe", "InstanceMembersDefaultToSafe",
    "CleanIntermediates",
};

const char* const MSDN2003Names[] = {
    "OutputDirectory", "HtmlHelpName", "Title", "OutputTarget", "SdkLinksOnWeb", "IncludeFavorites",
    "RootPageTOCName", "RootPageFileName", "RootPageContainsNamespaces", "BinaryTOC", "HeaderHtml",
    "FooterHtml", "FilesToInclude", "AdditionalContentResourceDirectory", "ExtensibilityStylesheet", "LangID",
    "ShowMissingSummaries", "ShowMissingRemarks", "ShowMissingParams", "ShowMissingReturns",
    "ShowMissingValues", "DocumentInheritedMembers", "DocumentInheritedFrameworkMembers",
    "DocumentExplicitInterfaceImplementations", "DocumentInternals", "DocumentProtected",
    "DocumentSealedProtected", "DocumentPrivates", "DocumentProtectedInternalAsProtected",
    "DocumentEmptyNamespaces", "SkipNamespacesWithoutSummaries", "EditorBrowsableFilter",
    "AssemblyVersionInfo", "CopyrightText", "CopyrightHref", "FeedbackEmailAddress",
    "UseNamespaceDocSummaries", "AutoPropertyBackerSummaries", "AutoDocumentConstructors", "Preliminary",
    "SdkDocVersion", "SdkDocLanguage", "DocumentAttributes", "DocumentInheritedAttributes",
    "ShowTypeIdInAttributes", "DocumentedAttributes", "IncludeDefaultThreadSafety",
    "StaticMembersDefaultToSafe", "InstanceMembersDefaultToSafe", "UseNDocXmlFile", "CleanIntermediates",
};

const char* const LinearHtmlNames[] = {
    "IncludeTypeMemberDetails", "OutputDirectory", "MethodParametersInTable", "TypeIncludeRegexp",
    "NamespaceExcludeRegexp", "Title", "IncludeHierarchy", "SortTOCByNamespace", "HeaderHtml", "FooterHtml",
    "FilesToInclude", "ShowMissingSummaries", "ShowMissingRemarks", "ShowMissingParams", "ShowMissingReturns",
    "ShowMissingValues", "DocumentInternals", "DocumentProtected", "DocumentPrivates",
    "DocumentProtectedInternalAsProtected", "DocumentEmptyNamespaces", "IncludeAssemblyVersion",
    "CopyrightText", "CopyrightHref", "ReferencesPath", "SkipNamespacesWithoutSummaries",
    "UseNamespaceDocSummaries", "AutoPropertyBackerSummaries", "AutoDocumentConstructors",
    "DocumentAttributes", "ShowTypeIdInAttributes", "DocumentedAttributes", "GetExternalSummaries",
    "EditorBrowsableFilter", "UseNDocXmlFile", "DocumentExplicitInterfaceImplementations",
    "DocumentSealedProtected", "AssemblyVersionInfo", "AutoPropertyBackerSummaries",
    "AutoDocumentConstructors", "SdkDocVersion", "SdkDocLanguage", "DocumentInheritedAttributes",
    "IncludeDefaultThreadSafety", "StaticMembersDefaultToSafe", "InstanceMembersDefaultToSafe",
    "CleanIntermediates",
};

const char* const JavaDocNames[] = {
    "OutputDirectory", "HtmlHelpName", "IncludeFavorites", "Title", "SplitTOCs", "DefaulTOC",
    "IncludeHierarchy", "ShowVisualBasic", "RootPageContainsNamespaces", "SortTOCByNamespace", "OutputTarget",
    "HeaderHtml", "FooterHtml", "FilesToInclude", "LinkToSdkDocVersion", "ShowMissingSummaries",
    "ShowMissingRemarks", "ShowMissingParams", "ShowMissingReturns", "ShowMissingValues", "DocumentInternals",
    "DocumentProtected", "DocumentPrivates", "DocumentProtectedInternalAsProtected",
    "DocumentEmptyNamespaces", "IncludeAssemblyVersion", "CopyrightText", "CopyrightHref", "ReferencesPath",
    "SkipNamespacesWithoutSummaries", "UseNamespaceDocSummaries", "AutoPropertyBackerSummaries",
    "AutoDocumentConstructors", "DocumentAttributes", "ShowTypeIdInAttributes", "DocumentedAttributes",
    "GetExternalSummaries", "EditorBrowsableFilter", "UseNDocXmlFile", "DocumentInheritedMembers",
    "DocumentInheritedFrameworkMembers", "DocumentExplicitInterfaceImplementations",
    "DocumentSealedProtected", "FeedbackEmailAddress", "Preliminary", "SdkDocVersion", "SdkDocLanguage",
    "DocumentInheritedAttributes", "IncludeDefaultThreadSafety", "StaticMembersDefaultToSafe",
    "InstanceMembersDefaultToSafe", "CleanIntermediates",
};

const char* const XMLNames[] = {
    "OutputFile", "ShowMissingSummaries", "ShowMissingRemarks", "ShowMissingParams", "ShowMissingReturns",
    "ShowMissingValues", "DocumentInternals", "DocumentProtected", "DocumentPrivates",
    "DocumentProtectedInternalAsProtected", "DocumentEmptyNamespaces", "IncludeAssemblyVersion",
    "CopyrightText", "CopyrightHref", "ReferencesPath", "SkipNamespacesWithoutSummaries",
    "UseNamespaceDocSummaries", "AutoPropertyBackerSummaries", "AutoDocumentConstructors",
    "DocumentAttributes", "ShowTypeIdInAttributes", "DocumentedAttributes", "GetExternalSummaries",
    "EditorBrowsableFilter", "UseNDocXmlFile", "DocumentInheritedMembers",
    "DocumentInheritedFrameworkMembers", "DocumentExplicitInterfaceImplementations",
    "DocumentSealedProtected", "AssemblyVersionInfo", "FeedbackEmailAddress", "Preliminary", "SdkDocVersion",
    "SdkDocLanguage", "DocumentInheritedAttributes", "IncludeDefaultThreadSafety",
    "StaticMembersDefaultToSafe", "InstanceMembersDefaultToSafe", "CleanIntermediates",
};

const char* const VSDotNet2003Names[] = {
    "OutputDirectory", "HtmlHelpName", "Title", "IncludeHierarchy", "RegisterTitleWithNamespace",
    "CollectionNamespace", "RegisterTitleAsCollection", "GenerateCollectionFiles", "PlugInNamespace",
    "CollectionTOCStyle", "LinkToSdkDocVersion", "CharacterSet", "LangID", "BuildSeparateIndexFile",
    "DocSetList", "Version", "CreateFullTextIndex", "IncludeDefaultStopWordList",
    "UseHelpNamespaceMappingFile", "HeaderHtml", "FooterHtml", "OmitSyntaxSection", "IntroductionPage",
    "AboutPageInfo", "EmptyIndexTermPage", "NavFailPage", "AboutPageIconPage",
    "AdditionalContentResourceDirectory", "ExtensibilityStylesheet", "ShowMissingSummaries",
    "ShowMissingRemarks", "ShowMissingParams", "ShowMissingReturns", "ShowMissingValues",
    "DocumentExplicitInterfaceImplementations", "DocumentInternals", "DocumentProtected",
    "DocumentSealedProtected", "DocumentPrivates", "DocumentProtectedInternalAsProtected",
    "DocumentEmptyNamespaces", "SkipNamespacesWithoutSummaries", "EditorBrowsableFilter",
    "IncludeAssemblyVersion", "CopyrightText", "CopyrightHref", "ReferencesPath", "FeedbackEmailAddress",
    "UseNamespaceDocSummaries", "AutoPropertyBackerSummaries", "AutoDocumentConstructors",
    "GetExternalSummaries", "Preliminary", "UseNDocXmlFile", "CleanIntermediates", "DocumentAttributes",
    "ShowTypeIdInAttributes", "DocumentedAttributes", "InheritPlatformSupport", "DefaultOSSupport",
    "SupportCompactFrameworkByDefault", "SupportMONOFrameworkByDefault", "AdditionalFrameworkList",
    "AdditionalOSList", "AssemblyVersionInfo", "DocumentInheritedAttributes",
    "DocumentInheritedFrameworkMembers", "DocumentInheritedMembers", "IncludeDefaultThreadSafety",
    "InstanceMembersDefaultToSafe", "SdkDocLanguage", "SdkDocVersion", "StaticMembersDefaultToSafe",
};

template <size_t N> void AddMissingNames(TStringList& List, const char* const (&Names)[N]) {
  for (const char* Name : Names) {
    bool Found = false;
    for (int I = 0; I < List.Count() && !Found; ++I) Found = SameText(List.Names(I), Name);
    if (!Found) List.Append(std::string(Name) + "=");
  }
}

} // namespace

TKMNDocAction::TKMNDocAction() {
  InitProperties();
  SetLogOutput(true);
  SetCaptureStdStreams(true);
}

void TKMNDocAction::DefineProperties(TKMPropertyList& P) const {
  using A = TKMNDocAction;
  TKMExecuteAbstractAction::DefineProperties(P);
  P.Enum("NDocMode", &A::FNDocMode, {std::begin(ModeNames), std::end(ModeNames)});
  P.StrList("HtmlHelp2Props", &A::FHtmlHelp2Props);
  P.StrList("JavaDocProps", &A::FJavaDocProps);
  P.StrList("VSDotNet2003Props", &A::FVSDotNet2003Props);
  P.StrList("LaTeXProps", &A::FLaTeXProps);
  P.StrList("LinearHtmlProps", &A::FLinearHtmlProps);
  P.StrList("MSDNProps", &A::FMSDNProps);
  P.StrList("MSDN2003Props", &A::FMSDN2003Props);
  P.StrList("XMLProps", &A::FXMLProps);
  P.Enum("Documenter", &A::FDocumenter, {std::begin(DocumenterNames), std::end(DocumenterNames)});
  P.Str("ProjectFile", &A::FProjectFile);
  P.Str("FindDirectory", &A::FFindDirectory);
  P.Str("MaximumDepth", &A::FMaximumDepth);
  P.Bool("Verbose", &A::FVerbose);
  P.Str("NamespaceSummFile", &A::FNamespaceSummFile);
  P.StrList("Assemblies", &A::FAssemblies);
  P.Enum("NDocVersion", &A::FNDocVersion, NDocVersionNames);
}

void TKMNDocAction::InitProperties() {
  AddMissingNames(FHtmlHelp2Props, HtmlHelp2Names);
  AddMissingNames(FLaTeXProps, LaTeXNames);
  AddMissingNames(FMSDNProps, MSDNNames);
  AddMissingNames(FMSDN2003Props, MSDN2003Names);
  AddMissingNames(FLinearHtmlProps, LinearHtmlNames);
  AddMissingNames(FJavaDocProps, JavaDocNames);
  AddMissingNames(FXMLProps, XMLNames);
  AddMissingNames(FVSDotNet2003Props, VSDotNet2003Names);
}

void TKMNDocAction::Loaded() {
  TKMExecuteAbstractAction::Loaded();
  InitProperties();
}

std::string TKMNDocAction::DocumenterName(TDocumenter Documenter) {
  switch (Documenter) {
  case TDocumenter::docDefault: return "";
  case TDocumenter::docHtmlHelp2: return "HtmlHelp2";
  case TDocumenter::docJavaDoc: return "JavaDoc";
  case TDocumenter::docLaTeX: return "LaTeX";
  case TDocumenter::docLinearHtml: return "LinearHtml";
  case TDocumenter::docMSDN: return "MSDN";
  case TDocumenter::docMSDN2003: return "MSDN_2003";
  case TDocumenter::docXML: return "XML";
  case TDocumenter::docVSDotNet2003: return "VS.NET_2003";
  }
  return "";
}

TStringList* TKMNDocAction::DocumenterProps(TDocumenter Documenter) {
  switch (Documenter) {
  case TDocumenter::docDefault: return nullptr;
  case TDocumenter::docHtmlHelp2: return &FHtmlHelp2Props;
  case TDocumenter::docJavaDoc: return &FJavaDocProps;
  case TDocumenter::docLaTeX: return &FLaTeXProps;
  case TDocumenter::docLinearHtml: return &FLinearHtmlProps;
  case TDocumenter::docMSDN: return &FMSDNProps;
  case TDocumenter::docMSDN2003: return &FMSDN2003Props;
  case TDocumenter::docXML: return &FXMLProps;
  case TDocumenter::docVSDotNet2003: return &FVSDotNet2003Props;
  }
  return nullptr;
}

std::string TKMNDocAction::GetFormattedDescription() const {
  switch (FNDocMode) {
  case TNDocMode::ndocUseProjectFile: return GetActionName() + Format(" [ Project File: %s ]", FProjectFile);
  case TNDocMode::ndocAssemblies: return GetActionName() + Format(" [ Assemblies: %s ]", IntToStr(FAssemblies.Count()));
  case TNDocMode::ndocFindAssemblies: return GetActionName() + Format(" [ Search Dir: %s ]", FFindDirectory);
  }
  return GetActionName();
}

bool TKMNDocAction::Validate(IKMActionValidationError& Errors) {
  bool Result = true;
  if (GetExecutable().empty()) {
    Errors.AddError("NDoc Options", "Path to NDocConsole.exe not defined",
                    dynamic_cast<TKMOptionsObject*>(NDocOptions()));
    Result = false;
  }
  if (FNDocMode == TNDocMode::ndocUseProjectFile && FProjectFile.empty()) {
    Errors.AddError("Project File", "Project file has not been set");
    Result = false;
  } else if (FNDocMode == TNDocMode::ndocAssemblies && FAssemblies.Empty()) {
    Errors.AddError("Assemblies", "Please specify at least one assembly");
    Result = false;
  } else if (FNDocMode == TNDocMode::ndocFindAssemblies && FFindDirectory.empty()) {
    Errors.AddError("Directory", "Search directory has not been set");
    Result = false;
  }
  return Result;
}

std::string TKMNDocAction::GetExecutable() {
  IKMNDocOptions* Options = NDocOptions();
  if (!Options) return {};
  return FNDocVersion == TNDocVersion::NDoc13 ? Options->GetNDoc13Location() : Options->GetNDocLocation();
}

std::string TKMNDocAction::GetStartingDir(const std::string& Executable) {
  std::string Path;
  if (FNDocMode == TNDocMode::ndocUseProjectFile)
    TryExpandExpression("Project File", FProjectFile, Path, false);
  else if (FNDocMode == TNDocMode::ndocFindAssemblies)
    TryExpandExpression("Starting Directory", FFindDirectory, Path, false);
  const std::string Folder = ExtractFilePath(UnquoteArgument(Path));
  return Folder.empty() ? ExtractFilePath(Executable) : Folder;
}

bool TKMNDocAction::GetCommandLine(ICommandLineBuilder& Builder) {
  Builder.SetSwitchSeparator("");
  Builder.SetArgumentSeparator(" ");
  const std::string Documenter = DocumenterName(FDocumenter);
  switch (FNDocMode) {
  case TNDocMode::ndocUseProjectFile: {
    if (!Documenter.empty()) Builder.AddArgument("-documenter=" + Documenter, "", TQuoteMode::WhenNeeded);
    std::string Project;
    if (!TryExpandExpression("ProjectFile", FProjectFile, Project, true)) return false;
    Builder.AddArgument("-project=", Project, TQuoteMode::WhenNeeded);
    if (FVerbose) Builder.AddArgument("-verbose", "", TQuoteMode::WhenNeeded);
    SendMessage(Builder.GetCommandLineText(), stInformation);
    return true;
  }
  case TNDocMode::ndocAssemblies:
    if (!AddAssemblies(Builder)) return false;
    break;
  case TNDocMode::ndocFindAssemblies:
    if (!AddSearchFolder(Builder)) return false;
    break;
  }
  return AddCommonEnd(Builder, Documenter);
}

bool TKMNDocAction::AddAssemblies(ICommandLineBuilder& Builder) {
  if (FAssemblies.Empty()) {
    SendMessage("No assemblies found", stError);
    return false;
  }
  for (int I = 0; I < FAssemblies.Count(); ++I) {
    // A line without "=" names the assembly alone.
    const std::string& Line = FAssemblies[I];
    const bool HasDoc = Line.find('=') != std::string::npos;
    std::string Assembly, Doc;
    if (!TryExpandExpression("Assembly File", HasDoc ? FAssemblies.Names(I) : Line, Assembly, false)) return false;
    if (Assembly.empty()) continue;
    if (!TryExpandExpression("XML Doc File", HasDoc ? FAssemblies.ValueFromIndex(I) : "", Doc, false)) return false;
    // NDoc splits the argument at its first comma.
    for (const auto& [Caption, Path] : {std::pair{"Assembly File", &Assembly}, std::pair{"XML Doc File", &Doc}}) {
      *Path = UnquoteArgument(*Path);
      if (Path->find(',') == std::string::npos) continue;
      SendMessage(std::string(Caption) + " " + *Path +
                      " holds a comma, which NDoc reads as the separator of the documentation file",
                  stError);
      return false;
    }
    // Written so that NDoc never takes it for a switch; the documentation
    // file after the comma cannot be one.
    Assembly = PathArgument(Assembly);
    Builder.AddArgument("", Doc.empty() ? Assembly : Assembly + "," + Doc, TQuoteMode::WhenNeeded);
  }
  return true;
}

bool TKMNDocAction::AddSearchFolder(ICommandLineBuilder& Builder) {
  std::string Folder, Depth;
  if (!TryExpandExpression("Starting Directory", FFindDirectory, Folder, true)) return false;
  Folder = UnquoteArgument(Folder);
  if (Folder.size() > 1 && (Folder.back() == '/' || Folder.back() == '\\')) Folder.pop_back();
  if (!TryExpandExpression("Maximum Depth", FMaximumDepth, Depth, false)) return false;
  if (!Depth.empty()) Folder += "," + Depth;
  Builder.AddArgument("-recurse=", Folder, TQuoteMode::WhenNeeded);
  return true;
}

bool TKMNDocAction::AddCommonEnd(ICommandLineBuilder& Builder, const std::string& Documenter) {
  if (!Documenter.empty()) {
    Builder.AddArgument("-documenter=" + Documenter, "", TQuoteMode::WhenNeeded);
    const TStringList& Props = *DocumenterProps(FDocumenter);
    for (int I = 0; I < Props.Count(); ++I) {
      if (Props.ValueFromIndex(I).empty()) continue;
      std::string Line;
      if (!TryExpandExpression("Documenter Property: " + Props[I], Props[I], Line, false)) return false;
      Builder.AddArgument("", "-" + Line, TQuoteMode::WhenNeeded);
    }
  }
  if (FVerbose) Builder.AddArgument("-verbose", "", TQuoteMode::WhenNeeded);
  std::string Summaries;
  if (!TryExpandExpression("Namespace summaries file", FNamespaceSummFile, Summaries, false)) return false;
  if (!Summaries.empty()) Builder.AddArgument("-namespacesummaries=", Summaries, TQuoteMode::WhenNeeded);
  SendMessage(Builder.GetCommandLineText(), stInformation);
  return true;
}
