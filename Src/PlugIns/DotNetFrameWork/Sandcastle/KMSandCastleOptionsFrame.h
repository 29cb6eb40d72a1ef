#pragma once
// The option page of the Sandcastle settings: where the three programs lie.

#include <string>

#include "KMActionPage.h"
#include "KMSandCastleOptions.h"

class TSandCastleOptionsFrame : public TKMOptionPage<TKMSandCastleOptions> {
public:
  TSandCastleOptionsFrame();
  std::string GetPageName() const override { return "SandCastle Options"; }

  TLabel lblLocation{this, "lblLocation"};
  TLabel lblMRefBuilder{this, "lblMRefBuilder"};
  TButtonEdit RzButtonEditMRefBuilderLocation{this, "RzButtonEditMRefBuilderLocation"};
  TLabel lblBuildAssembler{this, "lblBuildAssembler"};
  TButtonEdit RzButtonEditBuildAssemblerLocation{this, "RzButtonEditBuildAssemblerLocation"};
  TLabel lblXslTransform{this, "lblXslTransform"};
  TButtonEdit RzButtonEditXslTransformLocation{this, "RzButtonEditXslTransformLocation"};
};
