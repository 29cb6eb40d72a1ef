#include "KMCompilersRegistration.h"

#include "KMBorlandCSBuilderProjCompilerAction.h"
#include "KMCSProjCompilerAction.h"
#include "KMCSharpCompilerAction.h"
#include "KMCSharpCompilerFrames.h"
#include "KMJSharpCompilerFrames.h"
#include "KMJSharpDotNetCompilerAction.h"
#include "KMJSharpProjCompilerAction.h"
#include "KMProjectCompilerFrame.h"
#include "KMVBDotNetCompilerAction.h"
#include "KMVBDotNetCompilerFrames.h"
#include "KMVBProjCompilerAction.h"

TKMFamilyRows CompilersFamilyRows() {
  TKMFamilyRows Rows;
  Rows.Actions = {
      ExportedRow<TKMCSharpCompilerAction>(
          "CSHARP", PagesOf<TCSharpCompilerMainFrame, TCSharpCompilerDebuggingFrame, TCSharpCompilerAssembliesFrame,
                            TCSharpCompilerOptionsFrame, TCSharpCompilerResourcesFrame>()),
      ExportedRow<TKMVBDotNetCompilerAction>(
          "VBDOTNET", PagesOf<TVBDOTNETCompilerMainFrame, TVBDotNetCompilerAssembliesFrame, TVBDotNetDebuggingFrame,
                              TVBDotNetCompilerOptionsFrame, TVBDotNetCompilerResourcesFrame>()),
      ExportedRow<TKMJSharpCompilerAction>(
          "JSHARP", PagesOf<TJSharpCompilerMainFrame, TJSharpCompilerDebuggingFrame, TJSharpCompilerAssembliesFrame,
                            TJSharpCompilerOptionsFrame, TJSharpCompilerResourcesFrame>()),
      ExportedRow<TKMCSProjCompilerAction>("CSPROJ", PagesOf<TProjectCompilerFrame>()),
      ExportedRow<TKMVBProjCompilerAction>("VBPROJ", PagesOf<TVBProjPropertyPage>()),
      ExportedRow<TKMJSProjCompilerAction>("JSPROJ", PagesOf<TJSharpPropertyPage>()),
      ExportedRow<TKMBorlandCSBuilderProjCompilerAction>("BDSPROJ", PagesOf<TCSharpBuilderPropertyPage>()),
  };
  return Rows;
}
