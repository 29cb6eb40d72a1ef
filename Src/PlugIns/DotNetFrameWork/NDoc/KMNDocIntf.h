#pragma once
// What the pages of the NDoc action tell each other.

#include "KMNDocOptions.h"

// A page that follows the NDoc version chosen on the main page.
class IKMNDocPropertyPage {
public:
  static constexpr const char* IID = "{E9444A2F-678D-4CF1-BE68-753214125900}";
  virtual ~IKMNDocPropertyPage() = default;
  virtual void NDocVersionChanged(TNDocVersion Version) = 0;
};
