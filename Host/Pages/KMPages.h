#pragma once
// The page protocol between the host and the property and option pages of
// the packages. A page is a frame (TFrame) that implements IPropertyPage or
// IKMOptionPage and, where it needs them, the optional interfaces below;
// the host finds those with dynamic_cast.

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "KMPageClasses.h"
#include "VclClasses.h"

class IKMAction;
class TKMOptionsObject;

// The host interface of every property page.
class IPropertyPage {
public:
  virtual ~IPropertyPage() = default;
  // Fills the controls from the action, before the page shows.
  virtual void ReadActionData(IKMAction& Action) = 0;
  // Writes the controls into the action, when the user accepts.
  virtual void WriteActionData(IKMAction& Action) = 0;
  // The tab caption.
  virtual std::string PageName() const = 0;
};

// A page that may refuse to let the editor close (it tells the user why).
class IPropertyPageValidation {
public:
  virtual ~IPropertyPageValidation() = default;
  virtual bool Validate() = 0;
};

// A page that may rewrite a hint before it shows.
class IPropertyPageGetHint {
public:
  virtual ~IPropertyPageGetHint() = default;
  virtual void OnShowHint(std::string& HintStr) = 0;
};

// A page told when its tab is shown and left.
class IPropertyPageActivate {
public:
  virtual ~IPropertyPageActivate() = default;
  virtual void OnPageActivate() = 0;
  virtual void OnPageDeActivate() = 0;
};

// The host's editor that holds the pages; a page finds it as its owner.
class IPropertyPageOwner {
public:
  virtual ~IPropertyPageOwner() = default;
  virtual int GetPageCount() = 0;
  virtual IPropertyPage* GetPage(int Index) = 0;
};

// The host interface of every option page.
class IKMOptionPage {
public:
  virtual ~IKMOptionPage() = default;
  virtual std::string GetPageName() const = 0;
  // Called once after the page is placed in the options dialog.
  virtual void InitPage(TComponent* Owner) { (void)Owner; }
  virtual void OnPageActivate() {}
  virtual void ReadOptions(TKMOptionsObject& Options) = 0;
  virtual void WriteOptions(TKMOptionsObject& Options) = 0;
};

template <class T> TKMPageClass PageClassOf() {
  return {ClassNameOfType(typeid(T)), [] { return std::unique_ptr<IPropertyPage>(std::make_unique<T>()); }};
}

template <class T> TKMOptionPageClass OptionPageClassOf() {
  return {ClassNameOfType(typeid(T)), [] { return std::unique_ptr<IKMOptionPage>(std::make_unique<T>()); }};
}
