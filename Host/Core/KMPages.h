#pragma once

#include <functional>
#include <memory>
#include <string>

class IKMAction;
class TKMOptionsObject;

// The host interface of every property page.
class IPropertyPage {
public:
  virtual ~IPropertyPage() = default;
  virtual void ReadActionData(IKMAction& Action) = 0;
  virtual void WriteActionData(IKMAction& Action) = 0;
  virtual std::string PageName() const = 0;
};

// The host interface of every option page.
class IKMOptionPage {
public:
  virtual ~IKMOptionPage() = default;
  virtual std::string PageName() const = 0;
  virtual void ReadOptions(TKMOptionsObject& Options) = 0;
  virtual void WriteOptions(TKMOptionsObject& Options) = 0;
};

struct TKMPageClass {
  std::string ClassName;
  std::function<std::unique_ptr<IPropertyPage>()> Create;
};

struct TKMOptionPageClass {
  std::string ClassName;
  std::function<std::unique_ptr<IKMOptionPage>()> Create;
};

template <class T> TKMPageClass PageClassOf() {
  return {T::StaticClassName(), [] { return std::unique_ptr<IPropertyPage>(std::make_unique<T>()); }};
}

template <class T> TKMOptionPageClass OptionPageClassOf() {
  return {T::StaticClassName(), [] { return std::unique_ptr<IKMOptionPage>(std::make_unique<T>()); }};
}
