#include "KMNUnitOptionsFrame.h"


TNUnitOptionsFrame::TNUnitOptionsFrame() {
  lblLocation.SetCaption("NUnit location");
  lblNUnit26.SetCaption("Version 2.6");
  lblNUnit30.SetCaption("Version 3.0");
  using O = TKMNUnitOptions;
  Bindings({
      // Reading the 2.6 location detects the runner when none is stored.
      Bind(btnedtNUnit26Location, Property(&O::GetNUnitLocation, &O::SetNUnitLocation)),
      Bind(btnedtNUnit30Location, Property(&O::GetNUnit30Location, &O::SetNUnit30Location)),
  });
  BrowseButton(btnedtNUnit26Location, {"NUnit 2.6 (nunit-console.exe)|nunit-console.exe"});
  BrowseButton(btnedtNUnit30Location, {"NUnit 3.0 (nunit-console.exe)|nunit3-console.exe"});
}
