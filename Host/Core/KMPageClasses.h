#pragma once
// What the host's services keep of a package's pages: a class name and a
// factory. The pages themselves and their protocol live in the page layer
// (Host/Pages); the core only stores and hands out these records.

#include <functional>
#include <memory>
#include <string>

class IPropertyPage;
class IKMOptionPage;

struct TKMPageClass {
  std::string ClassName;
  std::function<std::unique_ptr<IPropertyPage>()> Create;
};

struct TKMOptionPageClass {
  std::string ClassName;
  std::function<std::unique_ptr<IKMOptionPage>()> Create;
};
