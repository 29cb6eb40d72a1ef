#pragma once

#include "KMDotNetALAction.h"
#include "KMDotNetOptionLineFrame.h"

class TALGenericFrame : public TDotNetOptionLineFrame<TALGenericAL> {
public:
  TALGenericFrame() : TDotNetOptionLineFrame("AL.EXE command line options") {}
  std::string PageName() const override { return "Run AL.EXE"; }
};
