#pragma once

#include "KMDotNetASPdotNETIISRegAction.h"
#include "KMDotNetOptionLineFrame.h"

class TASPdotNetIISInstallFrame : public TDotNetOptionLineFrame<TASPIISRegGeneric> {
public:
  TASPdotNetIISInstallFrame() : TDotNetOptionLineFrame("ASPNET_REGIISS.EXE command line options") {}
  std::string PageName() const override { return "ASP .Net IIS Install"; }
};
