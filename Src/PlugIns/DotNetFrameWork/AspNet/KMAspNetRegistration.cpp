#include "KMAspNetRegistration.h"

#include "KMASPNetCompilerAction.h"
#include "KMASPNetCompilerFrames.h"
#include "KMDotNetASPdotNETIISRegAction.h"
#include "KMDotNetASPdotNETIISRegFrame.h"

TKMFamilyRows AspNetFamilyRows() {
  TKMFamilyRows Rows;
  Rows.Actions = {
      RegisteredRow<TASPIISRegGeneric>(DotNetToolsCategory, "RUNASPNETREGIIS", PagesOf<TASPdotNetIISInstallFrame>()),
      RegisteredRow<TASPNetCompilerAction>(DotNetToolsCategory, "ASPNETCOMPILER",
                                           PagesOf<TASPNetCompilerFrame, TASPNetTargetFrame, TASPNetStrongNameFrame>()),
  };
  return Rows;
}
