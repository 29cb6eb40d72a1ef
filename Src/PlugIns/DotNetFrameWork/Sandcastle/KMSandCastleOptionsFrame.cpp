#include "KMSandCastleOptionsFrame.h"

TSandCastleOptionsFrame::TSandCastleOptionsFrame() {
  lblLocation.SetCaption("SandCastle location");
  lblMRefBuilder.SetCaption("MRefBuilder location");
  lblBuildAssembler.SetCaption("BuildAssembler location");
  lblXslTransform.SetCaption("XslTransform location");
  using O = TKMSandCastleOptions;
  Bindings({
      Bind(RzButtonEditMRefBuilderLocation, Property(&O::GetMRefBuilderPath, &O::SetMRefBuilderPath)),
      Bind(RzButtonEditBuildAssemblerLocation, Property(&O::GetBuildAssemblerPath, &O::SetBuildAssemblerPath)),
      Bind(RzButtonEditXslTransformLocation, Property(&O::GetXslTransformPath, &O::SetXslTransformPath)),
  });
  static const char* const Filters[] = {"MRefBuilder.exe|MRefBuilder.exe|All Files|*.*",
                                        "BuildAssembler.exe|BuildAssembler.exe|All Files|*.*",
                                        "XslTransform.exe|XslTransform.exe|All Files|*.*"};
  int Tag = 0;
  for (TButtonEdit* Edit :
       {&RzButtonEditMRefBuilderLocation, &RzButtonEditBuildAssemblerLocation, &RzButtonEditXslTransformLocation}) {
    Edit->SetTag(Tag);
    BrowseButton(*Edit, {Filters[Tag++]});
  }
}
