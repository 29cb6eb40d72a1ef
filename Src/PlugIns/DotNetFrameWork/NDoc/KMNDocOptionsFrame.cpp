#include "KMNDocOptionsFrame.h"

TNDocOptionsFrame::TNDocOptionsFrame() {
  lblLocationHeading.SetCaption("NDoc location");
  lblNDoc12.SetCaption("NDoc 1.2");
  lblNDoc13.SetCaption("NDoc 1.3");
  lblVersionHeading.SetCaption("Default NDoc version");
  rbNDoc12.SetCaption("NDoc 1.2");
  rbNDoc13.SetCaption("NDoc 1.3");
  OpenDialog1.SetFilter("NDoc Console (NDocConsole.exe)|ndocconsole.exe");
  OpenDialog1.SetOptions(OpenDialog1.Options() | ofPathMustExist | ofFileMustExist | ofEnableSizing);

  using O = TKMNDocOptions;
  Bindings({
      Bind(txtLocation, Property(&O::GetNDocLocation, &O::SetNDocLocation)),
      Bind(txtNDoc13Location, Property(&O::GetNDoc13Location, &O::SetNDoc13Location)),
      {[this](O& Options) {
         (Options.GetDefaultNDocVer() == TNDocVersion::NDoc13 ? rbNDoc13 : rbNDoc12).SetChecked(true);
       },
       [this](O& Options) {
         Options.SetDefaultNDocVer(rbNDoc13.Checked() ? TNDocVersion::NDoc13 : TNDocVersion::NDoc12);
       }},
  });
  // One dialog for both paths: an empty edit keeps the folder it last started in.
  txtLocation.OnButtonClick = [this](TObject&) { Browse(txtLocation, OpenDialog1); };
  txtNDoc13Location.OnButtonClick = [this](TObject&) { Browse(txtNDoc13Location, OpenDialog1); };
}
