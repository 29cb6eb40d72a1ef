/*
 * Checks that a scope acquires a named project object when it is built and hands the same object
 * back when it ends, while a plain lookup leaves nothing to hand back. A fake service owns the
 * objects it gives out and logs the requested kinds and the releases. The tests read these logs
 * after an inner block has closed, and clear the release log between cases because it keeps
 * growing.
 */
#include "KMFileSetScope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "KMProjectObjects.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Answers "Set" with a file set, "Props" with an object of another kind and
// "Broken" with an error; records what is handed back.
class TFakeObjects : public IProjectObjectService {
public:
  IKMProjectObject* AcquireObject(const std::string& Name, const std::string& TypeName) override {
    // Logged before the throw, and not in FindObject, so an entry here tells an acquire from a
    // plain lookup.
    Kinds.push_back(TypeName);
    if (Name == "Broken") throw std::runtime_error("broken");
    return FindObject(Name, TypeName);
  }
  void ReleaseObject(IKMProjectObject* Object) override { Released.push_back(Object); }
  IKMProjectObject* FindObject(const std::string& Name, const std::string&) override {
    if (Name == "Set") return &Set;
    if (Name == "Props") return &Props;
    return nullptr;
  }

  TKMFileSet Set;
  TKMPropertySet Props;
  std::vector<std::string> Kinds;
  std::vector<IKMProjectObject*> Released;
};

TEST(FileSetScopeTest, WhatIsAcquiredIsReleasedOnceWhenTheScopeEnds) {
  TFakeObjects Objects;
  {
    const TKMFileSetScope Scope(&Objects, "Set");
    EXPECT_EQ(Scope.FileSet(), &Objects.Set);
    EXPECT_THAT(Objects.Released, IsEmpty());
  }
  EXPECT_THAT(Objects.Released, ElementsAre(&Objects.Set));
  EXPECT_THAT(Objects.Kinds, ElementsAre("FileSetObject"));

  Objects.Released.clear();
  {
    const TKMFileSetScope Scope(&Objects, "Props");  // found, but not a file set
    EXPECT_EQ(Scope.FileSet(), nullptr);
  }
  // The object was acquired before its kind was known, so it must go back although FileSet() gave
  // null.
  EXPECT_THAT(Objects.Released, ElementsAre(&Objects.Props));

  Objects.Released.clear();
  { const TKMFileSetScope Scope(&Objects, "Missing"); }
  // A throwing constructor means no destructor runs, so this case must add no release either.
  EXPECT_THROW(TKMFileSetScope(&Objects, "Broken"), std::runtime_error);
  { const TKMFileSetScope Scope(nullptr, "Set"); }
  EXPECT_THAT(Objects.Released, IsEmpty());
}

TEST(FileSetScopeTest, FindDoesNotAcquire) {
  TFakeObjects Objects;
  EXPECT_EQ(FindFileSet(&Objects, "Set"), &Objects.Set);
  EXPECT_EQ(FindFileSet(&Objects, "Props"), nullptr);
  EXPECT_EQ(FindFileSet(nullptr, "Set"), nullptr);
  EXPECT_THAT(Objects.Kinds, IsEmpty());
}

}  // namespace
